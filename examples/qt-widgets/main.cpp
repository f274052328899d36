// SPDX-License-Identifier: MIT
// A Qt Widgets program: a horizontal and a vertical thumbwheel, each bound both ways to a spin
// box, and a status line that shows where drags begin and end.
//
// Options: --quit-after MS ends the program after MS milliseconds; --grab FILE saves a picture
// of the window to FILE once it is shown, then ends the program.
#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>

#include "widgets/ThumbWheel.h"

using namespace mirx;

namespace {

// A wheel, its spin box and the signals that keep them in step.
QSpinBox* bind(ThumbWheel* wheel, QStatusBar* status, const QString& name) {
  auto* spin = new QSpinBox;
  spin->setRange(0, wheel->maximum());
  spin->setValue(wheel->position());
  QObject::connect(wheel, &ThumbWheel::positionChanged, spin, &QSpinBox::setValue);
  QObject::connect(spin, &QSpinBox::valueChanged, wheel, &ThumbWheel::setPosition);
  QObject::connect(wheel, &ThumbWheel::dragStarted, status, [=] {
    status->showMessage(QStringLiteral("%1: drag began at %2").arg(name).arg(wheel->position()));
  });
  QObject::connect(wheel, &ThumbWheel::dragFinished, status, [=](bool committed) {
    status->showMessage(
        QStringLiteral("%1: drag %2 at %3")
            .arg(name, committed ? QStringLiteral("ended") : QStringLiteral("cancelled"))
            .arg(wheel->position()));
  });
  return spin;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QCommandLineParser parser;
  parser.addHelpOption();
  const QCommandLineOption quitAfter("quit-after", "End after MS milliseconds.", "MS");
  const QCommandLineOption grab("grab", "Save a picture of the window to FILE and end.", "FILE");
  parser.addOption(quitAfter);
  parser.addOption(grab);
  parser.process(app);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Thumbwheels"));
  auto* central = new QWidget;
  auto* grid = new QGridLayout(central);

  auto* horizontal = new ThumbWheel(Qt::Horizontal);
  horizontal->setObjectName(QStringLiteral("horizontal"));
  horizontal->setMaximum(100);
  horizontal->setPosition(25);
  horizontal->setReadoutEnabled(true);
  horizontal->setToolTip(QStringLiteral("Drag left or right"));
  auto* vertical = new ThumbWheel(Qt::Vertical);
  vertical->setObjectName(QStringLiteral("vertical"));
  vertical->setMaximum(50);
  vertical->setPixelRatio(5);
  vertical->setPosition(10);
  vertical->setBackgroundColor(QColor(0xe0, 0xd8, 0xb0));
  vertical->setNotchColor(QColor(0x60, 0x30, 0x10));
  vertical->setReadoutEnabled(true);
  vertical->setToolTip(QStringLiteral("Drag up or down"));

  QStatusBar* status = window.statusBar();
  grid->addWidget(new QLabel(QStringLiteral("Horizontal")), 0, 0);
  grid->addWidget(horizontal, 0, 1);
  grid->addWidget(bind(horizontal, status, QStringLiteral("Horizontal")), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Vertical")), 1, 0);
  grid->addWidget(vertical, 1, 1, Qt::AlignHCenter);
  grid->addWidget(bind(vertical, status, QStringLiteral("Vertical")), 1, 2);
  grid->setColumnStretch(1, 1);
  window.setCentralWidget(central);
  status->showMessage(QStringLiteral("Drag a wheel"));
  window.resize(360, 260);
  window.show();

  if (parser.isSet(grab)) {
    const QString file = parser.value(grab);
    QTimer::singleShot(100, &window, [&window, file] {
      const bool saved = window.grab().save(file);
      QApplication::exit(saved ? 0 : 1);
    });
  } else if (parser.isSet(quitAfter)) {
    QTimer::singleShot(parser.value(quitAfter).toInt(), &app, &QApplication::quit);
  }
  return app.exec();
}
