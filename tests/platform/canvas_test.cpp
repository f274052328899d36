// SPDX-License-Identifier: MIT
// Pixel rules of the canvas, the bitmap and the windowless control's canvas, text aside.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/CanvasProbes.h"
#include "tests/support/Probes.h"
#include <mirx/platform/Controls.h>
#include <mirx/platform/Graphics.h>

using namespace mirx;
using namespace mirx::probes;

namespace {

TColor expectedPenColour(TPenMode mode, TColor under, TColor pen) {
  switch (mode) {
    case pmCopy:
      return pen;
    case pmNot:
      return ~under & 0xFFFFFF;
    case pmXor:
      return (under ^ pen) & 0xFFFFFF;
  }
  return pen;
}

// ---- lines ----

struct Direction {
  int dx;
  int dy;
};

class LineDirection : public testing::TestWithParam<std::tuple<Direction, TPenMode>> {};

// A line paints its start point and stops before its end, whichever way it runs, and each
// pen mode treats what it passes over its own way.
TEST_P(LineDirection, PaintsStartNotEnd) {
  const auto [dir, mode] = GetParam();
  Sheet s(17, 17);
  s.canvas().Pen().setColor(kInk);
  s.canvas().Pen().setMode(mode);
  s.canvas().MoveTo(8, 8);
  s.canvas().LineTo(8 + 5 * dir.dx, 8 + 5 * dir.dy);

  PointSet expected;
  for (int i = 0; i < 5; ++i) expected.insert({8 + i * dir.dx, 8 + i * dir.dy});
  EXPECT_EQ(changed(s.bmp, kPaper), expected);
  const TColor want = expectedPenColour(mode, kPaper, kInk);
  for (const Point& p : expected) EXPECT_EQ(s.bmp.pixel(p.first, p.second), want);
  EXPECT_EQ(s.canvas().PenPos(), (TPoint{8 + 5 * dir.dx, 8 + 5 * dir.dy}));
}

// dx and dy as m (minus), 0 or p (plus), then the pen mode: dxp_dym_Xor.
std::string directionName(const testing::TestParamInfo<std::tuple<Direction, TPenMode>>& info) {
  const Direction dir = std::get<0>(info.param);
  const TPenMode mode = std::get<1>(info.param);
  auto sign = [](int d) { return d < 0 ? "m" : d > 0 ? "p" : "0"; };
  static const char* const modes[] = {"Copy", "Not", "Xor"};
  std::string name("dx");
  return name.append(sign(dir.dx)) + "_dy" + sign(dir.dy) + "_" + modes[mode];
}

INSTANTIATE_TEST_SUITE_P(EightWays, LineDirection,
                         testing::Combine(testing::Values(Direction{1, 0}, Direction{-1, 0},
                                                          Direction{0, 1}, Direction{0, -1},
                                                          Direction{1, 1}, Direction{-1, -1},
                                                          Direction{1, -1}, Direction{-1, 1}),
                                          testing::Values(pmCopy, pmNot, pmXor)),
                         directionName);

TEST(Line, ZeroLengthPaintsNothingInAnyMode) {
  for (TPenMode mode : {pmCopy, pmNot, pmXor}) {
    Sheet s(8, 8);
    s.canvas().Pen().setMode(mode);
    s.canvas().Pen().setColor(kInk);
    s.canvas().MoveTo(3, 4);
    s.canvas().LineTo(3, 4);
    EXPECT_TRUE(changed(s.bmp, kPaper).empty()) << "mode " << int(mode);
  }
}

// Sloped lines pick, in each step along the major axis, the pixel nearest the ideal line.
// None of these endpoints puts the ideal line exactly half-way between two pixels.
TEST(Line, SlopedLinesFollowTheNearestPixels) {
  struct Case {
    int x0, y0, x1, y1;
  };
  const Case cases[] = {{0, 0, 5, 2},   {5, 2, 0, 0},  {0, 0, 2, 5},  {6, 1, 1, 3},   {0, 0, 7, 3},
                        {1, 12, 14, 7}, {13, 0, 2, 9}, {3, 14, 6, 1}, {12, 13, 1, 11}};
  for (const Case& c : cases) {
    Sheet s(16, 16);
    s.canvas().Pen().setColor(kInk);
    s.canvas().MoveTo(c.x0, c.y0);
    s.canvas().LineTo(c.x1, c.y1);

    PointSet expected;
    const int dx = c.x1 - c.x0;
    const int dy = c.y1 - c.y0;
    const bool shallow = std::abs(dx) >= std::abs(dy);
    const int steps = shallow ? std::abs(dx) : std::abs(dy);
    for (int i = 0; i < steps; ++i) {
      const double t = double(i) / steps;
      const double minor = shallow ? c.y0 + t * dy : c.x0 + t * dx;
      ASSERT_NE(std::abs(minor - std::floor(minor) - 0.5), 0.0) << "tie in the case table";
      const int m = int(std::lround(minor));
      const int major = shallow ? c.x0 + i * (dx > 0 ? 1 : -1) : c.y0 + i * (dy > 0 ? 1 : -1);
      expected.insert(shallow ? Point{major, m} : Point{m, major});
    }
    EXPECT_EQ(changed(s.bmp, kPaper), expected)
        << "(" << c.x0 << "," << c.y0 << ") to (" << c.x1 << "," << c.y1 << ")";
  }
}

TEST(Line, ClearPenPaintsNothingButMovesThePen) {
  Sheet s(10, 10);
  s.canvas().Pen().setStyle(psClear);
  s.canvas().MoveTo(1, 1);
  s.canvas().LineTo(8, 1);
  s.canvas().LineTo(8, 8);
  EXPECT_TRUE(changed(s.bmp, kPaper).empty());
  EXPECT_EQ(s.canvas().PenPos(), (TPoint{8, 8}));
}

TEST(Line, ConsecutiveLinesJoinWithoutGapsOrDoubles) {
  // Each segment paints its start, so a closed figure drawn with xor touches every pixel
  // of its outline exactly once.
  Sheet s(10, 10);
  s.canvas().Pen().setMode(pmXor);
  s.canvas().Pen().setColor(kInk);
  s.canvas().MoveTo(7, 1);
  s.canvas().LineTo(1, 1);
  s.canvas().LineTo(1, 6);
  s.canvas().LineTo(7, 6);
  s.canvas().LineTo(7, 1);
  PointSet expected = rectCells(1, 1, 8, 7);
  for (const Point& p : rectCells(2, 2, 7, 6)) expected.erase(p);
  EXPECT_EQ(changed(s.bmp, kPaper), expected);
  for (const Point& p : expected) EXPECT_EQ(s.bmp.pixel(p.first, p.second), kPaper ^ kInk);
}

// ---- fills and rectangles ----

TEST(FillRect, ExcludesRightAndBottomEdges) {
  struct Case {
    TRect r;
    TBrushStyle style;
    PointSet expected;
  };
  const Case cases[] = {
      {{2, 3, 6, 7}, bsSolid, rectCells(2, 3, 6, 7)},
      {{0, 0, 1, 1}, bsSolid, rectCells(0, 0, 1, 1)},
      {{4, 4, 4, 8}, bsSolid, {}},  // no width
      {{6, 3, 2, 7}, bsSolid, {}},  // right before left
      {{2, 3, 6, 7}, bsClear, {}},
  };
  for (const Case& c : cases) {
    Sheet s(10, 10);
    s.canvas().Brush().setColor(kFill);
    s.canvas().Brush().setStyle(c.style);
    s.canvas().FillRect(c.r);
    EXPECT_EQ(changed(s.bmp, kPaper), c.expected)
        << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom;
    for (const Point& p : c.expected) EXPECT_EQ(s.bmp.pixel(p.first, p.second), kFill);
  }
}

// Rectangle(l, t, r, b) outlines [l, r) x [t, b) with the pen and fills the inside with the
// brush; without a pen the filled area loses its right column and bottom row instead.
TEST(Rectangle, OutlinesWithPenAndFillsWithBrush) {
  struct Case {
    const char* name;
    int x1, y1, x2, y2;
    TBrushStyle brush;
    TPenStyle pen;
    TPenMode mode;
  };
  const Case cases[] = {
      {"solid", 1, 2, 8, 7, bsSolid, psSolid, pmCopy},
      {"clear brush", 1, 2, 8, 7, bsClear, psSolid, pmCopy},
      {"corners given backwards", 8, 7, 1, 2, bsSolid, psSolid, pmCopy},
      {"xor outline", 1, 2, 8, 7, bsSolid, psSolid, pmXor},
      {"one column", 3, 1, 4, 6, bsSolid, psSolid, pmCopy},
      {"two rows", 2, 3, 7, 5, bsSolid, psSolid, pmCopy},
      {"clear pen", 1, 2, 8, 7, bsSolid, psClear, pmCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sheet s(10, 10);
    TCanvas& cv = s.canvas();
    cv.Pen().setColor(kInk);
    cv.Pen().setStyle(c.pen);
    cv.Pen().setMode(c.mode);
    cv.Brush().setColor(kFill);
    cv.Brush().setStyle(c.brush);
    cv.Rectangle(c.x1, c.y1, c.x2, c.y2);

    const int l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2);
    const int t = std::min(c.y1, c.y2), b = std::max(c.y1, c.y2);
    PointSet outline, inside;
    if (c.pen == psClear) {
      inside = rectCells(l, t, r - 1, b - 1);
    } else {
      outline = rectCells(l, t, r, b);
      inside = rectCells(l + 1, t + 1, r - 1, b - 1);
      for (const Point& p : inside) outline.erase(p);
    }
    PointSet expected = outline;
    if (c.brush == bsSolid) expected.insert(inside.begin(), inside.end());
    EXPECT_EQ(changed(s.bmp, kPaper), expected);
    for (const Point& p : outline)
      EXPECT_EQ(s.bmp.pixel(p.first, p.second), expectedPenColour(c.mode, kPaper, kInk));
    if (c.brush == bsSolid) {
      for (const Point& p : inside) EXPECT_EQ(s.bmp.pixel(p.first, p.second), kFill);
    }
  }
}

TEST(Rectangle, EmptyRectanglePaintsNothing) {
  Sheet s(10, 10);
  s.canvas().Brush().setColor(kFill);
  s.canvas().Rectangle(3, 3, 3, 8);
  s.canvas().Rectangle(2, 5, 9, 5);
  EXPECT_TRUE(changed(s.bmp, kPaper).empty());
}

// ---- bitmaps ----

// A colour that tells every pixel of a small bitmap apart.
TColor tagColour(int x, int y) {
  return 0x030000u + uint32_t(x) * 0x010100u + uint32_t(y) * 0x11u;
}

TEST(Draw, CopiesTheWholeBitmapAtItsPlaceClipped) {
  Sheet src(5, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) src.canvas().setPixels(x, y, tagColour(x, y));

  const TPoint places[] = {{3, 2}, {0, 0}, {-2, -1}, {9, 8}, {7, -3}, {-4, 7}, {-5, 0}, {12, 3}};
  for (const TPoint at : places) {
    Sheet dst(12, 10);
    dst.canvas().Draw(at.X, at.Y, src.bmp);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 12; ++x) {
        const int sx = x - at.X, sy = y - at.Y;
        const bool covered = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
        ASSERT_EQ(dst.bmp.pixel(x, y), covered ? tagColour(sx, sy) : kPaper)
            << "drawn at (" << at.X << "," << at.Y << "), pixel (" << x << "," << y << ")";
      }
    }
  }
}

