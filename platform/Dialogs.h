// SPDX-License-Identifier: MIT
// Message boxes.
#pragma once

#include <string>

#include <mirx/PlatformExport.h>

namespace mirx {

// Shows the text in a modal box. A pointer capture held at the time is cancelled first.
MIRX_PLATFORM_EXPORT void ShowMessage(const std::string& text);

}  // namespace mirx
