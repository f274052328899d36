// SPDX-License-Identifier: MIT
// Screen readers through Qt's accessibility bridge: the form window's interface lists the
// windowless controls beside the push buttons, windowless controls get interfaces of their
// own, and range controls (the wheel) carry a value interface that any host can reuse.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
#include <QVariant>

#include "mirx/QtExport.h"
#include "platform/Accessibility.h"

class QWidget;

namespace mirx {

class TControl;
class TForm;

namespace backend {

// Installs the interface factory for form windows and listens to the layer's accessibility
// changes. Calling it again does nothing.
MIRX_QT_EXPORT void installAccessibility();

// Qt's role, state and texts for a control, from its accessibility queries.
MIRX_QT_EXPORT QAccessible::Role qtRole(const TControl& c);
MIRX_QT_EXPORT QAccessible::State qtState(const TControl& c);
// Name, Value (the value's text), Description (the hint, when it is not the name already).
MIRX_QT_EXPORT QString qtText(const TControl& c, QAccessible::Text t);

// The value interface of a control that holds a value: minimum, maximum, step and current
// from TControl::accessibleValue, and setting through TControl::setAccessibleValue. A value
// is rounded to the nearest whole number and limited to the int range; NaN is ignored. Errors
// raised while the control turns are reported through the backend's error guard, never
// passed into Qt. An interface that serves a control (a windowless one here, a QWidget host
// elsewhere) inherits it and names the control.
class MIRX_QT_EXPORT ControlValueInterface : public QAccessibleValueInterface {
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

// The interface of a control: the form's own for a form, the native button's for a button,
// the windowless control's for others (made on first use and kept until the control leaves
// its parent). None for a control that has no window to live in.
MIRX_QT_EXPORT QAccessibleInterface* accessibleInterfaceOf(TControl& c);

// Where the bridge's events go. By default they go to Qt, which passes them to a screen reader
// while one listens; a sink receives every event instead, listening or not. For tests on
// platforms without an accessibility bridge. Returns the sink it replaces.
using AccessibleEventSink = void (*)(QAccessibleEvent* event);
MIRX_QT_EXPORT AccessibleEventSink setAccessibleEventSink(AccessibleEventSink sink);

}  // namespace backend

}  // namespace mirx
