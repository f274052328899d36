// SPDX-License-Identifier: MIT
// The event loop's scheduler of held value announcements, for the bridge and any Qt host.
#pragma once

#include <mirx/QtCommonExport.h>

namespace mirx {

namespace backend {

// Installs a TAccessibleScheduler (platform/Accessibility.h) that makes its calls from Qt's
// event loop: one single-shot timer, running only while an announcement is held. Calling it
// again does nothing; it replaces a scheduler installed before only the first time.
MIRX_QTCOMMON_EXPORT void installAccessibleScheduler();

}  // namespace backend

}  // namespace mirx
