// SPDX-License-Identifier: MIT
// Text on the canvas, drawn by the window-system backend.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/CanvasProbes.h"
#include <mirx/platform/Controls.h>
#include <mirx/platform/Graphics.h>
#include <mirx/platform/qt/QtFont.h>

using namespace mirx;
using namespace mirx::probes;

namespace {

// Text of at least size bytes: piece over and over.
std::string repeatedTo(const std::string& piece, size_t size) {
  std::string s;
  while (s.size() < size) s += piece;
  return s;
}

// Where a text starts on its target.
struct Place {
  int x;
  int y;
};

// A window that keeps the parts of its surface it was told have changed.
struct ReportingWindow : TWinControl {
  ReportingWindow() : TWinControl(nullptr) {}
  std::vector<TRect> shown;
  void surfaceChanged(const TRect& r) override { shown.push_back(r); }
};

// Fills b with noise, so that a pixel drawn where it should not be shows.
void scribble(TBitmap& b, std::mt19937& noise) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = noise() & 0xFFFFFF;
}

std::unique_ptr<TBitmap> copyOf(const TBitmap& b) {
  auto c = std::make_unique<TBitmap>();
  c->SetSize(b.Width(), b.Height());
  c->CopyRows(0, b, 0, b.Height());
  return c;
}

// The first pixel that differs between after and before and lies in none of shown, as
// "changed but not reported: x,y"; empty when every change was reported.
std::string unreportedChange(const TBitmap& after, const TBitmap& before,
                             const std::vector<TRect>& shown) {
  for (int y = 0; y < after.Height(); ++y)
    for (int x = 0; x < after.Width(); ++x) {
      if (after.ScanLine(y)[x] == before.ScanLine(y)[x]) continue;
      if (std::none_of(shown.begin(), shown.end(), [&](const TRect& r) {
            return r.Contains({x, y});
          }))
        return "changed but not reported: " + std::to_string(x) + "," + std::to_string(y);
    }
  return "";
}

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

// ---- text drawn call after call ----

// The text as a painter made for the one call draws it: the font the backend resolves, the
// cell's ascent rounded up, a fill of the cell when opaque, drawText at the baseline. TextOut
// must keep drawing exactly this, whatever it keeps from one call to the next.
void drawAsAFreshPainter(TBitmap& b, const TRect& clip, const std::vector<TRect>* parts, int x,
                         int y, const TFont& f, const std::string& text, bool opaque,
                         TColor background) {
  const QFont font = backend::qtFont(f);
  const QFontMetricsF metrics(font);
  const int ascent = int(std::ceil(metrics.ascent() - 1e-6));
  const int descent = int(std::ceil(metrics.descent() - 1e-6));
  const QString s = QString::fromUtf8(text.data(), int(text.size()));
  QImage image(reinterpret_cast<uchar*>(b.ScanLine(0)), b.Width(), b.Height(), b.Width() * 4,
               QImage::Format_RGB32);
  QPainter p(&image);
  QRegion region(clip.Left, clip.Top, clip.Width(), clip.Height());
  if (parts) {
    QRegion pieces;
    for (const TRect& r : *parts) pieces += QRect(r.Left, r.Top, r.Width(), r.Height());
    region &= pieces;
  }
  p.setClipRegion(region);
  if (opaque)
    p.fillRect(x, y, QFontMetrics(font).horizontalAdvance(s), ascent + descent,
               QColor::fromRgb(ColorToPixel(background)));
  p.setPen(QColor::fromRgb(ColorToPixel(f.Color())));
  p.setFont(font);
  p.drawText(x, y + ascent, s);
}

