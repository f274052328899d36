// SPDX-License-Identifier: MIT
#include "platform/Dialogs.h"

#include "platform/Input.h"
#include "platform/backend/Backend.h"

namespace mirx {

void ShowMessage(const std::string& text) {
  // The box takes the pointer; a drag in progress cannot go on under it.
  Input().CancelCapture();
  backend::current().messageBox(text, false);
}

}  // namespace mirx
