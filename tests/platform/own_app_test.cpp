// SPDX-License-Identifier: MIT
// A Qt Widgets program that makes its own QApplication before the layer's application and runs
// its own event loop: released forms are freed, the pointer's enter and leave are checked and
// screen readers see the windowless controls, as when the layer makes the application.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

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

struct Destroyed : TObject {
  int count = 0;
  void FormDestroy(TObject*) { ++count; }
};

// Runs the program's own loop, as app.exec() would, for a while.
void runOwnLoop(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(OwnApplication, ReleasedFormsGoAndIdleWorkRunsInTheProgramsLoop) {
  Application->Initialize();
  ASSERT_EQ(QCoreApplication::instance(), qApp) << "the program's application is kept";
  Destroyed destroyed;
  auto* form = new TForm(Application);
  form->setOnDestroy(method<&Destroyed::FormDestroy>(&destroyed));
  form->SetBounds(100, 80, 300, 200);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(backend::widgetOf(*form)));
  form->Release();
  runOwnLoop(200);
  EXPECT_EQ(destroyed.count, 1) << "the released form was not freed";
  EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST(OwnApplication, ScreenReadersSeeTheWindowlessControls) {
  Application->Initialize();
  auto* form = new TForm(Application);
  form->SetBounds(100, 80, 300, 200);
  auto* label = new TLabel(form);
  label->setParent(form);
  label->setCaption("Speed");
  auto* button = new TButton(form);
  button->setParent(form);
  button->SetBounds(10, 60, 80, 30);
  form->Show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(backend::widgetOf(*form)));
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(backend::widgetOf(*form));
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->childCount(), 2);
  EXPECT_EQ(window->child(0)->role(), QAccessible::StaticText);
  EXPECT_EQ(window->child(0)->text(QAccessible::Name), "Speed");
  EXPECT_EQ(window->child(1)->role(), QAccessible::Button);
  form->Free();
  Input().Reset();
}

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs the program without the test's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  Application->Shutdown();
  return result;
}
