// SPDX-License-Identifier: MIT
// The program entry: the application, its one window, the message loop, and shutdown.
#include "demo/Program.h"
#include "demo/Unit1.h"

int main() {
  return mirx::program::RunForm(Form1);
}
