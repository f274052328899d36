// SPDX-License-Identifier: MIT
// Registers the standard classes (TForm, TLabel, TButton) and puts the input core in place as
// the program starts. This object is linked whole into every program that links
// Mirx::platform, so stored layouts can make the classes before the application is initialized
// and in programs that never name them, and the input core hears the controls' changes and
// takes the windows' input in programs that never name it. It defines no external symbol:
// linked twice, it does both twice, which changes nothing.
#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>

namespace {

struct StartPlatform {
  StartPlatform() {
    mirx::RegisterStandardClasses();
    mirx::Input();
  }
} startPlatform;

}  // namespace
