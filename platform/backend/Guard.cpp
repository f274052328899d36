// SPDX-License-Identifier: MIT
// The error handler behind guarded().
#include <mirx/platform/backend/Guard.h>

#include <cstdio>

namespace mirx {

namespace backend {

namespace {
// Holds the handler that reportError() calls and the nesting count that guarded() raises before
// running its callable and lowers afterwards, even when the callable throws.
void (*gError)(const std::exception&) = nullptr;
int gEntryDepth = 0;
}  // namespace

namespace detail {
void entryBegins() noexcept {
  ++gEntryDepth;
}
void entryEnds() noexcept {
  --gEntryDepth;
}
}  // namespace detail

int entryDepth() noexcept {
  return gEntryDepth;
}

void setErrorHandler(void (*handler)(const std::exception&)) {
  gError = handler;
}

void reportError(const std::exception& e) noexcept {
  try {
    if (gError) {
      gError(e);
      return;
    }
  } catch (const std::exception& inner) {
    std::fprintf(stderr, "error while reporting an error: %s\n", inner.what());
  } catch (...) {
    std::fprintf(stderr, "error while reporting an error\n");
  }
  // Reached when no handler is set or the handler threw; in the second case the original error
  // still gets printed, after the handler's own.
  std::fprintf(stderr, "%s\n", e.what());
}

}  // namespace backend

}  // namespace mirx