// A step changes one thing that decides the pixels (text, font, colour, brush, target, clip)
// and draws; every step must come out as a fresh painter draws it, over a noisy background
// so that every blended edge pixel counts.
TEST(TextAgain, EachCallDrawsAsAFreshPainterDoes) {
  struct State {
    TFont font;
    std::string text = "hallo daar";
    bool opaque = false;
    TColor background = 0;
    int target = 0;  // 0, 1: bitmaps; 2: a control on a window; 3: the same, painting parts
    int x = 5, y = 4;
  };
  struct Painter : TGraphicControl {
    using TGraphicControl::TGraphicControl;
    const State* state = nullptr;
    void Paint() override {
      Canvas().Font().Assign(state->font);
      Canvas().Brush().setStyle(state->opaque ? bsSolid : bsClear);
      Canvas().Brush().setColor(state->background);
      Canvas().TextOut(state->x, state->y, state->text);
    }
  };
  TBitmap a, b;
  a.SetSize(140, 44);
  b.SetSize(90, 30);
  TWinControl window(nullptr);
  window.SetBounds(0, 0, 150, 60);
  auto* control = new Painter(&window);
  control->setParent(&window);
  control->SetBounds(7, 5, 120, 40);
  const std::vector<TRect> parts = {{0, 0, 60, 20}, {40, 20, 150, 60}};

  const std::vector<std::pair<const char*, std::function<void(State&)>>> steps = {
      {"first", [](State&) {}},
      {"the same again", [](State&) {}},
      {"the same once more", [](State&) {}},
      {"other text", [](State& s) { s.text = "hallo daaR"; }},
      {"moved", [](State& s) { s.x = 9, s.y = 1; }},
      {"colour", [](State& s) { s.font.setColor(0x0000FF); }},
      {"height", [](State& s) { s.font.setHeight(20); }},
      {"bold", [](State& s) { s.font.setStyle(fsBold); }},
      {"italic", [](State& s) { s.font.setStyle(fsItalic); }},
      {"name", [](State& s) { s.font.setName("Liberation Mono"); }},
      {"back to arial", [](State& s) { s.font.setName("arial"); }},
      {"opaque", [](State& s) { s.opaque = true, s.background = 0x00FF00; }},
      {"background", [](State& s) { s.background = 0x123456; }},
      {"clear again", [](State& s) { s.opaque = false; }},
      {"other bitmap", [](State& s) { s.target = 1; }},
      {"first bitmap again", [](State& s) { s.target = 0; }},
      {"first bitmap, resized in place", [](State& s) { s.target = 0; }},
      {"control", [](State& s) { s.target = 2; }},
      {"control, in parts", [](State& s) { s.target = 3; }},
      {"control, whole", [](State& s) { s.target = 2; }},
      {"underline", [](State& s) { s.font.setStyle(fsUnderline); }},
      {"strike-out", [](State& s) { s.font.setStyle(fsStrikeOut); }},
      {"plain", [](State& s) { s.font.setStyle(0); }},
      {"tab", [](State& s) { s.text = "a\tb"; }},
      {"accents", [](State& s) { s.text = "\xC3\x84rger \xE2\x82\xAC 5"; }},
      {"right to left", [](State& s) { s.text = "abc \xD7\x90\xD7\x91\xD7\x92 12"; }},
      {"empty", [](State& s) { s.text = ""; }},
      {"glyphs past the cell", [](State& s) { s.text = "jfWy|"; }},
      {"small", [](State& s) { s.font.setHeight(-8); }},
  };
  State state;
  state.font.setName("arial");
  state.font.setHeight(-16);
  state.font.setColor(0xFFFFFF);
  control->state = &state;
  std::mt19937 noise(7);
  for (const auto& [name, change] : steps) {
    SCOPED_TRACE(name);
    change(state);
    if (std::string(name) == "first bitmap, resized in place") a.SetSize(100, 40);
    TBitmap& buffer = state.target == 0 ? a : state.target == 1 ? b : window.Surface();
    scribble(buffer, noise);
    const auto want = copyOf(buffer);
    if (state.target <= 1) {
      TCanvas& c = buffer.Canvas();
      c.Font().Assign(state.font);
      c.Brush().setStyle(state.opaque ? bsSolid : bsClear);
      c.Brush().setColor(state.background);
      c.TextOut(state.x, state.y, state.text);
      drawAsAFreshPainter(*want, {0, 0, buffer.Width(), buffer.Height()}, nullptr, state.x, state.y,
                          state.font, state.text, state.opaque, state.background);
    } else {
      const bool inParts = state.target == 3;
      if (inParts) {
        control->PaintIn(parts);
      } else {
        control->Paint();
      }
      drawAsAFreshPainter(*want, control->BoundsRect(), inParts ? &parts : nullptr,
                          state.x + control->Left(), state.y + control->Top(), state.font,
                          state.text, state.opaque, state.background);
    }
    EXPECT_EQ(probes::difference(buffer, *want), "");
  }
}

