// SPDX-License-Identifier: MIT
// The program entry: the application, its one window, the message loop, and shutdown.
#include <exception>

#include "demo/Unit1.h"
#include "platform/Forms.h"

using namespace mirx;

int main() {
  Application->Initialize();
  try {
    Application->CreateForm(Form1);
  } catch (const std::exception& e) {
    // The window could not be built (its layout was refused): nothing is shown but the error.
    Application->HandleException(e);
    return 1;
  }
  Application->Run();
  // The window is hidden, FormDestroy runs, then the window and its children are freed.
  Application->Shutdown();
  return 0;
}
