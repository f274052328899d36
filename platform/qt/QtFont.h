// SPDX-License-Identifier: MIT
// The Qt font that renders a TFont, for the backend's native widgets.
#pragma once

#include <QFont>

#include <mirx/QtExport.h>
#include <mirx/platform/Graphics.h>

namespace mirx {

namespace backend {
MIRX_QT_EXPORT QFont qtFont(const TFont& font);
}

}  // namespace mirx
