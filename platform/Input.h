// SPDX-License-Identifier: MIT
// The input core: pointer routing, capture, cancel mode and the enter/leave check, over the
// one process-wide input state they share.
#pragma once

#include <optional>

#include "platform/Controls.h"
#include "platform/Types.h"

namespace mirx {

// The process's input state and the rules that route input by it. There is exactly one,
// Input(), created on first use and kept for the whole process (controls may be freed during
// static destruction and still leave it). It holds:
//   - the capture control, which receives every pointer event of its window while set;
//   - the control the pointer was last found over by CheckMouseEnterLeave;
//   - the last pointer place: the window of the last pointer event and the point in it.
// A control leaves every part of it when freed. Tests start clean with Input().Reset().
//
// The backend calls in with raw events in a window's client coordinates and mirrors what
// comes out (the cursor); the decisions are all made here.
class TInput {
 public:
  TControl* CaptureControl() const { return capture_; }
  void setCaptureControl(TControl* c) { capture_ = c; }
  TControl* MouseControl() const { return mouse_; }
  TWinControl* PointerWindow() const { return pointerWindow_; }
  TPoint PointerPos() const { return pointerPos_; }

  // Pointer input in the window's client coordinates, routed to the capture control, else to
  // the topmost visible and enabled windowless child under the pointer, else the window. A
  // left press gives the capture to the control pressed; the left release takes it back.
  void MouseDown(TWinControl& window, TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TWinControl& window, TShiftState shift, int x, int y);
  void MouseUp(TWinControl& window, TMouseButton button, TShiftState shift, int x, int y);

  // The window's cancel mode: when a control of this window holds the capture, releases it
  // and sends that control a left release at the last pointer place (at the window's origin
  // when the last pointer event was in another window).
  void CancelMode(TWinControl& window);
  // Cancels the capture wherever it is held; an error raised by the release is dropped.
  void CancelCapture();

  // Decides which control the pointer is over (nullopt: outside every window) and sends
  // CM_MOUSELEAVE and CM_MOUSEENTER when that changed since the last call. While a control
  // holds the capture, only that control hears either message.
  void CheckMouseEnterLeave(TWinControl* window, std::optional<TPoint> p);

  // The control whose cursor the window shows at p (client coordinates): the capture
  // control, else the topmost visible windowless child there (disabled ones too), else the
  // window; none when p is outside.
  TControl* CursorControlAt(TWinControl& window, std::optional<TPoint> p) const;

  // Forgets every part of the state without sending anything.
  void Reset();
  // A control is being freed: it leaves the state.
  void ControlFreed(TControl* c);

 private:
  // Where pointer input at (x, y) goes.
  TControl* pointerTarget(TWinControl& window, int x, int y) const;
  void notePointer(TWinControl& window, int x, int y);

  TControl* capture_ = nullptr;
  TControl* mouse_ = nullptr;
  TWinControl* pointerWindow_ = nullptr;
  TPoint pointerPos_;
};

// The process's input state.
TInput& Input();

}  // namespace mirx
