// SPDX-License-Identifier: MIT
// A form that uic made from a .ui file holding the Designer plugin's wheel, built against
// the installed package: the header uic includes is the one the package installs.
#include <QApplication>
#include <cstdio>

#include "ui_form.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget form;
  Ui::WheelForm ui;
  ui.setupUi(&form);
  mirx::ThumbWheel* wheel = ui.thumbWheel;
  std::printf("form holds a %s\n", wheel->metaObject()->className());
  return wheel->parentWidget() == &form ? 0 : 1;
}
