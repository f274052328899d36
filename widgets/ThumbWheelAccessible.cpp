// SPDX-License-Identifier: MIT
// What screen readers get of a ThumbWheel and its readout, and the factory that makes it.
#include <mirx/widgets/ThumbWheelAccessible.h>

#include <QLabel>
#include <algorithm>
#include <climits>
#include <cmath>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/widgets/AccessibleFactory.h>
#include <mirx/widgets/ThumbWheel.h>

namespace mirx {

namespace {

// The readout shows sighted users the position the slider itself tells: decoration, with no
// name, no role and never shown to a screen reader.
class ReadoutAccessible final : public QAccessibleWidget {
 public:
  explicit ReadoutAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::NoRole) {}
  QString text(QAccessible::Text) const override { return {}; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.invisible = true;
    return s;
  }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  void* interface_cast(QAccessible::InterfaceType) override { return nullptr; }
};

QAccessibleInterface* factory(const QString& key, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(object);
  if (key == QLatin1String("mirx::ThumbWheel")) return new ThumbWheelAccessible(w);
  if (key == QLatin1String("QLabel")) {
    const auto* wheel = qobject_cast<const ThumbWheel*>(w->parentWidget());
    if (wheel && static_cast<QWidget*>(wheel->readout()) == w) return new ReadoutAccessible(w);
  }
  return nullptr;
}

}  // namespace

ThumbWheelAccessible::ThumbWheelAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Slider) {
  // The widgets its value goes to are the ones it controls (a spin box bound to it), as
  // for a QSlider.
  addControllingSignal(QStringLiteral("valueChanged(int)"));
  addControllingSignal(QStringLiteral("positionChanged(int)"));
}

void installThumbWheelAccessibleFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

void ThumbWheelAccessible::installFactory() {
  installThumbWheelAccessibleFactory();
}

ThumbWheel* ThumbWheelAccessible::wheel() const {
  return static_cast<ThumbWheel*>(widget());
}

void* ThumbWheelAccessible::interface_cast(QAccessible::InterfaceType t) {
  if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(t);
}

QString ThumbWheelAccessible::text(QAccessible::Text t) const {
  switch (t) {
    case QAccessible::Name: {
      QString name = QAccessibleWidget::text(t);
      if (name.isEmpty()) name = QString::fromStdString(wheel()->wheel()->accessibleName());
      if (name.isEmpty()) name = widget()->objectName();
      return name;
    }
    case QAccessible::Value:
      return QString::number(wheel()->sliderPosition());
    case QAccessible::Description: {
      // The tool tip describes the wheel once a label or accessibleName names it; while it
      // is the name it is not said twice.
      const QString description = QAccessibleWidget::text(t);
      return description == text(QAccessible::Name) ? QString() : description;
    }
    default:
      return QAccessibleWidget::text(t);
  }
}

QAccessible::State ThumbWheelAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.focusable = widget()->focusPolicy() != Qt::NoFocus;
  return s;
}

QVariant ThumbWheelAccessible::currentValue() const {
  return wheel()->sliderPosition();
}

QVariant ThumbWheelAccessible::maximumValue() const {
  return wheel()->maximum();
}

QVariant ThumbWheelAccessible::minimumValue() const {
  return wheel()->minimum();
}

QVariant ThumbWheelAccessible::minimumStepSize() const {
  return wheel()->singleStep();
}

void ThumbWheelAccessible::setCurrentValue(const QVariant& value) {
  bool ok = false;
  const double wanted = value.toDouble(&ok);
  if (!ok || std::isnan(wanted)) return;
  // Limited first, so that the conversion to int is defined for any double.
  const double whole = std::nearbyint(std::clamp(wanted, double{INT_MIN}, double{INT_MAX}));
  wheel()->turnTo(static_cast<int>(whole));
}

TControl* ThumbWheelAccessible::valueControl() const {
  const ThumbWheel* w = wheel();
  return w ? w->wheel() : nullptr;
}

}  // namespace mirx
