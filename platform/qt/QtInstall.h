// SPDX-License-Identifier: MIT
// Installing the Qt backend. Programs linked with Mirx::qt have it installed before main
// runs; calling this again does nothing.
#pragma once

#include <mirx/QtExport.h>

namespace mirx {

namespace backend {

MIRX_QT_EXPORT void installQtBackend();

}  // namespace backend

}  // namespace mirx