// ---- long text, most of it past the clip ----

// A line of text far longer than the surface it is drawn on: every pixel, the pen position
// after it and the reported change must come out as when the whole line is drawn, wherever
// the line starts and whatever it holds (kerning pairs, ligatures, marks, narrow letters,
// characters outside the basic plane, other scripts, tabs), in each style, on bitmaps and
// on a control, however the clip changes from one call to the next.
TEST(LongText, DrawsAsTheWholeLineDraws) {
  const auto repeated = [](const std::string& piece) { return repeatedTo(piece, 2500); };
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"kerning", repeated("AVAWAYTo.Te,LT'A\"Vy ")},
      {"ligatures", repeated("office affluent fjord ffi ")},
      {"marks", repeated("e\xCC\x81"
                         "a\xCC\x80\xCC\x83 o\xCC\x88 ")},
      {"narrow", repeated("iiiil|!.,")},
      {"wide", repeated("WMW")},
      {"outside the basic plane", repeated("a\xF0\x9D\x90\x80"
                                           "b\xF0\x9F\x99\x82 ")},
      {"right to left", repeated("abc \xD7\x90\xD7\x91\xD7\x92 12 ")},
      {"tabs", repeated("ab\tcd ")},
      {"one long word", std::string(3000, 'W')},
  };
  const Place places[] = {{5, 4}, {-700, 2}, {130, 6}, {-20000, 0}};
  const TFontStyles styles[] = {0,          fsItalic, fsBold, fsUnderline, fsBold | fsUnderline,
                                fsStrikeOut};

  TBitmap narrow, wide;
  narrow.SetSize(140, 30);
  wide.SetSize(700, 30);
  ReportingWindow window;
  window.SetBounds(0, 0, 300, 40);
  auto* control = new TGraphicControl(&window);
  control->setParent(&window);
  control->SetBounds(30, 5, 200, 30);
  std::mt19937 noise(11);
  for (const auto& [name, text] : texts)
    for (const TFontStyles style : styles)
      for (const Place at : places)
        for (const bool opaque : {false, true}) {
          SCOPED_TRACE(::testing::Message() << name << ", style " << int(style) << ", at " << at.x
                                            << "," << at.y << (opaque ? ", opaque" : ""));
          TFont font;
          font.setName("arial");
          font.setHeight(-16);
          font.setStyle(style);
          font.setColor(0xFFFFFF);
          // The same text on a narrow bitmap, a wide one, the narrow one again and a
          // control, so that what was shaped for one clip is drawn on another.
          for (TBitmap* b : {&narrow, &wide, &narrow}) {
            scribble(*b, noise);
            const auto want = copyOf(*b);
            TCanvas& c = b->Canvas();
            c.Font().Assign(font);
            c.Brush().setStyle(opaque ? bsSolid : bsClear);
            c.Brush().setColor(0x123456);
            c.TextOut(at.x, at.y, text);
            EXPECT_EQ(c.PenPos(), (TPoint{at.x + c.TextWidth(text), at.y}));
            drawAsAFreshPainter(*want, {0, 0, b->Width(), b->Height()}, nullptr, at.x, at.y, font,
                                text, opaque, 0x123456);
            ASSERT_EQ(probes::difference(*b, *want), "") << b->Width() << " wide";
          }
          TBitmap& surface = window.Surface();
          scribble(surface, noise);
          const auto before = copyOf(surface);
          const auto want = copyOf(surface);
          window.shown.clear();
          TCanvas& c = control->Canvas();
          c.Font().Assign(font);
          c.Brush().setStyle(opaque ? bsSolid : bsClear);
          c.Brush().setColor(0x123456);
          c.TextOut(at.x, at.y, text);
          drawAsAFreshPainter(*want, control->BoundsRect(), nullptr, at.x + control->Left(),
                              at.y + control->Top(), font, text, opaque, 0x123456);
          ASSERT_EQ(probes::difference(surface, *want), "") << "on the control";
          EXPECT_EQ(unreportedChange(surface, *before, window.shown), "");
        }
}

