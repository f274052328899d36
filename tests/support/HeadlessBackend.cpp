// SPDX-License-Identifier: MIT
// The headless backend's text, drawn box by box into the canvas's buffer, and its windows.
#include "tests/support/HeadlessBackend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace mirx::headless {

namespace {

// A length at the text scale, rounded, held to the range of int.
int64_t scaled(int64_t length, double scale) {
  // Halves round away from zero, so 3 at scale 1.5 gives 5. The result stays in 64 bits, and
  // callers narrow it with clampToInt.
  return static_cast<int64_t>(std::llround(static_cast<double>(length) * scale));
}

int clampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

TRect clampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {clampToInt(left), clampToInt(top), clampToInt(right), clampToInt(bottom)};
}

// Paints r (buffer coordinates) with pixel where the target lets the canvas paint.
void fill(const TCanvasTarget& t, const TRect& r, uint32_t pixel) {
  // Does no bounds check of its own, so it may only be given rectangles already cut to the clip.
  // The stride counts pixels, not bytes.
  const auto paint = [&](const TRect& p) {
    for (int y = p.Top; y < p.Bottom; ++y) {
      uint32_t* row = t.bits + static_cast<size_t>(y) * static_cast<size_t>(t.stride);
      std::fill(row + p.Left, row + p.Right, pixel);
    }
  };
  const TRect clipped = r.Intersect(t.clip);
  if (clipped.IsEmpty()) return;
  // Without a list of parts the whole clip may be painted. With one, only the pieces inside its
  // parts are.
  if (!t.parts) {
    paint(clipped);
    return;
  }
  for (const TRect& part : *t.parts) {
    const TRect piece = clipped.Intersect(part);
    if (!piece.IsEmpty()) paint(piece);
  }
}

}  // namespace

TextMetrics metricsOf(const TFont& font) {
  // A font height may be negative, so its size is what counts, and 0 becomes 1. Height 13 gives an
  // advance of 7, or 8 in bold.
  const int height = std::max(std::abs(font.Height()), 1);
  return {(height + 1) / 2 + ((font.Style() & fsBold) ? 1 : 0), height};
}

int glyphCount(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a two-byte letter counts as one glyph.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

void Window::setBounds(int left, int top, int width, int height) {
  bounds = Bounds(left, top, width, height);
}

void Window::focusSurface(TFocusReason) {
  ++surfaceFocused;
  backend_.focusedButton = nullptr;
}

Button::~Button() {
  // Without this the backend would keep a pointer to a destroyed button.
  if (backend_.focusedButton == this) backend_.focusedButton = nullptr;
}

void Button::setFocus(TFocusReason) {
  backend_.focusedButton = this;
}

bool Button::focused() const {
  return backend_.focusedButton == this;
}

void Backend::runLoop() {
  // Returns after one idle call, so code that starts the loop does not block.
  if (idle_) idle_();
}

void Backend::messageBox(const std::string& text, bool error) {
  messages.push_back((error ? "error: " : "info: ") + text);
}

TSize Backend::textExtent(const TFont& font, const std::string& text) {
  ++textExtents;
  const TextMetrics m = metricsOf(font);
  return {clampToInt(int64_t{m.advance} * glyphCount(text)), m.height};
}

TTextPainted Backend::drawText(const TCanvasTarget& t, int x, int y, const TFont& font,
                               const std::string& text, bool opaque, TColor background) {
  const TextMetrics m = metricsOf(font);
  const double s = t.textScale;
  const int64_t glyphs = glyphCount(text);
  // The whole length is scaled once instead of adding up rounded glyphs: three advances of 7 at
  // scale 1.1 give 23, not 3 * 8 = 24.
  const int64_t advance = scaled(int64_t{m.advance} * glyphs, s);
  const int64_t height = scaled(m.height, s);
  const int64_t margin = std::max<int64_t>(scaled(1, s), 1);
  const TRect cell = clampedRect(x, y, int64_t{x} + advance, int64_t{y} + height);
  const TTextPainted done{clampToInt(advance), cell};
  // The extent is returned even if nothing can be painted, so the caller can still move on by it.
  if (!t.bits || cell.Intersect(t.clip).IsEmpty()) return done;
  if (opaque) fill(t, cell, ColorToPixel(background));
  const uint32_t ink = ColorToPixel(font.Color());
  int64_t i = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;  // within a code point
    // Both edges are scaled from the start of the text, so neighbouring cells meet without gaps or
    // overlaps.
    const int64_t left = int64_t{x} + scaled(int64_t{m.advance} * i, s);
    const int64_t right = int64_t{x} + scaled(int64_t{m.advance} * (i + 1), s);
    ++i;
    // Later glyphs lie further right, so none of them can be visible either.
    if (left >= t.clip.Right) break;
    if (text[at] == ' ' || right <= t.clip.Left) continue;
    // The box leaves a margin at the top, right and bottom. A cell no wider than the margin gives
    // an empty box and paints nothing.
    fill(t, clampedRect(left, int64_t{y} + margin, right - margin, int64_t{y} + height - margin),
         ink);
  }
  return done;
}

std::unique_ptr<backend::FormPeer> Backend::createFormPeer(TForm&) {
  return std::make_unique<Window>(*this);
}

std::unique_ptr<backend::ButtonPeer> Backend::createButtonPeer(TButton&) {
  return std::make_unique<Button>(*this);
}

Backend& Install() {
  // The first call creates and installs the backend, and later calls return the same object,
  // counters and messages included.
  static Backend* const installed = [] {
    static Backend b;
    backend::install(&b);
    return &b;
  }();
  return *installed;
}

}  // namespace mirx::headless
