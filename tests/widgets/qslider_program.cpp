// SPDX-License-Identifier: MIT
// A program written against QSlider's API, built once with QSlider and once with ThumbWheel
// (SLIDER names the class, SLIDER_HEADER its header): both must print the same and end with 0.
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include SLIDER_HEADER

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* slider = new SLIDER(Qt::Horizontal);
  auto* label = new QLabel;
  layout->addWidget(slider);
  layout->addWidget(label);
  slider->setRange(-180, 180);
  slider->setSingleStep(5);
  slider->setPageStep(45);
  int changes = 0;
  QObject::connect(slider, &QAbstractSlider::valueChanged, label, [&](int v) {
    label->setNum(v);
    ++changes;
  });
  QObject::connect(slider, SIGNAL(valueChanged(int)), label, SLOT(setNum(int)));
  slider->setValue(200);
  slider->triggerAction(QAbstractSlider::SliderPageStepSub);
  QTest::keyClick(slider, Qt::Key_Right);
  slider->setProperty("value", -30);
  const int user = slider->property(slider->metaObject()->userProperty().name()).toInt();
  std::printf("%d %d %s %d\n", slider->value(), changes, qPrintable(label->text()), user);
  return slider->value() == -30 && changes == 4 && label->text() == "-30" && user == -30 ? 0 : 1;
}
