// SPDX-License-Identifier: MIT
// Message boxes.
#pragma once

#include <string>

namespace mirx {

// Shows the text in a modal box. A pointer capture held at the time is cancelled first.
void ShowMessage(const std::string& text);

}  // namespace mirx
