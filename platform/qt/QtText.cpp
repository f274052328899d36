// SPDX-License-Identifier: MIT
// Text rendering and font metrics, done by Qt Gui.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRegion>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <mirx/platform/qt/QtBackend.h>
#include <mirx/platform/qt/QtFont.h>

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

namespace {

// Texts of at least this many bytes are long: their advance is remembered, where only their
// start can be seen they are shaped only that far, and where a caller can use no width past a
// bound they are measured only until they pass it.
constexpr size_t kLongText = 512;

// A shaping engine places a glyph by the characters around it (kerning pairs, ligatures,
// contextual forms), never by more than this many characters after it.
constexpr qsizetype kShapingContext = 32;

// The characters of the first piece a long text is measured in, to learn how wide they are.
constexpr qsizetype kFirstPiece = 256;

// What is known of a long text's advance: the advance itself, or a width the text passes.
struct KnownAdvance {
  int advance = 0;
  bool exact = false;
};

// The advances of the long texts measured last, so that a label sized when its form loads is
// not shaped whole once more when it is painted. A text is known by its font entry, its
// length and two independent hashes of its bytes; the oldest entry goes first.
class LongAdvances {
 public:
  bool find(uint64_t font, const std::string& text, KnownAdvance& known) const {
    const auto it = map_.find(keyOf(font, text));
    if (it == map_.end()) return false;
    known = it->second;
    return true;
  }
  // Remembers what is known of the text, in place of what was known before.
  void put(uint64_t font, const std::string& text, KnownAdvance known) {
    const Key key = keyOf(font, text);
    const auto [it, added] = map_.try_emplace(key, known);
    if (!added) {
      it->second = known;
      return;
    }
    order_.push_back(key);
    if (order_.size() > kCapacity) {
      map_.erase(order_.front());
      order_.pop_front();
    }
  }

