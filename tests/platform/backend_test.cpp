// SPDX-License-Identifier: MIT
// The layer without a window-system backend, and with a stand-in one: what reaches the
// backend, and the error a program gets when none is installed.
#include <mirx/platform/backend/Backend.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <mirx/platform/Dialogs.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Graphics.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/StdCtrls.h>

using namespace mirx;

namespace {

constexpr const char* kNoBackend =
    "No window-system backend is installed: link the program with the Qt backend (Mirx::qt)";

// This program links no backend: forms, buttons, message boxes and text fail with one clear
// error, and nothing is left half made.
TEST(NoBackend, FormsButtonsBoxesAndTextFailWithOneClearError) {
  ASSERT_FALSE(backend::installed());
  TBitmap bmp;
  bmp.SetSize(4, 4);
  const std::vector<std::pair<const char*, std::function<void()>>> uses = {
      {"TForm", [] { TForm form(nullptr); }},
      {"TButton", [] { TButton button(nullptr); }},
      {"ShowMessage", [] { ShowMessage("hello"); }},
      {"TextOut", [&bmp] { bmp.Canvas().TextOut(0, 0, "x"); }},
      {"TextExtent", [&bmp] { (void)bmp.Canvas().TextExtent("x"); }},
      {"TextExtentWithin", [&bmp] { (void)bmp.Canvas().TextExtentWithin("x", 10); }},
      {"TextRect",
       [&bmp] {
         bmp.Canvas().TextRect({0, 0, 4, 4}, 0, 0, "x");
       }},
      {"TextRect outside",
       [&bmp] {
         bmp.Canvas().TextRect({9, 9, 12, 12}, 9, 9, "x");
       }},
      {"Application->Run", [] { Application->Run(); }},
  };
  for (const auto& [name, use] : uses) {
    try {
      use();
      ADD_FAILURE() << name << " did not throw";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), kNoBackend) << name;
    }
  }
  EXPECT_EQ(Application->ComponentCount(), 0);
  EXPECT_EQ(Application->MainForm(), nullptr);
}

// A stand-in backend that records the calls it gets.
class RecordingBackend final : public backend::Backend {
 public:
  std::vector<std::string> calls;
  void ensureApplication(bool offscreen) override {
    calls.push_back(std::string("ensureApplication ") + (offscreen ? "offscreen" : "screen"));
  }
  void runLoop() override { calls.push_back("runLoop"); }
  void quitLoop() override { calls.push_back("quitLoop"); }
  void processEvents() override { calls.push_back("processEvents"); }
  void setIdleHandler(void (*handler)()) override {
    calls.push_back(handler ? "setIdleHandler" : "setIdleHandler none");
  }
  void messageBox(const std::string& text, bool error) override {
    calls.push_back("messageBox " + text + (error ? " error" : ""));
  }
  int screenDpi() override { return 96; }
  TSize textExtent(const TFont&, const std::string& text) override {
    calls.push_back("textExtent " + text);
    return {7 * static_cast<int>(text.size()), 13};
  }
  TTextPainted drawText(const TCanvasTarget& t, int x, int y, const TFont&, const std::string& text,
                        bool opaque, TColor) override {
    calls.push_back("drawText " + text + " at " + std::to_string(x) + "," + std::to_string(y) +
                    (opaque ? " opaque" : "") + " clip " + std::to_string(t.clip.Width()) + "x" +
                    std::to_string(t.clip.Height()));
    return {7 * static_cast<int>(text.size()), Bounds(x, y, 7, 13)};
  }
  // Measures as a driver that stops one pixel past maxWidth.
  TSize textExtentWithin(const TFont&, const std::string& text, int maxWidth) override {
    calls.push_back("textExtentWithin " + text + " up to " + std::to_string(maxWidth));
    return {std::min(7 * static_cast<int>(text.size()), maxWidth + 1), 13};
  }
  TTextPainted drawTextInClip(const TCanvasTarget& t, int x, int y, const TFont&,
                              const std::string& text) override {
    calls.push_back("drawTextInClip " + text + " at " + std::to_string(x) + "," +
                    std::to_string(y) + " clip " + std::to_string(t.clip.Left) + "," +
                    std::to_string(t.clip.Top) + " " + std::to_string(t.clip.Width()) + "x" +
                    std::to_string(t.clip.Height()));
    return {0, Bounds(x, y, 7, 13)};
  }
  std::unique_ptr<backend::FormPeer> createFormPeer(TForm&) override { return nullptr; }
  std::unique_ptr<backend::ButtonPeer> createButtonPeer(TButton&) override { return nullptr; }
};