TEST(Bitmap, CanvasKeepsItsSettingsAcrossUsesAndResizes) {
  TBitmap b;
  TCanvas* first = &b.Canvas();
  first->Pen().setColor(kInk);
  first->Pen().setWidth(3);
  first->Pen().setMode(pmXor);
  first->Pen().setStyle(psClear);
  first->Brush().setColor(kFill);
  first->Brush().setStyle(bsClear);
  first->Font().setName("arial");
  first->Font().setHeight(20);
  first->Font().setColor(clWhite);

  b.SetSize(20, 10);
  b.setWidth(7);
  b.setHeight(30);
  TCanvas& c = b.Canvas();
  EXPECT_EQ(&c, first);
  EXPECT_EQ(c.Pen().Color(), kInk);
  EXPECT_EQ(c.Pen().Width(), 3);
  EXPECT_EQ(c.Pen().Mode(), pmXor);
  EXPECT_EQ(c.Pen().Style(), psClear);
  EXPECT_EQ(c.Brush().Color(), kFill);
  EXPECT_EQ(c.Brush().Style(), bsClear);
  EXPECT_EQ(c.Font().Name(), "arial");
  EXPECT_EQ(c.Font().Height(), 20);
  EXPECT_EQ(c.Font().Color(), clWhite);
}

