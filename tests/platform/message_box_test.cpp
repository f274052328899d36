// SPDX-License-Identifier: MIT
// Message boxes whose window goes while they are up: freed by a leave handler that the idle
// check runs inside the box's own loop, by the application's shutdown from a timer, or while
// the error box of an error from the window's own event is up. The box closes with its
// window, nothing is freed twice, and the program goes on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include <mirx/platform/Dialogs.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

// Fontconfig keeps a cache for the life of the process, which leak checkers would report.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

namespace {

// A windowless control that runs a handler when the pointer leaves it, and whose pointer
// moves can fail.
class Leaver : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  std::function<void()> onLeave;
  bool throwOnMove = false;
  int enters = 0;

  void MouseMove(TShiftState, int, int) override {
    if (throwOnMove) throw Exception("move failed");
  }

 protected:
  void CMMouseEnter(TMessage&) override { ++enters; }
  void CMMouseLeave(TMessage&) override {
    if (onLeave) onLeave();
  }
};

// The message boxes on screen.
int boxesUp() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++n;
  return n;
}

class MessageBoxTest : public ::testing::Test {
 public:
  void SetUp() override {
    Application->Initialize();
    Application->CreateForm(mainForm);
    mainForm->SetBounds(700, 80, 200, 150);
    Application->CreateForm(window);
    window->SetBounds(100, 80, 400, 300);
    leaver = new Leaver(window);
    leaver->setParent(window);
    leaver->SetBounds(40, 50, 100, 60);
    window->Show();
    widget = backend::widgetOf(*window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    ASSERT_EQ(QApplication::activeWindow(), widget.data());
    // The pointer rests on the control.
    QCursor::setPos(widget->mapToGlobal(QPoint(60, 70)));
    Application->Idle();
    ASSERT_EQ(leaver->enters, 1);
    // Should a box outlive what the test expects, it is closed so the test can end.
    QTimer::singleShot(5000, [this] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          ++rescued;
          box->done(QMessageBox::Ok);
        }
      }
    });
  }

  void TearDown() override {
    Application->OnException = {};
    Application->Shutdown();
    Input().Reset();
  }

  // The leave handler frees the window, once.
  void freeWindowOnLeave() {
    leaver->onLeave = [this] {
      ++frees;
      TForm* w = window;
      window = nullptr;
      w->Free();
    };
  }

  TForm* mainForm = nullptr;
  TForm* window = nullptr;
  Leaver* leaver = nullptr;
  QPointer<QWidget> widget;
  int frees = 0;
  int rescued = 0;
};

// The pointer leaves the control while the box is up; the idle check inside the box's loop
// sends the leave, and its handler frees the box's window.
TEST_F(MessageBoxTest, LeaveHandlerFreesTheWindowInsideTheBoxLoop) {
  freeWindowOnLeave();
  QCursor::setPos(QPoint(1500, 850));  // off every window
  ShowMessage("note");
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(rescued, 0) << "the box stayed up after its window was freed";
  EXPECT_EQ(boxesUp(), 0);
  Application->ProcessMessages();
  EXPECT_TRUE(widget.isNull());
  // The program goes on: another box opens and closes.
  QTimer::singleShot(0, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  ShowMessage("again");
  EXPECT_EQ(rescued, 0);
}

// A timer shuts the application down, freeing every form, while the box is up.
TEST_F(MessageBoxTest, ShutdownFromATimerWhileTheBoxIsUp) {
  QTimer::singleShot(50, [] { Application->Shutdown(); });
  ShowMessage("note");
  window = nullptr;
  EXPECT_EQ(rescued, 0) << "the box stayed up after its window was freed";
  EXPECT_EQ(boxesUp(), 0);
  EXPECT_EQ(Application->ComponentCount(), 0);
  Application->ProcessMessages();
  EXPECT_TRUE(widget.isNull());
}

// An error from the window's own pointer event shows the error box; the leave handler run
// inside the box's loop frees that window while the window is still inside its event.
TEST_F(MessageBoxTest, ErrorBoxWhoseWindowIsFreedFromInsideItsOwnEvent) {
  freeWindowOnLeave();
  leaver->throwOnMove = true;
  QCursor::setPos(QPoint(1500, 850));
  QMouseEvent move(QEvent::MouseMove, QPointF(60, 70), widget->mapToGlobal(QPointF(60, 70)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  // The only event loop that ran is the box's: the leave came from its idle check.
  EXPECT_EQ(frees, 1);
  EXPECT_EQ(rescued, 0) << "the error box stayed up after its window was freed";
  EXPECT_EQ(boxesUp(), 0);
  Application->ProcessMessages();
  EXPECT_TRUE(widget.isNull());
}

}  // namespace
