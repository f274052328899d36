// SPDX-License-Identifier: MIT
// A Qt Widgets program outside the project that uses the installed Mirx::widgets: a window
// with a thumbwheel in a layout, turned by a drag and bound to a spin box as a QSlider would be.
#include <mirx/widgets/ThumbWheel.h>

#include <QApplication>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* wheel = new mirx::ThumbWheel(Qt::Horizontal);
  auto* spin = new QSpinBox;
  layout->addWidget(wheel);
  layout->addWidget(spin);
  QObject::connect(wheel, &mirx::ThumbWheel::valueChanged, spin, &QSpinBox::setValue);
  wheel->setMaximum(50);
  window.resize(240, 100);
  window.show();
  QApplication::processEvents();

  auto send = [&](QEvent::Type type, int x, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, QPointF(x, 10), wheel->mapToGlobal(QPointF(x, 10)), button, buttons, {});
    QApplication::sendEvent(wheel, &e);
  };
  send(QEvent::MouseButtonPress, 20, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, 55, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, 55, Qt::LeftButton, Qt::NoButton);
  const QImage picture = wheel->grab().toImage();
  const unsigned corner = picture.pixel(0, 0) & 0xFFFFFF;
  const unsigned dark = wheel->palette().color(QPalette::Dark).rgb() & 0xFFFFFF;
  std::printf("value %d, spin box %d, corner %06X\n", wheel->value(), spin->value(), corner);
  return wheel->value() == 3 && spin->value() == 3 && corner == dark ? 0 : 1;
}
