// SPDX-License-Identifier: MIT
// The painter against the drawing steps: every case of a table of sizes, orientations,
// bevels, notch settings, scales, offsets, pens and the flat and shaded looks is painted both
// ways and must agree in
// every pixel and in where the pen is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <mirx/control/RotationBtnPicture.h>
#include <mirx/control/mirxRotationBtn.h>

using namespace mirx;

namespace {

struct Pen {
  TPenMode mode;
  TPenStyle style;
};

// Junk where the picture goes, so that a pixel the painter forgets shows.
void scribble(TBitmap& b, uint32_t seed) {
  for (int y = 0; y < b.Height(); ++y) {
    uint32_t* row = b.ScanLine(y);
    for (int x = 0; x < b.Width(); ++x) row[x] = (seed += 0x9E3779B9u) & 0xFFFFFF;
  }
}

TBitmap& prepared(TBitmap& b, int W, int H, const Pen& pen, uint32_t seed) {
  b.SetSize(W, H);
  scribble(b, seed);
  TCanvas& c = b.Canvas();
  c.Pen().setMode(pen.mode);
  c.Pen().setStyle(pen.style);
  c.MoveTo(-3, 7);  // where the pen is before: the steps leave it there when they draw no line
  return b;
}

// The first pixel where two bitmaps of one size differ, or an empty string.
std::string firstDifference(const TBitmap& got, const TBitmap& want) {
  for (int y = 0; y < want.Height(); ++y)
    for (int x = 0; x < want.Width(); ++x)
      if (got.ScanLine(y)[x] != want.ScanLine(y)[x]) {
        std::ostringstream s;
        s << "(" << x << ", " << y << "): " << std::hex << got.pixel(x, y) << " instead of "
          << want.pixel(x, y);
        return s.str();
      }
  return {};
}

// The first pixel where the screen is not what it should be: the picture inside area when
// one is given, else what it held before, and what it held before everywhere outside area.
std::string firstScreenDifference(const TBitmap& screen, const TBitmap& before,
                                  const TBitmap* picture, const TRect& area) {
  for (int y = 0; y < screen.Height(); ++y)
    for (int x = 0; x < screen.Width(); ++x) {
      const bool inside = picture && area.Contains({x, y});
      const uint32_t want =
          inside ? picture->ScanLine(y - area.Top)[x - area.Left] : before.ScanLine(y)[x];
      if (screen.ScanLine(y)[x] != want) {
        std::ostringstream s;
        s << "screen (" << x << ", " << y << "): " << std::hex << screen.pixel(x, y)
          << " instead of " << want;
        return s.str();
      }
    }
  return {};
}

std::string describe(int W, int H, const TWheelLook& l, const Pen& pen) {
  std::ostringstream s;
  s << W << "x" << H << (l.orientation == orVertical ? " vertical" : " horizontal") << " border "
    << l.border << " notch " << int{l.notchwidth} << "/" << int{l.notchSpacing} << " scale "
    << l.scale.num << "/" << l.scale.den << " width " << l.scale.width << " offset " << l.offset
    << " of " << l.maxOffset << " pen mode " << int{pen.mode} << " style " << int{pen.style}
    << (l.shaded ? " shaded" : " flat");
  return s.str();
}

struct Size {
  int width;
  int height;
};

// 1-pixel wheels (r = 0), thin and flat ones, the default shapes both ways, squares of an odd
// and an even side, and one as long as two kFrameBand runs of rows and more.
const Size kSizes[] = {{1, 1},    {1, 2},   {2, 1},  {3, 7},  {7, 3},    {30, 120},
                       {120, 30}, {33, 33}, {4, 90}, {90, 4}, {50, 250}, {17, 140}};

struct Notches {
  uint8_t width;
  uint8_t spacing;
};
// The default, no period (nothing to divide by), no notch, all notch, one and one, the
// widest period and an uneven one.
const Notches kNotches[] = {{5, 5}, {0, 0}, {0, 5}, {5, 0}, {1, 1}, {255, 255}, {3, 7}};

const TNotchScale kScales[] = {{}, {3, 2, 2}, {5, 4, 0}};

const Pen kPens[] = {{pmCopy, psSolid}, {pmXor, psSolid}, {pmNot, psSolid}, {pmCopy, psClear}};

// Bevels: none, thin, the widest that does not cross on either side, and rings that cross
// (up to the widest a horizontal wheel accepts).
std::vector<int> bordersFor(const Size& s) {
  const int shorter = std::min(s.width, s.height);
  const int longer = std::max(s.width, s.height);
  std::set<int> b = {
      0, 1, 2, std::max(0, (shorter - 1) / 2), shorter / 2, std::max(0, longer / 2 - 1)};
  return {b.begin(), b.end()};
}

// The offset and the drag range: at rest, one pixel turned, one period turned, at the top of
// the range, beyond it (a horizontal wheel's shift goes negative), and large.
struct Offsets {
  int32_t offset;
  int32_t maxOffset;
};
const Offsets kOffsets[] = {{0, 105}, {1, 105}, {10, 105}, {105, 105}, {200, 105}, {25499, 25599}};

}  // namespace

