// SPDX-License-Identifier: MIT
// The one destination of accessibility events: the test sink, else Qt.
#include <mirx/platform/qt/QtAccessibleEvents.h>

namespace mirx {

namespace backend {

namespace {
AccessibleEventSink gSink = nullptr;
}  // namespace

AccessibleEventSink setAccessibleEventSink(AccessibleEventSink sink) {
  const AccessibleEventSink previous = gSink;
  gSink = sink;
  return previous;
}

AccessibleEventSink accessibleEventSink() {
  return gSink;
}

bool accessibleEventsWanted() {
  return gSink || QAccessible::isActive();
}

void sendAccessibleEvent(QAccessibleEvent& e) {
  if (gSink) {
    gSink(&e);
  } else {
    QAccessible::updateAccessibility(&e);
  }
}

}  // namespace backend

}  // namespace mirx
