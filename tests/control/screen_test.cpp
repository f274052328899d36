// SPDX-License-Identifier: MIT
// What a form's window holds in its backing store against a picture made apart from it, after
// drags of a wheel, paints, resizes, hiding and showing, and with a push button over the
// wheel. Run once at scale 1 and once at scale 2, where the form's surface is drawn in device
// pixels and the store takes it one pixel to one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

// Fontconfig keeps a cache for the life of the process, which leak checkers would report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    Application->CreateForm(form);
    form->SetBounds(100, 80, 400, 300);
    form->setColor(0x336699);
    wheel = new TMirxRotationBtn(form);
    wheel->setParent(form);
    wheel->SetBounds(20, 30, 300, 100);
    wheel->setOrientation(orHorizontal);
    wheel->setMaximum(100);
    wheel->setPosition(50);
  }
  void TearDown() override {
    Application->Shutdown();
    Input().Reset();
  }

  static bool scaled() { return qEnvironmentVariableIsSet("QT_SCALE_FACTOR"); }
  static int ratio() { return scaled() ? 2 : 1; }
  QWidget* window() const { return backend::widgetOf(*form); }

  // Shows the form and waits for its first paint, which a real window system asks for a little
  // after the window is shown.
  void show() {
    PaintCounter counter;
    form->Show();
    window()->installEventFilter(&counter);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 5000));
    window()->removeEventFilter(&counter);
    settle();
  }
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  };
  // Runs what Qt has been asked to paint.
  static void settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }

  void move(QPoint p, Qt::MouseButtons buttons = Qt::LeftButton) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(window()->mapToGlobal(p)), Qt::NoButton,
                  buttons, Qt::NoModifier);
    QApplication::sendEvent(window(), &e);
  }
  void press(QPoint p) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(window()->mapToGlobal(p)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window(), &e);
  }
  void release(QPoint p) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), QPointF(window()->mapToGlobal(p)),
                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window(), &e);
  }
  // Drags the wheel from its middle by `steps` pixels, one at a time, with no paint between.
  void drag(int steps) {
    const QPoint from(wheel->Left() + wheel->Width() / 2, wheel->Top() + wheel->Height() / 2);
    press(from);
    for (int i = 1; i <= steps; ++i) move(from + QPoint(i, 0));
    release(from + QPoint(steps, 0));
  }

  const QImage* store() const {
    QBackingStore* s = window()->backingStore();
    return s ? dynamic_cast<const QImage*>(s->paintDevice()) : nullptr;
  }

  // What the form should show, made apart from it: a window of the form's client size and
  // colour that is never shown, with a wheel of the same bounds, settings and offset, painted
  // whole.
  void expectedPicture(TBitmap& picture) const {
    TWinControl twin(nullptr);
    twin.setDeviceScale(ratio());
    twin.SetBounds(0, 0, form->ClientWidth(), form->ClientHeight());
    twin.setColor(form->Color());
    if (wheel->visible()) {
      auto* w = new TMirxRotationBtn(&twin);
      w->setParent(&twin);
      w->SetBounds(wheel->Left(), wheel->Top(), wheel->Width(), wheel->Height());
      w->setOrientation(wheel->orientation());
      w->setMaximum(wheel->maximum());
      w->TurnBy(wheel->FOffset() - w->FOffset());
    }
    twin.ProcessPaints();
    picture.SetSize(twin.Surface().Width(), twin.Surface().Height());
    picture.Canvas().Draw(0, 0, twin.Surface());
  }

  // Each pixel of the store outside `except` against the expected picture, read in place: a
  // copy of the store's image would make Qt detach it on its next paint.
  void expectStoreShowsSurface(const std::vector<TRect>& except = {}) {
    const QImage* image = store();
    ASSERT_NE(image, nullptr);
    TBitmap expected;
    expectedPicture(expected);
    ASSERT_EQ(form->Surface().Width(), form->ClientWidth() * ratio());
    ASSERT_EQ(form->Surface().Height(), form->ClientHeight() * ratio());
    ASSERT_EQ(image->width(), expected.Width());
    ASSERT_EQ(image->height(), expected.Height());
    int wrong = 0;
    for (int y = 0; y < expected.Height(); ++y) {
      const uint32_t* row = expected.ScanLine(y);
      const auto* line = reinterpret_cast<const uint32_t*>(image->constScanLine(y));
      for (int x = 0; x < expected.Width(); ++x) {
        bool skip = false;
        for (const TRect& r : except) skip = skip || form->ToDevice(r).Contains({x, y});
        if (skip) continue;
        if ((line[x] & 0xFFFFFF) != row[x] && ++wrong <= 5)
          ADD_FAILURE() << "at " << x << "," << y << ": store " << std::hex << (line[x] & 0xFFFFFF)
                        << ", expected " << row[x];
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  // The surface's pixel at the logical point (x, y).
  uint32_t surfacePixel(int x, int y) {
    return ColorToPixel(form->Surface().pixel(x * ratio(), y * ratio()));
  }
  std::vector<TColor> wheelPixels() {
    return probes::pixelsIn(form->Surface(), wheel->DeviceRect());
  }

  TForm* form = nullptr;
  TMirxRotationBtn* wheel = nullptr;
};

TEST_F(ScreenTest, DragsReachTheStoreWithoutAPaint) {
  show();
  const std::vector<TColor> before = wheelPixels();
  drag(1);
  expectStoreShowsSurface();
  for (int round = 0; round < 4; ++round) {
    drag(7);
    expectStoreShowsSurface();
  }
  // The drag changed what the store shows, not only what the surface holds.
  EXPECT_NE(before, wheelPixels());
  settle();
  expectStoreShowsSurface();
}

TEST_F(ScreenTest, PaintsReachTheStore) {
  show();
  drag(3);
  form->setColor(0x996633);
  settle();
  EXPECT_EQ(surfacePixel(5, 5), ColorToPixel(0x996633));
  expectStoreShowsSurface();
  wheel->SetBounds(60, 120, 200, 80);
  settle();
  expectStoreShowsSurface();
  drag(4);
  expectStoreShowsSurface();
}

TEST_F(ScreenTest, ResizesKeepTheStoreAndTheSurfaceAlike) {
  show();
  drag(5);
  form->SetBounds(100, 80, 520, 360);
  settle();
  expectStoreShowsSurface();
  drag(5);
  expectStoreShowsSurface();
  form->SetBounds(100, 80, 250, 120);
  drag(3);
  settle();
  expectStoreShowsSurface();
  settle();
  expectStoreShowsSurface();
}

TEST_F(ScreenTest, HidingAndShowingAgainKeepTheSurfaceAndTheStoreAlike) {
  show();
  drag(4);
  const uint32_t shown = surfacePixel(wheel->Left() + 150, wheel->Top() + 50);
  form->Hide();
  settle();
  // The surface keeps its pixels while the window is hidden.
  EXPECT_EQ(surfacePixel(wheel->Left() + 150, wheel->Top() + 50), shown);
  wheel->setPosition(20);
  form->setColor(0x112233);
  show();
  expectStoreShowsSurface();
  drag(6);
  expectStoreShowsSurface();
}

TEST_F(ScreenTest, AButtonOverTheWheelStaysOnTop) {
  auto* button = new TButton(form);
  button->setParent(form);
  button->SetBounds(100, 60, 90, 40);
  button->setCaption("over");
  show();
  const TRect covered = button->BoundsRect();
  const int ratio = ScreenTest::ratio();
  // The button's face, clear of its edges, where the form does not show through.
  const QRect face((covered.Left + 4) * ratio, (covered.Top + 4) * ratio,
                   (covered.Width() - 8) * ratio, (covered.Height() - 8) * ratio);
  const QImage faceBefore = store()->copy(face);
  const std::vector<TColor> wheelBefore = wheelPixels();
  for (int round = 0; round < 4; ++round) {
    // Pixels under a button are shown by a paint, in which Qt paints the button over them.
    drag(3);
    settle();
    expectStoreShowsSurface({covered});
    EXPECT_EQ(store()->copy(face), faceBefore) << "round " << round;
  }
  // The wheel did turn, under the button too.
  EXPECT_NE(wheelPixels(), wheelBefore);
  button->setVisible(false);
  settle();
  expectStoreShowsSurface();
}

TEST_F(ScreenTest, AHeldCopyOfTheStoreImageThatGoesLeavesNothingBehind) {
  show();
  drag(2);
  {
    // Qt's next paint detaches the store's image from this copy, whose pixels then go.
    const QImage held = *store();
    form->InvalidateRect({0, 0, 50, 50});
    settle();
    EXPECT_EQ(held.width(), store()->width());
  }
  drag(5);
  expectStoreShowsSurface();
  settle();
  expectStoreShowsSurface();
}

}  // namespace

namespace {

// A form made in code whose one tab stop is a wheel: showing it gives the wheel the focus,
// whose redraw reaches the window before the window system has exposed it or given its
// backing store any contents.
class OneWheelForm : public TForm {
 public:
  explicit OneWheelForm(TComponent* owner) : TForm(owner) {
    SetBounds(0, 0, 200, 100);
    wheel = new TMirxRotationBtn(this);
    wheel->setParent(this);
    wheel->setTabStop(true);
  }
  TMirxRotationBtn* wheel;
};

TEST(ScreenStart, AFormWhoseOnlyTabStopIsAWheelRunsAndShowsItFocused) {
  Application->Initialize();
  OneWheelForm* form = nullptr;
  Application->CreateForm(form);
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    Application->Terminate();
  });
  Application->Run();
  EXPECT_TRUE(ran);
  EXPECT_TRUE(form->wheel->Focused());
  QWidget* window = backend::widgetOf(*form);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
  // The store shows the form's colour beside the wheel and the wheel's picture on it.
  const QImage shown = window->grab().toImage();
  const int ratio = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? 2 : 1;
  const TColor outside = form->Surface().pixel(150 * ratio, 50 * ratio);
  EXPECT_EQ(shown.pixel(150 * ratio, 50 * ratio) & 0xFFFFFF, ColorToPixel(outside));
  Application->Shutdown();
  Input().Reset();
}

}  // namespace
