// SPDX-License-Identifier: MIT
// The installed backend.
#include "platform/backend/Backend.h"

#include "platform/Classes.h"

namespace mirx {

namespace backend {

namespace {
Backend* gBackend = nullptr;
}

void install(Backend* b) {
  gBackend = b;
}

bool installed() {
  return gBackend != nullptr;
}

Backend& current() {
  if (!gBackend)
    throw Exception(
        "No window-system backend is installed: link the program with the Qt backend "
        "(Mirx::qt)");
  return *gBackend;
}

}  // namespace backend

}  // namespace mirx
