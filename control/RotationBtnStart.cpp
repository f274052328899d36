// SPDX-License-Identifier: MIT
// Registers the wheel's class as the program starts. This object is linked whole into every
// program that links Mirx::control, so a program that names the wheel only in a stored
// layout can still read it. It defines no external symbol: linked twice, it registers twice,
// which changes nothing.
#include <mirx/control/mirxRotationBtn.h>

namespace {

struct RegisterAtStart {
  RegisterAtStart() { mirx::RegisterRotationBtn(); }
} registerAtStart;

}  // namespace