TEST(Bitmap, DrawsOverItsWholeAreaAfterEachResize) {
  const TSize sizes[] = {{6, 4}, {11, 4}, {11, 9}, {3, 9}, {3, 2}, {15, 12}};
  TBitmap b;
  for (const TSize sz : sizes) {
    b.SetSize(sz.cx, sz.cy);
    ASSERT_EQ(b.Width(), sz.cx);
    ASSERT_EQ(b.Height(), sz.cy);
    fill(b, kFill);
    b.Canvas().Pen().setColor(kInk);
    b.Canvas().MoveTo(sz.cx - 1, sz.cy - 1);
    b.Canvas().LineTo(-1, sz.cy - 1);
    for (int y = 0; y < sz.cy; ++y)
      for (int x = 0; x < sz.cx; ++x)
        ASSERT_EQ(b.pixel(x, y), y == sz.cy - 1 ? kInk : kFill)
            << sz.cx << "x" << sz.cy << " at (" << x << "," << y << ")";
  }
}

// Every width from 0 to past two vector stores, as part of a row and as whole rows, so each
// path of the fill (short, vector-wide with a tail, one fill over contiguous rows) is met.
TEST(FillRect, EveryWidthFillsExactlyItsRectangle) {
  for (int w = 0; w <= 21; ++w) {
    for (const int left : {0, 1, 3}) {
      const int sheetWidth = left == 0 && w > 0 ? w : 24;  // left 0: the rows are whole
      Sheet s(sheetWidth, 5);
      s.canvas().Brush().setColor(kFill);
      s.canvas().FillRect({left, 1, left + w, 4});
      EXPECT_EQ(changed(s.bmp, kPaper), rectCells(left, 1, std::min(left + w, sheetWidth), 4))
          << "width " << w << " from " << left << " on a sheet " << sheetWidth << " wide";
      for (int y = 1; y < 4; ++y)
        for (int x = left; x < std::min(left + w, sheetWidth); ++x)
          ASSERT_EQ(s.bmp.pixel(x, y), kFill);
    }
  }
}

// ---- row operations ----

// Fills a bitmap so that every pixel tells its place.
void tag(TBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = ColorToPixel(tagColour(x, y));
}

// Rows as text, one tag per pixel: "r3" for row 3 as tagged, "x" for the fill colour.
std::string rowsOf(const TBitmap& b, TColor fill) {
  std::string s;
  for (int y = 0; y < b.Height(); ++y) {
    if (y) s += ' ';
    // A row that is one tagged row throughout, or the fill throughout, is named so.
    std::string name;
    for (int from = 0; from < 64 && name.empty(); ++from) {
      bool same = true;
      for (int x = 0; x < b.Width() && same; ++x) same = b.pixel(x, y) == tagColour(x, from);
      if (same) name = std::string("r").append(std::to_string(from));
    }
    if (name.empty()) {
      bool same = true;
      for (int x = 0; x < b.Width() && same; ++x) same = b.pixel(x, y) == fill;
      name = same ? "x" : "?";
    }
    s += name;
  }
  return s;
}

// A bitmap made much smaller gives its memory back: a widget resized down keeps no surface of
// its old size. Measured as the bytes the allocator holds for the program.
TEST(Bitmap, AMuchSmallerSizeGivesTheMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps its own books";
#else
  const auto inUse = [] {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<long long>(m.uordblks + m.hblkhd);
  };
  TBitmap b;
  b.SetSize(2000, 2000);  // 16 MB
  b.Canvas().FillRect({0, 0, 2000, 2000});
  const long long big = inUse();
  b.SetSize(100, 100);
  EXPECT_LT(inUse(), big - 15'000'000);
  // A little smaller keeps the storage it has.
  b.SetSize(1000, 1000);
  const long long mid = inUse();
  b.SetSize(900, 900);
  EXPECT_EQ(inUse(), mid);
#endif
}

