// SPDX-License-Identifier: MIT
// The version the library was built as.
#include <mirx/Version.h>

namespace mirx {

const char* LibraryVersion() {
  return MIRX_VERSION_STRING;
}

}  // namespace mirx
