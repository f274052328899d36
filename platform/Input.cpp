// SPDX-License-Identifier: MIT
// The input core: routing, capture, cancel mode and the enter/leave check.
#include "platform/Input.h"

namespace mirx {

TInput& Input() {
  // Never destroyed: controls freed while static objects go still leave it.
  static TInput* input = new TInput;
  return *input;
}

void TInput::Reset() {
  capture_ = nullptr;
  mouse_ = nullptr;
  pointerWindow_ = nullptr;
  pointerPos_ = {};
}

void TInput::ControlFreed(TControl* c) {
  if (capture_ == c) capture_ = nullptr;
  if (mouse_ == c) mouse_ = nullptr;
  if (pointerWindow_ == c) pointerWindow_ = nullptr;
}

void TInput::notePointer(TWinControl& window, int x, int y) {
  pointerWindow_ = &window;
  pointerPos_ = {x, y};
}

TControl* TInput::pointerTarget(TWinControl& window, int x, int y) const {
  if (capture_) return capture_;
  if (TControl* c = window.ControlAtPos({x, y}, false)) return c;
  return &window;
}

void TInput::MouseDown(TWinControl& window, TMouseButton button, TShiftState shift, int x, int y) {
  notePointer(window, x, y);
  TControl* target = pointerTarget(window, x, y);
  if (button == mbLeft) capture_ = target;
  const TPoint p = window.toControl(target, x, y);
  target->MouseDown(button, shift, p.X, p.Y);
}

void TInput::MouseMove(TWinControl& window, TShiftState shift, int x, int y) {
  notePointer(window, x, y);
  TControl* target = pointerTarget(window, x, y);
  const TPoint p = window.toControl(target, x, y);
  target->MouseMove(shift, p.X, p.Y);
}

void TInput::MouseUp(TWinControl& window, TMouseButton button, TShiftState shift, int x, int y) {
  notePointer(window, x, y);
  TControl* target = pointerTarget(window, x, y);
  if (button == mbLeft) capture_ = nullptr;
  const TPoint p = window.toControl(target, x, y);
  target->MouseUp(button, shift, p.X, p.Y);
}

void TInput::CancelMode(TWinControl& window) {
  TControl* c = capture_;
  if (!c || c->topWindow() != &window) return;
  capture_ = nullptr;
  const TPoint at = pointerWindow_ == &window ? pointerPos_ : TPoint{};
  const TPoint p = window.toControl(c, at.X, at.Y);
  c->MouseUp(mbLeft, 0, p.X, p.Y);
}

void TInput::CancelCapture() {
  TControl* c = capture_;
  if (!c) return;
  if (TWinControl* window = c->topWindow()) {
    // The release that ends the capture is itself an entry into control code; an error it
    // raises adds nothing to the one being cancelled for, so it is dropped.
    try {
      CancelMode(*window);
    } catch (...) {
    }
  }
  capture_ = nullptr;
}

TControl* TInput::CursorControlAt(TWinControl& window, std::optional<TPoint> p) const {
  if (capture_) return capture_;
  if (!p || !window.ClientRect().Contains(*p)) return nullptr;
  if (TControl* c = window.ControlAtPos(*p, true)) return c;
  return &window;
}

void TInput::CheckMouseEnterLeave(TWinControl* window, std::optional<TPoint> p) {
  TControl* found = nullptr;
  if (window && p && window->ClientRect().Contains(*p)) {
    // Windowed children lie above the windowless ones.
    for (int i = window->ControlCount() - 1; i >= 0 && !found; --i) {
      TControl* c = window->Controls(i);
      if (c->windowed() && c->visible() && c->BoundsRect().Contains(*p)) found = c;
    }
    if (!found) found = window->ControlAtPos(*p, true);
    if (!found) found = window;
  }
  if (found == mouse_) return;
  TControl* capture = capture_;
  TControl* previous = mouse_;
  mouse_ = found;
  if (previous && (!capture || previous == capture)) previous->Perform(CM_MOUSELEAVE);
  // The leave handler may have freed the new control; freeing it cleared mouse_.
  if (mouse_ == found && found && (!capture || found == capture)) found->Perform(CM_MOUSEENTER);
}

}  // namespace mirx