TEST(BitmapRows, FillSpanPaintsItsPartOfTheRowClipped) {
  struct Case {
    int y, x0, x1;
    int from, to;  // what is painted, on row y
  };
  const Case cases[] = {
      {2, 3, 9, 3, 9},
      {0, 0, 30, 0, 30},
      {4, -5, 2, 0, 2},
      {1, 25, 40, 25, 30},
      {3, 7, 7, 0, 0},
      {3, 9, 4, 0, 0},
      {-1, 0, 30, 0, 0},
      {5, 0, 30, 0, 0},
      {2, -40, -30, 0, 0},
      {2, 31, 50, 0, 0},
      {1, 5, 6, 5, 6},
      {1, 5, 8, 5, 8},
      {1, 5, 9, 5, 9},
      {1, 5, 14, 5, 14},
      {1, 5, 22, 5, 22},
      {1, 1, 24, 1, 24},
      {2, INT32_MIN, INT32_MAX, 0, 30},
  };
  for (const Case& c : cases) {
    Sheet s(30, 5);
    s.bmp.FillSpan(c.y, c.x0, c.x1, kInk);
    PointSet expected;
    for (int x = c.from; x < c.to; ++x) expected.insert({x, c.y});
    EXPECT_EQ(changed(s.bmp, kPaper), expected) << c.y << ": " << c.x0 << ".." << c.x1;
    for (const Point& p : expected) EXPECT_EQ(s.bmp.pixel(p.first, p.second), kInk);
  }
  // Colours go through the same conversion as the brush's: system colours resolve, the high
  // byte of any other value is dropped.
  Sheet s(6, 1);
  s.bmp.FillSpan(0, 0, 3, clBtnFace);
  s.bmp.FillSpan(0, 3, 6, 0xAB123456);
  EXPECT_EQ(s.bmp.pixel(0, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(s.bmp.pixel(5, 0), 0x123456u);
  s.canvas().Brush().setColor(clBtnFace);
  s.canvas().FillRect({3, 0, 4, 1});
  EXPECT_EQ(s.bmp.ScanLine(0)[3], s.bmp.ScanLine(0)[0]);
}

TEST(BitmapRows, RepeatRowCopiesOneRowOntoARangeClipped) {
  struct Case {
    int from, y0, y1;
    const char* rows;
  };
  const Case cases[] = {
      {0, 1, 8, "r0 r0 r0 r0 r0 r0 r0 r0"},
      {1, 2, 5, "r0 r1 r1 r1 r1 r5 r6 r7"},
      {7, 0, 3, "r7 r7 r7 r3 r4 r5 r6 r7"},
      {3, 0, 8, "r3 r3 r3 r3 r3 r3 r3 r3"},  // the row itself lies in the range
      {5, 5, 6, "r0 r1 r2 r3 r4 r5 r6 r7"},  // only the row itself
      {2, -4, 2, "r2 r2 r2 r3 r4 r5 r6 r7"},
      {6, 4, 99, "r0 r1 r2 r3 r6 r6 r6 r6"},
      {4, 6, 3, "r0 r1 r2 r3 r4 r5 r6 r7"},   // empty range
      {-1, 0, 8, "r0 r1 r2 r3 r4 r5 r6 r7"},  // no such row
      {8, 0, 8, "r0 r1 r2 r3 r4 r5 r6 r7"},
      {0, INT32_MIN, INT32_MAX, "r0 r0 r0 r0 r0 r0 r0 r0"},
  };
  for (const Case& c : cases) {
    TBitmap b;
    b.SetSize(5, 8);
    tag(b);
    b.RepeatRow(c.from, c.y0, c.y1);
    EXPECT_EQ(rowsOf(b, kPaper), c.rows) << c.from << " onto " << c.y0 << ".." << c.y1;
  }
  // Ranges of every length, which the copy builds by doubling what it has made.
  for (int n = 1; n <= 40; ++n) {
    TBitmap b;
    b.SetSize(3, n + 2);
    tag(b);
    b.RepeatRow(0, 1, n + 1);
    for (int y = 1; y <= n; ++y)
      for (int x = 0; x < 3; ++x) ASSERT_EQ(b.pixel(x, y), tagColour(x, 0)) << n << " rows";
    EXPECT_EQ(b.pixel(2, n + 1), tagColour(2, n + 1)) << n << " rows";
  }
}

TEST(BitmapRows, CopyRowsTakesTheSharedWidthAndClipsBothBitmaps) {
  TBitmap src;
  src.SetSize(4, 6);
  tag(src);
  struct Case {
    int y, sourceY, count;
    std::vector<int> rows;  // for each row of the destination, its source row or -1
  };
  const Case cases[] = {
      {0, 0, 6, {0, 1, 2, 3, 4, 5, -1}},
      {2, 1, 3, {-1, -1, 1, 2, 3, -1, -1}},
      {-2, 0, 5, {2, 3, 4, -1, -1, -1, -1}},
      {1, -3, 6, {-1, -1, -1, -1, 0, 1, 2}},
      {4, 0, 10, {-1, -1, -1, -1, 0, 1, 2}},
      {0, 5, 4, {5, -1, -1, -1, -1, -1, -1}},
      {0, 0, 0, {-1, -1, -1, -1, -1, -1, -1}},
      {0, 0, -3, {-1, -1, -1, -1, -1, -1, -1}},
      {7, 0, 6, {-1, -1, -1, -1, -1, -1, -1}},
      {INT32_MIN, INT32_MAX, INT32_MAX, {-1, -1, -1, -1, -1, -1, -1}},
      {INT32_MAX, INT32_MIN, INT32_MAX, {-1, -1, -1, -1, -1, -1, -1}},
  };
  for (const int width : {6, 4, 2}) {
    for (const Case& c : cases) {
      Sheet dst(width, 7);
      dst.bmp.CopyRows(c.y, src, c.sourceY, c.count);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < width; ++x) {
          const int from = c.rows[size_t(y)];
          const TColor want = from >= 0 && x < 4 ? tagColour(x, from) : kPaper;
          ASSERT_EQ(dst.bmp.pixel(x, y), want)
              << "width " << width << ", rows to " << c.y << " from " << c.sourceY << " count "
              << c.count << ", pixel (" << x << "," << y << ")";
        }
    }
  }
}

TEST(BitmapRows, CopyRowsWithinOneBitmapKeepsWhatItReads) {
  struct Case {
    int y, sourceY, count;
    const char* rows;
  };
  const Case cases[] = {
      {1, 0, 5, "r0 r0 r1 r2 r3 r4"}, {0, 1, 5, "r1 r2 r3 r4 r5 r5"},
      {2, 0, 4, "r0 r1 r0 r1 r2 r3"}, {0, 3, 3, "r3 r4 r5 r3 r4 r5"},
      {2, 2, 3, "r0 r1 r2 r3 r4 r5"},
  };
  for (const Case& c : cases) {
    TBitmap b;
    b.SetSize(7, 6);
    tag(b);
    b.CopyRows(c.y, b, c.sourceY, c.count);
    EXPECT_EQ(rowsOf(b, kPaper), c.rows) << c.sourceY << " to " << c.y << " count " << c.count;
  }
}

// A bitmap drawn onto its own canvas, moved every way, shows its old picture at the new place
// and keeps its old pixels where the moved picture does not reach.
TEST(Draw, ABitmapOntoItsOwnCanvasMovesItsOldPicture) {
  TBitmap column;
  column.SetSize(1, 6);
  for (int y = 0; y < 6; ++y) column.ScanLine(y)[0] = uint32_t(y + 1);
  column.Canvas().Draw(0, 1, column);
  std::vector<uint32_t> values;
  for (int y = 0; y < 6; ++y) values.push_back(column.ScanLine(y)[0]);
  EXPECT_EQ(values, (std::vector<uint32_t>{1, 1, 2, 3, 4, 5}));

  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx) {
      TBitmap b;
      b.SetSize(9, 7);
      tag(b);
      b.Canvas().Draw(dx, dy, b);
      for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
          const int sx = x - dx, sy = y - dy;
          const bool moved = sx >= 0 && sx < 9 && sy >= 0 && sy < 7;
          ASSERT_EQ(b.pixel(x, y), moved ? tagColour(sx, sy) : tagColour(x, y))
              << "moved by (" << dx << "," << dy << "), pixel (" << x << "," << y << ")";
        }
    }
}

// While painting, a control's canvas keeps to parts of the surface; a control that draws the
// surface onto itself in several parts still shows the surface as it was before the draw.
TEST(Draw, TheParentSurfaceOntoItselfInSeveralParts) {
  struct Scroller : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    void Paint() override { Canvas().Draw(1, 1, Parent()->Surface()); }
  };
  TWinControl window(nullptr);
  window.SetBounds(0, 0, 9, 7);
  auto* control = new Scroller(&window);
  control->setParent(&window);
  control->SetBounds(0, 0, 9, 7);
  tag(window.Surface());
  const std::vector<TRect> parts = {{0, 0, 9, 3}, {0, 3, 6, 7}};
  control->PaintIn(parts);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool inParts = y < 3 || x < 6;
      const bool moved = inParts && x >= 1 && y >= 1;
      ASSERT_EQ(window.Surface().pixel(x, y), moved ? tagColour(x - 1, y - 1) : tagColour(x, y))
          << "pixel (" << x << "," << y << ")";
    }
}

// ---- the windowless control's canvas ----

struct ClipOp {
  const char* name;
  std::function<void(TCanvas&)> run;
  bool paintsInside;
};

