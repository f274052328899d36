// SPDX-License-Identifier: MIT
// Randomized drawing on the canvas of a windowless control that sits in a larger window
// surface, with coordinates up to a million pixels away. The same operations go to a plain
// bitmap of the control's size, which is what the control's part of the surface must show;
// the rest of the surface must stay as it was, and every changed pixel must lie in what the
// canvas reported as changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Harness.h"
#include "tests/support/Probes.h"
#include <mirx/platform/Controls.h>

using namespace mirx;

namespace {

using reliability::Harness;

constexpr int kEnds[] = {std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::min() + 1,
                         -2000000000,
                         2000000000,
                         std::numeric_limits<int>::max() - 1,
                         std::numeric_limits<int>::max()};

using Window = probes::RecordingWindow;

class Scene {
 public:
  explicit Scene(Harness& harness) : h(harness) {
    window.SetBounds(0, 0, 160, 120);
    control = new TGraphicControl(&window);
    control->setParent(&window);
    place();
  }

  void step() {
    h.nextStep();
    const int r = h.uni(0, 99);
    if (r < 2) {
      place();
      return;
    }
    std::vector<uint32_t> before = pixels();
    window.shown.clear();
    apply(r);
    compare(before);
  }

 private:
  Harness& h;
  Window window{nullptr};
  TGraphicControl* control = nullptr;
  TBitmap ref;
  std::vector<std::unique_ptr<TBitmap>> sources;

  // A coordinate as the harness makes them, and now and then one at or near the ends of the
  // range of int, where the control's place added to it would leave that range.
  int coord(int length) { return h.chance(0.05) ? h.pick(kEnds) : h.coord(length); }
  int W() const { return control->Width(); }
  int H() const { return control->Height(); }
  TBitmap& surface() { return window.Surface(); }
  TRect visiblePart() {
    return control->BoundsRect().Intersect({0, 0, surface().Width(), surface().Height()});
  }
  std::vector<uint32_t> pixels() {
    TBitmap& s = surface();
    if (s.Width() == 0 || s.Height() == 0) return {};
    return {s.ScanLine(0), s.ScanLine(0) + size_t(s.Width()) * size_t(s.Height())};
  }

  // Moves the control (sometimes off the surface, sometimes to nothing), fills the surface
  // with noise and starts the reference bitmap from the control's part of it.
  void place() {
    if (h.chance(0.2)) window.SetBounds(0, 0, h.uni(0, 220), h.uni(0, 160));
    const int sizes[] = {0, 1, 2, h.uni(3, 60), h.uni(3, 180)};
    const int w = sizes[h.uni(0, 4)], hh = sizes[h.uni(0, 4)];
    // Now and then far off, where the control's place plus a coordinate leaves the range of int.
    const int left = h.chance(0.03) ? h.pick(kEnds) : h.uni(-w - 5, surface().Width() + 5);
    const int top = h.chance(0.03) ? h.pick(kEnds) : h.uni(-hh - 5, surface().Height() + 5);
    control->SetBounds(left, top, w, hh);
    h.note("place control at " + std::to_string(control->Left()) + "," +
           std::to_string(control->Top()) + " size " + std::to_string(w) + "x" +
           std::to_string(hh) + " on " + std::to_string(surface().Width()) + "x" +
           std::to_string(surface().Height()));
    TBitmap& s = surface();
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        s.ScanLine(y)[x] = static_cast<uint32_t>(h.rng()()) & 0xFFFFFF;
    ref.SetSize(w, hh);
    for (int y = 0; y < hh; ++y)
      for (int x = 0; x < w; ++x) {
        const int64_t sx = int64_t{x} + control->Left(), sy = int64_t{y} + control->Top();
        ref.ScanLine(y)[x] = sx >= 0 && sy >= 0 && sx < s.Width() && sy < s.Height()
                                 ? s.ScanLine(static_cast<int>(sy))[sx]
                                 : static_cast<uint32_t>(h.rng()()) & 0xFFFFFF;
      }
    // Both canvases start alike.
    for (TCanvas* c : {&control->Canvas(), &ref.Canvas()}) {
      c->Pen().setColor(clBlack);
      c->Pen().setWidth(1);
      c->Pen().setStyle(psSolid);
      c->Pen().setMode(pmCopy);
      c->Brush().setColor(clWhite);
      c->Brush().setStyle(bsSolid);
      c->setPenPos({0, 0});
    }
    if (sources.empty()) {
      for (int i = 0; i < 6; ++i) {
        sources.push_back(std::make_unique<TBitmap>());
        const int sw = i == 0 ? 0 : h.uni(1, 70), sh = i == 0 ? 3 : h.uni(1, 70);
        sources.back()->SetSize(sw, sh);
        for (int y = 0; y < sh; ++y)
          for (int x = 0; x < sw; ++x)
            sources.back()->ScanLine(y)[x] = static_cast<uint32_t>(h.rng()()) & 0xFFFFFF;
      }
    }
  }

