// SPDX-License-Identifier: MIT
// Screen readers through Qt's accessibility bridge: the form window's interface lists the
// windowless controls beside the push buttons, windowless controls get interfaces of their
// own, and range controls (the wheel) carry a value interface that any host can reuse.
#pragma once

#include <QAccessible>
#include <QAccessibleInterface>
#include <QString>
#include <QVariant>

#include <mirx/QtExport.h>
#include <mirx/platform/Accessibility.h>
#include <mirx/platform/qt/QtAccessibleEvents.h>  // where the bridge's events go
#include <mirx/platform/qt/QtValueInterface.h>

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

// The interface of a control: the form's own for a form, the native button's for a button,
// the windowless control's for others (made on first use and kept until the control leaves
// its parent). None for a control that has no window to live in.
MIRX_QT_EXPORT QAccessibleInterface* accessibleInterfaceOf(TControl& c);

}  // namespace backend

}  // namespace mirx
