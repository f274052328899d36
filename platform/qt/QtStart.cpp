// SPDX-License-Identifier: MIT
// Installs the Qt backend as the program starts. This object is linked whole into every
// program that links Mirx::qt, so no linker can leave it out.
#include <mirx/platform/qt/QtInstall.h>

namespace {

struct InstallAtStart {
  InstallAtStart() { mirx::backend::installQtBackend(); }
} installAtStart;

}  // namespace