TEST(WheelPicture, PainterMatchesTheStepsOverTheTable) {
  TWheelPainter kept;  // one painter for all cases, so its tables are reused and replaced
  uint32_t seed = 1;
  for (const Size& size : kSizes) {
    for (const Torientation orientation : {orVertical, orHorizontal}) {
      for (const int border : bordersFor(size)) {
        for (const Notches& notches : kNotches) {
          for (const TNotchScale& scale : kScales) {
            for (const Offsets& offsets : kOffsets) {
              for (const Pen& pen : kPens) {
                for (const bool shaded : {false, true}) {
                  // Pens that do not copy solid take the steps' own path: fewer offsets do.
                  const bool copies = pen.mode == pmCopy && pen.style == psSolid;
                  if (!copies && offsets.offset != 0 && offsets.offset != 200) continue;
                  TWheelLook l;
                  l.orientation = orientation;
                  l.border = border;
                  l.background = 0xC0C0C0 ^ (seed & 0x0F0F0F);
                  l.light = 0x404040;
                  l.shade = 0x808080;
                  l.notch = 0x102030 + (seed & 3);
                  l.notchwidth = notches.width;
                  l.notchSpacing = notches.spacing;
                  l.scale = scale;
                  l.offset = offsets.offset;
                  l.maxOffset = offsets.maxOffset;
                  l.shaded = shaded;
                  const int W = size.width, H = size.height;

                  TBitmap want, got, fresh;
                  DrawWheelSteps(prepared(want, W, H, pen, ++seed), l);
                  // The kept painter also gets a screen: a larger buffer, the picture 3 pixels
                  // in and 2 down.
                  TBitmap screen, screenBefore;
                  screen.SetSize(W + 5, H + 4);
                  scribble(screen, ++seed);
                  screenBefore.SetSize(W + 5, H + 4);
                  screenBefore.CopyRows(0, screen, 0, H + 4);
                  const TCanvasRows rows{
                      screen.ScanLine(2) + 3, size_t(screen.Stride()), {3, 2, 3 + W, 2 + H}, {}};
                  const bool shown = kept.paint(prepared(got, W, H, pen, ++seed), l, rows);
                  // A painter with nothing kept, for the pen that composes.
                  if (copies) TWheelPainter{}.paint(prepared(fresh, W, H, pen, ++seed), l);

                  const std::string where = describe(W, H, l, pen);
                  ASSERT_EQ(firstDifference(got, want), "") << where;
                  if (copies) {
                    ASSERT_EQ(firstDifference(fresh, want), "") << where;
                    ASSERT_EQ(fresh.Canvas().PenPos(), want.Canvas().PenPos()) << where;
                  }
                  ASSERT_EQ(got.Canvas().PenPos(), want.Canvas().PenPos()) << where;
                  ASSERT_EQ(firstScreenDifference(screen, screenBefore, shown ? &want : nullptr,
                                                  rows.area),
                            "")
                      << where << (shown ? ", stored on the screen" : ", not stored");
                  if (shaded) {
                    ASSERT_EQ(got.Canvas().Pen().Color(), want.Canvas().Pen().Color()) << where;
                  }
                }
              }
            }
          }
        }
      }
    }
  }
}

namespace {

// The look of the wheels whose rows go where a window shows them.
TWheelLook shownLook(Torientation orientation, bool shaded) {
  TWheelLook l;
  l.orientation = orientation;
  l.border = 2;
  l.background = 0x808080;
  l.light = 0xF0F0F0;
  l.shade = 0x404040;
  l.notch = 0x102030;
  l.notchwidth = 2;
  l.notchSpacing = 5;
  l.offset = 40;
  l.maxOffset = 400;
  l.shaded = shaded;
  return l;
}

}  // namespace

