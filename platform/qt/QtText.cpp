// SPDX-License-Identifier: MIT
// Text rendering and font metrics, done by Qt Gui.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTextLayout>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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
  uint64_t generation = 0;  // new each time the entry is filled, so users can tell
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
  static uint64_t generations = 0;
  FontEntry& e = cache[next];
  next = (next + 1) % 8;
  e.generation = ++generations;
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
  // The last text measured: labels of one caption in one font are shaped once.
  struct Last {
    uint64_t font = 0;
    std::string text;
    int advance = 0;
  };
  static Last* const last = new Last;
  if (last->font != e.generation || last->text != text) {
    QFontMetrics m(e.font);
    last->advance =
        m.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    last->font = e.generation;
    last->text = text;
  }
  return {last->advance, e.ascent + e.descent};
}

namespace {

// The last text drawn, shaped once in the last font: its advance, its ink box and, where it
// draws as glyph runs alone, those runs.
struct ShapedText {
  uint64_t font = 0;  // the font entry's generation
  std::string text;
  QString string;
  int advance = 0;
  QRect ink;
  bool asRuns = false;
  QList<QGlyphRun> runs;
  qreal baseline = 0;  // of the runs, from the top of their line
};

// Text drawn as glyph runs comes out as QPainter::drawText draws it when nothing but glyphs
// is drawn: no underline or strike-out, no tabs or other control characters.
bool drawsAsGlyphs(const QFont& font, const QString& s) {
  if (font.underline() || font.strikeOut()) return false;
  for (const QChar c : s)
    if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) return false;
  return true;
}

