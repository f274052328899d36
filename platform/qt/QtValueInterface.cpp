// SPDX-License-Identifier: MIT
// The accessible value interface of a layer control.
#include <mirx/platform/qt/QtValueInterface.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include <mirx/platform/Controls.h>
#include <mirx/platform/backend/Guard.h>

namespace mirx {

namespace backend {

namespace {
QVariant valueField(const TControl* c, int TAccessibleValue::*field) {
  const std::optional<TAccessibleValue> v = c ? c->accessibleValue() : std::nullopt;
  return v ? QVariant((*v).*field) : QVariant();
}
}  // namespace

QVariant ControlValueInterface::currentValue() const {
  return valueField(valueControl(), &TAccessibleValue::current);
}

QVariant ControlValueInterface::maximumValue() const {
  return valueField(valueControl(), &TAccessibleValue::maximum);
}

QVariant ControlValueInterface::minimumValue() const {
  return valueField(valueControl(), &TAccessibleValue::minimum);
}

QVariant ControlValueInterface::minimumStepSize() const {
  return valueField(valueControl(), &TAccessibleValue::step);
}

void ControlValueInterface::setCurrentValue(const QVariant& value) {
  TControl* c = valueControl();
  if (!c) return;
  bool ok = false;
  const double d = value.toDouble(&ok);
  if (!ok || std::isnan(d)) return;
  // Limited first, so that the conversion to int is defined for any double.
  const double whole = std::nearbyint(std::clamp(d, double{INT_MIN}, double{INT_MAX}));
  guarded([&] { c->setAccessibleValue(static_cast<int>(whole)); });
}

}  // namespace backend

}  // namespace mirx
