// SPDX-License-Identifier: MIT
// The one Qt backend object and its installation.
#include <mirx/platform/qt/QtBackend.h>

#include <mirx/platform/qt/QtInstall.h>

namespace mirx {

namespace backend {

void installQtBackend() {
  // Kept for the life of the process, like the QApplication: forms freed while static objects
  // are destroyed still reach it.
  static QtBackend* const qt = new QtBackend;
  if (!installed()) install(qt);
}

}  // namespace backend

}  // namespace mirx
