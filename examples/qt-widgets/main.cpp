// SPDX-License-Identifier: MIT
// A Qt Widgets program: a horizontal and a vertical thumbwheel, each bound both ways to a spin
// box as a QSlider would be; a wrapping angle wheel that turns an arrow; an endless wheel that
// zooms a label, with a flywheel; and a status line that shows where drags begin and end. Each
// wheel is named for screen readers by its label (the label's buddy).
//
// Options: --quit-after MS ends the program after MS milliseconds; --grab FILE saves a picture
// of the window to FILE once it is shown, then ends the program.
#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <memory>

#include <mirx/widgets/ThumbWheel.h>

using namespace mirx;

namespace {

// A wheel, its spin box and the signals that keep them in step.
QSpinBox* bind(ThumbWheel* wheel, QStatusBar* status, const QString& name) {
  auto* spin = new QSpinBox;
  spin->setRange(wheel->minimum(), wheel->maximum());
  spin->setValue(wheel->value());
  QObject::connect(wheel, &ThumbWheel::valueChanged, spin, &QSpinBox::setValue);
  QObject::connect(spin, &QSpinBox::valueChanged, wheel, &ThumbWheel::setValue);
  QObject::connect(wheel, &ThumbWheel::dragStarted, status, [=] {
    status->showMessage(QStringLiteral("%1: drag began at %2").arg(name).arg(wheel->value()));
  });
  QObject::connect(wheel, &ThumbWheel::dragFinished, status, [=](bool committed) {
    status->showMessage(
        QStringLiteral("%1: drag %2 at %3")
            .arg(name, committed ? QStringLiteral("ended") : QStringLiteral("cancelled"))
            .arg(wheel->value()));
  });
  return spin;
}

// An arrow at an angle in degrees, clockwise from the top.
class Arrow : public QWidget {
 public:
  Arrow() { setFixedSize(48, 48); }
  void setAngle(int degrees) {
    angle_ = degrees;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.drawEllipse(QPointF(0, 0), 20, 20);
    p.rotate(angle_);
    QPainterPath head;
    head.moveTo(0, -18);
    head.lineTo(-6, -6);
    head.lineTo(6, -6);
    head.closeSubpath();
    p.fillPath(head, palette().windowText());
    p.drawLine(QPointF(0, -6), QPointF(0, 12));
  }

 private:
  int angle_ = 0;
};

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
  horizontal->setValue(25);
  horizontal->setReadoutEnabled(true);
  horizontal->setToolTip(QStringLiteral("Drag left or right"));
  auto* vertical = new ThumbWheel(Qt::Vertical);
  vertical->setObjectName(QStringLiteral("vertical"));
  vertical->setMaximum(50);
  vertical->setPixelRatio(5);
  vertical->setValue(10);
  vertical->setBackgroundColor(QColor(0xe0, 0xd8, 0xb0));
  vertical->setNotchColor(QColor(0x60, 0x30, 0x10));
  vertical->setReadoutEnabled(true);
  vertical->setToolTip(QStringLiteral("Drag up or down"));

  // An angle: 0..359 that turns on past 359 to 0; a drag goes on past the screen's edge, so
  // whole turns need no new grab.
  auto* angle = new ThumbWheel(Qt::Horizontal);
  angle->setObjectName(QStringLiteral("angle"));
  angle->setRange(0, 359);
  angle->setWrapping(true);
  angle->setContinuousDrag(true);
  angle->setPixelRatio(2);
  angle->setValue(90);
  auto* arrow = new Arrow;
  arrow->setAngle(angle->value());
  auto* degrees = new QLabel(QStringLiteral("90°"));
  QObject::connect(angle, &ThumbWheel::valueChanged, arrow, &Arrow::setAngle);
  QObject::connect(angle, &ThumbWheel::valueChanged, degrees,
                   [degrees](int v) { degrees->setText(QStringLiteral("%1°").arg(v)); });

  // A zoom without ends: each step is 5%, a flick goes on for a while.
  auto* zoom = new ThumbWheel(Qt::Horizontal);
  zoom->setObjectName(QStringLiteral("zoom"));
  zoom->setEndless(true);
  zoom->setMass(0.4);
  auto* zoomed = new QLabel(QStringLiteral("100%"));
  zoomed->setMinimumWidth(60);
  const auto factor = std::make_shared<double>(1.0);
  QObject::connect(zoom, &ThumbWheel::turnedExactly, zoomed, [zoomed, factor](double steps) {
    *factor = std::clamp(*factor * std::pow(1.05, steps), 0.01, 100.0);
    zoomed->setText(QStringLiteral("%1%").arg(std::lround(*factor * 100)));
    QFont f = zoomed->font();
    f.setPointSizeF(std::clamp(9 * *factor, 4.0, 40.0));
    zoomed->setFont(f);
  });

  QStatusBar* status = window.statusBar();
  // Each label names its wheel for screen readers (the tool tip then describes it) and gives
  // it the focus by its mnemonic; the spin box bound in bind() is the one the wheel controls.
  const auto label = [](const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label(QStringLiteral("&Horizontal"), horizontal), 0, 0);
  grid->addWidget(horizontal, 0, 1);
  grid->addWidget(bind(horizontal, status, QStringLiteral("Horizontal")), 0, 2);
  grid->addWidget(label(QStringLiteral("&Vertical"), vertical), 1, 0);
  grid->addWidget(vertical, 1, 1, Qt::AlignHCenter);
  grid->addWidget(bind(vertical, status, QStringLiteral("Vertical")), 1, 2);
  grid->addWidget(label(QStringLiteral("&Angle"), angle), 2, 0);
  grid->addWidget(angle, 2, 1);
  auto* angleView = new QWidget;
  auto* angleRow = new QGridLayout(angleView);
  angleRow->setContentsMargins(0, 0, 0, 0);
  angleRow->addWidget(arrow, 0, 0);
  angleRow->addWidget(degrees, 0, 1);
  grid->addWidget(angleView, 2, 2);
  grid->addWidget(label(QStringLiteral("&Zoom"), zoom), 3, 0);
  grid->addWidget(zoom, 3, 1);
  grid->addWidget(zoomed, 3, 2);
  grid->setColumnStretch(1, 1);
  window.setCentralWidget(central);
  status->showMessage(QStringLiteral("Drag a wheel"));
  window.resize(380, 360);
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
