// SPDX-License-Identifier: MIT
// The canvas's text calls, labels that size themselves to their caption and the captions they
// draw, against the headless backend: its fixed-advance text makes every pixel and size
// known, and the program links no Qt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/HeadlessBackend.h"
#include "tests/support/Probes.h"
#include <mirx/platform/Forms.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/StdCtrls.h>

using namespace mirx;

namespace {

constexpr TColor kPaper = 0x00F0F0F0;

// Draws what the headless backend draws for text with the cell's top-left at (x, y), at a
// whole text scale, by filling rectangles: the cell in the background when opaque, then a box
// per glyph other than a space.
void drawExpected(TBitmap& b, int x, int y, const TFont& font, const std::string& text, bool opaque,
                  TColor background, int scale = 1) {
  headless::TextMetrics m = headless::metricsOf(font);
  m.advance *= scale;
  m.height *= scale;
  const int margin = scale;
  TCanvas& c = b.Canvas();
  c.Brush().setStyle(bsSolid);
  const int n = headless::glyphCount(text);
  if (opaque) {
    c.Brush().setColor(background);
    c.FillRect({x, y, x + n * m.advance, y + m.height});
  }
  c.Brush().setColor(font.Color());
  int i = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
    const int left = x + i++ * m.advance;
    if (text[at] != ' ')
      c.FillRect({left, y + margin, left + m.advance - margin, y + m.height - margin});
  }
}

class HeadlessText : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(); }
};

// ---- the canvas's text calls ----

// TextOut fills the text's cell with the brush unless the brush is clear, draws the glyphs in
// the font's colour and leaves the pen at the end of the text; TextExtent is the cell's size.
TEST_F(HeadlessText, TextOutDrawsTheCellThenTheGlyphsAndMovesThePen) {
  struct Case {
    const char* name;
    std::string text;
    TFontStyles style;
    TBrushStyle brush;
    TSize extent;  // font height -8: advance 4, or 5 in bold; height 8
  };
  const Case cases[] = {
      {"Opaque", "ab c", 0, bsSolid, {16, 8}},
      {"Clear", "ab c", 0, bsClear, {16, 8}},
      {"Bold", "Wheel", fsBold, bsSolid, {25, 8}},
      {"Utf8", "\xC3\xA9\xE2\x82\xAC!", 0, bsSolid, {12, 8}},  // é € !: three glyphs
      {"Empty", "", 0, bsSolid, {0, 8}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TBitmap got;
    got.SetSize(40, 14);
    probes::fill(got, clWhite);
    TCanvas& c = got.Canvas();
    c.Font().setHeight(-8);
    c.Font().setStyle(k.style);
    c.Font().setColor(clBlue);
    c.Brush().setColor(clRed);
    c.Brush().setStyle(k.brush);
    c.TextOut(3, 2, k.text);
    EXPECT_EQ(c.PenPos(), (TPoint{3 + k.extent.cx, 2}));
    EXPECT_EQ(c.TextExtent(k.text), k.extent);
    EXPECT_EQ(c.TextWidth(k.text), k.extent.cx);
    EXPECT_EQ(c.TextHeight(k.text), k.extent.cy);

    TBitmap want;
    want.SetSize(40, 14);
    probes::fill(want, clWhite);
    drawExpected(want, 3, 2, c.Font(), k.text, k.brush == bsSolid, clRed);
    EXPECT_EQ(probes::difference(got, want), "");
  }
}

// TextRect paints its rectangle with the brush unless the brush is clear, then the text from
// (x, y) inside the rectangle alone, and leaves the pen where it was.
TEST_F(HeadlessText, TextRectPaintsItsRectangleThenTheTextInsideItAlone) {
  const TRect r{6, 3, 20, 9};
  for (TBrushStyle brush : {bsSolid, bsClear}) {
    SCOPED_TRACE(brush == bsSolid ? "Solid" : "Clear");
    TBitmap got;
    got.SetSize(40, 14);
    probes::fill(got, clWhite);
    TCanvas& c = got.Canvas();
    c.Font().setHeight(-8);
    c.Font().setColor(clBlue);
    c.Brush().setColor(clRed);
    c.Brush().setStyle(brush);
    c.MoveTo(1, 1);
    c.TextRect(r, 3, 2, "ab cd");
    EXPECT_EQ(c.PenPos(), (TPoint{1, 1}));

    TBitmap ink;  // the glyphs alone, on a colour no glyph has
    ink.SetSize(40, 14);
    probes::fill(ink, probes::kGuard);
    drawExpected(ink, 3, 2, c.Font(), "ab cd", false, 0);
    TBitmap want;
    want.SetSize(40, 14);
    probes::fill(want, clWhite);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        TColor p = ink.pixel(x, y);
        if (p == probes::kGuard) p = brush == bsSolid ? clRed : clWhite;
        want.Canvas().setPixels(x, y, p);
      }
    EXPECT_EQ(probes::difference(got, want), "");
  }
}

