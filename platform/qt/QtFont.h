// The Qt font that renders a TFont, for the backend's native widgets.
#pragma once

#include <QFont>

#include "platform/Graphics.h"

namespace backend {
QFont qtFont(const TFont& font);
}