const std::vector<ClipOp>& clipOps() {
  static const std::vector<ClipOp> ops = {
      {"fill everything",
       [](TCanvas& c) {
         c.FillRect({-1000, -1000, 1000, 1000});
       },
       true},
      {"fill over left",
       [](TCanvas& c) {
         c.FillRect({-5, 2, 3, 4});
       },
       true},
      {"fill over right",
       [](TCanvas& c) {
         c.FillRect({9, 2, 60, 4});
       },
       true},
      {"fill over top",
       [](TCanvas& c) {
         c.FillRect({2, -5, 4, 3});
       },
       true},
      {"fill over bottom",
       [](TCanvas& c) {
         c.FillRect({2, 6, 4, 60});
       },
       true},
      {"fill far away",
       [](TCanvas& c) {
         c.FillRect({-900, -900, -800, -800});
       },
       false},
      {"rectangle round it", [](TCanvas& c) { c.Rectangle(-3, -3, 15, 12); }, true},
      {"rows through it",
       [](TCanvas& c) {
         for (int y = -2; y < 12; ++y) {
           c.MoveTo(-100000, y);
           c.LineTo(100000, y);
           c.MoveTo(50, y);
           c.LineTo(-50, y);
         }
       },
       true},
      {"columns through it",
       [](TCanvas& c) {
         for (int x = -2; x < 14; ++x) {
           c.MoveTo(x, -50);
           c.LineTo(x, 50);
           c.MoveTo(x, 100000);
           c.LineTo(x, -100000);
         }
       },
       true},
      {"diagonals through it",
       [](TCanvas& c) {
         c.Pen().setMode(pmXor);
         for (int d = -12; d < 12; ++d) {
           c.MoveTo(-60 + d, -60);
           c.LineTo(60 + d, 60);
           c.MoveTo(60 + d, -60);
           c.LineTo(-60 + d, 60);
         }
       },
       true},
      {"bitmap larger than it",
       [](TCanvas& c) {
         Sheet big(30, 30, kFill);
         c.Draw(-7, -4, big.bmp);
       },
       true},
      {"pixels just outside",
       [](TCanvas& c) {
         for (const TPoint p : {TPoint{-1, 0}, TPoint{12, 0}, TPoint{0, -1}, TPoint{0, 9},
                                TPoint{-1, -1}, TPoint{12, 9}})
           c.setPixels(p.X, p.Y, kInk);
       },
       false},
  };
  return ops;
}

class ControlCanvasClip : public testing::TestWithParam<TRect> {};

// Whatever is drawn, nothing outside the control's rectangle changes, also where the
// control itself hangs over the edge of the surface.
TEST_P(ControlCanvasClip, NeverWritesOutsideTheControl) {
  for (const ClipOp& op : clipOps()) {
    SCOPED_TRACE(op.name);
    GuardedControl g(GetParam());
    TCanvas& c = g.control->Canvas();
    c.Pen().setColor(kInk);
    c.Brush().setColor(kFill);
    c.Font().setColor(kInk);
    op.run(c);
    const TRect visible = g.control->BoundsRect().Intersect({0, 0, 40, 30});
    bool inside = false;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool in = visible.Contains({x, y});
        const TColor px = g.host.Surface().pixel(x, y);
        if (!in) {
          ASSERT_EQ(px, kGuard) << "outside at (" << x << "," << y << ")";
        } else if (px != kGuard) {
          inside = true;
        }
      }
    }
    // Where the control hangs over the edge, some of what it draws falls off the surface.
    if (visible == g.control->BoundsRect()) {
      EXPECT_EQ(inside, op.paintsInside);
    }
  }
}

// The control's place and size: at_m4_m3_size_12x9.
std::string placementName(const testing::TestParamInfo<TRect>& info) {
  auto n = [](int v) {
    std::string text(v < 0 ? "m" : "");
    return text.append(std::to_string(v < 0 ? -v : v));
  };
  const TRect& r = info.param;
  return std::string("at_").append(n(r.Left)) + "_" + n(r.Top) + "_size_" + n(r.Width()) + "x" +
         n(r.Height());
}

INSTANTIATE_TEST_SUITE_P(Placements, ControlCanvasClip,
                         testing::Values(Bounds(10, 8, 12, 9), Bounds(-4, -3, 12, 9),
                                         Bounds(34, 25, 12, 9)),
                         placementName);

TEST(ControlCanvas, ReachesTheParentSurfaceAtItsPlaceAndIgnoresVisible) {
  GuardedControl g(Bounds(10, 8, 12, 9));
  g.control->setVisible(false);
  TCanvas& c = g.control->Canvas();
  c.setPixels(0, 0, kInk);
  c.Brush().setColor(kFill);
  c.FillRect({2, 3, 4, 4});
  PointSet expected = {{10, 8}, {12, 11}, {13, 11}};
  EXPECT_EQ(changed(g.host.Surface(), kGuard), expected);
  EXPECT_EQ(g.host.Surface().pixel(10, 8), kInk);
  EXPECT_EQ(g.host.Surface().pixel(12, 11), kFill);
  EXPECT_EQ(c.Pixels(2, 3), kFill);
}

// A window that shows its surface from pixels of its own (`shown`, the surface's size), as a
// window system's store: it hands them out for an area when `takes`, and records what it is
// asked and told.
struct ShowingHost : TWinControl {
  ShowingHost() : TWinControl(nullptr) {
    SetBounds(0, 0, 40, 30);
    shown.setPixelFormat(pf32bit);
    shown.SetSize(40, 30);
    fill(Surface(), kGuard);
    fill(shown, kGuard);
  }
  TShownRows beginShow(const TRect& r) override {
    asked.push_back(r);
    if (!takes) return {};
    open = true;
    return {shown.ScanLine(r.Top) + r.Left, static_cast<size_t>(shown.Stride())};
  }
  void endShow() override {
    ++ends;
    open = false;
  }
  void surfaceChanged(const TRect& r) override {
    reported.push_back(r);
    open = false;
  }
  bool takes = true;
  bool open = false;
  int ends = 0;
  TBitmap shown;
  std::vector<TRect> asked, reported;
};

