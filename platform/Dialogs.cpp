// SPDX-License-Identifier: MIT
#include <mirx/platform/Dialogs.h>

#include <mirx/platform/Input.h>
#include <mirx/platform/backend/Backend.h>

namespace mirx {

void ShowMessage(const std::string& text) {
  // The box takes the pointer; a drag in progress cannot go on under it.
  Input().CancelCapture();
  backend::current().messageBox(text, false);
}

}  // namespace mirx