// With the window's shown rows too, the painter stores each row the screen does not hold yet
// on the screen and there, and leaves rows the screen holds alone in both, plain and shaded:
// one position on from a picture on the screen, the window then shows the new picture
// wherever it showed the old one.
TEST(WheelPicture, ShownRowsTakeEveryRowTheScreenDoesNotHoldAlready) {
  for (const bool shaded : {false, true}) {
    TWheelLook l = shownLook(orVertical, shaded);
    const int W = 13, H = 61;
    TWheelPainter painter;
    TBitmap bitmap, screen, window, before;
    screen.SetSize(W + 5, H + 4);
    scribble(screen, 7);
    const TCanvasRows rows{
        screen.ScanLine(2) + 3, size_t(screen.Stride()), {3, 2, 3 + W, 2 + H}, {}};
    ASSERT_TRUE(painter.paint(prepared(bitmap, W, H, {pmCopy, psSolid}, 1), l, rows));
    before.SetSize(W + 5, H + 4);
    before.CopyRows(0, screen, 0, H + 4);
    // The window shows what the screen holds, but for a mark at the start of each row of the
    // area, which stays where the painter leaves the row alone.
    constexpr uint32_t kMark = 0xABCDEF;
    window.SetSize(W + 5, H + 4);
    window.CopyRows(0, screen, 0, H + 4);
    for (int y = 0; y < H + 4; ++y) window.ScanLine(y)[3] = kMark;
    ++l.offset;
    TBitmap want;
    DrawWheelSteps(prepared(want, W, H, {pmCopy, psSolid}, 3), l);
    TCanvasRows both = rows;
    both.shown = {window.ScanLine(2) + 3, size_t(window.Stride())};
    ASSERT_TRUE(painter.paint(prepared(bitmap, W, H, {pmCopy, psSolid}, 2), l, both));
    ASSERT_EQ(firstDifference(bitmap, want), "") << "shaded " << shaded;
    int held = 0, stored = 0;
    for (int y = 0; y < H; ++y) {
      const uint32_t* old = before.ScanLine(y + 2) + 3;
      const bool same = std::equal(old, old + W, want.ScanLine(y));
      (same ? held : stored)++;
      for (int x = 0; x < W; ++x) {
        ASSERT_EQ(screen.ScanLine(y + 2)[x + 3], want.ScanLine(y)[x]) << x << "," << y;
        const uint32_t shown = x == 0 && same ? kMark : want.ScanLine(y)[x];
        ASSERT_EQ(window.ScanLine(y + 2)[x + 3], shown) << x << "," << y;
      }
    }
    // Outside the area the window is as it was.
    for (int y = 0; y < 2; ++y) ASSERT_EQ(window.ScanLine(y)[4], before.ScanLine(y)[4]);
    EXPECT_GT(held, 0) << "shaded " << shaded;
    EXPECT_GT(stored, 0) << "shaded " << shaded;
  }
}

