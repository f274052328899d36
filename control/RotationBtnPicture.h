// SPDX-License-Identifier: MIT
// The rotation button's picture: what it looks like (TWheelLook), the drawing steps that
// define it (DrawWheelSteps), and the painter that makes the same pixels faster
// (TWheelPainter).
#pragma once

#include <cstdint>
#include <vector>

#include <mirx/ControlExport.h>
#include <mirx/platform/Graphics.h>

namespace mirx {

enum Torientation : uint8_t { orHorizontal = 0, orVertical = 1 };

// An opt-in scale of the notch pattern, for a host that draws the wheel at a fractional ratio
// of bitmap pixels to its own lengths. The notch period notchwidth + notchSpacing and the
// offset's term are lengths of num / den bitmap pixels each; a notch is width bitmap pixels
// wide (-1: notchwidth). A row or column is notched when (k * den) rem (P * num) < width * den,
// with k * den = arc position * den + offset term * num and the remainder taking the sign of
// k, so every notch spans exactly width rows or columns where the arc advances one pixel per
// pixel, and the period is P * num / den pixels exactly. The default 1 / 1 and -1 is the plain
// rule k rem P < notchwidth.
struct TNotchScale {
  uint16_t num = 1;
  uint16_t den = 1;
  int16_t width = -1;
  bool operator==(const TNotchScale&) const = default;
};

// Everything the picture depends on besides the bitmap's size and its pen. Colours are drawn
// as given (the wheel passes their low 24 bits).
struct TWheelLook {
  Torientation orientation = orVertical;
  int border = 0;  // borderwidth: the number of bevel rings
  TColor background = 0;
  TColor light = 0;  // bordercolor1: top and left of each ring
  TColor shade = 0;  // bordercolor2: bottom and right
  TColor notch = 0;
  uint8_t notchwidth = 0;
  uint8_t notchSpacing = 0;
  TNotchScale scale;
  int32_t offset = 0;     // FOffset
  int32_t maxOffset = 0;  // FMaxOffset
  // Opt-in: the body and notch colours of each row (vertical) or column (horizontal) inside
  // the rings darkened by the light that line gets from the front (WheelShadeLevel); the
  // bevel stays as it is.
  bool shaded = false;
};

// The arc position of row or column i on a cylinder of radius r: r times the angle from the
// wheel's near edge, rounded to the nearest integer with ties to even.
MIRX_CONTROL_EXPORT int16_t WheelArcPosition(int r, int i);

// The light on row or column i of a wheel `length` pixels long, out of 256, for the shaded
// look. The wheel is the cylinder of the notches' arcs: its diameter the whole length, its
// axis through the bitmap's middle. The line's centre faces the viewer at an angle phi with
// sin phi = (2i + 1 - length) / length, and gets kShadeAmbient / 256 of the light plus the
// rest times cos phi, rounded to the nearest level: 256 (the colour as given) at the middle of
// a long wheel, about kShadeAmbient at its ends. Lines i and length - 1 - i get the same level.
inline constexpr int kShadeAmbient = 96;
MIRX_CONTROL_EXPORT int WheelShadeLevel(int length, int i);
// c (0x00BBGGRR) with each channel times level / 256, rounded to nearest.
MIRX_CONTROL_EXPORT TColor ShadeColour(TColor c, int level);

// One picture's notch rule: the row or column at arc position arc is notched where
// (arc * den + shift) rem modulus < limit, the remainder truncating.
struct MIRX_CONTROL_EXPORT TNotchRule {
  int32_t modulus = 0;  // P * num; 0 when there is no period, and then nothing is notched
  int32_t den = 1;
  int64_t shift = 0;     // the offset term times num
  int32_t shiftMod = 0;  // shift rem modulus, or -1 when shift is negative
  int64_t limit = 0;     // notch width times den

