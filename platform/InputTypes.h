// SPDX-License-Identifier: MIT
// The input vocabulary: mouse buttons, shift states, key codes, wheel deltas, focus reasons and
// cursors, as the controls, the input core and the window system's backend all name them.
#pragma once

#include <cstdint>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Types.h>

namespace mirx {

enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : uint16_t {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
  ssDouble = 64,
};
using TShiftState = uint16_t;

// Virtual key codes of the keys the layer knows by name.
using TKey = uint16_t;
inline constexpr TKey VK_TAB = 0x09;
inline constexpr TKey VK_RETURN = 0x0D;
inline constexpr TKey VK_SHIFT = 0x10;
inline constexpr TKey VK_CONTROL = 0x11;
inline constexpr TKey VK_MENU = 0x12;
inline constexpr TKey VK_ESCAPE = 0x1B;
inline constexpr TKey VK_SPACE = 0x20;
inline constexpr TKey VK_PRIOR = 0x21;  // Page Up
inline constexpr TKey VK_NEXT = 0x22;   // Page Down
inline constexpr TKey VK_END = 0x23;
inline constexpr TKey VK_HOME = 0x24;
inline constexpr TKey VK_LEFT = 0x25;
inline constexpr TKey VK_UP = 0x26;
inline constexpr TKey VK_RIGHT = 0x27;
inline constexpr TKey VK_DOWN = 0x28;

// One event of a mouse wheel or of two-finger scrolling on a touchpad.
struct MIRX_PLATFORM_EXPORT TWheelDelta {
  // Eighths of a degree, 120 to a notch of a common mouse wheel. y > 0: the wheel turned
  // away from the user; x > 0: a horizontal wheel turned to the left.
  TPoint angle;
  // Pixels of scrolling from a high-resolution device, signed as angle; (0, 0) when the
  // device gives none.
  TPoint pixels;
  // The system reversed the signs (natural scrolling).
  bool inverted = false;
};

// Why the keyboard focus moved: the window system shows a focus frame for keyboard moves.
enum TFocusReason : uint8_t { frOther, frTab, frBacktab, frMouse };

using TCursor = int16_t;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeAll = -22;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crHourGlass = -11;

}  // namespace mirx
