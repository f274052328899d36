// SPDX-License-Identifier: MIT
// Text rendering and font metrics, done by Qt Gui. Nothing here exposes Qt types.
#pragma once

#include <string>

#include "platform/Graphics.h"

namespace mirx {

namespace backend {

// Makes sure a Qt Gui application object exists, so fonts and text can be used. Without one,
// it creates one on the offscreen platform unless QT_QPA_PLATFORM names another.
void ensureGuiApplication();

// The cell size of text in the font: its advance width and the font's ascent plus descent.
TSize textExtent(const TFont& font, const std::string& text);

// What drawText did: the text's advance width, and the part of the buffer it may have
// painted before clipping (the cell and any glyph ink beyond it).
struct TextPainted {
  int advance = 0;
  TRect painted;
};

// Renders text with the top-left of its cell at (x, y) in buffer coordinates, inside the
// target's clip. When opaque, the cell is first filled with background.
TextPainted drawText(const TCanvasTarget& target, int x, int y, const TFont& font,
                     const std::string& text, bool opaque, TColor background);

}  // namespace backend

}  // namespace mirx