  // A vertical wheel's pattern moves with the offset; a horizontal one's with what is left
  // of the drag range.
  static TNotchRule of(const TWheelLook& look);
  bool notched(int arc) const {
    return modulus > 0 && (int64_t{arc} * den + shift) % modulus < limit;
  }
};

// The picture drawn as its steps say, with the bitmap's canvas and whatever pen style and
// mode it holds: the background filled with a solid brush, the bevel rings, outermost first,
// as four lines each, then one line in the notch colour for each notched row (vertical) or
// column (horizontal) inside the rings. A shaded look draws one line for every row or column
// inside the rings instead, in the body or the notch colour as the rule says, shaded by the
// line's WheelShadeLevel, each setting the pen colour. Sets the brush, the pen width and the
// pen colour; leaves the pen where the last line ends.
MIRX_CONTROL_EXPORT void DrawWheelSteps(TBitmap& bitmap, const TWheelLook& look);

// Makes the pixels of DrawWheelSteps, pen position included, from tables it keeps between
// pictures: the arc positions along the wheel and the frame's rows, drawn once per width,
// border and colours. While the pen copies solid and the rings do not cross, rows are copied
// from the frame's rows; otherwise the steps are drawn one by one with the kept arcs.
class MIRX_CONTROL_EXPORT TWheelPainter {
 public:
  // Paints the picture into bitmap. When screen is given (room for the bitmap's size), a
  // wheel composed from the frame's rows stores each row there too, in the same pass; true
  // when it did, and then the screen holds what a copy of the bitmap would give.
  // With the screen's shown rows too (TCanvasRows::shown), each row the screen does not hold
  // already goes there as well, and rows it holds go to neither.
  bool paint(TBitmap& bitmap, const TWheelLook& look, TCanvasRows screen = {});
  // Whether paint stores the rows on a screen it is given, for this bitmap (its size and pen)
  // and look.
  static bool storesScreenRows(TBitmap& bitmap, const TWheelLook& look) {
    return composes(bitmap, look);
  }

 private:
  static bool composes(TBitmap& bitmap, const TWheelLook& look);
  // Arc positions along a length, on a cylinder of radius length div 2, and their
  // remainders by a notch modulus, kept while length, modulus and den stay the same.
  struct ArcTable {
    std::vector<int16_t> arcs;
    std::vector<int32_t> mods;  // (arcs[i] * den) rem modulus
    int length = -1;
    int32_t modulus = 0;
    int32_t den = 0;
    // (arcs[i] * den + shift) rem modulus, truncating.
    int64_t phase(size_t i, const TNotchRule& n) const {
      // The arcs are never negative; with a shift that is not either, the two remainders add
      // up to the sum's, less one modulus at most.
      if (n.shiftMod >= 0) {
        const int32_t sum = mods[i] + n.shiftMod;
        return sum >= modulus ? sum - modulus : sum;
      }
      return (int64_t{arcs[i]} * den + n.shift) % modulus;
    }
    bool notched(size_t i, const TNotchRule& n) const { return phase(i, n) < n.limit; }
  };
  // The frame's rows: rows 0 to border - 1 are the top rings, then one plain inner row, one
  // notched across, then the bottom rings. A shaded horizontal wheel's two inner rows are
  // shaded column by column. A shaded vertical wheel has a pair of inner rows, plain then
  // notched, for each level its inner rows take, and `source` says, for each row of the
  // wheel, how many pixels from the frame's first row the plain row of its level lies.
  struct FrameRows {
    TBitmap rows;
    int width = -1;
    int border = -1;
    TColor colours[4] = {};  // background, light, shade, notch
    bool shaded = false;
    Torientation orientation = orVertical;  // of a shaded frame
    int height = -1;                        // of a shaded vertical frame
    std::vector<size_t> source;
  };

  const ArcTable& arcTable(int length, const TNotchRule& n);
  const FrameRows& frameRows(int W, int H, const TWheelLook& look);
  bool compose(TBitmap& b, const TWheelLook& look, TCanvasRows screen);
  bool composeHorizontal(TBitmap& b, const TWheelLook& look, const TNotchRule& n,
                         const FrameRows& frame, const TCanvasRows& screen);

  // The frame row each row of the bitmap last composed upright was copied from, valid while
  // neither that bitmap nor the frame's rows changed since (their Changes()).
  struct RowMemo {
    std::vector<const uint32_t*> sources;
    const TBitmap* bitmap = nullptr;
    uint64_t bitmapChanges = 0;
    uint64_t frameChanges = 0;
  };

  ArcTable arcs_;
  FrameRows frame_;
  RowMemo memo_;
};

}  // namespace mirx