// ---- long text measured only as far as a width ----

// Long texts of many kinds, each measured within a width: at or below it, exactly as Qt
// measures the whole text; past it, a width above it and never above the whole text's, and
// where the width is well short of the text's, found before the end. TextExtent keeps giving
// the whole advance of a text measured so. Each check takes a text of its own (a number in
// front), so that nothing is remembered from one to the next.
TEST(TextWithin, MeasuresAsTheWholeTextUpToTheWidthAndPassesItBeyond) {
  const auto repeated = [](const std::string& piece) { return repeatedTo(piece, 3000); };
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"kerning", repeated("AVAWAYTo.Te,LT'A\"Vy ")},
      // Each cut here parts a kerning pair, and the pieces measure wider than the whole.
      {"kerning without spaces", repeated("AVAWAYATAVTo")},
      // Pieces measure the start, which holds nearly all the width, also where the whole is
      // barely wider than asked.
      {"kerning, then narrow", repeated("AVAWAYATAVTo") + std::string(3000, '.')},
      {"kerning, then zero width", repeated("AVAWAYATAVTo") + repeated("\xE2\x80\x8B")},
      {"ligatures", repeated("office affluent fjord ffi ")},
      {"one long word", std::string(3000, 'W')},
      {"marks", repeated("e\xCC\x81"
                         "a\xCC\x80\xCC\x83 o\xCC\x88\xCC\xA3 ")},
      {"marks without spaces", repeated("a\xCC\x81\xCC\x82\xCC\x83\xCC\xA3"
                                        "b\xCC\x88")},
      {"arabic", repeated("\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
                          "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85 ")},
      {"arabic in one word", repeated("\xD8\xA8\xD9\x8A\xD9\x86")},
      {"hebrew", repeated("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D ")},
      {"both directions", repeated("abc \xD7\x90\xD7\x91\xD7\x92 12 "
                                   "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 ")},
      {"cjk", repeated("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97\xE7\xAC\xA6")},
      // A face, a thumb with a skin tone, a family joined by ZWJ, a flag.
      {"emoji", repeated("\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"
                         "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"
                         "\xF0\x9F\x87\xB3\xF0\x9F\x87\xB1 ")},
      {"flags in a row",
       repeated("\xF0\x9F\x87\xB3\xF0\x9F\x87\xB1\xF0\x9F\x87\xA7\xF0\x9F\x87\xAA")},
      {"tabs and line breaks", repeated("ab\tcd\nef ")},
      // Qt measures a text only as far as its first U+009C.
      {"variants", repeated("AVAW ") + "\xC2\x9C" + repeated("WWWW")},
  };
  int made = 0;
  for (const auto& [name, text] : texts)
    for (const TFontStyles style : {TFontStyles{0}, TFontStyles(fsBold | fsItalic)}) {
      SCOPED_TRACE(::testing::Message() << name << ", style " << int(style));
      TBitmap b;
      TCanvas& c = b.Canvas();
      c.Font().setName("arial");
      c.Font().setHeight(-16);
      c.Font().setStyle(style);
      const std::string& base = text;
      const auto fresh = [&made, &base] { return std::to_string(++made) + " " + base; };
      const auto whole = [&c](const std::string& t) {
        return QFontMetrics(backend::qtFont(c.Font()))
            .horizontalAdvance(QString::fromUtf8(t.data(), int(t.size())));
      };
      const int cell = c.TextHeight("x");
      {
        const std::string t = fresh();
        const int w = whole(t);
        ASSERT_GT(w, 4000);
        EXPECT_EQ(c.TextExtentWithin(t, w), (TSize{w, cell})) << "exactly as wide";
      }
      {
        const std::string t = fresh();
        const int w = whole(t);
        EXPECT_EQ(c.TextExtentWithin(t, w + 5000).cx, w) << "narrower";
      }
      {
        const std::string t = fresh();
        const int w = whole(t);
        const int got = c.TextExtentWithin(t, w - 1).cx;
        EXPECT_GT(got, w - 1) << "a pixel wider";
        EXPECT_LE(got, w) << "a pixel wider";
      }
      {
        const std::string t = fresh();
        const int w = whole(t);
        const int within = w / 4;
        const TSize got = c.TextExtentWithin(t, within);
        EXPECT_GT(got.cx, within) << "far wider";
        EXPECT_LT(got.cx, w) << "far wider: measured to the end";
        EXPECT_EQ(got.cy, cell);
        EXPECT_EQ(c.TextExtent(t).cx, w) << "the whole advance after a part";
        EXPECT_EQ(c.TextExtentWithin(t, within).cx, w) << "the whole advance, once known";
      }
    }
}

