// SPDX-License-Identifier: MIT
#include "control/RotationBtnPicture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "platform/Limits.h"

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
  const int end = (vertical ? H : W) - a;
  for (int i = a; i < end; ++i) {
    if (!notched(i)) continue;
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

void TWheelPainter::paint(TBitmap& b, const TWheelLook& look) {
  const TPen& pen = b.Canvas().Pen();
  const int a = look.border;
  if (pen.Mode() == pmCopy && pen.Style() == psSolid && 2 * a < b.Width() && 2 * a < b.Height()) {
    compose(b, look);
    return;
  }
  const TNotchRule n = TNotchRule::of(look);
  if (n.modulus == 0) {
    drawSteps(b, look, [](int) { return false; });
    return;
  }
  const ArcTable& arcs = arcTable(look.orientation == orVertical ? b.Height() : b.Width(), n);
  drawSteps(b, look, [&](int i) { return arcs.notched(static_cast<size_t>(i), n); });
}

// The rows of a wheel whose rings do not cross, drawn once by the canvas for a width, a
// border and colours. Each ring pixel is painted by one line only, so these rows come out
// alike at any height.
const TBitmap& TWheelPainter::frameRows(int W, int band, const TWheelLook& look) {
  FrameRows& f = frame_;
  const int a = look.border;
  const TColor key[] = {look.background, look.light, look.shade, look.notch};
  if (W == f.width && a == f.border && band == f.band &&
      std::equal(std::begin(key), std::end(key), f.colours))
    return f.rows;
  const int h = 2 * a + 2 * band;
  f.rows.SetSize(W, h);
  TCanvas& fc = f.rows.Canvas();
  fc.Brush().setColor(look.background);
  fc.FillRect({0, 0, W, h});
  drawRings(fc, W, h, look);
  for (int y = a + band; y < a + 2 * band; ++y) f.rows.FillSpan(y, a, W - a, look.notch);
  f.width = W;
  f.border = a;
  f.band = band;
  std::copy(std::begin(key), std::end(key), f.colours);
  return f.rows;
}

// The picture of a copying pen and rings that do not cross, each bitmap row written once from
// the frame rows. A vertical wheel's inner rows come in bands of plain or notched rows, each
// copied in pieces of up to kFrameBand rows at a time; a horizontal wheel's notch columns are
// spans of its first inner row, which is then repeated down. The pen ends where the steps'
// last line would leave it.
void TWheelPainter::compose(TBitmap& b, const TWheelLook& look) {
  const int W = b.Width();
  const int H = b.Height();
  const int a = look.border;
  TCanvas& c = b.Canvas();
  c.Brush().setColor(look.background);
  c.Brush().setStyle(bsSolid);
  c.Pen().setWidth(1);
  const bool vertical = look.orientation == orVertical;
  // A horizontal wheel needs one inner row of the frame; a vertical one up to kFrameBand of
  // each kind, as many as it has inner rows.
  const int depth = vertical ? std::min(kFrameBand, H - 2 * a) : 1;
  const TBitmap& frame = frameRows(W, depth, look);
  b.CopyRows(0, frame, 0, a);
  b.CopyRows(H - a, frame, a + 2 * depth, a);
  if (a > 0) c.MoveTo(W - a, a - 1);
  c.Pen().setColor(look.notch);
  // The arcs along the long axis; none when the pattern has no period.
  const TNotchRule n = TNotchRule::of(look);
  const ArcTable* arcs = n.modulus > 0 ? &arcTable(vertical ? H : W, n) : nullptr;
  if (vertical) {
    const auto band = [&](int from, int to, bool notched) {
      for (int y = from; y < to; y += depth)
        b.CopyRows(y, frame, notched ? a + depth : a, std::min(depth, to - y));
    };
    if (!arcs) {
      band(a, H - a, false);
      return;
    }
    int last = -1;
    int start = a;  // the first row of the band under way
    bool notchedBand = false;
    for (int y = a; y < H - a; ++y) {
      const bool notched = arcs->notched(static_cast<size_t>(y), n);
      if (notched != notchedBand) {
        band(start, y, notchedBand);
        start = y;
        notchedBand = notched;
      }
      if (notched) last = y;
    }
    band(start, H - a, notchedBand);
    if (last >= 0) c.MoveTo(W - a, last);
    return;
  }
  b.CopyRows(a, frame, a, 1);
  if (arcs) {
    int bandStart = -1;  // the first column of the band of notched columns under way
    int last = -1;
    for (int x = a; x < W - a; ++x) {
      if (arcs->notched(static_cast<size_t>(x), n)) {
        if (bandStart < 0) bandStart = x;
        last = x;
      } else if (bandStart >= 0) {
        b.FillSpan(a, bandStart, x, look.notch);
        bandStart = -1;
      }
    }
    if (bandStart >= 0) b.FillSpan(a, bandStart, W - a, look.notch);
    if (last >= 0) c.MoveTo(last, H - a);
  }
  b.RepeatRow(a, a + 1, H - a);
}

}  // namespace mirx
