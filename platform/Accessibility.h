// SPDX-License-Identifier: MIT
// What screen readers learn of controls: roles, values and states, the observer that hears
// their changes (the backend's bridge), the clock, and the announcer that spaces a drag's value
// changes. The controls answer the queries (Controls.h); their changes reach the observer
// through the stream of control changes (ControlChanges.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <mirx/PlatformExport.h>

namespace mirx {

class TControl;

enum TAccessibleRole : uint8_t { arNone, arWindow, arLabel, arButton, arSlider };

// A range control's value. Setting goes through TControl::setAccessibleValue.
struct MIRX_PLATFORM_EXPORT TAccessibleValue {
  int minimum = 0;
  int maximum = 0;
  int step = 1;
  int current = 0;
  friend bool operator==(const TAccessibleValue&, const TAccessibleValue&) = default;
};

enum TAccessibleStateFlag : uint16_t {
  asVisible = 1,      // shown, with every parent up to the window
  asEnabled = 2,      // takes input
  asFocusable = 4,    // may take the keyboard focus now
  asFocused = 8,      // has the keyboard focus
  asHorizontal = 16,  // a range control turned along x
  asVertical = 32,    // a range control turned along y
};
using TAccessibleStates = uint16_t;

enum TAccessibleChange : uint8_t {
  acValue,      // the current value (or its range) changed
  acName,       // the name or the text changed
  acShown,      // the control was shown
  acHidden,     // the control was hidden: it leaves the tree
  acEnabled,    // the control was enabled
  acDisabled,   // the control was disabled
  acBounds,     // the control moved or changed size
  acState,      // another state changed (a range control's orientation)
  acFocus,      // the control took the keyboard focus
  acBlur,       // the control lost the keyboard focus
  acAdded,      // the control joined a parent's list
  acRemoved,    // the control is leaving its parent's list
  acDestroyed,  // the control is being freed: only its address may be used
};

// The listener of accessibility changes, normally the backend's bridge. One at a time. It
// hears the controls' changes second, after the input core has heard them, and the focus
// changes from the input core (acFocus, acBlur).
class MIRX_PLATFORM_EXPORT TAccessibilityObserver {
 public:
  virtual ~TAccessibilityObserver() = default;
  virtual void accessibleChanged(TControl& control, TAccessibleChange change) = 0;
};

// Installs o (none: nobody listens) and returns the one it replaces. While an observer listens
// the accessibility layer has its place on the stream of control changes; with none it has
// none, and the stream costs one test for it.
MIRX_PLATFORM_EXPORT TAccessibilityObserver* SetAccessibilityObserver(TAccessibilityObserver* o);
MIRX_PLATFORM_EXPORT TAccessibilityObserver* AccessibilityObserver();
// Passes the change on to the observer, if there is one.
MIRX_PLATFORM_EXPORT void NotifyAccessible(TControl& control, TAccessibleChange change);

// Milliseconds of a steady clock, for spacing value notifications. Tests may replace the
// clock (none restores the steady clock); ResetAccessibility restores it and drops the
// observer.
using TAccessibleClock = int64_t (*)();
MIRX_PLATFORM_EXPORT void SetAccessibleClock(TAccessibleClock clock);
MIRX_PLATFORM_EXPORT int64_t AccessibleNow();
MIRX_PLATFORM_EXPORT void ResetAccessibility();

// How far apart value notifications are held while a gesture (a drag) runs.
inline constexpr int64_t AccessibleValueInterval = 100;

class TValueAnnouncer;

// Sends the changes that a gesture held back once their spacing has passed, so that a drag
// that pauses is heard before its release. The backend installs one that runs on its event
// loop; without one a held change waits for the next change or the end of the gesture.
class MIRX_PLATFORM_EXPORT TAccessibleScheduler {
 public:
  virtual ~TAccessibleScheduler() = default;
  // Calls announcer.due() once, delay milliseconds from now (0: at the next chance).
  virtual void schedule(TValueAnnouncer& announcer, int64_t delay) = 0;
  // Drops the call scheduled for announcer, if there is one.
  virtual void cancel(TValueAnnouncer& announcer) = 0;
};

// Installs s (none: held changes wait) and returns the one it replaces. Announcers keep the
// scheduler of their pending call, which must stay until the call is made or cancelled.
MIRX_PLATFORM_EXPORT TAccessibleScheduler* SetAccessibleScheduler(TAccessibleScheduler* s);
MIRX_PLATFORM_EXPORT TAccessibleScheduler* AccessibleScheduler();

// Announces a control's value changes. Outside a gesture every change goes out at once.
// During a gesture a change goes out only when the last one sent is at least
// AccessibleValueInterval old; a held change goes out with the next one that may, when its
// spacing has passed (through the scheduler, while the gesture pauses), or when the gesture
// ends, whichever comes first. A gesture's last value is therefore always announced, and no
// value is announced twice. An announcement goes out on the stream of control changes
// (ccValue, which the observer hears as acValue) and then to the sink. A call is scheduled only
// while a change is held.
class MIRX_PLATFORM_EXPORT TValueAnnouncer {
 public:
  explicit TValueAnnouncer(TControl& control) : control_(control) {}
  ~TValueAnnouncer();
  TValueAnnouncer(const TValueAnnouncer&) = delete;
  TValueAnnouncer& operator=(const TValueAnnouncer&) = delete;
  void changed(bool inGesture);
  void gestureEnded();
  bool pending() const { return pending_; }
  // The scheduler's call: sends the held change when its spacing has passed, else asks for
  // another call when it will have.
  void due();
  // Whether a scheduler holds a call for this announcer.
  bool scheduled() const { return scheduler_ != nullptr; }

  // A host that tells screen readers of the control itself (a widget that hosts it) hears
  // each announcement as sink(context). With neither an observer nor a sink nothing is held
  // or sent. None: the observer alone.
  using Sink = void (*)(void* context);
  void setSink(Sink sink, void* context) {
    sink_ = sink;
    context_ = context;
  }

 private:
  void send();
  // Asks the scheduler for a call when the held change may go out.
  void scheduleHeld();
  void unschedule();
  TControl& control_;
  std::optional<int64_t> lastSent_;
  bool pending_ = false;
  TAccessibleScheduler* scheduler_ = nullptr;  // the one holding a call for this announcer
  Sink sink_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace mirx
