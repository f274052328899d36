// SPDX-License-Identifier: MIT
// A program outside the project that uses the installed package: it creates a wheel on a
// window surface, turns it and checks that the picture reached the surface, and that it runs
// with the library version its headers name.
#include <mirx/Version.h>
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Controls.h>

#include <cstdio>
#include <cstring>

using namespace mirx;

int main() {
  TWinControl window(nullptr);
  window.SetBounds(0, 0, 200, 200);
  auto* wheel = new TMirxRotationBtn(&window);
  wheel->setParent(&window);
  wheel->SetBounds(10, 10, 30, 120);
  wheel->setMaximum(100);
  int changes = 0;
  struct Counter {
    int* n;
    void changed(TObject*, uint8_t) { ++*n; }
  } counter{&changes};
  wheel->setOnChange(method<&Counter::changed>(&counter));
  wheel->MouseDown(mbLeft, 0, 5, 100);
  wheel->MouseMove(0, 5, 70);
  // Row 60 of the wheel is its centre; the bevel's dark grey top-left corner is at (10, 10).
  const TColor corner = window.Surface().pixel(10, 10);
  std::printf("mirx %s (headers %s): position %d, changes %d, corner %06X\n", LibraryVersion(),
              VersionString, wheel->position(), changes, corner);
  return wheel->position() == 3 && changes == 1 && corner == 0x404040 &&
                 std::strcmp(LibraryVersion(), VersionString) == 0
             ? 0
             : 1;
}
