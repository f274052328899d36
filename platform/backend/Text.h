// SPDX-License-Identifier: MIT
// What the backend's text drawing reports back to the canvas.
#pragma once

#include "platform/Types.h"

namespace mirx {

namespace backend {

// The text's advance width, and the part of the buffer the drawing may have painted before
// clipping (the cell and any glyph ink beyond it).
struct TextPainted {
  int advance = 0;
  TRect painted;
};

}  // namespace backend

}  // namespace mirx
