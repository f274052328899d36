// SPDX-License-Identifier: MIT
// Conversions between the layer's values and Qt's: rectangles, cursors, mouse buttons and
// modifier states, pointer positions.
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QWheelEvent>
#include <optional>

#include "platform/Controls.h"
#include "platform/Types.h"

namespace mirx {

namespace backend {

QRect toQRect(const TRect& r);
TRect toTRect(const QRect& r);
Qt::CursorShape cursorShape(TCursor c);
// The layer's button, or none for buttons it does not know.
std::optional<TMouseButton> mouseButton(Qt::MouseButton b);
// The modifiers and the buttons held during the event.
TShiftState shiftState(const QMouseEvent& e);
// The event's position, rounded down to whole pixels.
QPoint pointOf(const QMouseEvent& e);
QPoint pointOf(const QWheelEvent& e);
// The modifier keys alone.
TShiftState shiftState(Qt::KeyboardModifiers m);
// The layer's virtual key code of a Qt key, or 0 for keys it has no code for.
TKey keyCode(int qtKey);
// A wheel event's deltas, as Qt gives them.
TWheelDelta wheelDelta(const QWheelEvent& e);
Qt::FocusReason focusReason(TFocusReason r);

}  // namespace backend

}  // namespace mirx
