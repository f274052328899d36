// SPDX-License-Identifier: MIT
// The gallery window driven with real Qt key, wheel and mouse events on the offscreen
// platform: Tab through the button and both wheels, keys, the mouse wheel and touchpad
// deltas, a Shift drag, Escape mid-drag, read back from the gallery's labels.
#include "examples/gallery/Gallery.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>
#include <climits>
#include <string>
#include <vector>

#include <mirx/platform/Input.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

namespace {

class GalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(form);
    form->Show();
    window = backend::widgetOf(*form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Application->ProcessMessages();
  }
  void TearDown() override {
    Application->Shutdown();
    Input().Reset();
  }

  // A key press and release where Qt sends keys: to the widget with Qt's focus.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}, bool autoRepeat = false) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent press(QEvent::KeyPress, k, mods, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, QString(), autoRepeat);
    QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window,
                            &release);
    Application->ProcessMessages();
  }
  // A wheel event at p (client coordinates); returns whether the window took it.
  bool wheel(QPoint p, QPoint angle, QPoint pixels = {}, bool inverted = false,
             Qt::KeyboardModifiers mods = {}) {
    QWheelEvent e(QPointF(p), QPointF(window->mapToGlobal(p)), pixels, angle, Qt::NoButton, mods,
                  Qt::NoScrollPhase, inverted);
    QApplication::sendEvent(window, &e);
    Application->ProcessMessages();
    return e.isAccepted();
  }
  void mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
             Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(type, QPointF(p), QPointF(window->mapToGlobal(p)), button, buttons, mods);
    QApplication::sendEvent(window, &e);
  }
  // A left-button drag from p by (dx, dy) in one-pixel moves, with the modifiers held.
  void drag(QPoint p, int dx, int dy, Qt::KeyboardModifiers mods = {}, bool release = true) {
    mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, mods);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    for (int i = 1; i <= steps; ++i)
      mouse(QEvent::MouseMove, p + QPoint(dx * i / steps, dy * i / steps), Qt::NoButton,
            Qt::LeftButton, mods);
    if (release)
      mouse(QEvent::MouseButtonRelease, p + QPoint(dx, dy), Qt::LeftButton, Qt::NoButton, mods);
  }
  QPoint centre(const TControl* c) const {
    return {c->Left() + c->Width() / 2, c->Top() + c->Height() / 2};
  }
  std::string text(const TLabel* l) const { return l->Caption(); }

  TGalleryForm* form = nullptr;
  QWidget* window = nullptr;
};

// A screen reader names the wheels by their hints, not by their component names.
TEST_F(GalleryTest, ScreenReadersNameTheWheelsByTheirHints) {
  QAccessibleInterface* windowInterface = QAccessible::queryAccessibleInterface(window);
  ASSERT_NE(windowInterface, nullptr);
  std::vector<std::string> sliders;
  for (int i = 0; i < windowInterface->childCount(); ++i) {
    QAccessibleInterface* child = windowInterface->child(i);
    if (child && child->role() == QAccessible::Slider)
      sliders.push_back(child->text(QAccessible::Name).toStdString());
  }
  EXPECT_EQ(sliders, (std::vector<std::string>{"Horizontal wheel", "Vertical wheel"}));
}

TEST_F(GalleryTest, TabWalksTheButtonAndBothWheels) {
  EXPECT_EQ(text(form->FocusLabel), "focus reset");
  EXPECT_EQ(QApplication::focusWidget(), backend::widgetOf(*form->ResetButton));
  key(Qt::Key_Tab);
  EXPECT_EQ(text(form->FocusLabel), "focus horizontal");
  EXPECT_EQ(QApplication::focusWidget(), window) << "a windowless control's keys reach the window";
  key(Qt::Key_Tab);
  EXPECT_EQ(text(form->FocusLabel), "focus vertical");
  key(Qt::Key_Tab);
  EXPECT_EQ(text(form->FocusLabel), "focus reset");
  EXPECT_EQ(QApplication::focusWidget(), backend::widgetOf(*form->ResetButton));
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(text(form->FocusLabel), "focus vertical");
  key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(text(form->FocusLabel), "focus horizontal");
  // A click on the button gives the window system's focus to it; the model follows.
  QTest::mouseClick(backend::widgetOf(*form->ResetButton), Qt::LeftButton);
  EXPECT_EQ(text(form->FocusLabel), "focus reset");
  EXPECT_FALSE(form->WheelH->Focused());
}

