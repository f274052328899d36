// SPDX-License-Identifier: MIT
// The guide's complete program, run as it stands: its window comes up, a drag on the wheel
// reaches the label through the lambda bound to onChange, and its button ends the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/qt/QtPeers.h>

int guide_main();

using namespace mirx;

namespace {

template <class T>
T* childOf(TForm& form) {
  for (int i = 0; i < form.ControlCount(); ++i)
    if (auto* c = dynamic_cast<T*>(form.Controls(i))) return c;
  return nullptr;
}

TEST(GuideProgram, ShowsTurnsAndEndsAtItsButton) {
  Application->Initialize();
  std::string seen = "the program's loop never ran";
  QTimer::singleShot(0, [&] {
    TForm* form = Application->MainForm();
    if (!form) return;
    QWidget* window = backend::widgetOf(*form);
    if (!QTest::qWaitForWindowExposed(window)) return;
    auto* wheel = childOf<TMirxRotationBtn>(*form);
    auto* label = childOf<TLabel>(*form);
    auto* button = childOf<TButton>(*form);
    if (!wheel || !label || !button) return;
    seen = window->windowTitle().toStdString() + ", " + label->Caption();
    // A drag of 50 pixels to the right: five positions at the default pixelratio of 10.
    auto mouse = [&](QEvent::Type type, int x, Qt::MouseButton b, Qt::MouseButtons bs) {
      const QPointF p(x, wheel->Top() + wheel->Height() / 2);
      QMouseEvent e(type, p, window->mapToGlobal(p), b, bs, {});
      QApplication::sendEvent(window, &e);
    };
    const int x = wheel->Left() + 100;
    mouse(QEvent::MouseButtonPress, x, Qt::LeftButton, Qt::LeftButton);
    for (int dx = 1; dx <= 50; ++dx) mouse(QEvent::MouseMove, x + dx, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, x + 50, Qt::LeftButton, Qt::NoButton);
    seen += ", " + label->Caption() + ", wheel at " + std::to_string(wheel->position());
    backend::widgetOf(*button)->click();
  });
  EXPECT_EQ(guide_main(), 0);
  EXPECT_EQ(seen, "Wheel, position 0, position 5, wheel at 5");
  EXPECT_EQ(Application->MainForm(), nullptr) << "Shutdown freed the form";
}

}  // namespace