// TextRect paints inside its rectangle what a fresh painter clipped to it paints for the
// whole text, after a fill of the rectangle with a solid brush, and reports what it changed;
// also for long texts whose advance is known only to pass the rectangle.
TEST(TextWithin, TextRectPaintsAsTheWholeTextInsideItsRectangle) {
  const auto repeated = [](const std::string& piece) { return repeatedTo(piece, 2500); };
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"short", "Hallo AVAW fjord"},
      {"long", repeated("AVAWAYTo.Te,LT'A\"Vy office ")},
      {"long, both directions", repeated("abc \xD7\x90\xD7\x91\xD7\x92 12 "
                                         "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 ")},
      {"long, marks", repeated("e\xCC\x81"
                               "a\xCC\x80\xCC\x83 o\xCC\x88\xCC\xA3 ")},
  };
  const TRect rects[] = {{0, 0, 140, 30}, {7, 3, 90, 20}, {-10, -10, 300, 300}};
  const Place places[] = {{5, 4}, {-700, 2}, {95, 6}};
  ReportingWindow window;
  window.SetBounds(0, 0, 300, 40);
  auto* control = new TGraphicControl(&window);
  control->setParent(&window);
  control->SetBounds(30, 5, 140, 30);
  TBitmap bitmap;
  bitmap.SetSize(140, 30);
  std::mt19937 noise(5);
  int made = 0;
  for (const auto& [name, piece] : texts)
    for (const bool partKnown : {false, true})
      for (const TRect& r : rects)
        for (const Place at : places)
          for (const bool solid : {false, true})
            for (const bool onControl : {false, true}) {
              SCOPED_TRACE(::testing::Message()
                           << name << (partKnown ? ", known to pass" : "") << ", rect " << r.Left
                           << "," << r.Top << "," << r.Right << "," << r.Bottom << ", at " << at.x
                           << "," << at.y << (solid ? ", solid" : "")
                           << (onControl ? ", on a control" : ""));
              const std::string text = std::to_string(++made) + piece;
              TFont font;
              font.setName("arial");
              font.setHeight(-16);
              font.setColor(0xFFFFFF);
              TBitmap& target = onControl ? window.Surface() : bitmap;
              const TRect host = onControl ? control->BoundsRect() : TRect{0, 0, 140, 30};
              TCanvas& c = onControl ? control->Canvas() : bitmap.Canvas();
              c.Font().Assign(font);
              if (partKnown) {
                ASSERT_GT(c.TextExtentWithin(text, 20).cx, 20);
              }
              scribble(target, noise);
              const auto before = copyOf(target);
              const auto want = copyOf(target);
              const TRect inside = r.Offset(host.Left, host.Top).Intersect(host);
              if (solid)
                for (int y = inside.Top; y < inside.Bottom; ++y)
                  for (int x = inside.Left; x < inside.Right; ++x)
                    want->ScanLine(y)[x] = ColorToPixel(0x123456);
              drawAsAFreshPainter(*want, inside, nullptr, at.x + host.Left, at.y + host.Top, font,
                                  text, false, 0);
              window.shown.clear();
              c.Brush().setStyle(solid ? bsSolid : bsClear);
              c.Brush().setColor(0x123456);
              c.MoveTo(3, 1);
              c.TextRect(r, at.x, at.y, text);
              EXPECT_EQ(c.PenPos(), (TPoint{3, 1}));
              ASSERT_EQ(probes::difference(target, *want), "");
              if (!onControl) continue;
              ASSERT_EQ(unreportedChange(target, *before, window.shown), "");
            }
}

}  // namespace