TEST_F(GalleryTest, KeysTurnTheFocusedWheel) {
  key(Qt::Key_Tab);
  key(Qt::Key_Right);
  EXPECT_EQ(text(form->PositionH), "horizontal 1");
  key(Qt::Key_PageUp);
  EXPECT_EQ(text(form->PositionH), "horizontal 11");
  key(Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(text(form->PositionH), "horizontal 21");
  for (int i = 0; i < 4; ++i) key(Qt::Key_Left, {}, i > 0);
  EXPECT_EQ(text(form->PositionH), "horizontal 17");
  key(Qt::Key_End);
  EXPECT_EQ(text(form->PositionH), "horizontal 100");
  key(Qt::Key_PageDown);
  EXPECT_EQ(text(form->PositionH), "horizontal 90");
  key(Qt::Key_Home);
  EXPECT_EQ(text(form->PositionH), "horizontal 0");
  key(Qt::Key_Tab);
  key(Qt::Key_Up);
  EXPECT_EQ(text(form->PositionV), "vertical 1");
  EXPECT_EQ(text(form->PositionH), "horizontal 0");
  // On the button the arrows are Qt's business; the wheels stay.
  key(Qt::Key_Tab);
  key(Qt::Key_Up);
  EXPECT_EQ(text(form->PositionV), "vertical 1");
}

// The focused wheel shows the dotted frame inside its bevel on the window's surface.
TEST_F(GalleryTest, FocusFrameReachesTheSurface) {
  TMirxRotationBtn* w = form->WheelV;
  const int a = w->borderwidth();
  const TPoint corner{w->Left() + a, w->Top() + a};
  const TColor before = form->Surface().pixel(corner.X, corner.Y);
  key(Qt::Key_Tab);
  key(Qt::Key_Tab);
  ASSERT_TRUE(w->Focused());
  EXPECT_EQ(form->Surface().pixel(corner.X, corner.Y), before ^ 0xFFFFFFu);
  EXPECT_EQ(form->Surface().pixel(corner.X + 1, corner.Y), w->Bitmap()->pixel(a + 1, a));
  key(Qt::Key_Tab);
  EXPECT_EQ(form->Surface().pixel(corner.X, corner.Y), before);
}

TEST_F(GalleryTest, MouseWheelAndTouchpadOverTheWheels) {
  const QPoint v = centre(form->WheelV);
  const QPoint h = centre(form->WheelH);
  EXPECT_TRUE(wheel(v, {0, 120}));
  EXPECT_EQ(text(form->PositionV), "vertical 1");
  for (int i = 0; i < 8; ++i) wheel(v, {0, 15});
  EXPECT_EQ(text(form->PositionV), "vertical 2");
  wheel(v, {0, 120}, {}, true);  // natural scrolling
  EXPECT_EQ(text(form->PositionV), "vertical 1");
  EXPECT_TRUE(wheel(h, {-240, 0}));  // the horizontal axis, to the right
  EXPECT_EQ(text(form->PositionH), "horizontal 2");
  // A touchpad's pixels turn the offset as a drag of the same length.
  const int32_t offset = form->WheelV->FOffset();
  wheel(v, {0, 75}, {0, 25});
  EXPECT_EQ(form->WheelV->FOffset(), offset + 25);
  EXPECT_EQ(text(form->PositionV), "vertical 3");
  // Shift is ten times finer on the wheel too.
  for (int i = 0; i < 9; ++i) wheel(h, {0, 120}, {}, false, Qt::ShiftModifier);
  EXPECT_EQ(text(form->PositionH), "horizontal 2");
  wheel(h, {0, 120}, {}, false, Qt::ShiftModifier);
  EXPECT_EQ(text(form->PositionH), "horizontal 3");
  // Away from the wheels nobody takes it, and it goes on to Qt.
  EXPECT_FALSE(wheel({200, 280}, {0, 120}));
  EXPECT_EQ(text(form->PositionV), "vertical 3");
}

// The form window hands Qt's int deltas on unchanged: at either end of their range, plain,
// with Shift or Ctrl and with natural scrolling, a wheel turns as far as it goes the way the
// delta points.
TEST_F(GalleryTest, WheelDeltasAtTheEndsOfTheirRangeTurnToTheEnd) {
  struct Row {
    QPoint angle;
    QPoint pixels;
    bool inverted;
    int position;
  };
  const Row rows[] = {
      {{0, INT_MAX}, {}, false, 100},       {{0, INT_MIN}, {}, false, 0},
      {{0, INT_MIN}, {}, true, 100},        {{INT_MIN, 0}, {}, false, 100},
      {{0, 120}, {0, INT_MAX}, false, 100}, {{0, -120}, {0, INT_MIN}, false, 0},
      {{0, -120}, {0, INT_MIN}, true, 100}, {{-120, 0}, {INT_MIN, 0}, false, 100},
  };
  for (const Qt::KeyboardModifiers mods :
       {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ShiftModifier},
        Qt::KeyboardModifiers{Qt::ControlModifier}}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(::testing::Message()
                   << "angle " << r.angle.x() << "," << r.angle.y() << " pixels " << r.pixels.x()
                   << "," << r.pixels.y() << (r.inverted ? " inverted" : "") << " mods "
                   << int(mods));
      form->WheelH->setPosition(50);
      EXPECT_TRUE(wheel(centre(form->WheelH), r.angle, r.pixels, r.inverted, mods));
      EXPECT_EQ(text(form->PositionH), "horizontal " + std::to_string(r.position));
    }
  }
}