  void apply(int r) {
    TCanvas& c = control->Canvas();
    TCanvas& rc = ref.Canvas();
    const auto both = [&](auto&& fn) {
      fn(c);
      fn(rc);
    };
    if (r < 14) {
      const TRect rect{coord(W()), coord(H()), coord(W()), coord(H())};
      h.note("FillRect " + str(rect));
      both([&](TCanvas& k) { k.FillRect(rect); });
    } else if (r < 24) {
      const int x = coord(W()), y = coord(H());
      h.note("MoveTo " + std::to_string(x) + "," + std::to_string(y));
      both([&](TCanvas& k) { k.MoveTo(x, y); });
    } else if (r < 44) {
      // A line costs what its part inside the target costs, so any of them may run a
      // million pixels: straight across, straight down or slanted.
      const int kind = h.uni(0, 2);
      const TPoint from = c.PenPos();
      int x, y;
      if (kind == 2) {
        x = coord(W());
        y = coord(H());
      } else {
        x = kind == 0 ? coord(W()) : from.X;
        y = kind == 0 ? from.Y : coord(H());
      }
      h.note("LineTo " + std::to_string(x) + "," + std::to_string(y) + " from " +
             std::to_string(c.PenPos().X) + "," + std::to_string(c.PenPos().Y));
      both([&](TCanvas& k) { k.LineTo(x, y); });
    } else if (r < 54) {
      const TRect rect{coord(W()), coord(H()), coord(W()), coord(H())};
      h.note("Rectangle " + str(rect));
      both([&](TCanvas& k) { k.Rectangle(rect); });
    } else if (r < 62) {
      const TBitmap& src = *sources[static_cast<size_t>(h.uni(0, 5))];
      const int x = coord(W()), y = coord(H());
      h.note("Draw at " + std::to_string(x) + "," + std::to_string(y));
      both([&](TCanvas& k) { k.Draw(x, y, src); });
    } else if (r < 67) {
      const int x = coord(W()), y = coord(H());
      const char* texts[] = {"", "8", "Wheel", "0123456789", "jfWy|"};
      const std::string text = h.pick(texts);
      h.note("TextOut at " + std::to_string(x) + "," + std::to_string(y) + " '" + text + "'");
      both([&](TCanvas& k) { k.TextOut(x, y, text); });
    } else if (r < 75) {
      const int x = coord(W()), y = coord(H());
      const uint32_t colour = h.colour();
      h.note("setPixels " + std::to_string(x) + "," + std::to_string(y));
      both([&](TCanvas& k) { k.setPixels(x, y, colour); });
    } else if (r < 83) {
      const int x = h.chance(0.7) ? h.uni(-2, W() + 1) : coord(W());
      const int y = h.chance(0.7) ? h.uni(-2, H() + 1) : coord(H());
      h.note("Pixels " + std::to_string(x) + "," + std::to_string(y));
      const TPoint onSurface{AddClamped(x, control->Left()), AddClamped(y, control->Top())};
      const TColor want = visiblePart().Contains(onSurface) ? rc.Pixels(x, y) : 0xFFFFFFFF;
      h.eq(c.Pixels(x, y), want, "Pixels reads the control's part of the surface");
    } else if (r < 91) {
      const uint32_t colour = h.colour();
      const int width = h.chance(0.8) ? h.uni(0, 4) : h.uni(5, 40);
      const auto style = static_cast<TPenStyle>(h.chance(0.9) ? psSolid : psClear);
      const auto mode = static_cast<TPenMode>(h.uni(0, 2));
      h.note("pen width " + std::to_string(width) + " style " + std::to_string(style) + " mode " +
             std::to_string(mode));
      both([&](TCanvas& k) {
        k.Pen().setColor(colour);
        k.Pen().setWidth(width);
        k.Pen().setStyle(style);
        k.Pen().setMode(mode);
      });
    } else if (r < 96) {
      const uint32_t colour = h.colour();
      const auto style = static_cast<TBrushStyle>(h.chance(0.8) ? bsSolid : bsClear);
      h.note("brush style " + std::to_string(style));
      both([&](TCanvas& k) {
        k.Brush().setColor(colour);
        k.Brush().setStyle(style);
      });
    } else {
      const int heights[] = {-1, -8, -11, -16, -30, 1, 12, 0};
      const int height = h.pick(heights);
      const auto style = static_cast<TFontStyles>(h.uni(0, 15));
      const uint32_t colour = h.colour();
      h.note("font height " + std::to_string(height) + " style " + std::to_string(style));
      both([&](TCanvas& k) {
        k.Font().setHeight(height);
        k.Font().setStyle(style);
        k.Font().setColor(colour);
      });
    }
    h.eq(c.PenPos(), rc.PenPos(), "pen position");
  }

