// SPDX-License-Identifier: MIT
#include "platform/Dialogs.h"

#include "platform/Forms.h"
#include "platform/qt/QtApp.h"

namespace mirx {

void ShowMessage(const std::string& text) {
  // The box takes the pointer; a drag in progress cannot go on under it.
  CancelPointerCapture();
  backend::messageBox(text, false);
}

}  // namespace mirx
