// SPDX-License-Identifier: MIT
// The Qt font that renders a TFont, for the backend's native widgets.
#pragma once

#include <QFont>

#include "platform/Graphics.h"

namespace mirx {

namespace backend {
QFont qtFont(const TFont& font);
}

}  // namespace mirx