// The canvas hands text to the installed backend in buffer coordinates and moves its pen by
// the advance the backend reports; message boxes go to it too.
TEST(InstalledBackend, ReceivesTextAndMessageBoxes) {
  RecordingBackend rec;
  backend::install(&rec);
  struct Uninstall {
    ~Uninstall() { backend::install(nullptr); }
  } uninstall;
  ASSERT_TRUE(backend::installed());
  ASSERT_EQ(&backend::current(), &rec);

  TBitmap bmp;
  bmp.SetSize(20, 10);
  bmp.Canvas().Brush().setStyle(bsClear);
  bmp.Canvas().TextOut(2, 3, "ab");
  EXPECT_EQ(bmp.Canvas().PenPos(), (TPoint{16, 3}));
  EXPECT_EQ(bmp.Canvas().TextExtent("abc"), (TSize{21, 13}));
  ShowMessage("hello");
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"drawText ab at 2,3 clip 20x10", "textExtent abc",
                                                 "messageBox hello"}));
}

// TextRect fills its rectangle with a solid brush, hands the text to the driver clipped to the
// rectangle within the canvas's, and leaves the pen where it was.
TEST(InstalledBackend, TextRectDrawsInsideItsRectangleAndLeavesThePen) {
  RecordingBackend rec;
  backend::install(&rec);
  struct Uninstall {
    ~Uninstall() { backend::install(nullptr); }
  } uninstall;
  TBitmap bmp;
  bmp.SetSize(20, 10);
  TCanvas& c = bmp.Canvas();
  c.MoveTo(1, 2);
  c.Brush().setColor(clRed);
  c.TextRect({3, 4, 30, 8}, 5, 6, "ab");
  c.Brush().setStyle(bsClear);
  c.TextRect({-5, -5, 2, 3}, 0, 0, "cd");
  c.TextRect({25, 0, 30, 10}, 25, 0, "outside");
  EXPECT_EQ(c.PenPos(), (TPoint{1, 2}));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"drawTextInClip ab at 5,6 clip 3,4 17x4",
                                                 "drawTextInClip cd at 0,0 clip 0,0 2x3"}));
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x)
      EXPECT_EQ(bmp.pixel(x, y) == clRed, x >= 3 && y >= 4 && y < 8) << x << "," << y;
}

// A label needs no width past the widest a control may be: it measures its caption only up to
// that, takes the widest size for a caption that passes it, and paints without asking for the
// caption's whole advance.
TEST(InstalledBackend, ALabelMeasuresItsCaptionOnlyUpToTheWidestControl) {
  RecordingBackend rec;
  backend::install(&rec);
  struct Uninstall {
    ~Uninstall() { backend::install(nullptr); }
  } uninstall;
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* label = new TLabel(&form);
  label->setParent(&form);
  label->setLeft(4);
  const std::string wide(3000, 'x');
  for (const std::string& caption : {std::string("short"), wide}) {
    SCOPED_TRACE(caption.size());
    rec.calls.clear();
    label->setCaption(caption);
    label->PaintIn({label->DeviceRect()});
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{
                  "textExtentWithin " + caption + " up to " + std::to_string(kMaxControlExtent),
                  "drawTextInClip " + caption + " at 4,0 clip 4,0 " +
                      std::to_string(std::min(label->Width(), 296)) + "x13"}));
  }
  EXPECT_EQ(label->Width(), kMaxControlExtent);
  label->setCaption("short");
  EXPECT_EQ(label->Width(), 35);
}

// An AutoSize label measures its caption once for each font, however many of the caption's
// and font's properties a layout, the form's loading or the program go through.
TEST(InstalledBackend, ALabelMeasuresEachCaptionOncePerFont) {
  RecordingBackend rec;
  backend::install(&rec);
  struct Uninstall {
    ~Uninstall() { backend::install(nullptr); }
  } uninstall;
  const auto measured = [&rec] {
    int n = 0;
    for (const std::string& c : rec.calls) n += c.starts_with("textExtent") ? 1 : 0;
    return n;
  };
  TForm form(nullptr);
  ReadLayout(form, form.Handlers(),
             "F : TForm {\n  L : TLabel {\n    Caption = \"first\"\n    Font.Name = \"Arial\"\n"
             "    Font.Height = -12\n    Font.Style = [fsBold]\n    Font.Color = clRed\n"
             "    AutoSize = true\n  }\n}\n");
  form.Loaded();
  auto* label = dynamic_cast<TLabel*>(form.FindComponent("L"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(measured(), 1) << "read and loaded";
  EXPECT_EQ(label->Width(), 7 * 5);
  label->Font().setColor(clBlue);
  label->setAutoSize(false);
  label->setAutoSize(true);
  label->AdjustBounds();
  EXPECT_EQ(measured(), 1) << "same caption, same font";
  label->setCaption("second");
  EXPECT_EQ(measured(), 2);
  EXPECT_EQ(label->Width(), 7 * 6);
  label->Font().setHeight(-20);
  EXPECT_EQ(measured(), 3) << "a new font";
  label->Font().setHeight(-12);
  EXPECT_EQ(measured(), 4) << "the font of before, measured again";
  label->setCaption("second");
  EXPECT_EQ(measured(), 4) << "the caption it has";
}

}  // namespace
