// SPDX-License-Identifier: MIT
// Conversions between the layer's values and Qt's: rectangles, colours, cursors, mouse
// buttons and modifier states, keys, pointer positions and wheel deltas. Shared by the Qt
// backend and the Qt widgets (mirx_qt_common).
#pragma once

#include <QColor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QWheelEvent>
#include <optional>

#include <mirx/QtCommonExport.h>
#include <mirx/platform/InputTypes.h>
#include <mirx/platform/Types.h>

namespace mirx {

namespace backend {

MIRX_QTCOMMON_EXPORT QRect toQRect(const TRect& r);
MIRX_QTCOMMON_EXPORT TRect toTRect(const QRect& r);
// The low 24 bits of a colour value (0x00BBGGRR), opaque; and back, without the alpha.
MIRX_QTCOMMON_EXPORT QColor toQColor(TColor c);
MIRX_QTCOMMON_EXPORT TColor toTColor(const QColor& c);
MIRX_QTCOMMON_EXPORT Qt::CursorShape cursorShape(TCursor c);
// The layer's button, or none for buttons it does not know.
MIRX_QTCOMMON_EXPORT std::optional<TMouseButton> mouseButton(Qt::MouseButton b);
// The modifiers and the buttons held during the event.
MIRX_QTCOMMON_EXPORT TShiftState shiftState(const QMouseEvent& e);
// The event's position, rounded down to whole pixels.
MIRX_QTCOMMON_EXPORT QPoint pointOf(const QMouseEvent& e);
MIRX_QTCOMMON_EXPORT QPoint pointOf(const QWheelEvent& e);
// The modifier keys alone.
MIRX_QTCOMMON_EXPORT TShiftState shiftState(Qt::KeyboardModifiers m);
// The layer's virtual key code of a Qt key, or 0 for keys it has no code for.
MIRX_QTCOMMON_EXPORT TKey keyCode(int qtKey);
// A wheel event's deltas, as Qt gives them.
MIRX_QTCOMMON_EXPORT TWheelDelta wheelDelta(const QWheelEvent& e);
MIRX_QTCOMMON_EXPORT Qt::FocusReason focusReason(TFocusReason r);

}  // namespace backend

}  // namespace mirx