 private:
  // More than the components one stored layout may create, so that every label of a form
  // that is read, loaded and painted is found.
  static constexpr size_t kCapacity = 16384;
  struct Key {
    uint64_t font;
    uint64_t length;
    uint64_t a;
    uint64_t b;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const { return static_cast<size_t>(k.a ^ (k.font * 31)); }
  };
  static Key keyOf(uint64_t font, const std::string& text) {
    uint64_t fnv = 14695981039346656037ull;  // FNV-1a
    for (const char c : text) fnv = (fnv ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return {font, text.size(), std::hash<std::string_view>{}(text), fnv};
  }
  std::unordered_map<Key, KnownAdvance, KeyHash> map_;
  std::deque<Key> order_;
};

LongAdvances& longAdvances() {
  static LongAdvances* const known = new LongAdvances;
  return *known;
}

// The advance of the text in the font, as QFontMetrics measures it.
int advanceOf(const FontEntry& e, const std::string& text, const QString& string) {
  if (text.size() < kLongText) return QFontMetrics(e.font).horizontalAdvance(string);
  KnownAdvance known;
  if (longAdvances().find(e.generation, text, known) && known.exact) return known.advance;
  const int advance = QFontMetrics(e.font).horizontalAdvance(string);
  longAdvances().put(e.generation, text, {advance, true});
  return advance;
}

// Whether a grapheme boundary lies between two printable ASCII characters: always.
bool asciiBoundary(QChar before, QChar after) {
  return before.unicode() >= 0x20 && before.unicode() < 0x7F && after.unicode() >= 0x20 &&
         after.unicode() < 0x7F;
}

// A place at or after `target` (and before `end`) where the text may be cut with the least
// change to how either side is shaped: a grapheme boundary, right after a white space within
// kShapingContext characters where there is one. `from` is a boundary before `target`.
// Returns `end` when there is no boundary before it.
qsizetype safeCut(const QString& s, qsizetype from, qsizetype target, qsizetype end) {
  // Whether a place is a boundary depends on the characters before it, back to the last
  // boundary, and on the one after it: the finder sees from `from` to one past the places it
  // is asked about, and further each time it finds none. Between printable ASCII characters
  // it is not needed.
  for (qsizetype window = kShapingContext;; window *= 2) {
    const qsizetype seen = std::min(end, target + window + 1);
    std::optional<QTextBoundaryFinder> finder;
    const auto boundaryAt = [&](qsizetype p) {
      if (asciiBoundary(s[p - 1], s[p])) return true;
      if (!finder)
        finder.emplace(QTextBoundaryFinder::Grapheme, QStringView(s).sliced(from, seen - from));
      finder->setPosition(p - from);
      return finder->isAtBoundary();
    };
    if (window == kShapingContext) {
      for (qsizetype p = target; p < std::min(seen - 1, target + kShapingContext); ++p)
        if (s[p - 1].isSpace() && boundaryAt(p)) return p;
    }
    if (boundaryAt(target)) return target;
    if (!finder)
      finder.emplace(QTextBoundaryFinder::Grapheme, QStringView(s).sliced(from, seen - from));
    finder->setPosition(target - from);
    const qsizetype next = finder->toNextBoundary();
    if (next > 0 && from + next < seen) return from + next;
    if (seen == end) return end;
  }
}

// What is known of the text's advance as QFontMetrics measures it, measuring no more than
// it takes to tell whether it passes maxWidth: the exact advance where it does not, else a
// width above maxWidth that the advance is known to pass. The text is measured in pieces
// from its start, cut by safeCut; a cut changes the shaping of at most a few glyphs on either
// side of it, each by less than the font's widest glyph or line height, so the pieces' widths
// less that much for each cut (the last one before the part not measured included) are less
// than the whole text's advance. Once that sum passes maxWidth, the rest need not be shaped;
// a text that does not get so far is measured whole, as it always was.
KnownAdvance measureWithin(const FontEntry& e, const QString& s, int64_t maxWidth) {
  const QFontMetrics m(e.font);
  const auto whole = [&] { return KnownAdvance{m.horizontalAdvance(s), true}; };
  // No advance passes a width past the range of int.
  if (maxWidth >= INT_MAX) return whole();
  // Qt measures a text only as far as its first U+009C, which separates variants of a text.
  const qsizetype end = [&] {
    const qsizetype at = s.indexOf(QChar(0x9C));
    return at < 0 ? s.size() : at;
  }();
  const QFontMetricsF pieces(e.font);
  const double widest = std::max(m.maxWidth(), 1);
  const double perCut = 4.0 * std::max<double>(m.height(), widest);
  double sum = 0;
  double perChar = std::max(m.averageCharWidth(), 1);
  qsizetype at = 0;
  for (int cuts = 1;; ++cuts) {
    const double need = double(maxWidth) + cuts * perCut - sum;
    // A rest that fits even where each character is as wide as the widest is measured whole
    // at once.
    if (double(end - at) * widest <= need) return whole();
    // Enough characters, as wide as those measured so far, for the sum to pass maxWidth at
    // this cut, and a few more. The first piece, measured before the text's characters are
    // known, is a short one.
    double more = std::ceil(std::max(need, 0.0) / perChar * 1.05) + kShapingContext;
    if (cuts == 1) more = std::min(more, double(kFirstPiece));
    if (more >= double(end - at)) return whole();
    const qsizetype cut = safeCut(s, at, at + static_cast<qsizetype>(more), end);
    if (cut >= end) return whole();
    sum += pieces.horizontalAdvance(s.mid(at, cut - at));
    const double passed = sum - cuts * perCut;
    if (passed > double(maxWidth))
      return {
          static_cast<int>(std::clamp(std::floor(passed), double(maxWidth) + 1, double(INT_MAX))),
          false};
    perChar = std::max(sum / double(cut), 0.01);
    at = cut;
  }
}

// What is known of the text's advance for a caller that can use no width past maxWidth: the
// advance where it is at most maxWidth, else the advance or a width above maxWidth it passes.
KnownAdvance advanceWithin(const FontEntry& e, const std::string& text, const QString& string,
                           int64_t maxWidth) {
  if (text.size() < kLongText) return {QFontMetrics(e.font).horizontalAdvance(string), true};
  KnownAdvance known;
  if (longAdvances().find(e.generation, text, known) && (known.exact || known.advance > maxWidth))
    return known;
  known = measureWithin(e, string, maxWidth);
  longAdvances().put(e.generation, text, known);
  return known;
}

}  // namespace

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
    last->advance =
        advanceOf(e, text, QString::fromUtf8(text.data(), static_cast<int>(text.size())));
    last->font = e.generation;
    last->text = text;
  }
  return {last->advance, e.ascent + e.descent};
}