// Draw of a whole bitmap outside painting, where the window takes the area straight: every row
// goes to the surface and the window's pixels in one pass, except rows the surface holds
// already, which stay as they are in both; the report of the area closes what was opened. A
// clipped draw, or a window that does not take the area, draws the surface alone as before.
TEST(ControlCanvas, DrawStoresTheRowsTheWindowShowsBesideTheSurface) {
  struct Case {
    TRect bounds;  // of the control on the host
    bool takes;
    bool asked;
  };
  for (const Case& k :
       {Case{Bounds(10, 8, 12, 9), true, true}, Case{Bounds(10, 8, 12, 9), false, true},
        Case{Bounds(34, 25, 12, 9), true, false}}) {
    ShowingHost host;
    host.takes = k.takes;
    auto* control = new TGraphicControl(&host);
    control->setParent(&host);
    control->SetBounds(k.bounds.Left, k.bounds.Top, k.bounds.Width(), k.bounds.Height());
    Sheet picture(12, 9, kInk);
    picture.bmp.FillSpan(4, 0, 12, kFill);
    // Row 2 of the picture is on the surface already; the window shows it (as kGuard here, so
    // that a store to it would show).
    for (int x = 0; x < 12 && k.bounds.Left + x < 40; ++x)
      host.Surface().ScanLine(k.bounds.Top + 2)[k.bounds.Left + x] = picture.bmp.ScanLine(2)[x];
    control->Canvas().Draw(0, 0, picture.bmp);
    const TRect on = k.bounds.Intersect({0, 0, 40, 30});
    EXPECT_EQ(host.asked, k.asked ? std::vector<TRect>{on} : std::vector<TRect>{});
    ASSERT_EQ(host.reported, std::vector<TRect>{on});
    EXPECT_FALSE(host.open);
    EXPECT_EQ(host.ends, 0);
    for (int y = on.Top; y < on.Bottom; ++y)
      for (int x = on.Left; x < on.Right; ++x) {
        const TColor want = picture.bmp.pixel(x - k.bounds.Left, y - k.bounds.Top);
        ASSERT_EQ(host.Surface().pixel(x, y), want) << x << "," << y;
        const bool stored = k.takes && k.asked && y != k.bounds.Top + 2;
        ASSERT_EQ(host.shown.pixel(x, y), stored ? want : kGuard) << x << "," << y;
      }
  }
}

// Rows asked with show come with the window's pixels where it takes them; dropping them closes
// what was opened, and rows asked without show never open anything.
TEST(ControlCanvas, DirectRowsOpenTheWindowsPixelsOnlyWhenAskedAndDroppingClosesThem) {
  ShowingHost host;
  auto* control = new TGraphicControl(&host);
  control->setParent(&host);
  control->SetBounds(10, 8, 12, 9);
  const TCanvasRows plain = control->Canvas().DirectRows(0, 0, 12, 9);
  EXPECT_NE(plain.bits, nullptr);
  EXPECT_EQ(plain.shown.bits, nullptr);
  EXPECT_TRUE(host.asked.empty());
  control->Canvas().RowsDropped(plain);
  EXPECT_EQ(host.ends, 0);

  const TCanvasRows rows = control->Canvas().DirectRows(0, 0, 12, 9, true);
  ASSERT_EQ(host.asked, std::vector<TRect>{Bounds(10, 8, 12, 9)});
  EXPECT_EQ(rows.shown.bits, host.shown.ScanLine(8) + 10);
  EXPECT_EQ(rows.shown.stride, 40u);
  EXPECT_TRUE(host.open);
  control->Canvas().RowsDropped(rows);
  EXPECT_EQ(host.ends, 1);
  EXPECT_FALSE(host.open);
  EXPECT_TRUE(host.reported.empty());
}

// A windowless control that keeps its whole picture in a bitmap of its own and paints it.
struct PictureControl : TGraphicControl {
  explicit PictureControl(TWinControl& parent, TRect bounds, TColor colour)
      : TGraphicControl(&parent), picture(bounds.Width(), bounds.Height(), colour) {
    setParent(&parent);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    picture.bmp.FillSpan(4, 0, bounds.Width(), kFill);
  }
  const TBitmap* ownPicture() const override { return &picture.bmp; }
  void Paint() override { Canvas().Draw(0, 0, picture.bmp); }
  Sheet picture;
};

// What the surface should hold: layers, each over the ones before it (a picture's pixels, or
// one colour), over the guard.
struct Expected {
  struct Layer {
    TRect r;
    const TBitmap* picture;  // none: colour
    TColor colour;
  };
  std::vector<Layer> layers;
  void picture(TRect r, const TBitmap& b) { layers.push_back({r, &b, 0}); }
  void colour(TRect r, TColor c) { layers.push_back({r, nullptr, c}); }
  // The top layer there (a picture under a layer over it may be gone).
  TColor at(int x, int y) const {
    for (auto l = layers.rbegin(); l != layers.rend(); ++l)
      if (l->r.Contains({x, y}))
        return l->picture ? l->picture->pixel(x - l->r.Left, y - l->r.Top) : l->colour;
    return kGuard;
  }
};

// A control that stores its own picture where the window shows it, with nothing else drawn
// there, leaves the surface's pixels behind: the surface owes them and fills them from the
// picture before anything reads or draws there, so that what is read, painted or drawn next is
// as if the picture had been stored on the surface too. A control that goes, moves or is
// hidden meanwhile has its area repainted.
TEST(ControlCanvas, APictureShownAloneIsOwedByTheSurfaceUntilItIsNeeded) {
  const TRect at = Bounds(10, 8, 12, 9);
  struct Case {
    const char* name;
    // Runs what comes after the draw and says what the surface holds then.
    std::function<void(ShowingHost&, PictureControl*&, Expected&)> next;
  };
  const Case cases[] = {
      {"read", [](ShowingHost&, PictureControl*&, Expected&) {}},
      {"filled over by the control",
       [](ShowingHost&, PictureControl*& c, Expected& e) {
         c->Canvas().Brush().setColor(kPaper);
         c->Canvas().FillRect({2, 1, 7, 5});
         e.colour(Bounds(12, 9, 5, 4), kPaper);
       }},
      {"another bitmap drawn over by the control",
       [](ShowingHost&, PictureControl*& c, Expected& e) {
         static const Sheet other(4, 3, kPaper);
         c->Canvas().Draw(5, 2, other.bmp);
         e.colour(Bounds(15, 10, 4, 3), kPaper);
       }},
      {"its picture drawn again, shifted",
       [](ShowingHost&, PictureControl*& c, Expected& e) {
         // Within the control's rectangle.
         c->Canvas().Draw(3, 2, c->picture.bmp);
         e.picture(Bounds(13, 10, 9, 7), c->picture.bmp);
       }},
      {"a pixel set by the control",
       [](ShowingHost&, PictureControl*& c, Expected& e) {
         c->Canvas().setPixels(3, 4, kPaper);
         e.colour(Bounds(13, 12, 1, 1), kPaper);
       }},
      {"hidden and painted",
       [](ShowingHost& h, PictureControl*& c, Expected& e) {
         c->setVisible(false);
         h.ProcessPaints();
         e.colour(Bounds(10, 8, 12, 9), ColorToRGB(h.Color()));
       }},
      {"freed and painted",
       [](ShowingHost& h, PictureControl*& c, Expected& e) {
         delete c;
         c = nullptr;
         EXPECT_FALSE(h.invalidRegion().empty());
         h.ProcessPaints();
         e.colour(Bounds(10, 8, 12, 9), ColorToRGB(h.Color()));
       }},
      {"moved and painted",
       [](ShowingHost& h, PictureControl*& c, Expected& e) {
         c->SetBounds(20, 15, 12, 9);
         // The parts to repaint hold the old place.
         const std::vector<TRect> parts = h.invalidRegion();
         EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [](const TRect& r) {
           return r.Intersect(Bounds(10, 8, 12, 9)) == Bounds(10, 8, 12, 9);
         }));
         h.ProcessPaints();
         for (const TRect& r : parts) e.colour(r, ColorToRGB(h.Color()));
         e.picture(Bounds(20, 15, 12, 9), c->picture.bmp);
       }},
      {"another control's picture shown alone",
       [](ShowingHost& h, PictureControl*&, Expected& e) {
         auto* second = new PictureControl(h, Bounds(24, 2, 6, 5), kPaper);
         second->Canvas().Draw(0, 0, second->picture.bmp);
         e.picture(Bounds(24, 2, 6, 5), second->picture.bmp);
       }},
      {"its picture changed and shown alone again",
       [](ShowingHost& h, PictureControl*& c, Expected& e) {
         c->picture.bmp.FillSpan(2, 0, 12, kPaper);
         c->Canvas().Draw(0, 0, c->picture.bmp);
         EXPECT_EQ(h.shown.pixel(15, 10), kPaper);
         (void)e;
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ShowingHost host;
    auto* control = new PictureControl(host, at, kInk);
    // Nothing left to repaint, and the guard everywhere.
    host.ProcessPaints();
    fill(host.Surface(), kGuard);
    host.reported.clear();
    control->Canvas().Draw(0, 0, control->picture.bmp);
    ASSERT_EQ(host.reported, std::vector<TRect>{at});
    for (int y = at.Top; y < at.Bottom; ++y)
      for (int x = at.Left; x < at.Right; ++x)
        ASSERT_EQ(host.shown.pixel(x, y), control->picture.bmp.pixel(x - 10, y - 8))
            << x << "," << y;
    Expected want;
    want.picture(at, control->picture.bmp);
    k.next(host, control, want);
    const TBitmap& surface = host.Surface();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) ASSERT_EQ(surface.pixel(x, y), want.at(x, y)) << x << "," << y;
  }
}

