// SPDX-License-Identifier: MIT
// The error guard around every entry from the window system into the layer's code.
#pragma once

#include <exception>
#include <stdexcept>

#include <mirx/PlatformExport.h>

namespace mirx {

namespace backend {

// Receives the errors that guarded() catches (the application installs its handler).
MIRX_PLATFORM_EXPORT void setErrorHandler(void (*handler)(const std::exception&));

// Passes an error to the error handler; errors escaping the handler go to standard error.
MIRX_PLATFORM_EXPORT void reportError(const std::exception& e) noexcept;

// How many guarded() calls are under way: 0 when no entry from the window system is being
// handled.
MIRX_PLATFORM_EXPORT int entryDepth() noexcept;

namespace detail {
MIRX_PLATFORM_EXPORT void entryBegins() noexcept;
MIRX_PLATFORM_EXPORT void entryEnds() noexcept;
}  // namespace detail

// Runs f, stopping any error before it reaches the window system's code.
template <class F>
void guarded(F&& f) noexcept {
  struct Depth {
    Depth() { detail::entryBegins(); }
    ~Depth() { detail::entryEnds(); }
  } depth;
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
