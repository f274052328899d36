// SPDX-License-Identifier: MIT
// Text rendering and font metrics, done by Qt Gui.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "platform/qt/QtBackend.h"
#include "platform/qt/QtFont.h"

namespace mirx {

namespace backend {

namespace {

// The cell of a font: its ascent and descent, each rounded up to whole pixels, as the
// system whose layouts we read measured them ("Arial" at -16 gives a cell of 19 pixels).
struct Cell {
  int ascent;
  int descent;
  int height() const { return ascent + descent; }
};
Cell cellOf(const QFont& font) {
  QFontMetricsF m(font);
  return {static_cast<int>(std::ceil(m.ascent() - 1e-6)),
          static_cast<int>(std::ceil(m.descent() - 1e-6))};
}

struct FontEntry {
  std::string name;
  int height = 0;
  TFontStyles style = 0;
  QFont font;
  int ascent = 0;
  int descent = 0;
};

// Text is drawn and measured often with the same few fonts; keep the last ones resolved.
const FontEntry& resolve(const TFont& f) {
  static FontEntry cache[8];
  static int next = 0;
  for (const FontEntry& e : cache)
    if (e.height == f.Height() && e.style == f.Style() && e.name == f.Name() && e.height != 0)
      return e;
  // The application is a widgets one, so forms can be made after text has been measured.
  ensureQtApplication(true);
  FontEntry& e = cache[next];
  next = (next + 1) % 8;
  e.name = f.Name();
  e.height = f.Height() == 0 ? -1 : f.Height();
  e.style = f.Style();
  QFont q(QString::fromStdString(f.Name()));
  q.setBold((f.Style() & fsBold) != 0);
  q.setItalic((f.Style() & fsItalic) != 0);
  q.setUnderline((f.Style() & fsUnderline) != 0);
  q.setStrikeOut((f.Style() & fsStrikeOut) != 0);
  q.setHintingPreference(QFont::PreferFullHinting);
  if (f.Height() < 0) {
    q.setPixelSize(-f.Height());
  } else {
    // A positive height is the whole cell: find the pixel size whose ascent plus descent
    // comes nearest to it.
    const int want = std::max(f.Height(), 1);
    q.setPixelSize(want);
    const int got = std::max(cellOf(q).height(), 1);
    // The proportional guess can be a size off, since cells do not grow evenly; try its
    // neighbours and keep the nearest cell, the smaller one on a tie.
    const int guess = std::max(1, static_cast<int>(std::lround(double(want) * want / got)));
    int best = guess;
    int bestDiff = INT_MAX;
    for (int size = std::max(1, guess - 2); size <= guess + 2; ++size) {
      q.setPixelSize(size);
      const int diff = std::abs(cellOf(q).height() - want);
      if (diff < bestDiff) {
        best = size;
        bestDiff = diff;
      }
    }
    q.setPixelSize(best);
  }
  const Cell cell = cellOf(q);
  e.font = q;
  e.ascent = cell.ascent;
  e.descent = cell.descent;
  return e;
}

}  // namespace

QFont qtFont(const TFont& font) {
  return resolve(font).font;
}

TSize QtBackend::textExtent(const TFont& font, const std::string& text) {
  const FontEntry& e = resolve(font);
  QFontMetrics m(e.font);
  return {m.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size()))),
          e.ascent + e.descent};
}

TextPainted QtBackend::drawText(const TCanvasTarget& t, int x, int y, const TFont& font,
                                const std::string& text, bool opaque, TColor background) {
  const FontEntry& e = resolve(font);
  const QString s = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  QFontMetrics m(e.font);
  const int advance = m.horizontalAdvance(s);
  if (!t.bits || t.clip.IsEmpty()) return {advance, {}};
  // Glyphs may reach past the cell (a j's tail, an italic overhang); the ink box is widened
  // by a pixel for antialiasing. Both are placed in 64 bits: text far off the buffer, where
  // Qt's int coordinates would wrap, is not drawn at all.
  const QRect inkBox = m.boundingRect(s).adjusted(-1, -1, 1, 1);
  const int64_t top = int64_t{y};
  const int64_t left = int64_t{x};
  const int64_t baseline = top + e.ascent;
  const int64_t areaLeft = std::min(left, left + inkBox.left());
  const int64_t areaTop = std::min(top, baseline + inkBox.top());
  const int64_t areaRight = std::max(left + advance, left + inkBox.right() + 1);
  const int64_t areaBottom = std::max(top + e.ascent + e.descent, baseline + inkBox.bottom() + 1);
  const auto clamp = [](int64_t v) { return AddClamped(0, v); };
  const TRect area{clamp(areaLeft), clamp(areaTop), clamp(areaRight), clamp(areaBottom)};
  if (areaRight <= t.clip.Left || areaLeft >= t.clip.Right || areaBottom <= t.clip.Top ||
      areaTop >= t.clip.Bottom)
    return {advance, area};
  QImage image(reinterpret_cast<uchar*>(t.bits), t.width, t.height, t.stride * 4,
               QImage::Format_RGB32);
  QPainter p(&image);
  QRegion clip(t.clip.Left, t.clip.Top, t.clip.Width(), t.clip.Height());
  if (t.parts) {
    QRegion parts;
    for (const TRect& r : *t.parts) parts += QRect(r.Left, r.Top, r.Width(), r.Height());
    clip &= parts;
  }
  p.setClipRegion(clip);
  if (opaque) {
    const uint32_t bg = ColorToPixel(background);
    p.fillRect(x, y, advance, e.ascent + e.descent, QColor::fromRgb(bg));
  }
  const uint32_t fg = ColorToPixel(font.Color());
  p.setPen(QColor::fromRgb(fg));
  p.setFont(e.font);
  p.drawText(x, y + e.ascent, s);
  return {advance, area};
}

}  // namespace backend

}  // namespace mirx
