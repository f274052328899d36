// SPDX-License-Identifier: MIT
// The gallery program: its one window, the message loop, and shutdown.
#include "demo/Program.h"
#include "examples/gallery/Gallery.h"

int main() {
  TGalleryForm* form = nullptr;
  return mirx::program::RunForm(form);
}