// Rows left to the window (the screen owes them) go to the bitmap and the window alone, and
// the window, which showed the last picture, shows each new one whole, whatever was drawn on
// the bitmap or changed in the look in between: the painter passes over only the rows that it
// knows the bitmap holds already.
TEST(WheelPicture, RowsLeftToTheWindowFollowEveryChangeOfTheBitmapAndTheLook) {
  for (const Torientation orientation : {orVertical, orHorizontal}) {
    for (const bool shaded : {false, true}) {
      TWheelLook l = shownLook(orientation, shaded);
      const int W = orientation == orVertical ? 13 : 61;
      const int H = orientation == orVertical ? 61 : 13;
      const std::string where =
          std::string(orientation == orVertical ? "upright" : "level") + (shaded ? ", shaded" : "");
      TWheelPainter painter;
      TBitmap bitmap, screen, window;
      screen.SetSize(W + 5, H + 4);
      scribble(screen, 7);
      const TCanvasRows rows{
          screen.ScanLine(2) + 3, size_t(screen.Stride()), {3, 2, 3 + W, 2 + H}, {}};
      ASSERT_TRUE(painter.paint(prepared(bitmap, W, H, {pmCopy, psSolid}, 1), l, rows)) << where;
      // The window shows the picture.
      window.SetSize(W + 5, H + 4);
      scribble(window, 9);
      for (int y = 0; y < H; ++y)
        std::copy(bitmap.ScanLine(y), bitmap.ScanLine(y) + W, window.ScanLine(y + 2) + 3);
      TBitmap screenBefore;
      screenBefore.SetSize(W + 5, H + 4);
      screenBefore.CopyRows(0, screen, 0, H + 4);
      TCanvasRows left = rows;
      left.shown = {window.ScanLine(2) + 3, size_t(window.Stride()), true, true};
      const std::pair<const char*, std::function<void()>> steps[] = {
          {"turned", [&] { ++l.offset; }},
          {"turned again", [&] { ++l.offset; }},
          {"the same again", [] {}},
          {"filled over on its canvas, then turned",
           [&] {
             bitmap.Canvas().Brush().setColor(0x00FF00);
             bitmap.Canvas().FillRect({0, 3, W, 9});
             ++l.offset;
           }},
          {"a row written, then the same again",
           [&] { std::fill(bitmap.ScanLine(5), bitmap.ScanLine(5) + W, 0x0000FFu); }},
          {"another notch colour, then turned",
           [&] {
             l.notch = 0x203040;
             ++l.offset;
           }},
          {"turned back", [&] { l.offset -= 3; }},
      };
      for (const auto& [name, change] : steps) {
        change();
        TBitmap want;
        DrawWheelSteps(prepared(want, W, H, {pmCopy, psSolid}, 3), l);
        ASSERT_TRUE(painter.paint(bitmap, l, left)) << where << ", " << name;
        ASSERT_EQ(firstDifference(bitmap, want), "") << where << ", " << name;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x)
            ASSERT_EQ(window.ScanLine(y + 2)[x + 3], want.ScanLine(y)[x])
                << where << ", " << name << ": window at " << x << "," << y;
        ASSERT_EQ(firstDifference(screen, screenBefore), "")
            << where << ", " << name << ": the screen was written";
      }
    }
  }
}

// The same painter drawing one wheel again after each kind of change: every table it keeps
// must follow the change.
TEST(WheelPicture, KeptTablesFollowEachChange) {
  TWheelLook l;
  l.border = 2;
  l.background = 0xC0C0C0;
  l.light = 0x404040;
  l.shade = 0x808080;
  l.notch = 0;
  l.notchwidth = 5;
  l.notchSpacing = 5;
  l.maxOffset = 105;
  const Pen copy{pmCopy, psSolid};
  struct Step {
    const char* name;
    void (*change)(TWheelLook&, int& W, int& H);
  };
  const Step steps[] = {
      {"first", [](TWheelLook&, int&, int&) {}},
      {"offset", [](TWheelLook& v, int&, int&) { v.offset = 3; }},
      {"background", [](TWheelLook& v, int&, int&) { v.background = 0x123456; }},
      {"light", [](TWheelLook& v, int&, int&) { v.light = 0xFFFFFF; }},
      {"shade", [](TWheelLook& v, int&, int&) { v.shade = 0x010101; }},
      {"notch colour", [](TWheelLook& v, int&, int&) { v.notch = 0xFF0000; }},
      {"border", [](TWheelLook& v, int&, int&) { v.border = 4; }},
      {"period", [](TWheelLook& v, int&, int&) { v.notchSpacing = 2; }},
      {"scale",
       [](TWheelLook& v, int&, int&) {
         v.scale = {3, 2, 1};
       }},
      {"height", [](TWheelLook&, int&, int& H) { H = 77; }},
      {"width", [](TWheelLook&, int& W, int&) { W = 41; }},
      {"orientation",
       [](TWheelLook& v, int& W, int& H) {
         v.orientation = orHorizontal;
         std::swap(W, H);
       }},
      {"length", [](TWheelLook&, int& W, int&) { W = 200; }},
      {"shaded", [](TWheelLook& v, int&, int&) { v.shaded = true; }},
      {"shaded width", [](TWheelLook&, int& W, int&) { W = 150; }},
      {"shaded height", [](TWheelLook&, int&, int& H) { H = 60; }},
      {"shaded background", [](TWheelLook& v, int&, int&) { v.background = 0xE0E0E0; }},
      {"shaded orientation",
       [](TWheelLook& v, int& W, int& H) {
         v.orientation = orVertical;
         std::swap(W, H);
       }},
      {"shaded vertical height", [](TWheelLook&, int&, int& H) { H = 90; }},
      {"shaded vertical width", [](TWheelLook&, int& W, int&) { W = 25; }},
      {"shaded notch colour", [](TWheelLook& v, int&, int&) { v.notch = 0x00FF00; }},
      {"shaded border", [](TWheelLook& v, int&, int&) { v.border = 1; }},
      {"flat again", [](TWheelLook& v, int&, int&) { v.shaded = false; }},
  };
  TWheelPainter painter;
  int W = 30, H = 120;
  uint32_t seed = 7;
  for (const Step& s : steps) {
    s.change(l, W, H);
    TBitmap want, got;
    DrawWheelSteps(prepared(want, W, H, copy, ++seed), l);
    painter.paint(prepared(got, W, H, copy, ++seed), l);
    EXPECT_EQ(firstDifference(got, want), "") << "after a change of " << s.name;
    EXPECT_EQ(got.Canvas().PenPos(), want.Canvas().PenPos()) << "after a change of " << s.name;
  }
}

