// SPDX-License-Identifier: MIT
// Conversions between the layer's values and Qt's.
#include <mirx/platform/qt/QtConvert.h>

#include <cmath>

namespace mirx {

namespace backend {

// Goes by width and height, not corners: a TRect's Right and Bottom lie one past its last pixel,
// while QRect's right() and bottom() are that last pixel.
QRect toQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRect toTRect(const QRect& r) {
  // Adds the width instead of using right(), which is one less: QRect(10, 20, 30, 40) gives {10,
  // 20, 40, 60}, where right() is 39.
  return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QColor toQColor(TColor c) {
  // Red is the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                static_cast<int>((c >> 16) & 0xFF));
}

TColor toTColor(const QColor& c) {
  // A colour held in another model, such as HSV, is converted once here rather than in each
  // component call.
  const QColor rgb = c.toRgb();
  return static_cast<TColor>(rgb.red()) | static_cast<TColor>(rgb.green()) << 8 |
         static_cast<TColor>(rgb.blue()) << 16;
}

Qt::CursorShape cursorShape(TCursor c) {
  switch (c) {
    case crNone:
      return Qt::BlankCursor;
    case crCross:
      return Qt::CrossCursor;
    case crIBeam:
      return Qt::IBeamCursor;
    case crHourGlass:
      return Qt::WaitCursor;
    case crSizeAll:
      return Qt::SizeAllCursor;
    case crHandPoint:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

std::optional<TMouseButton> mouseButton(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return mbLeft;
    case Qt::RightButton:
      return mbRight;
    case Qt::MiddleButton:
      return mbMiddle;
    default:
      return std::nullopt;
  }
}

// The Meta modifier has no flag here and is dropped.
TShiftState shiftState(Qt::KeyboardModifiers m) {
  TShiftState s = 0;
  if (m & Qt::ShiftModifier) s |= ssShift;
  if (m & Qt::ControlModifier) s |= ssCtrl;
  if (m & Qt::AltModifier) s |= ssAlt;
  return s;
}

TShiftState shiftState(const QMouseEvent& e) {
  TShiftState s = shiftState(e.modifiers());
  // The buttons down after the event: a release no longer includes the button let go, which only
  // the event's button() still names.
  const Qt::MouseButtons b = e.buttons();
  if (b & Qt::LeftButton) s |= ssLeft;
  if (b & Qt::RightButton) s |= ssRight;
  if (b & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

namespace {
// Floors because a cast rounds toward zero: -0.5 must become -1, outside the widget, not 0, its
// first pixel.
QPoint floored(const QPointF& p) {
  return QPoint(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}
}  // namespace

QPoint pointOf(const QMouseEvent& e) {
  return floored(e.position());
}

QPoint pointOf(const QWheelEvent& e) {
  return floored(e.position());
}

TKey keyCode(int qtKey) {
  // Letters and digits have the same codes in both.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
    return static_cast<TKey>(qtKey);
  switch (qtKey) {
    case Qt::Key_Tab:
    // Qt turns Shift+Tab into a key of its own; both give VK_TAB, so the direction has to come
    // from ssShift.
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Return:
    // Key_Enter is the keypad's key.
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Down:
      return VK_DOWN;
    default:
      // Letters and digits share their codes with Qt's.
      if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<TKey>(qtKey);
      // Function keys, Insert and Delete also end here.
      return 0;
  }
}

TWheelDelta wheelDelta(const QWheelEvent& e) {
  TWheelDelta d;
  d.angle = {e.angleDelta().x(), e.angleDelta().y()};
  d.pixels = {e.pixelDelta().x(), e.pixelDelta().y()};
  // Passed along only: the deltas above keep Qt's signs whether or not this is set.
  d.inverted = e.inverted();
  return d;
}

Qt::FocusReason focusReason(TFocusReason r) {
  switch (r) {
    case frTab:
      return Qt::TabFocusReason;
    case frBacktab:
      return Qt::BacktabFocusReason;
    case frMouse:
      return Qt::MouseFocusReason;
    default:
      return Qt::OtherFocusReason;
  }
}

}  // namespace backend

}  // namespace mirx