// A windowless control's text is drawn from the control's origin on its window's surface,
// clipped to the control, and what changed is reported: the surface shows the control's part
// as a bitmap of the control's size would, the rest stays, and each changed pixel lies in a
// reported rectangle within the control.
TEST_F(HeadlessText, AControlsTextIsDrawnFromItsOriginClippedToItAndReported) {
  const struct {
    const char* name;
    int x, y;
  } places[] = {
      {"Inside", 2, 3},        {"PastTheLeft", -7, 4},   {"PastTheTop", 5, -5},
      {"PastTheRight", 20, 6}, {"PastTheBottom", 1, 15}, {"FarAway", -1000000, 2},
  };
  for (const auto& at : places) {
    SCOPED_TRACE(at.name);
    probes::RecordingWindow window(nullptr);
    window.SetBounds(0, 0, 60, 40);
    probes::fill(window.Surface(), kPaper);
    auto* control = new TGraphicControl(&window);
    control->setParent(&window);
    control->SetBounds(10, 8, 30, 20);
    TCanvas& c = control->Canvas();
    c.Font().setHeight(-10);  // advance 5, height 10
    c.Font().setColor(clBlue);
    c.Brush().setColor(clYellow);
    window.shown.clear();
    c.TextOut(at.x, at.y, "Wm j");

    TBitmap ref;
    ref.SetSize(30, 20);
    probes::fill(ref, kPaper);
    drawExpected(ref, at.x, at.y, c.Font(), "Wm j", true, clYellow);
    const TBitmap& s = window.Surface();
    int unreported = 0;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x) {
        const bool inside = control->BoundsRect().Contains({x, y});
        const TColor want = inside ? ref.pixel(x - 10, y - 8) : kPaper;
        ASSERT_EQ(s.pixel(x, y), want) << "at " << x << "," << y;
        bool reported = false;
        for (const TRect& r : window.shown) reported = reported || r.Contains({x, y});
        if (s.pixel(x, y) != kPaper && !reported) ++unreported;
      }
    EXPECT_EQ(unreported, 0);
    for (const TRect& r : window.shown)
      EXPECT_EQ(r.Intersect(control->BoundsRect()), r) << "a report beyond the control";
  }
}

// Text drawn in a paint reaches only the invalid parts of the window, as every other call.
TEST_F(HeadlessText, TextInAPaintReachesOnlyTheInvalidParts) {
  class Writer : public TGraphicControl {
   public:
    using TGraphicControl::TGraphicControl;

   protected:
    void Paint() override {
      Canvas().Font().setHeight(-12);
      Canvas().Font().setColor(clBlack);
      Canvas().Brush().setColor(clWhite);
      Canvas().TextOut(0, 0, "WWWWWW");
    }
  };
  probes::RecordingWindow window(nullptr);
  window.SetBounds(0, 0, 50, 20);
  auto* writer = new Writer(&window);
  writer->setParent(&window);
  writer->SetBounds(0, 0, 50, 20);
  window.ProcessPaints();
  const std::vector<TColor> whole = probes::pixelsOf(window.Surface());
  probes::fill(window.Surface(), probes::kGuard);

  const TRect parts[] = {{4, 2, 9, 7}, {20, 0, 31, 12}};
  for (const TRect& p : parts) window.InvalidateRect(p);
  window.ProcessPaints();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 50; ++x) {
      const bool inPart = parts[0].Contains({x, y}) || parts[1].Contains({x, y});
      ASSERT_EQ(window.Surface().pixel(x, y),
                inPart ? whole[size_t(y) * 50 + size_t(x)] : probes::kGuard)
          << "at " << x << "," << y;
    }
}

// ---- labels: the size of their caption ----

class HeadlessLabel : public HeadlessText {
 protected:
  void SetUp() override {
    HeadlessText::SetUp();
    Application->Initialize();
    Application->CreateForm(form);
    form->SetBounds(100, 80, 400, 300);
  }
  void TearDown() override { Application->Shutdown(); }