// The steps themselves on the default wheel: the rows the description of the default control
// lists, at rest and after one pixel of upward drag.
TEST(WheelPicture, StepsNotchTheDefaultWheelsRows) {
  const auto notchedRows = [](int32_t offset) {
    TWheelLook l;
    l.border = 2;
    l.background = 0xC0C0C0;
    l.light = 0x404040;
    l.shade = 0x808080;
    l.notch = 0;
    l.notchwidth = 5;
    l.notchSpacing = 5;
    l.offset = offset;
    l.maxOffset = 105;
    TBitmap b;
    b.SetSize(30, 120);
    DrawWheelSteps(b, l);
    std::string rows;
    for (int y = 2; y < 118; ++y)
      if (b.pixel(2, y) == 0 && b.pixel(27, y) == 0) rows += std::to_string(y) + " ";
    return rows;
  };
  EXPECT_EQ(notchedRows(0),
            "4 8 9 13 14 15 20 21 22 23 28 29 30 31 36 37 38 39 40 46 47 48 49 50 56 57 58 59 60 "
            "66 67 68 69 70 76 77 78 79 85 86 87 88 94 95 96 97 102 103 104 108 109 110 114 115 ");
  EXPECT_EQ(notchedRows(1),
            "3 4 7 8 9 12 13 14 15 19 20 21 22 27 28 29 30 36 37 38 39 45 46 47 48 49 55 56 57 "
            "58 59 65 66 67 68 69 75 76 77 78 84 85 86 87 88 93 94 95 96 101 102 103 108 109 "
            "110 113 114 117 ");
  EXPECT_EQ(notchedRows(10), notchedRows(0));
}

// ---- the shaded look ----

namespace {

// The light of the shaded look, from the angle itself: a line whose centre lies at angle phi
// from the front of the cylinder gets the ambient share plus the rest times cos phi.
int levelFromAngle(int length, int i) {
  const double radius = length / 2.0;
  const double phi = std::asin((i + 0.5 - radius) / radius);
  return static_cast<int>(std::lround(kShadeAmbient + (256 - kShadeAmbient) * std::cos(phi)));
}

TColor shadedBy(TColor c, int level) {
  TColor out = 0;
  for (const int shift : {0, 8, 16})
    out |= static_cast<TColor>(std::floor(((c >> shift) & 0xFF) * level / 256.0 + 0.5)) << shift;
  return out;
}

TWheelLook shadedLook(Torientation orientation, int32_t offset) {
  TWheelLook l;
  l.orientation = orientation;
  l.border = 2;
  l.background = 0xD0E0F0;
  l.light = 0x604020;
  l.shade = 0x8090A0;
  l.notch = 0x701010;
  l.notchwidth = 5;
  l.notchSpacing = 5;
  l.offset = offset;
  l.maxOffset = 105;
  l.shaded = true;
  return l;
}

// Pixel j of line i: row i of a vertical wheel, column i of a horizontal one.
TColor linePixel(const TBitmap& b, Torientation o, int i, int j) {
  return o == orVertical ? b.pixel(j, i) : b.pixel(i, j);
}

}  // namespace