// Rows for a control's own picture, shown, let the caller leave the buffer behind, and say
// that the window shows the picture alone while no other shown control lies in the area;
// rows for any other bitmap, or for none, never leave the buffer.
TEST(ControlCanvas, ShownRowsLeaveTheBufferOnlyForTheControlsOwnPicture) {
  struct Case {
    const char* name;
    bool own;     // rows for the control's own picture
    int sibling;  // 0 none, 1 over the control, 2 over it but hidden, 3 beside it
    bool leaves, alone;
  };
  for (const Case& k :
       {Case{"own picture", true, 0, true, true}, Case{"a control over it", true, 1, true, false},
        Case{"a hidden control over it", true, 2, true, true},
        Case{"a control beside it", true, 3, true, true},
        Case{"another bitmap", false, 0, false, false}}) {
    SCOPED_TRACE(k.name);
    ShowingHost host;
    auto* control = new PictureControl(host, Bounds(10, 8, 12, 9), kInk);
    if (k.sibling > 0) {
      auto* other = new TGraphicControl(&host);
      other->setParent(&host);
      if (k.sibling == 3)
        other->SetBounds(30, 20, 5, 5);
      else
        other->SetBounds(0, 10, 11, 3);
      other->setVisible(k.sibling != 2);
    }
    const Sheet other(12, 9);
    const TCanvasRows rows =
        control->Canvas().DirectRows(0, 0, 12, 9, true, k.own ? &control->picture.bmp : &other.bmp);
    ASSERT_NE(rows.shown.bits, nullptr);
    EXPECT_EQ(rows.shown.leavesBuffer, k.leaves);
    EXPECT_EQ(rows.shown.showsPicture, k.alone);
    control->Canvas().RowsDropped(rows);
    // Rows for no picture at all.
    const TCanvasRows plain = control->Canvas().DirectRows(0, 0, 12, 9, true);
    EXPECT_FALSE(plain.shown.leavesBuffer);
    control->Canvas().RowsDropped(plain);
  }
}

TEST(ControlCanvas, WithoutParentEveryOperationThrows) {
  TGraphicControl control(nullptr);
  control.setName("Wheel1");
  Sheet bmp(3, 3);
  const std::vector<std::pair<const char*, std::function<void(TCanvas&)>>> ops = {
      {"FillRect",
       [](TCanvas& c) {
         c.FillRect({0, 0, 5, 5});
       }},
      {"LineTo", [](TCanvas& c) { c.LineTo(5, 5); }},
      {"Rectangle", [](TCanvas& c) { c.Rectangle(0, 0, 5, 5); }},
      {"TextOut", [](TCanvas& c) { c.TextOut(0, 0, "x"); }},
      {"Draw", [&bmp](TCanvas& c) { c.Draw(0, 0, bmp.bmp); }},
      {"setPixels", [](TCanvas& c) { c.setPixels(1, 1, kInk); }},
      {"Pixels", [](TCanvas& c) { (void)c.Pixels(1, 1); }},
  };
  for (const auto& [name, op] : ops) {
    try {
      op(control.Canvas());
      ADD_FAILURE() << name << " did not throw";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Control 'Wheel1' has no parent window") << name;
    }
  }
}

// ---- coordinates at the ends of the range of int ----

constexpr int kMinInt = std::numeric_limits<int>::min();
constexpr int kMaxInt = std::numeric_limits<int>::max();

