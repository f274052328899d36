// SPDX-License-Identifier: MIT
#include <mirx/control/RotationBtnPicture.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>

#include <mirx/platform/Limits.h>

namespace mirx {

// The arc of the longest side a bitmap may have, at most pi times its half, fits the arc type:
// the kept arcs are never negative.
static_assert(int64_t{kMaxControlExtent / 2} * 355 / 113 + 1 <= INT16_MAX);

int16_t WheelArcPosition(int r, int i) {
  double angle;
  if (i == r) {
    angle = std::numbers::pi / 2;
  } else {
    const int64_t d = int64_t{r} - i;
    const double s = std::sqrt(static_cast<double>(int64_t{r} * r - d * d));
    angle = std::atan(s / static_cast<double>(d));
    if (d < 0) angle += std::numbers::pi;
  }
  // nearbyint rounds to nearest with ties to even in the default rounding mode.
  return static_cast<int16_t>(static_cast<long>(std::nearbyint(r * angle)));
}

int WheelShadeLevel(int length, int i) {
  if (length <= 0) return 256;
  // The numerator is a whole number, so lines i and length - 1 - i get sines of opposite
  // sign and equal size, and one level.
  const double s = static_cast<double>(int64_t{2} * i + 1 - length) / length;
  const double c = std::sqrt(std::max(0.0, 1.0 - s * s));
  return static_cast<int>(std::nearbyint(kShadeAmbient + (256 - kShadeAmbient) * c));
}

TColor ShadeColour(TColor c, int level) {
  const uint32_t l = static_cast<uint32_t>(std::clamp(level, 0, 256));
  const auto channel = [&](int shift) { return ((((c >> shift) & 0xFF) * l + 128) >> 8) << shift; };
  return channel(0) | channel(8) | channel(16);
}

TNotchRule TNotchRule::of(const TWheelLook& look) {
  TNotchRule n;
  n.modulus = (int32_t{look.notchSpacing} + look.notchwidth) * look.scale.num;
  if (n.modulus == 0) return n;
  n.den = look.scale.den;
  const int32_t shift = look.orientation == orVertical ? look.offset : look.maxOffset - look.offset;
  n.shift = int64_t{shift} * look.scale.num;
  n.shiftMod = n.shift >= 0 ? static_cast<int32_t>(n.shift % n.modulus) : -1;
  const int width = look.scale.width < 0 ? look.notchwidth : look.scale.width;
  n.limit = int64_t{width} * n.den;
  return n;
}

namespace {

// Ring i is a frame of four lines, top and left in the light colour, bottom and right in the
// shade; the outermost comes first.
void drawRings(TCanvas& c, int W, int H, const TWheelLook& look) {
  for (int i = 0; i < look.border; ++i) {
    c.Pen().setColor(look.light);
    c.MoveTo(W - i - 1, i);
    c.LineTo(i, i);
    c.LineTo(i, H - i - 1);
    c.Pen().setColor(look.shade);
    c.LineTo(W - i - 1, H - i - 1);
    c.LineTo(W - i - 1, i);
  }
}

// The steps, with notched(i) telling whether row or column i carries a notch line.
template <class Notched>
void drawSteps(TBitmap& b, const TWheelLook& look, const Notched& notched) {
  const int W = b.Width();
  const int H = b.Height();
  const int a = look.border;
  TCanvas& c = b.Canvas();
  c.Brush().setColor(look.background);
  c.Brush().setStyle(bsSolid);
  c.Pen().setWidth(1);
  c.FillRect({0, 0, W, H});
  drawRings(c, W, H, look);
  c.Pen().setColor(look.notch);
  const bool vertical = look.orientation == orVertical;
  const int length = vertical ? H : W;
  const int end = length - a;
  for (int i = a; i < end; ++i) {
    const bool n = notched(i);
    if (look.shaded)
      c.Pen().setColor(ShadeColour(n ? look.notch : look.background, WheelShadeLevel(length, i)));
    else if (!n)
      continue;
    if (vertical) {
      c.MoveTo(a, i);
      c.LineTo(W - a, i);
    } else {
      c.MoveTo(i, a);
      c.LineTo(i, H - a);
    }
  }
}

}  // namespace

void DrawWheelSteps(TBitmap& bitmap, const TWheelLook& look) {
  const TNotchRule n = TNotchRule::of(look);
  const int r = (look.orientation == orVertical ? bitmap.Height() : bitmap.Width()) / 2;
  drawSteps(bitmap, look, [&](int i) { return n.notched(WheelArcPosition(r, i)); });
}

const TWheelPainter::ArcTable& TWheelPainter::arcTable(int length, const TNotchRule& n) {
  ArcTable& a = arcs_;
  if (length != a.length) {
    // Rows 0 .. 2r lie on the cylinder, so each arc is from 0 to pi * r.
    const int r = length / 2;
    a.arcs.resize(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) a.arcs[static_cast<size_t>(i)] = WheelArcPosition(r, i);
    a.length = length;
    a.modulus = 0;
  }
  if (n.modulus != a.modulus || n.den != a.den) {
    a.mods.resize(a.arcs.size());
    for (size_t i = 0; i < a.arcs.size(); ++i)
      a.mods[i] = static_cast<int32_t>(int64_t{a.arcs[i]} * n.den % n.modulus);
    a.modulus = n.modulus;
    a.den = n.den;
  }
  return a;
}

bool TWheelPainter::composes(TBitmap& b, const TWheelLook& look) {
  const TPen& pen = b.Canvas().Pen();
  const int a = look.border;
  return pen.Mode() == pmCopy && pen.Style() == psSolid && 2 * a < b.Width() && 2 * a < b.Height();
}

bool TWheelPainter::paint(TBitmap& b, const TWheelLook& look, TCanvasRows screen) {
  if (composes(b, look)) return compose(b, look, screen);
  const TNotchRule n = TNotchRule::of(look);
  if (n.modulus == 0) {
    drawSteps(b, look, [](int) { return false; });
    return false;
  }
  const ArcTable& arcs = arcTable(look.orientation == orVertical ? b.Height() : b.Width(), n);
  drawSteps(b, look, [&](int i) { return arcs.notched(static_cast<size_t>(i), n); });
  return false;
}

// The rows of a wheel whose rings do not cross, drawn once by the canvas for a width, a
// border and colours. Each ring pixel is painted by one line only, so these rows come out
// alike at any height.
const TWheelPainter::FrameRows& TWheelPainter::frameRows(int W, int H, const TWheelLook& look) {
  FrameRows& f = frame_;
  const int a = look.border;
  const TColor key[] = {look.background, look.light, look.shade, look.notch};
  const bool vertical = look.orientation == orVertical;
  if (W == f.width && a == f.border && std::equal(std::begin(key), std::end(key), f.colours) &&
      look.shaded == f.shaded &&
      (!look.shaded || (look.orientation == f.orientation && (!vertical || H == f.height))))
    return f;
  // A shaded vertical wheel's levels, one slot for each level its inner rows take.
  std::vector<int> slotLevels;
  f.source.clear();
  if (look.shaded && vertical) {
    int slotOf[257];
    std::fill(std::begin(slotOf), std::end(slotOf), -1);
    f.source.assign(static_cast<size_t>(H), 0);
    for (int y = a; y < H - a; ++y) {
      const int level = WheelShadeLevel(H, y);
      if (slotOf[level] < 0) {
        slotOf[level] = static_cast<int>(slotLevels.size());
        slotLevels.push_back(level);
      }
      f.source[static_cast<size_t>(y)] =
          static_cast<size_t>(a + 2 * slotOf[level]) * static_cast<size_t>(W);
    }
  }
  const int h = 2 * a + (slotLevels.empty() ? 2 : 2 * static_cast<int>(slotLevels.size()));
  f.rows.SetSize(W, h);
  TCanvas& fc = f.rows.Canvas();
  fc.Brush().setColor(look.background);
  fc.FillRect({0, 0, W, h});
  drawRings(fc, W, h, look);
  if (!look.shaded) {
    f.rows.FillSpan(a + 1, a, W - a, look.notch);
  } else if (vertical) {
    for (size_t k = 0; k < slotLevels.size(); ++k) {
      const int y = a + 2 * static_cast<int>(k);
      f.rows.FillSpan(y, a, W - a, ShadeColour(look.background, slotLevels[k]));
      f.rows.FillSpan(y + 1, a, W - a, ShadeColour(look.notch, slotLevels[k]));
    }
  } else {
    for (int x = a; x < W - a; ++x) {
      const int level = WheelShadeLevel(W, x);
      f.rows.FillSpan(a, x, x + 1, ShadeColour(look.background, level));
      f.rows.FillSpan(a + 1, x, x + 1, ShadeColour(look.notch, level));
    }
  }
  f.width = W;
  f.border = a;
  std::copy(std::begin(key), std::end(key), f.colours);
  f.shaded = look.shaded;
  f.orientation = look.orientation;
  f.height = H;
  return f;
}

namespace {

// Where the rows of one picture go: the bitmap's, and the screen's when there is one.
struct RowTargets {
  uint32_t* bitmap;
  size_t bitmapStride;
  uint32_t* screen;
  size_t screenStride;
  uint32_t* shown;  // where the screen's window shows it, when it takes the rows so
  size_t shownStride;
  size_t width;  // pixels of one row
  // The window shows the bitmap as it holds it (TShownRows::showsPicture).
  bool showsPicture;
  // With showsPicture, for an upright wheel's inner rows: where each row's source goes, to be
  // known at the next picture of the same bitmap; with known, the sources of the bitmap's
  // rows as it holds them now.
  const uint32_t** sources = nullptr;
  bool known = false;