TEST(WheelShade, LevelsFollowTheAngleAndMirrorAboutTheMiddle) {
  for (int length = 1; length <= 1200; ++length) {
    for (int i = 0; i < length; ++i) {
      const int level = WheelShadeLevel(length, i);
      ASSERT_EQ(level, levelFromAngle(length, i)) << length << ", " << i;
      ASSERT_EQ(level, WheelShadeLevel(length, length - 1 - i)) << length << ", " << i;
      // Brighter towards the middle.
      if (2 * i + 1 < length) {
        ASSERT_LE(level, WheelShadeLevel(length, i + 1)) << length << ", " << i;
      }
    }
  }
  // The middle of a long wheel shows its colours as given, its ends little more than the
  // ambient share.
  EXPECT_EQ(WheelShadeLevel(1000, 500), 256);
  EXPECT_LT(WheelShadeLevel(1000, 0), kShadeAmbient + 16);
  EXPECT_EQ(ShadeColour(0x123456, 256), 0x123456u);
  EXPECT_EQ(ShadeColour(0xFFFFFF, 128), 0x808080u);
  EXPECT_EQ(ShadeColour(0xFF000001, 256), 0x000001u);  // the bits above the colour are dropped
}

// Every line inside the rings of a shaded wheel is one colour: the body or the notch colour
// of the flat picture's line, by the light of its angle; the rings are the flat picture's.
TEST(WheelShade, EachLineIsItsFlatColourShadedByItsAngle) {
  const struct {
    int width, height;
    Torientation orientation;
  } cases[] = {{30, 120, orVertical},    {120, 30, orHorizontal}, {33, 33, orVertical},
               {300, 100, orHorizontal}, {50, 251, orVertical},   {1000, 20, orHorizontal}};
  for (const auto& c : cases) {
    for (const int32_t offset : {0, 3, 104}) {
      const TWheelLook shaded = shadedLook(c.orientation, offset);
      TWheelLook flat = shaded;
      flat.shaded = false;
      TBitmap s, f;
      s.SetSize(c.width, c.height);
      f.SetSize(c.width, c.height);
      TWheelPainter{}.paint(s, shaded);
      TWheelPainter{}.paint(f, flat);
      const bool vertical = c.orientation == orVertical;
      const int length = vertical ? c.height : c.width;
      const int across = vertical ? c.width : c.height;
      const int a = shaded.border;
      const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                " offset " + std::to_string(offset);
      int notchEdges = 0;
      for (int i = 0; i < length; ++i) {
        for (int j = 0; j < across; ++j) {
          const TColor got = linePixel(s, c.orientation, i, j);
          const TColor flatPixel = linePixel(f, c.orientation, i, j);
          const bool inRing = i < a || i >= length - a || j < a || j >= across - a;
          const TColor want = inRing ? flatPixel : shadedBy(flatPixel, levelFromAngle(length, i));
          ASSERT_EQ(got, want) << where << " line " << i << " pixel " << j;
        }
        // A hard step at each notch edge: the line before is the other shade, nothing between.
        if (i > a && i < length - a) {
          const bool notched = linePixel(f, c.orientation, i, a) == shaded.notch;
          const bool before = linePixel(f, c.orientation, i - 1, a) == shaded.notch;
          if (notched != before) {
            ++notchEdges;
            EXPECT_EQ(
                linePixel(s, c.orientation, i - 1, a),
                shadedBy(before ? shaded.notch : shaded.background, levelFromAngle(length, i - 1)));
          }
        }
      }
      EXPECT_GT(notchEdges, 0) << where;
    }
  }
}

// Without notches, the shaded body is the same seen from either end.
TEST(WheelShade, ABodyWithoutNotchesIsSymmetricAboutTheMiddle) {
  for (const Torientation o : {orVertical, orHorizontal}) {
    for (const int length : {7, 8, 120, 251}) {
      TWheelLook l = shadedLook(o, 0);
      l.notchwidth = 0;
      TBitmap b;
      const int W = o == orVertical ? 20 : length, H = o == orVertical ? length : 20;
      b.SetSize(W, H);
      TWheelPainter{}.paint(b, l);
      for (int i = l.border; i < length - l.border; ++i)
        ASSERT_EQ(linePixel(b, o, i, 10), linePixel(b, o, length - 1 - i, 10))
            << length << " line " << i;
      EXPECT_NE(linePixel(b, o, l.border, 10), linePixel(b, o, length / 2, 10)) << length;
    }
  }
}

