// SPDX-License-Identifier: MIT
#include "widgets/ThumbWheelAccessible.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "control/mirxRotationBtn.h"
#include "widgets/ThumbWheel.h"

namespace mirx {

namespace {

QAccessibleInterface* factory(const QString& key, QObject* object) {
  if (key == QLatin1String("mirx::ThumbWheel") && object && object->isWidgetType())
    return new ThumbWheelAccessible(static_cast<QWidget*>(object));
  return nullptr;
}

}  // namespace

ThumbWheelAccessible::ThumbWheelAccessible(QWidget* w)
    : QAccessibleWidget(w, QAccessible::Slider) {}

void ThumbWheelAccessible::installFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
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