const ShapedText& shaped(const FontEntry& e, const std::string& text) {
  static ShapedText* const last = new ShapedText;
  ShapedText& t = *last;
  if (t.font == e.generation && t.text == text) return t;
  t.font = e.generation;
  t.text = text;
  t.string = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  const QFontMetrics m(e.font);
  t.advance = m.horizontalAdvance(t.string);
  t.ink = m.boundingRect(t.string);
  t.asRuns = drawsAsGlyphs(e.font, t.string);
  t.runs.clear();
  if (t.asRuns) {
    // Laid out as the painter lays out drawText: one line in the application's direction.
    static QImage* const device = new QImage(1, 1, QImage::Format_RGB32);
    QTextLayout layout(t.string, e.font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(QGuiApplication::layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (line.isValid()) {
      t.baseline = line.ascent();
      t.runs = layout.glyphRuns();
    } else {
      t.asRuns = false;
    }
  }
  return t;
}

// A painter kept on the last buffer drawn on, with the clip, pen and font it was last given;
// each is set again only when it differs. A bitmap's pixels stay where they are while its
// size does, so the same buffer comes back redraw after redraw.
struct TextPainter {
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  QImage image;
  QPainter painter;
  bool clipSet = false;
  TRect clip;
  std::vector<TRect> parts;
  bool withParts = false;
  bool penSet = false;
  QRgb pen = 0;
  uint64_t font = 0;

  QPainter& on(const TCanvasTarget& t) {
    if (t.bits != bits || t.width != width || t.height != height || t.stride != stride ||
        !painter.isActive()) {
      if (painter.isActive()) painter.end();
      bits = t.bits;
      width = t.width;
      height = t.height;
      stride = t.stride;
      image = QImage(reinterpret_cast<uchar*>(t.bits), t.width, t.height, t.stride * 4,
                     QImage::Format_RGB32);
      painter.begin(&image);
      clipSet = penSet = false;
      font = 0;
    }
    const bool samePieces = t.parts ? withParts && parts == *t.parts : !withParts;
    if (!clipSet || clip != t.clip || !samePieces) {
      if (t.parts) {
        QRegion region;
        for (const TRect& r : *t.parts) region += QRect(r.Left, r.Top, r.Width(), r.Height());
        painter.setClipRegion(region &
                              QRect(t.clip.Left, t.clip.Top, t.clip.Width(), t.clip.Height()));
        parts = *t.parts;
      } else {
        painter.setClipRect(t.clip.Left, t.clip.Top, t.clip.Width(), t.clip.Height());
        parts.clear();
      }
      withParts = t.parts != nullptr;
      clip = t.clip;
      clipSet = true;
    }
    return painter;
  }
  void setPen(QRgb colour) {
    if (penSet && colour == pen) return;
    painter.setPen(QColor::fromRgb(colour));
    pen = colour;
    penSet = true;
  }
  void setFont(const FontEntry& e) {
    if (font == e.generation) return;
    painter.setFont(e.font);
    font = e.generation;
  }
};

TextPainter& textPainter() {
  // Kept for the life of the process, like the backend that uses it.
  static TextPainter* const p = new TextPainter;
  return *p;
}

int64_t scaledDown(double v) {
  return static_cast<int64_t>(std::floor(std::clamp(v, -4e18, 4e18)));
}
int64_t scaledUp(double v) {
  return static_cast<int64_t>(std::ceil(std::clamp(v, -4e18, 4e18)));
}

// Text on a buffer in device pixels: laid out in the font at its own size, as at scale 1, and
// drawn by the painter scaled, so Qt renders the glyphs at the device scale and the text takes
// its logical advance times the scale.
TextPainted drawScaledText(const TCanvasTarget& t, int x, int y, const FontEntry& e,
                           const ShapedText& st, TColor colour, bool opaque, TColor background) {
  const double s = t.textScale;
  const int advance = static_cast<int>(std::clamp(std::lround(st.advance * s), 0L, long{INT_MAX}));
  // The ink box and the cell, relative to the text's origin in logical pixels, widened by a
  // device pixel for antialiasing.
  const QRect ink = st.ink;
  const double cellBottom = e.ascent + e.descent;
  const double left = std::min(0.0, double(ink.left()));
  const double top = std::min(0.0, double(e.ascent + ink.top()));
  const double right = std::max(double(st.advance), double(ink.right() + 1));
  const double bottom = std::max(cellBottom, double(e.ascent + ink.bottom() + 1));
  const int64_t areaLeft = int64_t{x} + scaledDown(left * s) - 1;
  const int64_t areaTop = int64_t{y} + scaledDown(top * s) - 1;
  const int64_t areaRight = int64_t{x} + scaledUp(right * s) + 1;
  const int64_t areaBottom = int64_t{y} + scaledUp(bottom * s) + 1;
  const auto clamp = [](int64_t v) { return AddClamped(0, v); };
  const TRect area{clamp(areaLeft), clamp(areaTop), clamp(areaRight), clamp(areaBottom)};
  if (!t.bits || t.clip.IsEmpty() || areaRight <= t.clip.Left || areaLeft >= t.clip.Right ||
      areaBottom <= t.clip.Top || areaTop >= t.clip.Bottom)
    return {advance, area};
  TextPainter& tp = textPainter();
  QPainter& p = tp.on(t);
  if (opaque) {
    const uint32_t bg = ColorToPixel(background);
    p.fillRect(QRectF(x, y, advance, cellBottom * s), QColor::fromRgb(bg));
  }
  tp.setPen(ColorToPixel(colour));
  tp.setFont(e);
  p.setWorldTransform(QTransform(s, 0, 0, s, x, y));
  if (st.asRuns) {
    const QPointF origin(0, e.ascent - st.baseline);
    for (const QGlyphRun& run : st.runs) p.drawGlyphRun(origin, run);
  } else {
    p.drawText(0, e.ascent, st.string);
  }
  p.setWorldTransform(QTransform());
  return {advance, area};
}

}  // namespace

TextPainted QtBackend::drawText(const TCanvasTarget& t, int x, int y, const TFont& font,
                                const std::string& text, bool opaque, TColor background) {
  const FontEntry& e = resolve(font);
  const ShapedText& st = shaped(e, text);
  if (t.textScale != 1) return drawScaledText(t, x, y, e, st, font.Color(), opaque, background);
  const int advance = st.advance;
  if (!t.bits || t.clip.IsEmpty()) return {advance, {}};
  // Glyphs may reach past the cell (a j's tail, an italic overhang); the ink box is widened
  // by a pixel for antialiasing. Both are placed in 64 bits: text far off the buffer, where
  // Qt's int coordinates would wrap, is not drawn at all.
  const QRect inkBox = st.ink.adjusted(-1, -1, 1, 1);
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
  TextPainter& tp = textPainter();
  QPainter& p = tp.on(t);
  if (opaque) {
    const uint32_t bg = ColorToPixel(background);
    p.fillRect(x, y, advance, e.ascent + e.descent, QColor::fromRgb(bg));
  }
  tp.setPen(ColorToPixel(font.Color()));
  tp.setFont(e);
  if (st.asRuns) {
    const QPointF origin(x, y + e.ascent - st.baseline);
    for (const QGlyphRun& run : st.runs) p.drawGlyphRun(origin, run);
  } else {
    p.drawText(x, y + e.ascent, st.string);
  }
  return {advance, area};
}

}  // namespace backend

}  // namespace mirx
