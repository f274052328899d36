// SPDX-License-Identifier: MIT
// The accessibility observer and its place on the stream of control changes, the clock, the
// scheduler and the value announcer.
#include <mirx/platform/Accessibility.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include <mirx/platform/ControlChanges.h>

namespace mirx {

namespace {
TAccessibilityObserver* gObserver = nullptr;
TAccessibleClock gClock = nullptr;
TAccessibleScheduler* gScheduler = nullptr;

int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// What the observer is told of a change on the stream; the changes that only the input core
// acts on tell it nothing.
std::optional<TAccessibleChange> accessibleChangeOf(TControlChange change) {
  switch (change) {
    case ccValue:
      return acValue;
    case ccName:
      return acName;
    case ccShown:
      return acShown;
    case ccHidden:
      return acHidden;
    case ccEnabled:
      return acEnabled;
    case ccDisabled:
      return acDisabled;
    case ccBounds:
      return acBounds;
    case ccState:
      return acState;
    case ccAdded:
      return acAdded;
    case ccRemoved:
      return acRemoved;
    case ccDestroyed:
      return acDestroyed;
    case ccTabStop:
    case ccParentLeft:
    case ccFreed:
      break;
  }
  return std::nullopt;
}

// The accessibility layer's place on the stream: it hands the changes on to the observer.
class ObserverListener final : public TControlListener {
 public:
  bool controlChanged(TControl& control, TControlChange change, const TWinControl*) override {
    if (const std::optional<TAccessibleChange> a = accessibleChangeOf(change))
      NotifyAccessible(control, *a);
    return true;
  }
};

TControlListener* observerListener() {
  // Never destroyed: controls freed while static objects go still announce their end.
  static ObserverListener* const listener = new ObserverListener;
  return listener;
}
}  // namespace

TAccessibilityObserver* SetAccessibilityObserver(TAccessibilityObserver* o) {
  TAccessibilityObserver* previous = gObserver;
  gObserver = o;
  SetControlListener(lpAccessibility, o ? observerListener() : nullptr);
  return previous;
}

TAccessibilityObserver* AccessibilityObserver() {
  return gObserver;
}

void NotifyAccessible(TControl& control, TAccessibleChange change) {
  if (gObserver) gObserver->accessibleChanged(control, change);
}

TAccessibleScheduler* SetAccessibleScheduler(TAccessibleScheduler* s) {
  TAccessibleScheduler* previous = gScheduler;
  gScheduler = s;
  return previous;
}

TAccessibleScheduler* AccessibleScheduler() {
  return gScheduler;
}

void SetAccessibleClock(TAccessibleClock clock) {
  gClock = clock;
}

int64_t AccessibleNow() {
  return gClock ? gClock() : steadyMilliseconds();
}

void ResetAccessibility() {
  SetAccessibilityObserver(nullptr);
  gClock = nullptr;
}

// ---- TValueAnnouncer ----

TValueAnnouncer::~TValueAnnouncer() {
  unschedule();
}

void TValueAnnouncer::changed(bool inGesture) {
  // Nobody listens: nothing to space out, and no clock to read on the drag path.
  if (!gObserver && !sink_) {
    pending_ = false;
    unschedule();
    return;
  }
  if (!inGesture || !lastSent_ || AccessibleNow() - *lastSent_ >= AccessibleValueInterval) {
    send();
  } else {
    pending_ = true;
    // A call already scheduled comes at the same time: the last change sent is the same.
    if (!scheduler_) scheduleHeld();
  }
}

void TValueAnnouncer::gestureEnded() {
  if (pending_) send();
}

void TValueAnnouncer::due() {
  scheduler_ = nullptr;
  if (!pending_) return;
  if (!gObserver && !sink_) {
    pending_ = false;
    return;
  }
  if (!lastSent_ || AccessibleNow() - *lastSent_ >= AccessibleValueInterval) {
    send();
  } else {
    scheduleHeld();
  }
}

void TValueAnnouncer::scheduleHeld() {
  TAccessibleScheduler* s = gScheduler;
  if (!s) return;
  const int64_t elapsed = lastSent_ ? AccessibleNow() - *lastSent_ : AccessibleValueInterval;
  scheduler_ = s;
  s->schedule(*this, std::max<int64_t>(AccessibleValueInterval - elapsed, 0));
}

void TValueAnnouncer::unschedule() {
  TAccessibleScheduler* s = scheduler_;
  if (!s) return;
  scheduler_ = nullptr;
  s->cancel(*this);
}

void TValueAnnouncer::send() {
  pending_ = false;
  unschedule();
  lastSent_ = AccessibleNow();
  AnnounceChange(control_, ccValue);
  if (sink_) sink_(context_);
}

}  // namespace mirx