TSize QtBackend::textExtentWithin(const TFont& font, const std::string& text, int maxWidth) {
  if (text.size() < kLongText) return textExtent(font, text);
  const FontEntry& e = resolve(font);
  const QString string = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
  return {advanceWithin(e, text, string, maxWidth).advance, e.ascent + e.descent};
}

namespace {

// The last text drawn in the last font: its advance (or, for callers that need no advance
// past the clip, a width it passes), and the part of it that is shaped for drawing (the whole
// text, or the start of a long one) with that part's ink box and, where it draws as glyph runs
// alone, those runs.
struct ShapedText {
  uint64_t font = 0;  // the font entry's generation
  std::string text;
  QString string;
  int advance = 0;
  bool advanceExact = false;  // else the text is known to pass `advance`
  QString drawn;              // the whole string, or its start
  int64_t exactTo = 0;        // drawing the start paints as drawing the whole left of this x
  QRect ink;                  // of what is drawn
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

// Whether the text runs left to right as a whole, so that its glyphs up to a point are placed
// by what comes before them: no character of a right-to-left script, no direction controls,
// no control or format characters, in an application laid out left to right.
bool runsLeftToRight(const QString& s) {
  if (QGuiApplication::layoutDirection() != Qt::LeftToRight) return false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    char32_t c = s[i].unicode();
    if (c >= 0x20 && c < 0x7F) continue;  // printable ASCII runs left to right
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(s[i], s[i + 1]);
      ++i;
    }
    switch (QChar::direction(c)) {
      case QChar::DirL:
      case QChar::DirEN:
      case QChar::DirES:
      case QChar::DirET:
      case QChar::DirCS:
      case QChar::DirNSM:
      case QChar::DirWS:
      case QChar::DirON:
        break;
      default:
        return false;
    }
    const QChar::Category cat = QChar::category(c);
    if (cat == QChar::Other_Control || cat == QChar::Other_Format) return false;
  }
  return true;
}

// Lays out the string as the painter lays out drawText: one line in the application's
// direction. Returns an invalid line when Qt makes none.
QTextLine layOut(QTextLayout& layout) {
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  option.setTextDirection(QGuiApplication::layoutDirection());
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  return line;
}

QPaintDevice* layoutDevice() {
  static QImage* const device = new QImage(1, 1, QImage::Format_RGB32);
  return device;
}

