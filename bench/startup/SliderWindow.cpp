// SPDX-License-Identifier: MIT
// The window of the Qt Widgets example reduced to its sliders: two horizontal and two vertical
// ones of the example's sizes in a grid, each with a spin box, built with SLIDER (ThumbWheel or
// QSlider). It shows the window, lets it paint, and prints the process's peak resident memory
// in KiB. Run bench/startup_memory.sh.
#include <sys/resource.h>

#include <QApplication>
#include <QGridLayout>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include SLIDER_HEADER

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* grid = new QGridLayout(&window);
  const Qt::Orientation orientations[] = {Qt::Horizontal, Qt::Horizontal, Qt::Vertical,
                                          Qt::Vertical};
  int row = 0;
  for (Qt::Orientation o : orientations) {
    auto* slider = new SLIDER(o);
    slider->setRange(0, 100);
    if (o == Qt::Horizontal)
      slider->setMinimumSize(200, 30);
    else
      slider->setMinimumSize(30, 120);
    auto* spin = new QSpinBox;
    QObject::connect(slider, &SLIDER::valueChanged, spin, &QSpinBox::setValue);
    grid->addWidget(slider, row, 0);
    grid->addWidget(spin, row, 1);
    ++row;
  }
  window.show();
  QTimer::singleShot(300, &app, &QApplication::quit);
  app.exec();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}