  void compare(const std::vector<uint32_t>& before) {
    TBitmap& s = surface();
    const TRect vis = visiblePart();
    const TPoint o{control->Left(), control->Top()};
    for (const TRect& r : window.shown)
      h.truth(r.Intersect(vis) == r, "reported change lies within the control's visible part");
    const auto reported = [&](int x, int y) {
      return std::any_of(window.shown.begin(), window.shown.end(), [&](const TRect& r) {
        return r.Contains({x, y});
      });
    };
    long outside = 0, inside = 0, unreported = 0;
    for (int y = 0; y < s.Height(); ++y) {
      const uint32_t* row = s.ScanLine(y);
      for (int x = 0; x < s.Width(); ++x) {
        const uint32_t old = before[size_t(y) * size_t(s.Width()) + size_t(x)];
        if (!vis.Contains({x, y})) {
          outside += row[x] != old;
          continue;
        }
        inside += row[x] != ref.ScanLine(y - o.Y)[x - o.X];
        if (row[x] != old && !reported(x, y)) ++unreported;
      }
    }
    h.eq(outside, 0L, "pixels changed outside the control's rectangle");
    h.eq(inside, 0L, "pixels of the control's part that differ from the reference bitmap");
    h.eq(unreported, 0L, "changed pixels outside what the canvas reported");
  }

  static std::string str(const TRect& r) {
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right) +
           "," + std::to_string(r.Bottom);
  }
};

// Draws text in a fresh window's control with a clear brush at (40, y) of the control and
// checks that it painted something and that every pixel it painted lies in a reported part.
void expectTextReportCovers(const char* text, int height, TFontStyles style, int y) {
  SCOPED_TRACE(::testing::Message()
               << "'" << text << "' height " << height << " style " << int(style));
  Window window(nullptr);
  window.SetBounds(0, 0, 200, 100);
  auto* control = new TGraphicControl(&window);
  control->setParent(&window);
  control->SetBounds(10, 10, 180, 80);
  window.Surface().Canvas().Brush().setColor(clWhite);
  window.Surface().Canvas().FillRect({0, 0, 200, 100});
  TCanvas& c = control->Canvas();
  c.Font().setHeight(height);
  c.Font().setStyle(style);
  c.Font().setColor(clBlack);
  c.Brush().setStyle(bsClear);
  c.TextOut(40, y, text);
  int painted = 0, unreported = 0;
  for (int py = 0; py < 100; ++py)
    for (int px = 0; px < 200; ++px) {
      if (window.Surface().ScanLine(py)[px] == 0xFFFFFF) continue;
      ++painted;
      if (std::none_of(window.shown.begin(), window.shown.end(), [&](const TRect& r) {
            return r.Contains({px, py});
          }))
        ++unreported;
    }
  EXPECT_GT(painted, 0);
  EXPECT_EQ(unreported, 0);
}

// Glyphs can reach outside their text cell: the tail of a j to the left, an f or an italic
// letter to the right. What the canvas reports as changed must still cover them, or the
// screen would keep the old pixels there.
TEST(TextReport, CoversGlyphsThatOverhangTheirCell) {
  const char* texts[] = {"j", "f", "jfWy|", "Wheel"};
  const int heights[] = {-11, -16, -30, 12};
  const TFontStyles styles[] = {0, fsBold, fsItalic, fsBold | fsItalic};
  for (const char* text : texts)
    for (int height : heights)
      for (TFontStyles style : styles) expectTextReportCovers(text, height, style, 20);
}

// Marks stacked on a letter and on each other (a grave and a tilde over an a, a breve over a
// hook over an e) rise above what the font's metrics give as the text's box; the report must
// cover them too.
TEST(TextReport, CoversMarksStackedOnMarks) {
  const char* texts[] = {"a\xCC\x80\xCC\x83", "e\xCC\x89\xCC\x86\xCC\x81",
                         "A\xCC\x8A\xCC\x81 o\xCC\x88\xCC\x84"};
  const int heights[] = {-11, -16, -30};
  const TFontStyles styles[] = {0, fsBold, fsItalic, fsBold | fsUnderline};
  for (const char* text : texts)
    for (int height : heights)
      for (TFontStyles style : styles) expectTextReportCovers(text, height, style, 30);
}

class CanvasRandomTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CanvasRandomTest, ControlCanvasDrawsOnlyItsPartAndReportsIt) {
  Harness h(GetParam());
  {
    Scene scene(h);
    for (int i = 0; i < 4000 && !HasFailure(); ++i) scene.step();
  }
  h.report();
}

INSTANTIATE_TEST_SUITE_P(Seeds, CanvasRandomTest, ::testing::ValuesIn(reliability::kSeeds),
                         reliability::SeedName);

}  // namespace
