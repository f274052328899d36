// SPDX-License-Identifier: MIT
// The accessible value interface of a layer control, for any Qt host of one.
#pragma once

#include <QAccessible>
#include <QVariant>

#include <mirx/QtCommonExport.h>

namespace mirx {

class TControl;

namespace backend {

// The value interface of a control that holds a value: minimum, maximum, step and current
// from TControl::accessibleValue, and setting through TControl::setAccessibleValue. A value
// is rounded to the nearest whole number and limited to the int range; NaN is ignored. Errors
// raised while the control turns are reported through the backend's error guard, never
// passed into Qt. An interface that serves a control (a windowless one of a form, a QWidget
// host elsewhere) inherits it and names the control.
class MIRX_QTCOMMON_EXPORT ControlValueInterface : public QAccessibleValueInterface {
 public:
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

 protected:
  // The control served; none once it is gone.
  virtual TControl* valueControl() const = 0;
};

}  // namespace backend

}  // namespace mirx
