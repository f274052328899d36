// SPDX-License-Identifier: MIT
// The error guard around every entry from the window system into the layer's code.
#pragma once

#include <exception>
#include <stdexcept>

#include "mirx/PlatformExport.h"

namespace mirx {

namespace backend {

// Receives the errors that guarded() catches (the application installs its handler).
MIRX_PLATFORM_EXPORT void setErrorHandler(void (*handler)(const std::exception&));

// Passes an error to the error handler; errors escaping the handler go to standard error.
MIRX_PLATFORM_EXPORT void reportError(const std::exception& e) noexcept;

// Runs f, stopping any error before it reaches the window system's code.
template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    reportError(e);
  } catch (...) {
    reportError(std::runtime_error("Unknown error"));
  }
}

}  // namespace backend

}  // namespace mirx
