// SPDX-License-Identifier: MIT
// The input core: routing, capture, cancel mode, the enter/leave check, the focus, and what it
// hears of the controls' changes.
#include <mirx/platform/Input.h>

#include <algorithm>
#include <optional>

namespace mirx {

TInput& Input() {
  // Never destroyed: controls freed while static objects go still leave it.
  static TInput* input = new TInput;
  return *input;
}

TInput::TInput() {
  SetControlListener(lpInput, this);
  SetControlInput(this);
}

bool TInput::controlChanged(TControl& c, TControlChange change, const TWinControl* formerParent) {
  switch (change) {
    case ccFreed:
      ControlFreed(&c);
      return true;
    case ccHidden:
    case ccDisabled:
    case ccTabStop:
    case ccParentLeft: {
      if (!focused_) return true;
      // Moving the focus on runs focus handlers, which may free the control.
      TFreeWatch watch(c);
      CheckFocus(change == ccParentLeft ? formerParent : nullptr);
      return !watch.freed();
    }
    default:
      return true;
  }
}

void TInput::Reset() {
  capture_ = nullptr;
  mouse_ = nullptr;
  pointerWindow_ = nullptr;
  pointerPos_ = {};
  focused_ = nullptr;
  windowFocus_.clear();
  OnFocusChange = {};
  OnFocusRestore = {};
}

void TInput::ControlFreed(TControl* c) {
  if (capture_ == c) capture_ = nullptr;
  if (mouse_ == c) mouse_ = nullptr;
  if (pointerWindow_ == c) pointerWindow_ = nullptr;
  std::erase_if(windowFocus_,
                [c](const auto& entry) { return entry.first == c || entry.second == c; });
  if (focused_ == c) {
    focused_ = nullptr;
    if (OnFocusChange) OnFocusChange(nullptr);
  }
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
  if (button == mbLeft) {
    capture_ = target;
    // A left press on a windowless control that can take the focus gives it the focus. The
    // focus redraw runs handlers that may free the control; the press then goes no further.
    if (target != &window && !target->windowed() && target->CanFocus()) {
      TFreeWatch watch(*target);
      SetFocus(target, frMouse);
      if (watch.freed()) return;
    }
  }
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
    found = window->ChildAtPos(*p);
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

// ---- keyboard focus ----

std::vector<TControl*> TInput::TabList(const TWinControl& window) {
  std::vector<TControl*> list;
  for (int i = 0; i < window.ControlCount(); ++i) {
    TControl* c = window.Controls(i);
    if (c->inTabOrder()) list.push_back(c);
  }
  std::stable_sort(list.begin(), list.end(), [](const TControl* a, const TControl* b) {
    return a->TabOrder() < b->TabOrder();
  });
  return list;
}

TControl* TInput::nextFocusable(const TWinControl& window, const TControl* from, bool forward) {
  const std::vector<TControl*> list = TabList(window);
  const int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  const auto it = std::find(list.begin(), list.end(), from);
  // Without a starting point the walk begins at one end.
  int i = it == list.end() ? (forward ? -1 : n) : static_cast<int>(it - list.begin());
  for (int step = 0; step < n; ++step) {
    i = forward ? (i + 1) % n : (i - 1 + n) % n;
    if (list[static_cast<size_t>(i)] != from && list[static_cast<size_t>(i)]->CanFocus())
      return list[static_cast<size_t>(i)];
  }
  return nullptr;
}

void TInput::rememberFocus(const TWinControl& window, TControl* c) {
  const auto it = std::find_if(windowFocus_.begin(), windowFocus_.end(),
                               [&](const auto& entry) { return entry.first == &window; });
  if (it != windowFocus_.end()) {
    if (c) {
      it->second = c;
    } else {
      windowFocus_.erase(it);
    }
  } else if (c) {
    windowFocus_.emplace_back(&window, c);
  }
}

TControl* TInput::FocusedControlOf(const TWinControl& window) const {
  for (const auto& [w, c] : windowFocus_)
    if (w == &window) return c->topWindow() == &window ? c : nullptr;
  return nullptr;
}

void TInput::moveFocus(TControl* c, bool takeFromSystem, TFocusReason reason) {
  if (c == focused_) return;
  TControl* old = focused_;
  focused_ = c;
  // The window of the new control remembers it. A window whose control lets the focus go to
  // none forgets it; one whose control lost the focus to another window keeps it.
  if (const TWinControl* window = c ? c->topWindow() : nullptr) {
    rememberFocus(*window, c);
  } else if (const TWinControl* oldWindow = old ? old->topWindow() : nullptr) {
    rememberFocus(*oldWindow, nullptr);
  }
  if (old) {
    // Its redraw runs handlers that may free it.
    TFreeWatch watch(*old);
    old->focusChanged();
    if (!watch.freed()) NotifyAccessible(*old, acBlur);
  }
  // A handler may have moved the focus again; the later move stands.
  if (focused_ != c) return;
  if (c) {
    if (takeFromSystem) c->takeFocus(reason);
    if (focused_ != c) return;
    c->focusChanged();
    if (focused_ == c) NotifyAccessible(*c, acFocus);
  }
  if (focused_ == c && OnFocusChange) OnFocusChange(c);
}

void TInput::SetFocus(TControl* c, TFocusReason reason) {
  if (c && !c->CanFocus()) return;
  moveFocus(c, true, reason);
}

void TInput::FocusArrived(TControl* c) {
  moveFocus(c, false, frOther);
}

void TInput::CheckFocus(const TWinControl* formerParent) {
  TControl* c = focused_;
  if (!c || c->CanFocus()) return;
  TControl* next = nullptr;
  if (const TWinControl* window = c->Parent() ? c->Parent() : formerParent)
    next = nextFocusable(*window, c, true);
  SetFocus(next);
  // The control may not take the window system's focus back; the model lets it go anyway.
  if (focused_ == c) moveFocus(nullptr, false, frOther);
}

bool TInput::SelectNext(TWinControl& window, bool forward) {
  const TControl* from = focused_ && focused_->Parent() == &window ? focused_ : nullptr;
  TControl* next = nextFocusable(window, from, forward);
  if (!next) return false;
  SetFocus(next, forward ? frTab : frBacktab);
  return true;
}

void TInput::FocusFirst(TWinControl& window) {
  if (TControl* first = nextFocusable(window, nullptr, true)) SetFocus(first, frTab);
}

void TInput::WindowActivated(TWinControl& window) {
  TControl* c = FocusedControlOf(window);
  if (!c) return;
  if (!c->CanFocus()) c = nextFocusable(window, c, true);
  if (!c) return;
  // The focus handlers may free the control or the window.
  TFreeWatch watch(*c);
  TFreeWatch windowWatch(window);
  if (c != focused_) moveFocus(c, true, frOther);
  if (watch.freed() || windowWatch.freed() || focused_ != c) return;
  if (OnFocusRestore) OnFocusRestore(&window, c);
}

// ---- keys and the mouse wheel ----

TControl* TInput::FocusedWindowlessControl(const TWinControl& window) const {
  TControl* f = focused_;
  return f && !f->windowed() && f->topWindow() == &window ? f : nullptr;
}

// A control whose handler frees it, or its window, while it is offered a key or a wheel event
// has used the event: nothing is offered it after that.
bool TInput::KeyDown(TWinControl& window, TKey key, TShiftState shift, bool autoRepeat) {
  TControl* capture = capture_;
  if (capture && capture->topWindow() == &window) {
    TFreeWatch watch(*capture);
    TFreeWatch windowWatch(window);
    if (capture->KeyDown(key, shift, autoRepeat) || watch.freed() || windowWatch.freed())
      return true;
  }
  TControl* f = FocusedWindowlessControl(window);
  if (f && f != capture && f->KeyDown(key, shift, autoRepeat)) return true;
  // An accelerator: Alt and a key that no control used goes to the children that may own it.
  if ((shift & ssAlt) == 0 || autoRepeat) return false;
  for (int i = 0; i < window.ControlCount(); ++i) {
    TControl* c = window.Controls(i);
    if (c != capture && c->DialogChar(key, shift)) return true;
  }
  return false;
}

bool TInput::MouseWheel(TWinControl& window, TShiftState shift, const TWheelDelta& delta, int x,
                        int y) {
  TControl* under = window.ControlAtPos({x, y}, false);
  TFreeWatch windowWatch(window);
  std::optional<TFreeWatch> underWatch;
  // Offers the event to c; true when c used it, or went with its window meanwhile.
  const auto offer = [&](TControl* c) {
    TFreeWatch watch(*c);
    return c->MouseWheel(shift, delta, window.toControl(c, x, y)) || watch.freed() ||
           windowWatch.freed();
  };
  if (under) {
    underWatch.emplace(*under);
    if (offer(under)) return true;
  }
  TControl* f = FocusedWindowlessControl(window);
  if (f && f != under && offer(f)) return true;
  // The focused control's handler may have freed the one under the pointer.
  if (underWatch && underWatch->freed()) return true;
  for (TControl* c = under ? under->Parent() : &window; c; c = c->Parent()) {
    if (offer(c)) return true;
    if (c == &window) break;
  }
  return false;
}

}  // namespace mirx
