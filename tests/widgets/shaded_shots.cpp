// SPDX-License-Identifier: MIT
// Pictures of shaded ThumbWheels for the reference: a horizontal and a vertical wheel, each
// shaded, beside a flat one, in the light or the dark palette, grabbed offscreen at the scale
// factor of the process (QT_SCALE_FACTOR). scripts/shaded-screenshots.sh runs it.
//
//   mirx_shaded_shots light|dark out.png
#include <QApplication>
#include <QHBoxLayout>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <cstdio>

#include <mirx/widgets/ThumbWheel.h>

namespace {

QPalette darkPalette() {
  QPalette p;
  const QColor window(0x35, 0x35, 0x35), button(0x45, 0x45, 0x48), text(0xe0, 0xe0, 0xe0);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::Light, QColor(0x70, 0x70, 0x74));
  p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
  p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 3 || (qstrcmp(argv[1], "light") != 0 && qstrcmp(argv[1], "dark") != 0)) {
    std::fprintf(stderr, "usage: %s light|dark out.png\n", argv[0]);
    return 2;
  }
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  QApplication::setPalette(
      qstrcmp(argv[1], "dark") == 0 ? darkPalette() : QApplication::style()->standardPalette());
  QWidget top;
  auto* columns = new QHBoxLayout(&top);
  for (const bool shaded : {true, false}) {
    auto* pair = new QHBoxLayout;
    auto* horizontal = new mirx::ThumbWheel(Qt::Horizontal);
    horizontal->setFixedSize(200, 36);
    horizontal->setShaded(shaded);
    horizontal->setValue(3);
    auto* vertical = new mirx::ThumbWheel(Qt::Vertical);
    vertical->setFixedSize(32, 140);
    vertical->setShaded(shaded);
    for (auto* w : {horizontal, vertical}) w->setFocusPolicy(Qt::NoFocus);
    pair->addWidget(horizontal, 0, Qt::AlignVCenter);
    pair->addWidget(vertical);
    columns->addLayout(pair);
  }
  top.show();
  QApplication::processEvents();
  if (!top.grab().save(QString::fromLocal8Bit(argv[2]))) {
    std::fprintf(stderr, "could not write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