TEST_F(GalleryTest, ShiftDragIsTenTimesFiner) {
  const QPoint h = centre(form->WheelH);
  drag(h, 50, 0, Qt::ShiftModifier);
  EXPECT_EQ(form->WheelH->FOffset(), 5);
  EXPECT_EQ(text(form->PositionH), "horizontal 0");
  EXPECT_EQ(text(form->DragLabel), "end horizontal committed");
  drag(h, 50, 0);
  EXPECT_EQ(form->WheelH->FOffset(), 55);
  EXPECT_EQ(text(form->PositionH), "horizontal 5");
  drag(h, 2, 0, Qt::ControlModifier);
  EXPECT_EQ(form->WheelH->FOffset(), 75);
  EXPECT_EQ(text(form->PositionH), "horizontal 7");
}

TEST_F(GalleryTest, EscapeMidDragRestoresThePress) {
  const QPoint v = centre(form->WheelV);
  drag(v, 0, -35);
  ASSERT_EQ(text(form->PositionV), "vertical 3");
  drag(v, 0, -100, {}, false);
  EXPECT_EQ(text(form->PositionV), "vertical 13");
  EXPECT_EQ(text(form->DragLabel), "begin vertical");
  key(Qt::Key_Escape);
  EXPECT_EQ(text(form->PositionV), "vertical 3");
  EXPECT_EQ(form->WheelV->FOffset(), 35);
  EXPECT_EQ(text(form->DragLabel), "end vertical cancelled");
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  mouse(QEvent::MouseMove, v + QPoint(0, -150), Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, v + QPoint(0, -150), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(text(form->PositionV), "vertical 3");
  EXPECT_EQ(text(form->DragLabel), "end vertical cancelled");
}

// A wheel that is no tab stop does not take the focus from the button it is dragged under;
// Escape reaches it from the button's keys through the capture.
TEST_F(GalleryTest, EscapeReachesADraggedWheelFromAFocusedButton) {
  form->WheelH->setTabStop(false);
  QWidget* button = backend::widgetOf(*form->ResetButton);
  ASSERT_EQ(QApplication::focusWidget(), button);
  drag(centre(form->WheelH), 40, 0, {}, false);
  EXPECT_EQ(text(form->PositionH), "horizontal 4");
  EXPECT_EQ(QApplication::focusWidget(), button);
  key(Qt::Key_Escape);
  EXPECT_EQ(text(form->PositionH), "horizontal 0");
  EXPECT_EQ(text(form->DragLabel), "end horizontal cancelled");
  // Space still presses the button: keys the wheel does not use go on to it.
  form->WheelH->setPosition(5);
  key(Qt::Key_Space);
  EXPECT_EQ(form->WheelH->position(), 0) << "the reset button was clicked";
}

}  // namespace
