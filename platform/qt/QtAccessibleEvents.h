// SPDX-License-Identifier: MIT
// Where the accessibility events of the Qt bridge and of any Qt host of a control go.
#pragma once

#include <QAccessible>

#include <mirx/QtCommonExport.h>

namespace mirx {

namespace backend {

// By default the events go to Qt, which passes them to a screen reader while one listens; a
// sink receives every event instead, listening or not. For tests on platforms without an
// accessibility bridge. One sink serves the bridge and every host. Returns the sink it
// replaces.
using AccessibleEventSink = void (*)(QAccessibleEvent* event);
MIRX_QTCOMMON_EXPORT AccessibleEventSink setAccessibleEventSink(AccessibleEventSink sink);

// The sink installed, or none.
MIRX_QTCOMMON_EXPORT AccessibleEventSink accessibleEventSink();

// True while someone hears the events: a sink is installed or a screen reader listens.
// Events cost something to build; a sender may skip them while this is false.
MIRX_QTCOMMON_EXPORT bool accessibleEventsWanted();

// Passes e to the sink, else to Qt.
MIRX_QTCOMMON_EXPORT void sendAccessibleEvent(QAccessibleEvent& e);

}  // namespace backend

}  // namespace mirx
