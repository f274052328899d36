// SPDX-License-Identifier: MIT
// Registers the standard classes (TForm, TLabel, TButton) as the program starts. This object
// is linked whole into every program that links Mirx::platform, so stored layouts can make
// them before the application is initialized and in programs that never name them. It defines
// no external symbol: linked twice, it registers twice, which changes nothing.
#include <mirx/platform/StdCtrls.h>

namespace {

struct RegisterAtStart {
  RegisterAtStart() { mirx::RegisterStandardClasses(); }
} registerAtStart;

}  // namespace