  // The bitmap's rows and those of the screen and the window, as given.
  static RowTargets of(TBitmap& b, const TCanvasRows& screen) {
    return {b.ScanLine(0),
            static_cast<size_t>(b.Stride()),
            screen.bits,
            screen.stride,
            screen.shown.bits,
            screen.shown.stride,
            static_cast<size_t>(b.Width()),
            screen.shown.showsPicture};
  }

  // Rows up to this many pixels are copied here; longer ones by the library's memcpy.
  static constexpr size_t kShortRow = 32;
  using Quad = uint32_t __attribute__((vector_size(16)));

  // Row y, which the bitmap holds already, onto the screen and where the window shows it,
  // as put would store it.
  template <bool kScreen, bool kShown>
  void show(int y, const uint32_t* source) const {
    const size_t bytes = width * sizeof(uint32_t);
    if constexpr (kScreen) {
      uint32_t* s = screen + static_cast<size_t>(y) * screenStride;
      if constexpr (kShown)
        if (std::memcmp(s, source, bytes) == 0) return;
      std::memcpy(s, source, bytes);
    }
    if constexpr (kShown) std::memcpy(shown + static_cast<size_t>(y) * shownStride, source, bytes);
  }

  // kShown: the rows go where the window shows them too. With kScreen as well, onto the
  // screen and there, a row the screen holds already going to neither; without it (the screen
  // owes the picture's rows), there alone, a row the window shows already not again.
  // Inlined into each row loop: a call per row costs as much as a short row's copy.
  template <bool kScreen, bool kShown = false>
  [[gnu::always_inline]] void put(int y, const uint32_t* source) const {
    uint32_t* b = bitmap + static_cast<size_t>(y) * bitmapStride;
    uint32_t* s = kScreen ? screen + static_cast<size_t>(y) * screenStride : nullptr;
    if constexpr (kShown) {
      const size_t bytes = width * sizeof(uint32_t);
      uint32_t* out = shown + static_cast<size_t>(y) * shownStride;
      if constexpr (kScreen) {
        std::memcpy(b, source, bytes);
        if (std::memcmp(s, source, bytes) == 0) return;
        std::memcpy(s, source, bytes);
      } else if (showsPicture) {
        // What the bitmap holds shows already.
        if (std::memcmp(b, source, bytes) == 0) return;
        std::memcpy(b, source, bytes);
      } else {
        std::memcpy(b, source, bytes);
        if (std::memcmp(out, source, bytes) == 0) return;
      }
      std::memcpy(out, source, bytes);
      return;
    }
    if (width > kShortRow) {
      std::memcpy(b, source, width * sizeof(uint32_t));
      if constexpr (kScreen) std::memcpy(s, source, width * sizeof(uint32_t));
      return;
    }
    // A short row goes in sixteen-byte pieces, each read once and stored to both, the last
    // one overlapping the one before; below four pixels, pixel by pixel.
    if (width < 4) {
      for (size_t i = 0; i < width; ++i) {
        b[i] = source[i];
        if constexpr (kScreen) s[i] = source[i];
      }
      return;
    }
    const auto piece = [&](size_t i) {
      Quad q;
      std::memcpy(&q, source + i, sizeof q);
      std::memcpy(b + i, &q, sizeof q);
      if constexpr (kScreen) std::memcpy(s + i, &q, sizeof q);
    };
    for (size_t i = 0; i + 4 < width; i += 4) piece(i);
    piece(width - 4);
  }
};

// Rows from .. to - 1 of a vertical wheel, each copied from its plain inner row plain(y), or
// from the notched one `toNotched` pixels after it where notched(y) holds; the source is
// picked by arithmetic, not by a branch. Returns the last notched row, or -1.
template <bool kScreen, bool kShown, class Plain, class Notched>
int copyInnerRows(const RowTargets& targets, const Plain& plain, size_t toNotched, int from, int to,
                  const Notched& notched) {
  // A copy of its own, which no row store may reach: its fields stay in registers, and the
  // rows' places step on instead of being worked out again for each row.
  const RowTargets t = targets;
  int last = -1;
  if constexpr (kShown && !kScreen) {
    // Where the window shows the bitmap, a row the bitmap holds already shows already; the
    // others go to the bitmap and the window. Each row's source is kept: where the sources
    // of the bitmap's rows are known, a source compared is the row compared, and most rows
    // cost one comparison. The pointers step on row by row.
    if (t.showsPicture && t.sources) {
      const size_t bytes = t.width * sizeof(uint32_t);
      const size_t bitmapStride = t.bitmapStride, shownStride = t.shownStride;
      uint32_t* b = t.bitmap + static_cast<size_t>(from) * bitmapStride;
      uint32_t* out = t.shown + static_cast<size_t>(from) * shownStride;
      const uint32_t** held = t.sources + from;
      for (int y = from; y < to; ++y, b += bitmapStride, out += shownStride, ++held) {
        const bool n = notched(y);
        const uint32_t* source = plain(y) + (toNotched & (size_t{0} - size_t{n}));
        last = n ? y : last;
        const bool same = t.known ? *held == source : std::memcmp(b, source, bytes) == 0;
        *held = source;
        if (same) continue;
        std::memcpy(b, source, bytes);
        std::memcpy(out, source, bytes);
      }
      return last;
    }
  }
  for (int y = from; y < to; ++y) {
    const bool n = notched(y);
    t.put<kScreen, kShown>(y, plain(y) + (toNotched & (size_t{0} - size_t{n})));
    last = n ? y : last;
  }
  return last;
}

template <bool kScreen, bool kShown, class Plain>
int copyInnerRows(const RowTargets& t, const Plain& plain, size_t toNotched, int from, int to,
                  const TNotchRule& n, const std::vector<int16_t>& arcs,
                  const std::vector<int32_t>& mods) {
  if (n.modulus == 0)
    return copyInnerRows<kScreen, kShown>(t, plain, toNotched, from, to, [](int) { return false; });
  if (n.shiftMod < 0) {
    return copyInnerRows<kScreen, kShown>(t, plain, toNotched, from, to, [&](int y) {
      return (int64_t{arcs[static_cast<size_t>(y)]} * n.den + n.shift) % n.modulus < n.limit;
    });
  }
  // Both remainders lie in 0 .. modulus - 1, so their sum is the phase or one modulus over it.
  const int32_t modulus = n.modulus;
  const int32_t shiftMod = n.shiftMod;
  const int32_t limit = static_cast<int32_t>(std::min<int64_t>(n.limit, INT32_MAX));
  const int32_t* m = mods.data();
  return copyInnerRows<kScreen, kShown>(t, plain, toNotched, from, to, [=](int y) {
    int32_t phase = m[y] + shiftMod;
    phase -= phase >= modulus ? modulus : 0;
    return phase < limit;
  });
}

// Runs rows.template operator()<kScreen, kShown>() for where the rows go: with the screen
// (kScreen) unless it owes them, and where the window shows them (kShown).
template <class Rows>
auto storeRows(const TCanvasRows& screen, const Rows& rows) {
  if (screen.bits && screen.shown.leavesBuffer) return rows.template operator()<false, true>();
  if (screen.bits && screen.shown.bits) return rows.template operator()<true, true>();
  if (screen.bits) return rows.template operator()<true, false>();
  return rows.template operator()<false, false>();
}

}  // namespace

// The picture of a copying pen and rings that do not cross, each row written once from the
// frame rows. A vertical wheel copies every row straight from a frame row, onto the bitmap
// and, when given, the screen; a horizontal wheel's notch columns are spans of its first inner
// row, which is then repeated down. The pen ends where the steps' last line would leave it,
// in that line's colour.
bool TWheelPainter::compose(TBitmap& b, const TWheelLook& look, TCanvasRows screen) {
  const int W = b.Width();
  const int H = b.Height();
  const int a = look.border;
  TCanvas& c = b.Canvas();
  c.Brush().setColor(look.background);
  c.Brush().setStyle(bsSolid);
  c.Pen().setWidth(1);
  const FrameRows& frame = frameRows(W, H, look);
  if (a > 0) c.MoveTo(W - a, a - 1);
  c.Pen().setColor(look.notch);
  const TNotchRule n = TNotchRule::of(look);
  if (look.orientation != orVertical) return composeHorizontal(b, look, n, frame, screen);
  // The arcs along the long axis; none when the pattern has no period.
  static const std::vector<int16_t> kNoArcs;
  static const std::vector<int32_t> kNoMods;
  const ArcTable* arcs = n.modulus > 0 ? &arcTable(H, n) : nullptr;
  const TBitmap& rows = frame.rows;
  // Rows stored only where the window shows them are kept track of: the frame row each
  // bitmap row came from last, while neither changed since.
  RowMemo& m = memo_;
  const bool tracked = screen.bits && screen.shown.leavesBuffer && screen.shown.showsPicture;
  const bool known = tracked && m.bitmap == &b && m.sources.size() == static_cast<size_t>(H) &&
                     m.bitmapChanges == b.Changes() && m.frameChanges == rows.Changes();
  m.bitmap = nullptr;
  if (tracked) m.sources.resize(static_cast<size_t>(H));
  RowTargets t = RowTargets::of(b, screen);
  t.sources = tracked ? m.sources.data() : nullptr;
  t.known = known;
  const size_t toNotched = static_cast<size_t>(rows.Stride());
  const auto& arcList = arcs ? arcs->arcs : kNoArcs;
  const auto& modList = arcs ? arcs->mods : kNoMods;
  const int bottom = rows.Height() - H;  // frame row of bitmap row y in the bottom rings: y + this
  const auto inner = [&]<bool kScreen, bool kShown>() {
    if (look.shaded) {
      const uint32_t* first = rows.ScanLine(0);
      const size_t* source = frame.source.data();
      return copyInnerRows<kScreen, kShown>(
          t, [=](int y) { return first + source[y]; }, toNotched, a, H - a, n, arcList, modList);
    }
    const uint32_t* plain = rows.ScanLine(a);
    return copyInnerRows<kScreen, kShown>(
        t, [=](int) { return plain; }, toNotched, a, H - a, n, arcList, modList);
  };
  // The top rings, the inner rows and the bottom rings; returns the last notched row, or -1.
  const auto all = [&]<bool kScreen, bool kShown>() {
    for (int y = 0; y < a; ++y) t.put<kScreen, kShown>(y, rows.ScanLine(y));
    const int l = inner.template operator()<kScreen, kShown>();
    for (int y = H - a; y < H; ++y) t.put<kScreen, kShown>(y, rows.ScanLine(y + bottom));
    return l;
  };
  const int last = storeRows(screen, all);
  if (tracked) {
    m.bitmap = &b;
    m.bitmapChanges = b.Changes();
    m.frameChanges = rows.Changes();
  }
  if (look.shaded) {
    // The steps end with the line of the last inner row.
    const int y = H - a - 1;
    c.Pen().setColor(ShadeColour(last == y ? look.notch : look.background, WheelShadeLevel(H, y)));
    c.MoveTo(W - a, y);
  } else if (last >= 0) {
    c.MoveTo(W - a, last);
  }
  return screen.bits != nullptr;
}

bool TWheelPainter::composeHorizontal(TBitmap& b, const TWheelLook& look, const TNotchRule& n,
                                      const FrameRows& frame, const TCanvasRows& screen) {
  const int W = b.Width();
  const int H = b.Height();
  const int a = look.border;
  const TBitmap& rows = frame.rows;
  // Onto a screen, the rings' rows go with the others below.
  if (!screen.bits) {
    b.CopyRows(0, rows, 0, a);
    b.CopyRows(H - a, rows, a + 2, a);
  }
  b.CopyRows(a, rows, a, 1);
  // A band of notched columns x0 .. x1 - 1 of the first inner row: the notch colour, or the
  // frame's notched row, shaded column by column, when the look is shaded.
  const auto band = [&](int x0, int x1) {
    if (!look.shaded) {
      b.FillSpan(a, x0, x1, look.notch);
      return;
    }
    std::memcpy(b.ScanLine(a) + x0, rows.ScanLine(a + 1) + x0,
                static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
  };
  int last = -1;
  if (n.modulus > 0) {
    const ArcTable& arcs = arcTable(W, n);
    int bandStart = -1;  // the first column of the band of notched columns under way
    for (int x = a; x < W - a; ++x) {
      if (arcs.notched(static_cast<size_t>(x), n)) {
        if (bandStart < 0) bandStart = x;
        last = x;
      } else if (bandStart >= 0) {
        band(bandStart, x);
        bandStart = -1;
      }
    }
    if (bandStart >= 0) band(bandStart, W - a);
    if (last >= 0 && !look.shaded) b.Canvas().MoveTo(last, H - a);
  }
  if (look.shaded) {
    // The steps end with the line of the last inner column.
    const int x = W - a - 1;
    TCanvas& c = b.Canvas();
    c.Pen().setColor(ShadeColour(last == x ? look.notch : look.background, WheelShadeLevel(W, x)));
    c.MoveTo(x, H - a);
  }
  if (!screen.bits) {
    b.RepeatRow(a, a + 1, H - a);
    return false;
  }
  // Each row once, onto the bitmap and the screen (and where the window shows it): the rings
  // from the frame's rows, the inner rows from the first one.
  const RowTargets t = RowTargets::of(b, screen);
  const uint32_t* inner = b.ScanLine(a);
  storeRows(screen, [&]<bool kScreen, bool kShown>() {
    for (int y = 0; y < a; ++y) t.put<kScreen, kShown>(y, rows.ScanLine(y));
    t.show<kScreen, kShown>(a, inner);
    for (int y = a + 1; y < H - a; ++y) t.put<kScreen, kShown>(y, inner);
    for (int y = H - a; y < H; ++y) t.put<kScreen, kShown>(y, rows.ScanLine(y - H + 2 * a + 2));
    return 0;
  });
  return true;
}

}  // namespace mirx