  TLabel* addLabel() {
    auto* label = new TLabel(form);
    label->setParent(form);
    return label;
  }

  TForm* form = nullptr;
};

TEST_F(HeadlessLabel, TakesTheSizeOfItsCaptionAndKeepsItsCorner) {
  TLabel* label = addLabel();
  label->setLeft(8);
  label->setTop(216);
  label->Font().setName("Arial");
  label->Font().setHeight(-16);
  label->Font().setStyle(fsBold);
  label->setCaption("Label1");
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 6 * 9, 16));

  label->setCaption("button entered");
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 14 * 9, 16));
  label->Font().setStyle(0);
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 14 * 8, 16));
  label->Font().setHeight(-20);
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 14 * 10, 20));
  // An empty caption keeps the height of a line.
  label->setCaption("");
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 10, 20));

  label->setAutoSize(false);
  label->setWidth(200);
  label->setCaption("2");
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 200, 20));
  label->setAutoSize(true);
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 216, 10, 20));
}

TEST_F(HeadlessLabel, LoadedFitsItToItsCaption) {
  TLabel* label = addLabel();
  label->setCaption("Wide caption");  // the form's font, -11: advance 6, height 11
  label->SetBounds(0, 0, 5, 5);       // AutoSize is on, but the size no longer fits
  form->Loaded();                     // nothing to scale at 96 dpi; the label alone resizes
  EXPECT_EQ(label->BoundsRect(), Bounds(0, 0, 12 * 6, 11));
}

// A label read from a layout is sized once its caption and the whole of its font are in, in
// that font, as loading ends; the form's Loaded then finds it sized already.
TEST_F(HeadlessLabel, ReadFromALayoutItFitsItsCaptionInItsFinalFont) {
  headless::Backend& b = headless::Install();
  const THandlerRegistry handlers;
  const int before = b.textExtents;
  ReadLayout(*form, handlers, R"(F : TForm {
    Title : TLabel {
      Left = 8
      Top = 20
      Caption = "Wide caption"
      Font.Height = -20
      Font.Name = "Arial"
      Font.Style = [fsBold]
    }
  })");
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("Title"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 20, 12 * 11, 20));
  EXPECT_EQ(b.textExtents - before, 1) << "measured in its final font alone";
  form->Loaded();
  EXPECT_EQ(label->BoundsRect(), Bounds(8, 20, 12 * 11, 20));
}

// The form's scaling gives the label a scaled corner and font; it then fits its caption in
// that font.
TEST_F(HeadlessLabel, ScaledWithItsFormItFitsItsCaptionInTheScaledFont) {
  TLabel* label = addLabel();
  label->SetBounds(8, 20, 1, 1);
  label->Font().setHeight(-16);
  label->setCaption("Wide");
  form->ScaleForDpi(144);
  EXPECT_EQ(label->Font().Height(), -24);
  EXPECT_EQ(label->BoundsRect(), Bounds(12, 30, 4 * 12, 24));
}

// ---- labels: the caption they draw ----

// The caption is drawn in the label's font colour on its parent's colour, from the label's
// corner, without the accelerator's mark; at a device scale of 2 each length is twice as long.
TEST_F(HeadlessLabel, DrawsItsCaptionInItsFontColourOnItsParentsColour) {
  const struct {
    const char* name;
    double scale;
    const char* caption;
    const char* drawn;
  } cases[] = {
      {"Plain", 1, "Wm x", "Wm x"},
      {"Accelerator", 1, "&Wm && x", "Wm & x"},
      {"Scale2", 2, "Wm x", "Wm x"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    form->setColor(kPaper);
    form->setDeviceScale(k.scale);
    TLabel* label = addLabel();
    label->SetBounds(20, 30, 10, 10);
    label->Font().setColor(clBlue);
    label->Font().setHeight(-8);
    label->setCaption(k.caption);
    form->InvalidateRect(form->ClientRect());
    form->ProcessPaints();

    const TBitmap& s = form->Surface();
    const int scale = static_cast<int>(k.scale);
    TBitmap want;
    want.SetSize(s.Width(), s.Height());
    probes::fill(want, kPaper);
    drawExpected(want, 20 * scale, 30 * scale, label->Font(), k.drawn, false, 0, scale);
    EXPECT_EQ(label->Width(), headless::glyphCount(k.drawn) * 4);
    EXPECT_EQ(probes::difference(s, want), "");
    delete label;
  }
}

}  // namespace
