// SPDX-License-Identifier: MIT
// The gallery program: its one window, the message loop, and shutdown.
#include <exception>

#include "examples/gallery/Gallery.h"
#include "platform/Forms.h"

using namespace mirx;

int main() {
  Application->Initialize();
  TGalleryForm* form = nullptr;
  try {
    Application->CreateForm(form);
  } catch (const std::exception& e) {
    Application->HandleException(e);
    return 1;
  }
  Application->Run();
  Application->Shutdown();
  return 0;
}
