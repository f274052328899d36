// SPDX-License-Identifier: MIT
// A ThumbWheel deleted by a slot of one of its own signals, for every signal and every way of
// raising it: the input that raised it goes on without touching the wheel, and the window
// keeps working. One row a case; run under AddressSanitizer too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include <mirx/platform/Input.h>
#include <mirx/widgets/ThumbWheel.h>

using namespace mirx;

namespace {

// What the test drives: the wheel's window (events go where Qt sends them, so nothing is sent
// to a deleted wheel) and the wheel while it lasts.
struct Scene {
  QWidget* top;
  QWindow* window;
  QPointer<ThumbWheel> wheel;
};

using Action = std::function<void(Scene&)>;

// Deletes its target from a slot connected to any of the target's signals.
class Deleter : public QObject {
  Q_OBJECT
 public:
  explicit Deleter(QObject* target) : target_(target) {}
  int calls = 0;
 public slots:
  void deleteTarget() {
    ++calls;
    delete target_;
  }

 private:
  QObject* target_;
};

// The wheel is 300 x 40 at (20, 20) in a 340 x 120 window; its middle is (170, 40).
const QPoint kMiddle(170, 40);
const QPoint kOutside(170, 100);

void press(Scene& s, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mousePress(s.window, b, {}, kMiddle);
}
void moveBy(Scene& s, int dx) {
  QTest::mouseMove(s.window, kMiddle + QPoint(dx, 0));
}
void release(Scene& s, QPoint at = kMiddle, Qt::MouseButton b = Qt::LeftButton) {
  QTest::mouseRelease(s.window, b, {}, at);
}
void key(Scene& s, Qt::Key k) {
  QTest::keyClick(s.window, k);
}
// A mouse-wheel notch up over the wheel, as Qt delivers it, while the wheel is there.
void wheelNotch(Scene& s) {
  if (!s.wheel) return;
  QWheelEvent e(QPointF(150, 20), QPointF(s.wheel->mapToGlobal(QPoint(150, 20))), QPoint(),
                QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QApplication::sendEvent(s.wheel, &e);
}

struct Case {
  const char* signal;  // the wheel's signal whose slot deletes it
  const char* how;     // the input that raises it
  Action act;          // with the slot connected
  Action before = {};  // before the slot is connected
};

void dragBy15(Scene& s) {
  press(s);
  moveBy(s, 15);
}

// Qt sends a context-menu event to the widget after a right-button press without checking that
// the widget is still there, so a slot that deletes the wheel on a right-button press must use
// deleteLater(); no row deletes it there. Nor from sliderMoved() or actionTriggered():
// QAbstractSlider itself goes on with the slider after emitting them (it sets the value after
// actionTriggered, and triggers the move action after sliderMoved), for QSlider as well.
// clang-format off
const Case kCases[] = {
    {"dragStarted", "press", [](Scene& s) { press(s); release(s); }},
    {"dragStarted", "double click", [](Scene& s) { QTest::mouseDClick(s.window, Qt::LeftButton, {}, kMiddle); }, [](Scene& s) { press(s); release(s); }},
    {"positionChanged", "drag move", [](Scene& s) { press(s); moveBy(s, 15); moveBy(s, 30); release(s); }},
    {"positionChanged", "key", [](Scene& s) { key(s, Qt::Key_Right); key(s, Qt::Key_Right); }},
    {"positionChanged", "mouse wheel", [](Scene& s) { wheelNotch(s); wheelNotch(s); }},
    {"positionChanged", "escape", [](Scene& s) { key(s, Qt::Key_Escape); release(s); }, dragBy15},
    {"positionChanged", "setPosition", [](Scene& s) { s.wheel->setPosition(3); }},
    {"positionChanged", "turnTo", [](Scene& s) { s.wheel->turnTo(7); }},
    {"dragFinished", "release", [](Scene& s) { press(s); release(s); }},
    {"dragFinished", "release after a move", [](Scene& s) { press(s); moveBy(s, 15); release(s); }},
    {"dragFinished", "release outside", [](Scene& s) { press(s); QTest::mouseMove(s.window, kOutside); release(s, kOutside); }},
    {"dragFinished", "right release", [](Scene& s) { press(s, Qt::RightButton); release(s, kMiddle, Qt::RightButton); }},
    {"dragFinished", "escape", [](Scene& s) { press(s); moveBy(s, 15); key(s, Qt::Key_Escape); release(s); }},
    {"dragFinished", "window deactivated", [](Scene& s) { press(s); QEvent e(QEvent::WindowDeactivate); QApplication::sendEvent(s.top, &e); release(s); }},
    {"dragFinished", "window disabled", [](Scene& s) { press(s); s.top->setEnabled(false); release(s); s.top->setEnabled(true); }},
    {"dragFinished", "wheel disabled", [](Scene& s) { press(s); s.wheel->setEnabled(false); release(s); }},
    {"dragFinished", "wheel hidden", [](Scene& s) { press(s); s.wheel->hide(); release(s); }},
    {"dragFinished", "window hidden", [](Scene& s) { press(s); s.top->hide(); QApplication::processEvents(); s.top->show(); }},
    {"entered", "pointer enters", [](Scene& s) { QTest::mouseMove(s.window, kOutside); QTest::mouseMove(s.window, kMiddle); }},
    {"entered", "press after entering", [](Scene& s) { QTest::mouseMove(s.window, kOutside); press(s); release(s); }},
    {"left", "pointer leaves", [](Scene& s) { QTest::mouseMove(s.window, kMiddle); QTest::mouseMove(s.window, kOutside); }},
    {"left", "drag leaves", [](Scene& s) { QTest::mouseMove(s.window, kMiddle); press(s); QTest::mouseMove(s.window, kOutside); release(s, kOutside); }},
    {"left", "release outside", [](Scene& s) { press(s); QTest::mouseMove(s.window, kOutside); release(s, kOutside); }},
    {"valueChanged", "drag move", [](Scene& s) { press(s); moveBy(s, 15); moveBy(s, 30); release(s); }},
    {"valueChanged", "key", [](Scene& s) { key(s, Qt::Key_Right); key(s, Qt::Key_Right); }},
    {"valueChanged", "mouse wheel", [](Scene& s) { wheelNotch(s); wheelNotch(s); }},
    {"valueChanged", "escape", [](Scene& s) { key(s, Qt::Key_Escape); release(s); }, dragBy15},
    {"sliderPressed", "press", [](Scene& s) { press(s); release(s); }},
    {"sliderReleased", "release", [](Scene& s) { press(s); moveBy(s, 15); release(s); }},
    {"sliderReleased", "escape", [](Scene& s) { key(s, Qt::Key_Escape); release(s); }, dragBy15},
    {"turned", "endless drag", [](Scene& s) { press(s); moveBy(s, 15); moveBy(s, 30); release(s); }, [](Scene& s) { s.wheel->setEndless(true); }},
    {"turned", "endless key", [](Scene& s) { key(s, Qt::Key_Right); key(s, Qt::Key_Right); }, [](Scene& s) { s.wheel->setEndless(true); }},
    {"turnedExactly", "endless drag", [](Scene& s) { press(s); moveBy(s, 15); moveBy(s, 30); release(s); }, [](Scene& s) { s.wheel->setEndless(true); }},
    {"turnedExactly", "endless mouse wheel", [](Scene& s) { wheelNotch(s); wheelNotch(s); }, [](Scene& s) { s.wheel->setEndless(true); }},
    {"valueChanged", "wrapping key", [](Scene& s) { key(s, Qt::Key_Left); key(s, Qt::Key_Left); }, [](Scene& s) { s.wheel->setWrapping(true); s.wheel->setValue(0); }},
    {"left", "wheel hidden", [](Scene& s) { s.wheel->hide(); }, [](Scene& s) { QTest::mouseMove(s.window, kMiddle); }},
};
// clang-format on

class DeleteInSlot : public ::testing::TestWithParam<Case> {};

TEST_P(DeleteInSlot, TheWheelGoesAndTheWindowGoesOn) {
  const Case& c = GetParam();
  auto top = std::make_unique<QWidget>();
  top->resize(340, 120);
  auto* wheel = new ThumbWheel(Qt::Horizontal, top.get());
  wheel->setMaximum(100);
  wheel->setPosition(50);
  wheel->setGeometry(20, 20, 300, 40);
  top->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
  QApplication::setActiveWindow(top.get());
  wheel->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(top.get()));
  // The pointer starts away from the wheel.
  QTest::mouseMove(top->windowHandle(), kOutside);
  Scene scene{top.get(), top->windowHandle(), wheel};
  if (c.before) c.before(scene);

  const QMetaObject& meta = ThumbWheel::staticMetaObject;
  QMetaMethod signal;
  for (int i = 0; i < meta.methodCount(); ++i)
    if (meta.method(i).methodType() == QMetaMethod::Signal && meta.method(i).name() == c.signal)
      signal = meta.method(i);
  ASSERT_TRUE(signal.isValid()) << "no signal " << c.signal;
  Deleter deleter(wheel);
  const int slot = Deleter::staticMetaObject.indexOfSlot("deleteTarget()");
  ASSERT_TRUE(QObject::connect(wheel, signal, &deleter, Deleter::staticMetaObject.method(slot)));

  c.act(scene);
  QApplication::processEvents();
  EXPECT_EQ(deleter.calls, 1) << "the input did not raise " << c.signal;
  EXPECT_TRUE(scene.wheel.isNull());
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  EXPECT_EQ(Input().MouseControl(), nullptr);

  // The window goes on: a new wheel in the same place takes a drag.
  auto* next = new ThumbWheel(Qt::Horizontal, top.get());
  next->setMaximum(100);
  next->setGeometry(20, 20, 300, 40);
  next->show();
  QTest::mousePress(top->windowHandle(), Qt::LeftButton, {}, kMiddle);
  QTest::mouseMove(top->windowHandle(), kMiddle + QPoint(25, 0));
  QTest::mouseRelease(top->windowHandle(), Qt::LeftButton, {}, kMiddle + QPoint(25, 0));
  EXPECT_EQ(next->position(), 2);
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::string(info.param.signal) + "_" + info.param.how;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EverySignal, DeleteInSlot, ::testing::ValuesIn(kCases), caseName);

}  // namespace

#include "delete_in_slot_test.moc"
