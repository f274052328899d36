// SPDX-License-Identifier: MIT
// Text on the canvas, drawn by the window-system backend.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "tests/platform/CanvasProbes.h"

using namespace mirx;
using namespace mirx::probes;

namespace {

// ---- text ----

struct TextFixture : testing::Test {
  Sheet s{90, 50};
  TCanvas& cv = s.canvas();
  void SetUp() override {
    cv.Font().setName("arial");
    cv.Font().setHeight(-16);
    cv.Font().setColor(kInk);
  }
};

TEST_F(TextFixture, ClearBrushInksOnlyInsideTheCellAtThePoint) {
  cv.Brush().setStyle(bsClear);
  const TSize cell = cv.TextExtent("Hgj");
  ASSERT_GT(cell.cx, 0);
  ASSERT_GT(cell.cy, 0);
  cv.TextOut(7, 5, "Hgj");
  const PointSet ink = changed(s.bmp, kPaper);
  EXPECT_GT(ink.size(), 30u);
  for (const Point& p : ink) {
    EXPECT_GE(p.first, 7);
    EXPECT_LT(p.first, 7 + cell.cx);
    EXPECT_GE(p.second, 5);
    EXPECT_LT(p.second, 5 + cell.cy);
  }
  EXPECT_EQ(cv.PenPos(), (TPoint{7 + cell.cx, 5}));
}

TEST_F(TextFixture, TextMovesWithThePoint) {
  cv.Brush().setStyle(bsClear);
  cv.TextOut(3, 2, "Hg");
  const PointSet a = changed(s.bmp, kPaper);
  fill(s.bmp, kPaper);
  cv.TextOut(20, 9, "Hg");
  PointSet shifted;
  for (const Point& p : a) shifted.insert({p.first + 17, p.second + 7});
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(changed(s.bmp, kPaper), shifted);
}

TEST_F(TextFixture, SolidBrushFillsTheCell) {
  const TSize cell = cv.TextExtent("Hg");
  cv.Brush().setStyle(bsSolid);
  cv.Brush().setColor(kInk);  // text in the brush colour leaves a plain cell
  cv.TextOut(6, 4, "Hg");
  EXPECT_EQ(changed(s.bmp, kPaper), rectCells(6, 4, 6 + cell.cx, 4 + cell.cy));
  for (const Point& p : rectCells(6, 4, 6 + cell.cx, 4 + cell.cy))
    EXPECT_EQ(s.bmp.pixel(p.first, p.second), kInk);

  fill(s.bmp, kPaper);
  cv.Brush().setColor(kFill);
  cv.TextOut(6, 4, "Hg");
  EXPECT_EQ(changed(s.bmp, kPaper), rectCells(6, 4, 6 + cell.cx, 4 + cell.cy));
  EXPECT_EQ(s.bmp.pixel(6, 4), kFill);
  EXPECT_EQ(s.bmp.pixel(6 + cell.cx - 1, 4 + cell.cy - 1), kFill);
}

// A negative height is the character height without internal leading, so the cell is
// taller; a positive height is the cell itself, as near as the font's sizes allow.
TEST_F(TextFixture, NegativeAndPositiveHeights) {
  std::vector<int> cellOfCharHeight(80, 0);
  for (int p = 1; p < 80; ++p) {
    cv.Font().setHeight(-p);
    cellOfCharHeight[size_t(p)] = cv.TextHeight("Hg");
    EXPECT_GE(cellOfCharHeight[size_t(p)], p) << "character height " << p;
  }
  EXPECT_GT(cellOfCharHeight[20], 20);
  for (int h = 1; h <= 60; ++h) {
    int nearest = 1000;
    for (int p = 1; p < 80; ++p)
      nearest = std::min(nearest, std::abs(cellOfCharHeight[size_t(p)] - h));
    cv.Font().setHeight(h);
    EXPECT_EQ(std::abs(cv.TextHeight("Hg") - h), nearest) << "cell height " << h;
  }
}

// Text over the corner of a windowless control paints inside the control and nowhere else,
// also where the control hangs over the edge of the surface.
TEST(TextOnControl, NeverWritesOutsideTheControl) {
  for (const TRect bounds : {Bounds(10, 8, 12, 9), Bounds(-4, -3, 12, 9), Bounds(34, 25, 12, 9)}) {
    GuardedControl g(bounds);
    TCanvas& c = g.control->Canvas();
    c.Brush().setColor(kFill);
    c.Font().setColor(kInk);
    c.TextOut(-5, -3, "Hello World");
    const TRect visible = g.control->BoundsRect().Intersect({0, 0, 40, 30});
    bool inside = false;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        const TColor px = g.host.Surface().pixel(x, y);
        if (!visible.Contains({x, y})) {
          ASSERT_EQ(px, kGuard) << "outside at (" << x << "," << y << ")";
        } else if (px != kGuard) {
          inside = true;
        }
      }
    }
    if (visible == g.control->BoundsRect()) {
      EXPECT_TRUE(inside);
    }
  }
}

}  // namespace
