// SPDX-License-Identifier: MIT
// The input core: pointer routing, capture, cancel mode, the enter/leave check, the keyboard
// focus with its tab order, and key and mouse-wheel routing, over the one process-wide input
// state they share. It hears the controls' changes first on the stream of control changes,
// and takes what a window's input entries and a control's focus members hand on.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include <mirx/PlatformExport.h>
#include <mirx/platform/ControlChanges.h>
#include <mirx/platform/Controls.h>
#include <mirx/platform/Types.h>

namespace mirx {

// The process's input state and the rules that route input by it. There is exactly one,
// Input(), created on first use and kept for the whole process (controls may be freed during
// static destruction and still leave it). It holds:
//   - the capture control, which receives every pointer event of its window while set;
//   - the control the pointer was last found over by CheckMouseEnterLeave;
//   - the last pointer place: the window of the last pointer event and the point in it;
//   - the control with the keyboard focus, and the focused control of each window.
// It is the first listener of the stream of control changes from the start of the program (the
// start object of Mirx::platform makes it): a control leaves every part of it when freed, and a
// focused control that is hidden, disabled, unparented or no longer a tab stop passes the focus
// on. Tests start clean with Input().Reset().
//
// The backend calls in with raw events in a window's client coordinates and mirrors what
// comes out (the cursor); the decisions are all made here.
class MIRX_PLATFORM_EXPORT TInput final : private TControlListener, private TControlInput {
 public:
  TControl* CaptureControl() const { return capture_; }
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

  // ---- keyboard focus ----
  // The control with the keyboard focus, or none. For a push button it follows the window
  // system (FocusArrived); a windowless control holds it while its window has the window
  // system's focus on its surface.
  TControl* FocusedControl() const { return focused_; }
  // Called with the newly focused control (or none) after every change of the focus.
  TEvent<TControl*> OnFocusChange;
  // Gives c the focus when c->CanFocus() (none clears it); the window system follows.
  void SetFocus(TControl* c, TFocusReason reason = frOther);
  // The window system put its focus on c (a push button): the focus model follows it.
  void FocusArrived(TControl* c);
  // Moves the focus off a focused control that can no longer take it, to the next control
  // of its window's tab order (or of formerParent's, for a control just unparented) that
  // can, else to none.
  void CheckFocus(const TWinControl* formerParent = nullptr);
  // The children of window that are in its tab order (windowed ones and tab stops), sorted
  // by TabOrder, ties in their order among the children.
  static std::vector<TControl*> TabList(const TWinControl& window);
  // Tab and Shift+Tab: moves the focus to the next (or previous) control of the window's
  // tab order that can take it, wrapping round; false when there is none.
  bool SelectNext(TWinControl& window, bool forward);
  // The first control of the window's tab order that can take the focus gets it.
  void FocusFirst(TWinControl& window);
  // The control that holds the focus for window when it is a windowless one of it, else
  // none: the control a screen reader is told of when the window takes the focus.
  TControl* FocusedWindowlessControl(const TWinControl& window) const;

  // ---- the focus of each window ----
  // Every window keeps its own focused control: the control of the window that has the focus,
  // or had it last while another window had it since. None when no control of the window has
  // had the focus, when the focus was cleared or moved to none within the window, or when the
  // control has left the window since.
  TControl* FocusedControlOf(const TWinControl& window) const;
  // The window system made window the active one: its focused control takes the focus again,
  // with the focus events and the accessible focus event, or, when it can no longer take it,
  // the next control of the window's tab order that can. Then OnFocusRestore(window, control)
  // runs, also when the control had kept the focus meanwhile (the user went to another
  // program and came back); nothing runs when the window has no control to focus.
  void WindowActivated(TWinControl& window);
  TEvent<TWinControl*, TControl*> OnFocusRestore;

  // ---- keys and the mouse wheel ----
  // A key press in the window: the capture control of this window hears it first (a drag
  // may end on Escape), then the focused windowless control of this window; a key with Alt
  // that neither used is then offered to the window's children as an accelerator
  // (DialogChar). False when none used it; the window system then handles it as usual.
  bool KeyDown(TWinControl& window, TKey key, TShiftState shift, bool autoRepeat);
  // A wheel event at (x, y) in the window: offered to the enabled windowless control under
  // the pointer, then to the focused windowless control of this window, then to the parents
  // of the first up to the window, until one takes it. False when none did.
  bool MouseWheel(TWinControl& window, TShiftState shift, const TWheelDelta& delta, int x, int y);

  // Forgets every part of the state without sending anything.
  void Reset();
  // A control is being freed: it leaves the state.
  void ControlFreed(TControl* c);

 private:
  friend TInput& Input();
  // Takes its place on the stream of control changes and behind the controls' entries.
  TInput();
  TInput(const TInput&) = delete;
  TInput& operator=(const TInput&) = delete;

  // The stream of control changes.
  bool controlChanged(TControl& c, TControlChange change, const TWinControl* formerParent) override;
  // What the controls hand on.
  TControl* focusedControl() const override { return focused_; }
  void setFocus(TControl& c) override { SetFocus(&c); }
  void mouseDown(TWinControl& window, TMouseButton button, TShiftState shift, int x,
                 int y) override {
    MouseDown(window, button, shift, x, y);
  }
  void mouseMove(TWinControl& window, TShiftState shift, int x, int y) override {
    MouseMove(window, shift, x, y);
  }
  void mouseUp(TWinControl& window, TMouseButton button, TShiftState shift, int x, int y) override {
    MouseUp(window, button, shift, x, y);
  }
  void cancelMode(TWinControl& window) override { CancelMode(window); }
  bool keyDown(TWinControl& window, TKey key, TShiftState shift, bool autoRepeat) override {
    return KeyDown(window, key, shift, autoRepeat);
  }
  bool mouseWheel(TWinControl& window, TShiftState shift, const TWheelDelta& delta, int x,
                  int y) override {
    return MouseWheel(window, shift, delta, x, y);
  }
  bool selectNext(TWinControl& window, bool forward) override {
    return SelectNext(window, forward);
  }

  // Where pointer input at (x, y) goes.
  TControl* pointerTarget(TWinControl& window, int x, int y) const;
  void notePointer(TWinControl& window, int x, int y);
  void moveFocus(TControl* c, bool takeFromSystem, TFocusReason reason);
  // The next control after `from` in the window's tab order that can take the focus.
  static TControl* nextFocusable(const TWinControl& window, const TControl* from, bool forward);

  TControl* capture_ = nullptr;
  TControl* mouse_ = nullptr;
  TWinControl* pointerWindow_ = nullptr;
  TPoint pointerPos_;
  TControl* focused_ = nullptr;
  // Each window's focused control, by window; a window or control leaves it when freed.
  std::vector<std::pair<const TWinControl*, TControl*>> windowFocus_;
  void rememberFocus(const TWinControl& window, TControl* c);
};

// The process's input state.
MIRX_PLATFORM_EXPORT TInput& Input();

}  // namespace mirx
