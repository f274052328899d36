// SPDX-License-Identifier: MIT
// Accessibility queries over the control tree and the notifications that the backend hears.
#include <mirx/platform/Accessibility.h>

#include <algorithm>
#include <chrono>

#include <mirx/platform/Controls.h>

namespace mirx {

namespace {
TAccessibilityObserver* gObserver = nullptr;
TAccessibleClock gClock = nullptr;
TAccessibleScheduler* gScheduler = nullptr;

int64_t steadyMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TAccessibilityObserver* SetAccessibilityObserver(TAccessibilityObserver* o) {
  TAccessibilityObserver* previous = gObserver;
  gObserver = o;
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
  gObserver = nullptr;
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
  NotifyAccessible(control_, acValue);
  if (sink_) sink_(context_);
}

// ---- the tree ----

std::vector<TControl*> AccessibleChildren(const TWinControl& window) {
  std::vector<TControl*> children;
  const int count = window.ControlCount();
  children.reserve(static_cast<size_t>(count));
  for (const bool windowed : {false, true}) {
    for (int i = 0; i < count; ++i) {
      TControl* c = window.Controls(i);
      if (c->windowed() == windowed && c->visible()) children.push_back(c);
    }
  }
  return children;
}

TControl* AccessibleChildAt(const TWinControl& window, TPoint p) {
  return window.ChildAtPos(p);
}

TControl* AccessibleLabelOf(const TControl& control) {
  const TWinControl* parent = control.Parent();
  if (!parent) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (c != &control && c->accessibleLabelFor() == &control) return c;
  }
  return nullptr;
}

TRect AccessibleRect(const TControl& control) {
  TRect r = control.ClientRect();
  for (const TControl* c = &control; c->Parent(); c = c->Parent())
    r = r.Offset(c->Left(), c->Top());
  return r;
}

}  // namespace mirx