// The text shaped for drawing as far as `reach`, with its advance; where exactAdvance is
// false, a width that passes the reach does in place of an advance past it.
const ShapedText& shaped(const FontEntry& e, const std::string& text, int64_t reach,
                         bool exactAdvance) {
  static ShapedText* const last = new ShapedText;
  ShapedText& t = *last;
  const bool same = t.font == e.generation && t.text == text;
  if (!same) {
    t.font = e.generation;
    t.text = text;
    t.string = QString::fromUtf8(text.data(), static_cast<int>(text.size()));
    t.advance = 0;
    t.advanceExact = false;
  }
  if (!t.advanceExact && (exactAdvance || t.advance <= reach)) {
    if (exactAdvance) {
      t.advance = advanceOf(e, text, t.string);
      t.advanceExact = true;
    } else {
      const KnownAdvance known = advanceWithin(e, text, t.string, reach);
      t.advance = known.advance;
      t.advanceExact = known.exact;
    }
  }
  if (same && t.exactTo >= reach) return t;
  const QFontMetrics m(e.font);
  t.drawn = t.string;
  t.exactTo = INT64_MAX;
  std::unique_ptr<QTextLayout> layout;
  QTextLine line;
  if (text.size() >= kLongText && reach < INT_MAX / 2 && runsLeftToRight(t.string)) {
    // Only the start of a long line that runs left to right is drawn, cut more than
    // kShapingContext characters past the last one that begins left of the reach plus a
    // margin for glyphs that reach back past their origin: left of the reach it paints as
    // the whole line does. The first guess takes characters as wide as the average; each
    // further one takes twice as many.
    const int64_t margin =
        2 * (int64_t{std::max(m.height(), m.maxWidth())} + std::abs(m.minLeftBearing()));
    const int64_t guess =
        (std::max<int64_t>(reach, 0) + margin) / std::max(m.averageCharWidth(), 1);
    for (qsizetype n = static_cast<qsizetype>(std::clamp<int64_t>(guess, 64, INT_MAX / 4));
         n + kShapingContext < t.string.size(); n *= 2) {
      // Not inside a character, nor before a mark that belongs to the one before.
      qsizetype cut = n + kShapingContext;
      while (cut < t.string.size() && (t.string[cut].isLowSurrogate() || t.string[cut].isMark()))
        ++cut;
      if (cut >= t.string.size()) break;
      auto start = std::make_unique<QTextLayout>(t.string.left(cut), e.font, layoutDevice());
      const QTextLine startLine = layOut(*start);
      if (!startLine.isValid()) break;
      const int64_t exact = static_cast<int64_t>(std::floor(startLine.cursorToX(n))) - margin;
      if (exact >= reach) {
        t.drawn = start->text();
        t.exactTo = exact;
        layout = std::move(start);
        line = startLine;
        break;
      }
    }
  }
  if (!layout) {
    layout = std::make_unique<QTextLayout>(t.drawn, e.font, layoutDevice());
    line = layOut(*layout);
  }
  t.ink = m.boundingRect(t.drawn);
  t.asRuns = drawsAsGlyphs(e.font, t.drawn) && line.isValid();
  t.runs.clear();
  if (line.isValid()) {
    t.baseline = line.ascent();
    QList<QGlyphRun> runs = layout->glyphRuns();
    // The metrics' box can leave out marks stacked on marks: where the text has marks, the
    // outlines of the glyphs as laid out are taken in too.
    if (std::any_of(t.drawn.begin(), t.drawn.end(), [](QChar c) { return c.isMark(); })) {
      QRectF laidOut;
      for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i)
          laidOut |= font.pathForGlyph(glyphs[i]).boundingRect().translated(positions[i]);
      }
      if (!laidOut.isEmpty()) t.ink |= laidOut.translated(0, -t.baseline).toAlignedRect();
    }
    if (t.asRuns) t.runs = std::move(runs);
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
TTextPainted drawScaledText(const TCanvasTarget& t, int x, int y, const FontEntry& e,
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
    p.drawText(0, e.ascent, st.drawn);
  }
  p.setWorldTransform(QTransform());
  return {advance, area};
}

// Draws the text as drawText does; where exactAdvance is false, the advance reported may be a
// width that passes the clip in place of an advance past it.
TTextPainted paintText(const TCanvasTarget& t, int x, int y, const TFont& font,
                       const std::string& text, bool opaque, TColor background, bool exactAdvance) {
  const FontEntry& e = resolve(font);
  // Text that runs far past the right of the clip is shaped only as far as can be seen; the
  // reach is in the text's own pixels, logical ones where it is drawn scaled.
  const int64_t beyond = int64_t{t.clip.Right} - x;
  const int64_t reach = t.textScale == 1 ? beyond
                        : t.textScale > 0
                            ? static_cast<int64_t>(std::ceil(double(beyond) / t.textScale)) + 1
                            : INT64_MAX;
  const ShapedText& st = shaped(e, text, reach, exactAdvance);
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
    p.drawText(x, y + e.ascent, st.drawn);
  }
  return {advance, area};
}

}  // namespace

TTextPainted QtBackend::drawText(const TCanvasTarget& t, int x, int y, const TFont& font,
                                 const std::string& text, bool opaque, TColor background) {
  return paintText(t, x, y, font, text, opaque, background, true);
}

TTextPainted QtBackend::drawTextInClip(const TCanvasTarget& t, int x, int y, const TFont& font,
                                       const std::string& text) {
  return paintText(t, x, y, font, text, false, 0, false);
}

}  // namespace backend

}  // namespace mirx
