// SPDX-License-Identifier: MIT
// The installed backend.
#include <mirx/platform/backend/Backend.h>

#include <mirx/platform/Classes.h>
#include <mirx/platform/Graphics.h>

namespace mirx {

namespace backend {

namespace {
// Keeps one pointer, never deleted here, that install() replaces and also hands to SetTextDriver,
// so current() and the canvas's text use the same object.
Backend* gBackend = nullptr;
}

void install(Backend* b) {
  gBackend = b;
  SetTextDriver(b);
}

bool installed() {
  return gBackend != nullptr;
}

Backend& current() {
  if (!gBackend) throw Exception(kNoBackendMessage);
  return *gBackend;
}

}  // namespace backend

}  // namespace mirx
