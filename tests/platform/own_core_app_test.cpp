// SPDX-License-Identifier: MIT
// A program that makes a QCoreApplication, with no widgets, before the layer's application:
// the layer refuses it with an error that says what to do, and makes no window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include <mirx/platform/Forms.h>

using namespace mirx;

namespace {

TEST(OwnCoreApplication, IsRefusedWithAnErrorThatSaysWhatToDo) {
  try {
    Application->Initialize();
    FAIL() << "a QCoreApplication was taken for one that can show forms";
  } catch (const Exception& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("QCoreApplication"), std::string::npos) << what;
    EXPECT_NE(what.find("Make a QApplication instead"), std::string::npos) << what;
  }
  EXPECT_THROW(new TForm(Application), Exception);
  EXPECT_EQ(Application->ComponentCount(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs the program without the test's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