TEST(WheelShade, OffByDefault) {
  EXPECT_FALSE(TWheelLook{}.shaded);
  TWinControl host{nullptr};
  auto* wheel = new TMirxRotationBtn(&host);
  EXPECT_FALSE(wheel->shaded());
  wheel->setParent(&host);
  wheel->Redraw();
  // The default wheel still draws the four colours of its properties, nothing shaded.
  std::set<TColor> colours;
  const TBitmap& b = *wheel->Bitmap();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) colours.insert(b.pixel(x, y));
  EXPECT_EQ(colours, (std::set<TColor>{0xC0C0C0, 0x404040, 0x808080, 0}));
  wheel->setShaded(true);
  EXPECT_NE(b.pixel(b.Width() / 2, 3), 0xC0C0C0u);  // a body row near the end, darker
}

namespace {

// A window that records what it was told to show.
struct RecordingWindow : TWinControl {
  RecordingWindow() : TWinControl(nullptr) {}
  std::vector<TRect> shown;
  void surfaceChanged(const TRect& r) override { shown.push_back(r); }
};

struct Scribbler {
  void paint(TObject* sender) {
    TBitmap& b = *static_cast<TMirxRotationBtn*>(sender)->Bitmap();
    b.FillSpan(b.Height() / 2, 0, b.Width(), 0x00FF00);
  }
};

}  // namespace

// Redraw's copy onto the parent's surface, whether the painter stores the rows there itself or
// the bitmap is copied after the hook: the surface shows the bitmap (hook's drawing included)
// wherever the wheel lies on it, clipped at the surface's edges, and nothing else changes.
TEST(WheelPicture, RedrawShowsTheBitmapWhereverTheWheelLies) {
  const TRect places[] = {{10, 10, 40, 130},   {-7, -9, 23, 111}, {75, 60, 105, 180},
                          {200, 10, 230, 130}, {10, 10, 130, 40}, {-50, 70, 70, 100}};
  constexpr TColor kGuard = 0x123456;
  for (const TRect& place : places) {
    for (const bool hooked : {false, true}) {
      for (const bool painting : {false, true}) {
        RecordingWindow host;
        host.SetBounds(0, 0, 100, 150);
        TMirxRotationBtn* w = new TMirxRotationBtn(&host);
        w->setParent(&host);
        w->setOrientation(place.Width() > place.Height() ? orHorizontal : orVertical);
        w->SetBounds(place.Left, place.Top, place.Width(), place.Height());
        w->setPosition(3);
        Scribbler scribbler;
        if (hooked) w->setOnButtonPaint(method<&Scribbler::paint>(&scribbler));
        host.ProcessPaints();
        TBitmap& surface = host.Surface();
        for (int y = 0; y < surface.Height(); ++y) surface.FillSpan(y, 0, surface.Width(), kGuard);
        host.shown.clear();
        if (painting) {
          host.InvalidateRect({0, 0, 100, 150});
          host.ProcessPaints();
        } else {
          w->Redraw();
        }
        const TRect visible = place.Intersect({0, 0, 100, 150});
        std::ostringstream where;
        where << "wheel at " << place.Left << "," << place.Top << " " << place.Width() << "x"
              << place.Height() << (hooked ? " with a hook" : "")
              << (painting ? ", painted" : ", redrawn");
        for (int y = 0; y < surface.Height(); ++y)
          for (int x = 0; x < surface.Width(); ++x) {
            const bool inside = visible.Contains({x, y});
            if (!inside && painting) continue;  // the paint fills the rest with the window colour
            const TColor want = inside ? w->Bitmap()->pixel(x - place.Left, y - place.Top) : kGuard;
            ASSERT_EQ(surface.pixel(x, y), want) << where.str() << " at (" << x << ", " << y << ")";
          }
        if (painting) {
          EXPECT_TRUE(host.shown.empty()) << where.str();
        } else if (visible.IsEmpty()) {
          EXPECT_TRUE(host.shown.empty()) << where.str();
        } else {
          ASSERT_EQ(host.shown.size(), 1u) << where.str();
          EXPECT_EQ(host.shown[0], visible) << where.str();
        }
      }
    }
  }
}