TEST(Extremes, RectArithmeticStopsAtTheEndsOfInt) {
  struct Case {
    TRect got, want;
  };
  const Case cases[] = {
      {TRect{1, 2, 3, 4}.Offset(10, -10), {11, -8, 13, -6}},
      {TRect{kMaxInt - 5, 0, kMaxInt, 9}.Offset(10, 0), {kMaxInt, 0, kMaxInt, 9}},
      {TRect{kMinInt, kMinInt + 3, 0, 0}.Offset(-4, -4), {kMinInt, kMinInt, -4, -4}},
      {TRect{-100, 0, kMaxInt, 5}.Offset(50, 8), {-50, 8, kMaxInt, 13}},
      {Bounds(kMaxInt - 2, kMinInt, 10, 10), {kMaxInt - 2, kMinInt, kMaxInt, kMinInt + 10}},
      {Bounds(2000000000, 0, 2000000000, kMaxInt), {2000000000, 0, kMaxInt, kMaxInt}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
  EXPECT_EQ((TRect{kMinInt, kMinInt, kMaxInt, kMaxInt}.Width()), kMaxInt);
  EXPECT_EQ((TRect{kMinInt, kMinInt, kMaxInt, kMaxInt}.Height()), kMaxInt);
  EXPECT_EQ((TRect{kMaxInt, 0, kMinInt, 0}.Width()), kMinInt);
  EXPECT_EQ((TRect{-2, -3, 5, 9}.Width()), 7);
  EXPECT_EQ((TRect{-2, -3, 5, 9}.Height()), 12);
}

// Lines between points far apart across the range of int paint the pixels of theirs that
// lie inside a small bitmap, in every pen mode.
TEST(Extremes, LinesAcrossTheRangePaintTheirPartInside) {
  PointSet diagonal, antiDiagonal, row1, row3, column4;
  for (int i = 0; i < 10; ++i) {
    diagonal.insert({i, i});
    antiDiagonal.insert({i, 9 - i});
    row1.insert({i, 1});
    row3.insert({i, 3});
    column4.insert({4, i});
  }
  struct Case {
    int x0, y0, x1, y1;
    const PointSet* expected;
  };
  const Case cases[] = {
      {-2000000000, -2000000000, 2000000000, 2000000000, &diagonal},
      {2000000000, 2000000000, -2000000000, -2000000000, &diagonal},
      {kMinInt, kMinInt, kMaxInt, kMaxInt, &diagonal},
      {kMaxInt, kMaxInt, kMinInt, kMinInt, &diagonal},
      {-2000000000, 2000000009, 2000000000, -1999999991, &antiDiagonal},
      {-2000000000, 0, 2000000000, 2, &row1},
      {kMinInt, 3, kMaxInt, 3, &row3},
      {kMaxInt, 3, kMinInt, 3, &row3},
      {4, kMaxInt, 4, kMinInt, &column4},
      {4, kMinInt, 4, kMaxInt, &column4},
  };
  for (const Case& c : cases) {
    for (const TPenMode mode : {pmCopy, pmXor, pmNot}) {
      SCOPED_TRACE(::testing::Message() << "(" << c.x0 << "," << c.y0 << ") to (" << c.x1 << ","
                                        << c.y1 << ") mode " << int(mode));
      Sheet s(10, 10);
      s.canvas().Pen().setColor(kInk);
      s.canvas().Pen().setMode(mode);
      s.canvas().MoveTo(c.x0, c.y0);
      s.canvas().LineTo(c.x1, c.y1);
      EXPECT_EQ(changed(s.bmp, kPaper), *c.expected);
      for (const Point& p : *c.expected)
        EXPECT_EQ(s.bmp.pixel(p.first, p.second), expectedPenColour(mode, kPaper, kInk));
      EXPECT_EQ(s.canvas().PenPos(), (TPoint{c.x1, c.y1}));
    }
  }
  // A wide pen along the long diagonal covers the band of pixels within one of it.
  Sheet s(10, 10);
  s.canvas().Pen().setColor(kInk);
  s.canvas().Pen().setWidth(3);
  s.canvas().MoveTo(kMinInt, kMinInt);
  s.canvas().LineTo(kMaxInt, kMaxInt);
  PointSet band;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (std::abs(x - y) <= 2) band.insert({x, y});
  EXPECT_EQ(changed(s.bmp, kPaper), band);
}

// On a control's canvas the control's place is added to every coordinate; near the ends of
// the range of int the sums stop there instead of wrapping round.
TEST(Extremes, ControlCanvasOperationsNearTheEndsOfInt) {
  const TRect place = Bounds(10, 8, 12, 9);
  const auto inControl = [&](int l, int t, int r, int b) {
    return rectCells(place.Left + l, place.Top + t, place.Left + r, place.Top + b);
  };
  PointSet controlDiagonal;
  for (int i = 0; i < 9; ++i) controlDiagonal.insert({place.Left + i, place.Top + i});
  Sheet small(4, 4, kFill);
  struct Case {
    const char* name;
    std::function<void(TCanvas&)> run;
    PointSet expected;
  };
  const Case cases[] = {
      {"fill to the far right",
       [](TCanvas& c) {
         c.FillRect({-100, 0, kMaxInt, 5});
       },
       inControl(0, 0, 12, 5)},
      {"fill of everything",
       [](TCanvas& c) {
         c.FillRect({kMinInt, kMinInt, kMaxInt, kMaxInt});
       },
       inControl(0, 0, 12, 9)},
      {"fill beyond the right",
       [](TCanvas& c) {
         c.FillRect({kMaxInt - 3, 0, kMaxInt, 5});
       },
       {}},
      {"fill beyond the left",
       [](TCanvas& c) {
         c.FillRect({kMinInt, 0, kMinInt + 5, 5});
       },
       {}},
      {"rectangle of everything",
       [](TCanvas& c) { c.Rectangle(kMinInt, kMinInt, kMaxInt, kMaxInt); }, inControl(0, 0, 12, 9)},
      {"rectangle from the corner", [](TCanvas& c) { c.Rectangle(0, 0, kMaxInt, kMaxInt); },
       inControl(0, 0, 12, 9)},
      {"wide outline of everything",
       [](TCanvas& c) {
         c.Brush().setStyle(bsClear);
         c.Pen().setWidth(kMaxInt);
         c.Rectangle(kMinInt, kMinInt, kMaxInt, kMaxInt);
       },
       inControl(0, 0, 12, 9)},
      {"line to the far right",
       [](TCanvas& c) {
         c.MoveTo(-5, 2);
         c.LineTo(kMaxInt, 2);
       },
       inControl(0, 2, 12, 3)},
      {"line down from the far end",
       [](TCanvas& c) {
         c.MoveTo(kMaxInt, kMaxInt);
         c.LineTo(kMinInt, kMinInt);
       },
       controlDiagonal},
      {"draw beyond the right", [&small](TCanvas& c) { c.Draw(kMaxInt - 1, 0, small.bmp); }, {}},
      {"draw beyond the left", [&small](TCanvas& c) { c.Draw(kMinInt, 0, small.bmp); }, {}},
      {"pixels beyond the ends",
       [](TCanvas& c) {
         c.setPixels(kMaxInt, 0, kInk);
         c.setPixels(0, kMaxInt, kInk);
         c.setPixels(kMinInt, kMinInt, kInk);
         EXPECT_EQ(c.Pixels(kMaxInt, 0), 0xFFFFFFFFu);
         EXPECT_EQ(c.Pixels(kMinInt, kMaxInt), 0xFFFFFFFFu);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuardedControl g(place);
    TCanvas& canvas = g.control->Canvas();
    canvas.Pen().setColor(kInk);
    canvas.Brush().setColor(kFill);
    c.run(canvas);
    EXPECT_EQ(changed(g.host.Surface(), kGuard), c.expected);
  }
}

}  // namespace
