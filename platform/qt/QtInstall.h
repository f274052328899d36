// SPDX-License-Identifier: MIT
// Installing the Qt backend. Programs linked with Mirx::qt have it installed before main
// runs; calling this again does nothing.
#pragma once

namespace mirx {

namespace backend {

void installQtBackend();

}  // namespace backend

}  // namespace mirx
