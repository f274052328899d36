// SPDX-License-Identifier: MIT
// The rotation button's state, property writes and picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/control/mirxRotationBtn.h>

using namespace mirx;
using namespace mirx::probes;

namespace {

// Exercises the rotation button from outside: property writes go in, and the tests check the
// stored fields, the hook count, the wheel's own bitmap and the host window's surface. A property
// write composes the bitmap, runs the paint hook and then copies the result to the surface, while
// bounds writes wait for a paint request or an explicit Redraw. Most tests build a Rig, which
// holds the host, the wheel and the counters. Expected pictures come from independent sources:
// fixed line lists, an arc cosine formula, a ring rule, line-by-line drawing on a second canvas,
// or a freshly built wheel.
constexpr TColor kSilver = 0xC0C0C0;
constexpr TColor kDkGray = 0x404040;
constexpr TColor kGray = 0x808080;
// Red sits in the low byte and blue in the third, so red is 0x0000FF and blue 0xFF0000, the
// reverse of the usual web notation.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kYellow = 0x00FFFF;

// The rows (vertical) or columns (horizontal) of the notch area [a, W - a) x [a, H - a)
// that are notched right across. Every other line must be plain background.
std::vector<int> notchedLines(const TBitmap& b, bool rows, int a, TColor notch, TColor bg) {
  std::vector<int> out;
  const int lines = rows ? b.Height() : b.Width();
  const int across = rows ? b.Width() : b.Height();
  for (int i = a; i < lines - a; ++i) {
    int notched = 0, plain = 0;
    for (int j = a; j < across - a; ++j) {
      const TColor c = rows ? b.pixel(j, i) : b.pixel(i, j);
      if (c == notch) {
        ++notched;
      } else if (c == bg) {
        ++plain;
      }
    }
    // A line counts only when all its across - 2 * a inner pixels have the notch colour, so a line
    // cut short or drawn too far in is reported as a failure. The area must be wider than 2 * a:
    // at exactly that width the target is 0 and an empty line would pass as notched.
    if (notched == across - 2 * a) {
      out.push_back(i);
    } else if (plain != across - 2 * a) {
      ADD_FAILURE() << (rows ? "row " : "column ") << i << " is neither notched nor plain";
    }
  }
  return out;
}

// The arc position as r * arccos((r - i) / r), a formula the control does not use.
int arcOracle(int r, int i) {
  // A wheel one pixel high has radius 0, and the formula below would divide by it.
  if (r == 0) return 0;
  // The argument of acos runs from 1 at i = 0 to -1 at i = 2 * r, so i must stay in that range.
  // For r = 60 and i = 60 it is 0, and 60 * pi / 2 = 94.2 rounds to 94.
  return int(std::nearbyint(r * std::acos(double(r - i) / r)));
}

// A window with one wheel on it, away from the window's origin, whose hook counts its calls
// and runs `onHook` if set.
struct Rig {
  TWinControl host{nullptr};
  // The rig never deletes the wheel itself; the wheel is created with host as its constructor
  // argument.
  TMirxRotationBtn* wheel;
  int hooks = 0;
  int changes = 0;
  std::function<void(TMirxRotationBtn&)> onHook;

  // With parented false the wheel still gets host at construction but has no Parent, so it has no
  // surface to copy to.
  explicit Rig(bool parented = true) {
    host.SetBounds(0, 0, 420, 420);
    wheel = new TMirxRotationBtn(&host);
    wheel->setName("rotBtn1");
    if (parented) wheel->setParent(&host);
    wheel->setLeft(37);
    wheel->setTop(23);
    // Both events are bound to this rig's address, so a rig must stay where it was built for as
    // long as the wheel can call back. Neither these writes nor the ones above draw, which is why
    // a new rig starts with hooks at 0.
    wheel->setOnButtonPaint(method<&Rig::hook>(this));
    wheel->setOnChange(method<&Rig::changed>(this));
  }
  void hook(TObject* sender) {
    EXPECT_EQ(sender, wheel);
    ++hooks;
    // The count goes up before onHook runs, and it goes up even when onHook is empty, so clearing
    // onHook does not stop the counting.
    if (onHook) onHook(*wheel);
  }
  void changed(TObject*, uint8_t) { ++changes; }
  const TBitmap& bmp() const {
    // A reference has to be returned even when there is no bitmap, so a static empty one stands in
    // and the test carries on after the recorded failure instead of dereferencing null.
    static const TBitmap none;
    if (!wheel->Bitmap()) ADD_FAILURE() << "the wheel has not drawn";
    return wheel->Bitmap() ? *wheel->Bitmap() : none;
  }
  // Call this just before the write under test. Later, a pixel still holding kGuard was not
  // touched by that write.
  void guard() { fill(host.Surface(), kGuard); }
  // The wheel's rectangle of the surface shows the bitmap and the rest is still guard.
  void expectCopied() {
    const TRect r = wheel->BoundsRect();
    for (int y = 0; y < host.Height(); ++y)
      for (int x = 0; x < host.Width(); ++x) {
        // Surface coordinates are shifted by the wheel's Left and Top to reach the bitmap, so
        // surface pixel (42, 26) of a wheel at (37, 23) must equal bitmap pixel (5, 3).
        const TColor want = r.Contains({x, y}) ? bmp().pixel(x - r.Left, y - r.Top) : kGuard;
        ASSERT_EQ(host.Surface().pixel(x, y), want) << "surface (" << x << "," << y << ")";
      }
  }
};

// ---- construction and the write rules ----

TEST(RotationBtn, FreshControl) {
  Rig rig;
  TMirxRotationBtn& w = *rig.wheel;
  EXPECT_EQ(w.Bitmap(), nullptr);  // construction does not draw
  EXPECT_EQ(rig.hooks, 0);
  EXPECT_EQ(w.Width(), 30);
  EXPECT_EQ(w.Height(), 120);
  EXPECT_EQ(w.orientation(), orVertical);
  EXPECT_EQ(w.borderwidth(), 2);
  EXPECT_EQ(w.bordercolor1(), kDkGray);
  EXPECT_EQ(w.bordercolor2(), kGray);
  EXPECT_EQ(w.BGcolor(), kSilver);
  EXPECT_EQ(w.notchColor(), 0u);
  EXPECT_EQ(w.notchwidth(), 5);
  EXPECT_EQ(w.notchSpacing(), 5);
  EXPECT_EQ(w.pixelratio(), 10);
  EXPECT_EQ(w.position(), 0);
  EXPECT_EQ(w.maximum(), 10);
  EXPECT_EQ(w.FOffset(), 0);
  // A fresh wheel starts at 105, not at the 109 that writing the default maximum of 10 again would
  // give. The horizontal notch pattern depends on this value, so the two are not interchangeable.
  EXPECT_EQ(w.FMaxOffset(), 105);
  EXPECT_FALSE(w.FDragging());
  EXPECT_TRUE(w.visible());
  EXPECT_TRUE(w.enabled());
  EXPECT_FALSE(w.OnEnter());
  EXPECT_FALSE(w.OnLeave());
}

struct WriteCase {
  const char* name;
  std::function<void(TMirxRotationBtn&)> writes;
  // Expected values after the writes: the first two are properties, the other two are the drag
  // range derived from them.
  int position, pixelratio, offset, maxOffset;
};

class WriteRules : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteRules, KeepTheDragRangeInStep) {
  const WriteCase& c = GetParam();
  Rig rig;
  c.writes(*rig.wheel);
  EXPECT_EQ(rig.wheel->position(), c.position);
  EXPECT_EQ(rig.wheel->pixelratio(), c.pixelratio);
  EXPECT_EQ(rig.wheel->FOffset(), c.offset);
  EXPECT_EQ(rig.wheel->FMaxOffset(), c.maxOffset);
  // The case that drags also expects 0 here, because its 7 pixels are fewer than the 10 that make
  // up one position.
  EXPECT_EQ(rig.changes, 0) << "property writes never notify";
}

// The expected numbers follow two rules. A write to position or pixelratio sets the offset to
// position * pixelratio, and a write to maximum or pixelratio sets the largest offset to (maximum
// + 1) * pixelratio - 1. With the defaults that is 11 * 10 - 1 = 109. A position write leaves the
// largest offset alone, so it stays at the fresh 105, and it is not limited by maximum: 200 is
// stored and gives offset 2000.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRules,
    testing::Values(
        WriteCase{"maximum_same_value", [](auto& w) { w.setMaximum(10); }, 0, 10, 0, 109},
        WriteCase{"pixelratio_same_value", [](auto& w) { w.setPixelratio(10); }, 0, 10, 0, 109},
        WriteCase{"position_keeps_fresh_range", [](auto& w) { w.setPosition(3); }, 3, 10, 30, 105},
        WriteCase{"maximum_lowers_position",
                  [](auto& w) {
                    // Position 7 lies above the new maximum of 3, so it drops to 3 and the offset
                    // follows to 3 * 10 = 30, with the range at 4 * 10 - 1 = 39.
                    w.setPosition(7);
                    w.setMaximum(3);
                  },
                  3, 10, 30, 39},
        WriteCase{"maximum_zero_at_position_4",
                  [](auto& w) {
                    w.setPosition(4);
                    w.setMaximum(0);
                  },
                  0, 10, 0, 9},
        WriteCase{"maximum_zero_keeps_a_dragged_offset",
                  [](auto& w) {
                    // Dragging is the way to an offset between two positions. Seven pixels up
                    // gives offset 7 while position stays 0, and since 0 does not exceed the new
                    // maximum of 0, the later write has no reason to reset the offset. Only the
                    // range changes, to 9.
                    w.MouseDown(mbLeft, 0, 15, 60);
                    w.MouseMove(0, 15, 53);  // 7 pixels up
                    w.MouseUp(mbLeft, 0, 15, 53);
                    w.setMaximum(0);
                  },
                  0, 10, 7, 9},
        WriteCase{"position_above_maximum", [](auto& w) { w.setPosition(200); }, 200, 10, 2000,
                  105},
        WriteCase{"maximum_100", [](auto& w) { w.setMaximum(100); }, 0, 10, 0, 1009},
        WriteCase{"maximum_255", [](auto& w) { w.setMaximum(255); }, 0, 10, 0, 2559},
        WriteCase{"pixelratio_20_at_position_3",
                  [](auto& w) {
                    // Order matters: the pixelratio write recomputes both values from the stored
                    // position, giving 3 * 20 = 60 and 11 * 20 - 1 = 219.
                    w.setPosition(3);
                    w.setPixelratio(20);
                  },
                  3, 20, 60, 219},
        WriteCase{"pixelratio_0_stores_1",
                  [](auto& w) {
                    // A ratio of 0 is replaced by 1, so position 4 gives offset 4 and the range
                    // becomes 11 * 1 - 1 = 10.
                    w.setPosition(4);
                    w.setPixelratio(0);
                  },
                  4, 1, 4, 10},
        WriteCase{"wide_range",
                  [](auto& w) {
                    // Position and maximum are 8-bit values but their products are not: 201 * 200
                    // - 1 = 40199 does not fit a signed 16-bit number, so the offsets need a wider
                    // type.
                    w.setPixelratio(200);
                    w.setMaximum(200);
                  },
                  0, 200, 0, 40199},
        WriteCase{"wide_offset",
                  [](auto& w) {
                    w.setPixelratio(200);
                    w.setMaximum(255);
                    w.setPosition(200);
                  },
                  200, 200, 40000, 51199}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(RotationBtn, OrientationSwapsSidesOnlyWhenTheShapeDoesNotFit) {
  struct Case {
    int w, h;
    Torientation o;
    int wantW, wantH;
  };
  // The wheel starts vertical, so the 300 x 100 case written as orVertical shows that writing the
  // current orientation still swaps the sides. A square fits both orientations and is left alone.
  const Case cases[] = {
      {30, 120, orHorizontal, 120, 30}, {30, 120, orVertical, 30, 120},
      {300, 100, orVertical, 100, 300}, {300, 100, orHorizontal, 300, 100},
      {50, 50, orHorizontal, 50, 50},   {50, 50, orVertical, 50, 50},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.wheel->setWidth(c.w);
    rig.wheel->setHeight(c.h);
    rig.wheel->setOrientation(c.o);
    EXPECT_EQ(rig.wheel->orientation(), c.o);
    EXPECT_EQ(rig.wheel->Width(), c.wantW) << c.w << "x" << c.h << " to " << int(c.o);
    EXPECT_EQ(rig.wheel->Height(), c.wantH) << c.w << "x" << c.h << " to " << int(c.o);
    EXPECT_EQ(rig.wheel->Left(), 37);
    // The bitmap already has the swapped size, so the sides are exchanged before the redraw that
    // the orientation write triggers.
    EXPECT_EQ(rig.bmp().Width(), c.wantW);
    EXPECT_EQ(rig.bmp().Height(), c.wantH);
  }
}

// The border must fit in half the control's width at the time of the write, whatever the
// orientation; a value that does not fit becomes 0.
TEST(RotationBtn, BorderwidthFitsHalfTheWidth) {
  struct Case {
    int w, h;
    uint8_t v, stored;
  };
  // A value is kept when it is strictly less than the width divided by 2 in whole numbers. At
  // width 31 that half is 15, so 14 is kept and 15 becomes 0. Height plays no part: 120 is kept on
  // a wheel 300 wide and only 100 high.
  const Case cases[] = {
      {30, 120, 14, 14},    {30, 120, 15, 0},     {31, 120, 15, 0},   {31, 120, 14, 14},
      {300, 100, 120, 120}, {300, 100, 149, 149}, {300, 100, 150, 0}, {100, 300, 60, 0},
      {100, 300, 49, 49},   {1, 1, 0, 0},         {3, 5, 1, 0},       {4, 5, 1, 1},
  };
  for (const Case& c : cases) {
    Rig rig;
    rig.wheel->SetBounds(0, 0, c.w, c.h);
    rig.wheel->setBorderwidth(c.v);
    EXPECT_EQ(rig.wheel->borderwidth(), c.stored) << c.w << "x" << c.h << " <- " << int(c.v);
  }
}

TEST(RotationBtn, BorderwidthIsNotTestedAgainAfterTurning) {
  Rig rig;
  rig.wheel->SetBounds(0, 0, 300, 100);
  rig.wheel->setOrientation(orHorizontal);
  // 120 is below half of the current 300, so it is stored. Turning then makes the wheel 100 wide,
  // where a new write of 120 would store 0, but the old value stays. Drawing code must therefore
  // cope with borders wider than half a side.
  rig.wheel->setBorderwidth(120);
  rig.wheel->setOrientation(orVertical);
  EXPECT_EQ(rig.wheel->Width(), 100);
  EXPECT_EQ(rig.wheel->Height(), 300);
  EXPECT_EQ(rig.wheel->borderwidth(), 120);
}

// ---- the notch pattern ----

struct PatternCase {
  const char* name;
  std::function<void(TMirxRotationBtn&)> setup;
  bool rows;
  const char* expected;
};

class Pattern : public testing::TestWithParam<PatternCase> {};

TEST_P(Pattern, NotchesLieOnTheseLines) {
  const PatternCase& c = GetParam();
  Rig rig;
  c.setup(*rig.wheel);
  // The first case writes no property, so without this call there would be no picture to read.
  rig.wheel->Redraw();
  // The inset of 2 is the default borderwidth, and 0 is the default notchColor. Setups that
  // changed either would need other arguments here.
  EXPECT_EQ(bands(notchedLines(rig.bmp(), c.rows, 2, 0, kSilver)), c.expected);
}

// A line is notched when its arc position plus an offset, modulo notchwidth + notchSpacing, is
// below notchwidth. With offset 0 on the 120-pixel wheel, row 4 has arc 22, and 22 % 10 = 2 is
// below 5, so it is notched. Row 3 has arc 19, remainder 9, and stays plain. Offset 10 is one
// whole period, so it gives the same lines as offset 0.
INSTANTIATE_TEST_SUITE_P(
    DefaultWheel, Pattern,
    testing::Values(
        PatternCase{"vertical_offset_0", [](auto&) {}, true,
                    "4, 8-9, 13-15, 20-23, 28-31, 36-40, 46-50, 56-60, 66-70, 76-79, 85-88, "
                    "94-97, 102-104, 108-110, 114-115"},
        PatternCase{"vertical_offset_1",
                    [](auto& w) {
                      // A ratio of 1 makes each position one pixel of offset. Row 3 now has 19 + 1
                      // = 20, remainder 0, and becomes notched.
                      w.setPixelratio(1);
                      w.setPosition(1);
                    },
                    true,
                    "3-4, 7-9, 12-15, 19-22, 27-30, 36-39, 45-49, 55-59, 65-69, 75-78, 84-88, "
                    "93-96, 101-103, 108-110, 113-114, 117"},
        PatternCase{"vertical_offset_10", [](auto& w) { w.setPosition(1); }, true,
                    "4, 8-9, 13-15, 20-23, 28-31, 36-40, 46-50, 56-60, 66-70, 76-79, 85-88, "
                    "94-97, 102-104, 108-110, 114-115"},
        PatternCase{"vertical_offset_40000",  // a whole number of periods, held unwrapped
                    [](auto& w) {
                      // 200 * 200 = 40000 and 40000 % 10 = 0, so the lines must match offset 0.
                      w.setPixelratio(200);
                      w.setPosition(200);
                    },
                    true,
                    "4, 8-9, 13-15, 20-23, 28-31, 36-40, 46-50, 56-60, 66-70, 76-79, 85-88, "
                    "94-97, 102-104, 108-110, 114-115"},
        PatternCase{"horizontal", [](auto& w) { w.setOrientation(orHorizontal); }, false,
                    "2-3, 5-7, 10-12, 16-19, 24-27, 32-35, 41-45, 51-55, 61-65, 71-75, 80-84, "
                    "89-93, 98-101, 105-107, 111-113, 116-117"},
        PatternCase{"horizontal_position_20",
                    [](auto& w) {
                      w.setOrientation(orHorizontal);
                      // Horizontal wheels use FMaxOffset - FOffset plus the arc, here 105 - 200 =
                      // -95. Up to the column where the arc reaches 95 the sum is negative, and
                      // the C++ remainder of a negative number is zero or negative, so it passes
                      // the test against notchwidth. Column 65 has arc 99 and sum 4, still
                      // notched; column 66 gives 5 and is the first plain one.
                      w.setPosition(20);
                    },
                    false, "2-65, 71-75, 80-84, 89-93, 98-101, 105-107, 111-113, 116-117"},
        PatternCase{"horizontal_position_200",
                    [](auto& w) {
                      w.setOrientation(orHorizontal);
                      // The offset is 2000, so the sum starts at -1895. The largest arc, 188,
                      // cannot bring it back to zero, and every column inside the border is
                      // notched.
                      w.setPosition(200);
                    },
                    false, "2-117"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(RotationBtn, OnePixelHighWheelIsNotchedByItsOffsetAlone) {
  Rig rig;
  rig.wheel->setHeight(1);
  // The default border of 2 would leave no row inside a wheel one pixel high.
  rig.wheel->setBorderwidth(0);
  rig.wheel->setPixelratio(1);
  for (int offset = 0; offset < 25; ++offset) {
    rig.wheel->setPosition(uint8_t(offset));
    // Half of height 1 is 0 in whole numbers, so the radius and the arc are 0 and the offset
    // decides alone. Offsets up to 24 pass the default maximum of 10, which a position write
    // allows.
    const bool notched = offset % 10 < 5;
    EXPECT_EQ(bands(notchedLines(rig.bmp(), true, 0, 0, kSilver)), notched ? "0" : "")
        << "offset " << offset;
  }
}

// The ring rule: colour 1 on the whole top row and the left column above the bottom row,
// colour 2 on the whole bottom row and the right column below the top row.
TColor ringColour(int W, int H, int rings, int x, int y, TColor c1, TColor c2, TColor bg) {
  for (int i = 0; i < rings; ++i) {
    const int r = W - 1 - i, b = H - 1 - i;
    if (x < i || x > r || y < i || y > b) break;
    // The order of these four checks settles the corners: the rows are tested before the columns,
    // so the top right corner gets colour 1 and the bottom left gets colour 2. A pixel reaches
    // ring i only when no outer ring claimed it.
    if (y == i) return c1;
    if (y == b) return c2;
    if (x == i) return c1;
    if (x == r) return c2;
  }
  return bg;
}

TEST(RotationBtn, BevelRingsAndTheirCorners) {
  struct Case {
    int w, h;
    Torientation o;
    uint8_t rings;
  };
  // Each ring count is below half the width, as the setter demands, and below half the height, so
  // the rings do not cross. The 40 x 9 wheel with 4 rings keeps just its middle row as background.
  const Case cases[] = {{30, 120, orVertical, 2}, {120, 30, orHorizontal, 3},
                        {20, 20, orVertical, 9},  {21, 40, orVertical, 9},
                        {40, 9, orHorizontal, 4}, {30, 120, orVertical, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " rings " << int(c.rings));
    Rig rig;
    rig.wheel->SetBounds(0, 0, c.w, c.h);
    rig.wheel->setOrientation(c.o);
    // With notchwidth 0 no remainder is below it, so only background and rings remain to compare.
    rig.wheel->setNotchwidth(0);  // no notches
    rig.wheel->setBordercolor1(kRed);
    rig.wheel->setBordercolor2(kBlue);
    rig.wheel->setBorderwidth(c.rings);
    ASSERT_EQ(rig.wheel->borderwidth(), c.rings);
    const TBitmap& b = rig.bmp();
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        ASSERT_EQ(b.pixel(x, y), ringColour(c.w, c.h, c.rings, x, y, kRed, kBlue, kSilver))
            << "(" << x << "," << y << ")";
    const int i = c.rings - 1;  // innermost ring's corners
    EXPECT_EQ(b.pixel(i, i), kRed);
    EXPECT_EQ(b.pixel(c.w - 1 - i, i), kRed);
    EXPECT_EQ(b.pixel(i, c.h - 1 - i), kBlue);
    EXPECT_EQ(b.pixel(c.w - 1 - i, c.h - 1 - i), kBlue);
  }
}

// On a 300 x 100 horizontal wheel with 60 rings the rings cross, and each notch line runs
// upwards from y = 60 to 40, over the bevel. Against the same wheel without notches only the
// rows 41..60 of the notched columns differ.
TEST(RotationBtn, NotchLinesRunUpOverCrossingRings) {
  Rig rig;
  rig.wheel->SetBounds(0, 0, 300, 100);
  rig.wheel->setOrientation(orHorizontal);
  rig.wheel->setBorderwidth(60);
  rig.wheel->setNotchColor(kLime);
  // The column formula below uses 105 as its start, so the test stops here if the fresh range ever
  // changes.
  ASSERT_EQ(rig.wheel->FMaxOffset() - rig.wheel->FOffset(), 105);
  TBitmap notched;
  notched.SetSize(300, 100);
  // The wheel reuses one bitmap, so the notched picture must be copied out before the next write
  // draws over it.
  notched.Canvas().Draw(0, 0, rig.bmp());
  rig.wheel->setNotchwidth(0);

  int columns = 0;
  for (int x = 0; x < 300; ++x) {
    // The 60 rings also inset the notch columns to 60..239. Lines start at y = 60 and head for 100
    // - 60 = 40, and since a line leaves out its end pixel, the last row painted is 41.
    const bool isNotched = x >= 60 && x < 240 && (105 + arcOracle(150, x)) % 10 < 5;
    columns += isNotched;
    for (int y = 0; y < 100; ++y) {
      const bool painted = isNotched && y >= 41 && y <= 60;
      if (painted) {
        ASSERT_EQ(notched.pixel(x, y), kLime) << "(" << x << "," << y << ")";
      } else {
        ASSERT_EQ(notched.pixel(x, y), rig.bmp().pixel(x, y)) << "(" << x << "," << y << ")";
      }
    }
  }
  // Guards against a comparison that passes because no column was notched at all.
  EXPECT_GT(columns, 50);
}

// These settings draw no notch: the picture equals the one whose notches have the
// background's colour.
TEST(RotationBtn, SettingsThatDrawNoNotches) {
  struct Case {
    const char* name;
    std::function<void(TMirxRotationBtn&)> setup;
  };
  const Case cases[] = {
      {"period 0",
       [](auto& w) {
         // After the first write the period is still 5 and after the second it is 0, so the
         // drawing must skip the notches rather than take a remainder by 0.
         w.setNotchwidth(0);
         w.setNotchSpacing(0);
       }},
      {"period 0 horizontal",
       [](auto& w) {
         w.setOrientation(orHorizontal);
         w.setNotchwidth(0);
         w.setNotchSpacing(0);
       }},
      {"notchwidth 0", [](auto& w) { w.setNotchwidth(0); }},
      {"border of half the height",
       [](auto& w) {
         w.SetBounds(0, 0, 100, 20);
         // 10 is allowed at width 100. The notch rows would run from 10 to 20 - 10 - 1 = 9, which
         // is an empty range.
         w.setBorderwidth(10);
       }},
      {"border of half the width, horizontal",
       [](auto& w) {
         w.setOrientation(orHorizontal);
         // The width has to be 20 while the border is written, because 9 would be refused at width
         // 18. Shrinking afterwards leaves columns 9 to 18 - 9 - 1 = 8, so none.
         w.SetBounds(0, 0, 20, 100);
         w.setBorderwidth(9);
         w.setWidth(18);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig;
    rig.wheel->setNotchColor(kRed);
    c.setup(*rig.wheel);
    rig.wheel->Redraw();
    // The pixels are taken as a copy, because the notchColor write below redraws the same bitmap.
    const std::vector<TColor> drawn = pixelsOf(rig.bmp());
    rig.wheel->setNotchColor(kSilver);
    EXPECT_EQ(drawn, pixelsOf(rig.bmp()));
  }
}

TEST(RotationBtn, ColoursDrawTheirLow24Bits) {
  using Setter = void (TMirxRotationBtn::*)(uint32_t);
  using Getter = uint32_t (TMirxRotationBtn::*)() const;
  struct Case {
    const char* name;
    Getter get;
    Setter set;
  };
  const Case cases[] = {
      {"bordercolor1", &TMirxRotationBtn::bordercolor1, &TMirxRotationBtn::setBordercolor1},
      {"bordercolor2", &TMirxRotationBtn::bordercolor2, &TMirxRotationBtn::setBordercolor2},
      {"BGcolor", &TMirxRotationBtn::BGcolor, &TMirxRotationBtn::setBGcolor},
      {"notchColor", &TMirxRotationBtn::notchColor, &TMirxRotationBtn::setNotchColor}};
  for (const Case& c : cases) {
    for (const uint32_t value : {0x8000000Fu, 0xFF123456u, 0x01FFFFFFu}) {
      SCOPED_TRACE(testing::Message() << c.name << " " << std::hex << value);
      Rig plain, high;
      (plain.wheel->*c.set)(value & 0xFFFFFF);
      (high.wheel->*c.set)(value);
      // The getter returns the full 32-bit value, including the high byte that drawing leaves out,
      // so masking belongs at the drawing step and not in the setter.
      EXPECT_EQ((high.wheel->*c.get)(), value);
      EXPECT_EQ(difference(plain.bmp(), high.bmp()), "");
    }
  }
}

// ---- the bitmap, the hook and the copy ----

TEST(RotationBtn, TheCopyCoversExactlyTheWheelsRectangle) {
  Rig rig;
  // The yellow pixel reaches the surface only if the copy is made after the hook has run.
  rig.onHook = [](TMirxRotationBtn& w) { w.Bitmap()->Canvas().setPixels(5, 3, kYellow); };
  rig.guard();
  rig.wheel->setBGcolor(kLime);
  rig.expectCopied();
  EXPECT_EQ(rig.host.Surface().pixel(37 + 5, 23 + 3), kYellow);
  // Row 3 lies below the two border rows and above the first notch row, 4, so it shows plain
  // background.
  EXPECT_EQ(rig.host.Surface().pixel(37 + 10, 23 + 3), kLime);

  // The turn changes the wheel from 30 x 120 to 120 x 30. With the surface filled again, the part
  // of the old rectangle outside the new one must still hold the guard colour, so the write draws
  // just the new rectangle.
  rig.guard();
  rig.wheel->setOrientation(orHorizontal);
  rig.expectCopied();
}

TEST(RotationBtn, EveryRedrawRunsTheHookOnce) {
  Rig rig;
  rig.wheel->Redraw();
  EXPECT_EQ(rig.hooks, 1);

  // Each published property of the wheel's own that is not an event redraws once when
  // written; events, bounds and flags do not redraw.
  const PropertyTable& t = rig.wheel->publishedProperties();
  const char* own[] = {"orientation", "bordercolor1", "bordercolor2", "BGcolor",
                       "borderwidth", "notchwidth",   "notchSpacing", "notchColor",
                       "position",    "maximum",      "pixelratio"};
  for (const char* name : own) {
    const PropInfo* p = t.find(name);
    ASSERT_NE(p, nullptr) << name;
    const int before = rig.hooks;
    p->set(*rig.wheel, p->get(*rig.wheel));  // the same value still redraws
    EXPECT_EQ(rig.hooks, before + 1) << name;
  }
  // From here on the writes must leave the hook count alone. The visibility is switched back on so
  // that the paint request below has a visible wheel to draw.
  const int before = rig.hooks;
  rig.wheel->setOnChange({});
  rig.wheel->setOnEnter({});
  rig.wheel->SetBounds(40, 30, 35, 130);
  rig.wheel->setVisible(false);
  rig.wheel->setVisible(true);
  rig.wheel->setEnabled(false);
  EXPECT_EQ(rig.hooks, before);

  // A paint request draws once.
  rig.host.ProcessPaints();
  // The bounds and flag writes above end in one draw together, not one each.
  EXPECT_EQ(rig.hooks, before + 1);
  EXPECT_EQ(rig.bmp().Width(), 35);
  EXPECT_EQ(rig.bmp().Height(), 130);
}

// When the hook runs, the canvas holds a solid brush of BGcolor and a 1-pixel pen of
// notchColor, whatever the last hook left behind. Font, pen width and brush leftovers do
// not change the picture.
TEST(RotationBtn, TheHookFindsTheCanvasReadyAndItsLeftoversDoNotReachTheWheel) {
  Rig rig;
  int calls = 0;
  rig.onHook = [&calls](TMirxRotationBtn& w) {
    TCanvas& c = w.Bitmap()->Canvas();
    EXPECT_EQ(c.Brush().Style(), bsSolid);
    EXPECT_EQ(c.Brush().Color(), w.BGcolor() & 0xFFFFFF);
    EXPECT_EQ(c.Pen().Width(), 1);
    EXPECT_EQ(c.Pen().Color(), w.notchColor() & 0xFFFFFF);
    // The first call sees a font no hook has touched. From the second call on, the font left by
    // the previous call must still be there, because the wheel resets brush and pen before the
    // hook but not the font.
    if (calls++ > 0) {
      EXPECT_EQ(c.Font().Height(), 20);
      EXPECT_EQ(c.Font().Name(), "arial");
    }
    // Each of these settings would spoil the next picture if the wheel relied on them: a clear
    // brush would not fill the background, and a pen 6 wide would thicken rings and notches.
    c.Brush().setStyle(bsClear);
    c.Brush().setColor(kRed);
    c.Pen().setWidth(6);
    c.Pen().setColor(kYellow);
    c.Font().setName("arial");
    c.Font().setHeight(20);
    c.Font().setColor(clWhite);
  };
  rig.wheel->setBGcolor(kLime);
  rig.wheel->setNotchColor(kBlue);
  rig.wheel->setBGcolor(kYellow);
  rig.wheel->setNotchColor(0x12345678);
  EXPECT_EQ(calls, 4);

  // This wheel gets the same final colours without any leftovers, so an equal picture shows that
  // none of them got through.
  Rig clean;
  clean.wheel->setBGcolor(kYellow);
  clean.wheel->setNotchColor(0x12345678);
  EXPECT_EQ(difference(rig.bmp(), clean.bmp()), "");
}

// The wheel never sets the pen's style or mode, so what a hook leaves there changes the
// lines of every later redraw.
TEST(RotationBtn, PenStyleAndModeLeftByTheHookChangeLaterLines) {
  struct Case {
    const char* name;
    TPenStyle style;
    TPenMode mode;
    TColor (*expected)(TColor clean, TColor bg);
  };
  // Each expected value assumes that a line pixel is painted once over the background, which holds
  // while the rings do not cross. Over silver, the inverting pen gives 0x3F3F3F, and the xor pen
  // with red gives 0xC0C03F. A pixel equal to the background in the clean picture was not on a
  // line.
  const Case cases[] = {
      {"clear pen", psClear, pmCopy, [](TColor, TColor bg) { return bg; }},
      {"not", psSolid, pmNot,
       [](TColor clean, TColor bg) { return clean == bg ? bg : ~bg & 0xFFFFFF; }},
      {"xor", psSolid, pmXor,
       [](TColor clean, TColor bg) { return clean == bg ? bg : clean ^ bg; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig clean;
    clean.wheel->setBordercolor1(kRed);
    Rig rig;
    rig.wheel->setBordercolor1(kRed);  // draws normally, then the hook changes the pen
    rig.onHook = [&c](TMirxRotationBtn& w) {
      w.Bitmap()->Canvas().Pen().setStyle(c.style);
      w.Bitmap()->Canvas().Pen().setMode(c.mode);
    };
    // The hook runs after the lines are drawn, so the changed pen has no effect yet in this
    // picture.
    rig.wheel->Redraw();
    ASSERT_EQ(difference(rig.bmp(), clean.bmp()), "") << "the first redraw is normal";
    rig.onHook = nullptr;
    // Position is already 0, so the write changes nothing but the redraw it triggers, which is the
    // first one drawn with the leftover pen.
    rig.wheel->setPosition(0);
    for (int y = 0; y < 120; ++y)
      for (int x = 0; x < 30; ++x)
        ASSERT_EQ(rig.bmp().pixel(x, y), c.expected(clean.bmp().pixel(x, y), kSilver))
            << "(" << x << "," << y << ")";
  }
}

TEST(RotationBtn, TheBitmapIsReusedAndFollowsTheSize) {
  Rig rig;
  rig.wheel->Redraw();
  // The pointer is kept across all the resizes below: the bitmap object stays the same and only
  // its pixels may move.
  const TBitmap* bitmap = rig.wheel->Bitmap();
  const uint32_t* bits = bitmap->ScanLine(0);
  for (int i = 0; i < 5; ++i) rig.wheel->setPosition(uint8_t(i));
  EXPECT_EQ(rig.wheel->Bitmap(), bitmap);
  // An equal address for row 0 shows that redraws at the same size do not allocate the pixels
  // again.
  EXPECT_EQ(bitmap->ScanLine(0), bits);

  const TSize sizes[] = {{20, 120}, {20, 90}, {45, 90}, {45, 150}, {12, 7}};
  for (const TSize s : sizes) {
    rig.wheel->setWidth(s.cx);
    rig.wheel->setHeight(s.cy);
    // Width and height writes do not draw, so the bitmap takes the new size only here.
    rig.wheel->Redraw();
    EXPECT_EQ(rig.wheel->Bitmap(), bitmap);
    EXPECT_EQ(bitmap->Width(), s.cx);
    EXPECT_EQ(bitmap->Height(), s.cy);
    const uint32_t* now = bitmap->ScanLine(0);
    rig.wheel->setPosition(1);
    EXPECT_EQ(bitmap->ScanLine(0), now) << "redraw at an unchanged size";
  }
}

TEST(RotationBtn, AWriteBeforeParentingComposesButDoesNotCopy) {
  Rig rig(false);
  ASSERT_EQ(rig.wheel->Parent(), nullptr);
  EXPECT_NO_THROW(rig.wheel->setBGcolor(kLime));
  EXPECT_EQ(rig.hooks, 1);
  ASSERT_NE(rig.wheel->Bitmap(), nullptr);
  // The picture is complete without a parent: row 3 is background and the corner belongs to the
  // border. Just the copy step is left out.
  EXPECT_EQ(rig.bmp().pixel(10, 3), kLime);
  EXPECT_EQ(rig.bmp().pixel(0, 0), kDkGray);
}

TEST(RotationBtn, AHiddenWheelComposesButDoesNotCopy) {
  Rig rig;
  rig.wheel->setVisible(false);
  rig.guard();
  rig.wheel->setBGcolor(kLime);
  EXPECT_EQ(rig.hooks, 1);
  EXPECT_EQ(rig.bmp().pixel(10, 3), kLime);
  // The whole surface is compared, not only the wheel's rectangle, so a copy to a wrong place
  // would show as well.
  for (int y = 0; y < 420; ++y)
    for (int x = 0; x < 420; ++x) ASSERT_EQ(rig.host.Surface().pixel(x, y), kGuard);
}

TEST(RotationBtn, ADisabledWheelDrawsTheSame) {
  for (const Torientation o : {orVertical, orHorizontal}) {
    Rig enabled, disabled;
    // The flag is set before any drawing, so every picture of this wheel is composed while it is
    // disabled.
    disabled.wheel->setEnabled(false);
    for (Rig* r : {&enabled, &disabled}) {
      r->wheel->setOrientation(o);
      r->guard();
      r->wheel->setPosition(3);
    }
    EXPECT_EQ(difference(enabled.bmp(), disabled.bmp()), "");
    disabled.expectCopied();
  }
}

// A hook that writes a property stores the value without drawing again: the hook runs once,
// the picture on the way out is the one composed before the hook, and the next redraw
// shows the new value.
TEST(RotationBtn, AWriteFromTheHookIsStoredWithoutRecursion) {
  Rig rig;
  // Without protection against re-entry, this write would start another redraw, which would run
  // the hook again, without end.
  rig.onHook = [](TMirxRotationBtn& w) { w.setBGcolor(kRed); };
  rig.guard();
  rig.wheel->setNotchColor(kBlue);
  EXPECT_EQ(rig.hooks, 1);
  EXPECT_EQ(rig.wheel->BGcolor(), kRed);
  // The background was filled before the hook stored red, so the bitmap still shows silver and the
  // surface must match it.
  EXPECT_EQ(rig.bmp().pixel(10, 3), kSilver);
  rig.expectCopied();

  rig.onHook = nullptr;
  rig.wheel->Redraw();
  EXPECT_EQ(rig.hooks, 2);
  EXPECT_EQ(rig.bmp().pixel(10, 3), kRed);
  // Row 4 is the first notch row at offset 0, so it shows the notchColor written before the hook
  // took part.
  EXPECT_EQ(rig.bmp().pixel(10, 4), kBlue);
  rig.expectCopied();
}

// The wheel against the steps drawn one by one on a canvas of its own: background, rings and
// one line per notch row or column. Random shapes, both orientations, rings that cross or not,
// and the pen modes and styles a hook can leave behind, which the wheel's shortcuts must
// honour pixel for pixel.
TEST(RotationBtn, PictureMatchesItsNotchLinesDrawnOneByOne) {
  struct PenLeftover {
    TPenMode mode;
    TPenStyle style;
    void paint(TObject* sender) {
      TPen& pen = static_cast<TMirxRotationBtn*>(sender)->Bitmap()->Canvas().Pen();
      pen.setMode(mode);
      pen.setStyle(style);
    }
  };
  // A fixed seed gives the same shapes in every run, so a failing round can be repeated. Adding or
  // removing one rng() call shifts all the values after it.
  std::mt19937 rng(20261222);
  TWinControl host(nullptr);
  host.SetBounds(0, 0, 200, 200);
  for (int round = 0; round < 1500; ++round) {
    TMirxRotationBtn w(nullptr);
    w.setParent(&host);
    w.SetBounds(0, 0, 200, 200);
    w.setBorderwidth(static_cast<uint8_t>(rng() % 60));  // tested against 200, then shrunk
    // The border is up to 59 and a side may be 1 to 90, so in many rounds the rings cross. The
    // setter would refuse such a border at the final size, which is why the size comes last.
    w.SetBounds(0, 0, 1 + static_cast<int>(rng() % 90), 1 + static_cast<int>(rng() % 90));
    const Torientation orientation = rng() % 2 ? orHorizontal : orVertical;
    w.setOrientation(orientation);
    w.setNotchwidth(static_cast<uint8_t>(rng() % 12));
    w.setNotchSpacing(static_cast<uint8_t>(rng() % 12));
    w.setPixelratio(static_cast<uint8_t>(1 + rng() % 5));
    w.setMaximum(static_cast<uint8_t>(rng()));
    // The position is written after the maximum and is not limited by it, so the horizontal sum
    // can go negative and that branch of the pattern gets covered too.
    w.setPosition(static_cast<uint8_t>(rng()));
    w.setBGcolor(rng());
    w.setBordercolor1(rng());
    w.setBordercolor2(rng());
    w.setNotchColor(rng());
    PenLeftover left{TPenMode(rng() % 3), TPenStyle(rng() % 2)};
    w.setOnButtonPaint(method<&PenLeftover::paint>(&left));
    w.Redraw();
    // Clearing an event does not redraw, so the pen keeps what the first Redraw left and the
    // second one draws with it.
    w.setOnButtonPaint({});
    // The reference canvas starts at (0, 0). Moving the pen there lets the end positions be
    // compared even when a round draws no line at all.
    w.Bitmap()->Canvas().MoveTo(0, 0);
    w.Redraw();

    const int W = w.Width(), H = w.Height(), a = w.borderwidth();
    TBitmap ref;
    ref.SetSize(W, H);
    TCanvas& c = ref.Canvas();
    c.Pen().setMode(left.mode);
    c.Pen().setStyle(left.style);
    c.Brush().setColor(w.BGcolor() & 0xFFFFFF);
    c.FillRect({0, 0, W, H});
    for (int i = 0; i < a; ++i) {
      c.Pen().setColor(w.bordercolor1() & 0xFFFFFF);
      // One closed path per ring. Each line leaves out its end pixel and the next starts there, so
      // a corner is painted once, by the line that starts at it. This matters for the inverting
      // and xor pens, where painting a pixel twice restores it. Where rings cross, pixels are
      // painted more than once, and the wheel must match that count.
      c.MoveTo(W - i - 1, i);
      c.LineTo(i, i);
      c.LineTo(i, H - i - 1);
      c.Pen().setColor(w.bordercolor2() & 0xFFFFFF);
      c.LineTo(W - i - 1, H - i - 1);
      c.LineTo(W - i - 1, i);
    }
    c.Pen().setColor(w.notchColor() & 0xFFFFFF);
    const int P = w.notchwidth() + w.notchSpacing();
    if (orientation == orHorizontal) {
      // The P > 0 test stands in the loop condition so that the remainder below is never taken by
      // 0.
      for (int x = a; P > 0 && x <= W - a - 1; ++x) {
        const int k = w.FMaxOffset() - w.FOffset() + TMirxRotationBtn::arcPosition(W / 2, x);
        if (k % P < w.notchwidth()) {
          c.MoveTo(x, a);
          // When the border is more than half the height, H - a is less than a and the line runs
          // upwards, leaving out its end pixel at the other side. The vertical case does the same
          // from right to left.
          c.LineTo(x, H - a);
        }
      }
    } else {
      for (int y = a; P > 0 && y <= H - a - 1; ++y) {
        const int k = TMirxRotationBtn::arcPosition(H / 2, y) + w.FOffset();
        if (k % P < w.notchwidth()) {
          c.MoveTo(a, y);
          c.LineTo(W - a, y);
        }
      }
    }
    SCOPED_TRACE(::testing::Message() << W << "x" << H << " a " << a << " mode " << left.mode
                                      << " style " << int(left.style));
    // A shortcut that fills rows directly still has to leave the pen where the last line would
    // have left it, since a hook can draw on from there.
    ASSERT_EQ(w.Bitmap()->Canvas().PenPos(), c.PenPos());
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        ASSERT_EQ(w.Bitmap()->pixel(x, y), ref.pixel(x, y)) << x << "," << y;
  }
}

// A wheel keeps rows of its picture from one redraw to the next; every write that changes
// how it looks must show in the next picture exactly as a wheel drawn afresh shows it.
TEST(RotationBtn, EachWriteShowsAsOnAFreshWheel) {
  struct Step {
    const char* name;
    std::function<void(TMirxRotationBtn&)> write;
  };
  // The steps build on each other: each one starts from the picture the previous step left, so
  // their order decides which kept rows could go stale.
  const Step steps[] = {
      {"BGcolor", [](TMirxRotationBtn& w) { w.setBGcolor(kLime); }},
      {"bordercolor1", [](TMirxRotationBtn& w) { w.setBordercolor1(kRed); }},
      {"bordercolor2", [](TMirxRotationBtn& w) { w.setBordercolor2(kBlue); }},
      {"notchColor", [](TMirxRotationBtn& w) { w.setNotchColor(kYellow); }},
      {"borderwidth 5", [](TMirxRotationBtn& w) { w.setBorderwidth(5); }},
      {"borderwidth 0", [](TMirxRotationBtn& w) { w.setBorderwidth(0); }},
      {"borderwidth 3", [](TMirxRotationBtn& w) { w.setBorderwidth(3); }},
      {"notchwidth", [](TMirxRotationBtn& w) { w.setNotchwidth(3); }},
      {"notchSpacing", [](TMirxRotationBtn& w) { w.setNotchSpacing(7); }},
      {"position", [](TMirxRotationBtn& w) { w.setPosition(4); }},
      {"width", [](TMirxRotationBtn& w) { w.setWidth(41); }},
      {"height", [](TMirxRotationBtn& w) { w.setHeight(90); }},
      {"orientation", [](TMirxRotationBtn& w) { w.setOrientation(orHorizontal); }},
      {"BGcolor again", [](TMirxRotationBtn& w) { w.setBGcolor(0x102030); }},
      {"bordercolor1 again", [](TMirxRotationBtn& w) { w.setBordercolor1(0x405060); }},
      {"bordercolor2 again", [](TMirxRotationBtn& w) { w.setBordercolor2(0x708090); }},
      {"notchColor again", [](TMirxRotationBtn& w) { w.setNotchColor(0xA0B0C0); }},
      {"wider", [](TMirxRotationBtn& w) { w.setWidth(150); }},
      {"borderwidth 1", [](TMirxRotationBtn& w) { w.setBorderwidth(1); }},
      {"lower", [](TMirxRotationBtn& w) { w.setHeight(25); }},
      {"high byte of a colour", [](TMirxRotationBtn& w) { w.setBGcolor(0xFF102030); }},
      {"no notch period",
       [](TMirxRotationBtn& w) {
         w.setNotchwidth(0);
         w.setNotchSpacing(0);
       }},
      {"back to vertical",
       [](TMirxRotationBtn& w) {
         w.setNotchwidth(2);
         w.setOrientation(orVertical);
       }},
      {"shorter", [](TMirxRotationBtn& w) { w.setHeight(30); }},
      {"square", [](TMirxRotationBtn& w) { w.setHeight(25); }},
      {"square, turned", [](TMirxRotationBtn& w) { w.setOrientation(orHorizontal); }},
      {"square, turned back", [](TMirxRotationBtn& w) { w.setOrientation(orVertical); }},
  };
  TWinControl host(nullptr);
  host.SetBounds(0, 0, 200, 200);
  TMirxRotationBtn kept(nullptr);
  kept.setParent(&host);
  kept.Redraw();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.write(kept);
    TMirxRotationBtn fresh(nullptr);
    fresh.setParent(&host);
    // The border is written at width 200, where every value used here is accepted, and the real
    // size follows. Written at the final size, a border that was kept through a resize could be
    // refused and become 0.
    fresh.SetBounds(0, 0, 200, 200);
    fresh.setBorderwidth(kept.borderwidth());
    fresh.SetBounds(0, 0, kept.Width(), kept.Height());
    fresh.setOrientation(kept.orientation());
    fresh.setBGcolor(kept.BGcolor());
    fresh.setBordercolor1(kept.bordercolor1());
    fresh.setBordercolor2(kept.bordercolor2());
    fresh.setNotchColor(kept.notchColor());
    fresh.setNotchwidth(kept.notchwidth());
    fresh.setNotchSpacing(kept.notchSpacing());
    // Maximum and pixelratio are not copied because no step writes them: both wheels keep the
    // defaults and the fresh range of 105 that the horizontal pattern uses.
    fresh.setPosition(kept.position());
    // These three checks stop the test if the second wheel was not set up alike, for instance if
    // the orientation write swapped its sides, before the pictures are compared.
    ASSERT_EQ(fresh.Width(), kept.Width());
    ASSERT_EQ(fresh.Height(), kept.Height());
    ASSERT_EQ(fresh.borderwidth(), kept.borderwidth());
    kept.Redraw();  // size writes mark for painting and do not draw
    EXPECT_EQ(difference(*kept.Bitmap(), *fresh.Bitmap()), "");
    EXPECT_EQ(kept.Bitmap()->Canvas().PenPos(), fresh.Bitmap()->Canvas().PenPos());
  }
}

// ---- arc positions ----

TEST(ArcPosition, KnownValues) {
  struct Case {
    int r, i, expected;
  };
  // The arc runs from 0 at the first line to half a turn at i = 2 * r: for r = 60 that is 60 * pi
  // = 188.5, just under the half, so 188. With r = 1 the values 1.57 and 3.14 round to 2 and 3.
  const Case cases[] = {{60, 60, 94},   {60, 2, 16}, {60, 28, 60}, {60, 0, 0},
                        {60, 120, 188}, {0, 0, 0},   {1, 1, 2},    {1, 2, 3}};
  for (const Case& c : cases)
    EXPECT_EQ(TMirxRotationBtn::arcPosition(c.r, c.i), c.expected) << c.r << ", " << c.i;
}

TEST(ArcPosition, MatchesTheArcCosineForEveryRowUpToTheLargestRadius) {
  for (const int r : {1, 2, 7, 15, 59, 60, 61, 125, 500, 1000, 4097, 10430}) {
    // The range covers the full diameter, both ends included. For the largest radius the last
    // value is 10430 * pi, about 32766.8, which rounds to 32767.
    for (int i = 0; i <= 2 * r; ++i) {
      ASSERT_EQ(TMirxRotationBtn::arcPosition(r, i), arcOracle(r, i)) << r << ", " << i;
    }
  }
}

// ---- published properties ----

TEST(RotationBtn, PublishedPropertiesInOrder) {
  std::vector<std::string> names;
  for (const PropInfo& p : TMirxRotationBtn::classProperties()) names.push_back(p.name);
  // The whole list is compared, names and order, so a property added, removed or moved has to be
  // entered here as well.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Name", "Tag", "Left", "Top", "Width", "Height", "Cursor", "Hint",
                       "HelpType", "HelpKeyword", "HelpContext", "orientation", "OnEnter",
                       "OnLeave", "onChange", "onButtonPaint", "visible", "enabled", "bordercolor1",
                       "bordercolor2", "BGcolor", "borderwidth", "notchwidth", "notchSpacing",
                       "notchColor", "position", "maximum", "pixelratio",
                       // opt-in input, after the described ones
                       "TabStop", "TabOrder", "pagesize", "wheelMode", "fineCoarse",
                       "escapeCancels", "onDragBegin", "onDragEnd",
                       // the opt-in look
                       "shaded"}));
}

TEST(RotationBtn, PublishedPropertiesReadAndWriteTheFields) {
  Rig rig;
  const PropertyTable& t = rig.wheel->publishedProperties();
  // All values travel as 64-bit integers, so 0xFFFFFFFF must come back as 4294967295 and not as
  // -1. The border of 14 is written while the wheel is 30 wide, where it is the largest value
  // allowed.
  const std::pair<const char*, int64_t> writes[] = {
      {"bordercolor1", 0x11223344},
      {"bordercolor2", 0xFFFFFFFF},
      {"BGcolor", 0x123456},
      {"notchColor", 0x654321},
      {"notchwidth", 7},
      {"notchSpacing", 3},
      {"maximum", 200},
      {"position", 150},
      {"pixelratio", 40},
      {"borderwidth", 14},
      {"orientation", orHorizontal},
  };
  for (const auto& [name, value] : writes) {
    const PropInfo* p = t.find(name);
    ASSERT_NE(p, nullptr) << name;
    p->set(*rig.wheel, PropValue(value));
    EXPECT_EQ(std::get<int64_t>(p->get(*rig.wheel)), value) << name;
  }
  EXPECT_EQ(rig.wheel->bordercolor2(), 0xFFFFFFFFu);
  // The pixelratio was written after the position, so this also shows that writing through the
  // table recomputes the offset just as the setter does: 6000.
  EXPECT_EQ(rig.wheel->FOffset(), 150 * 40);
  // Writing orHorizontal through the table turned the 30 x 120 wheel, so the width is now the
  // former height.
  EXPECT_EQ(rig.wheel->Width(), 120);

  const PropInfo* enabled = t.find("enabled");
  enabled->set(*rig.wheel, PropValue(false));
  EXPECT_FALSE(rig.wheel->enabled());
  const PropInfo* onEnter = t.find("OnEnter");
  // The event value arrives as std::any, so its type is checked at run time. A handler of the
  // change event's type is refused with false, and OnEnter takes the one with the matching
  // signature.
  EXPECT_FALSE(onEnter->setEvent(*rig.wheel, std::any(TRotationChange{})));
  EXPECT_TRUE(onEnter->setEvent(*rig.wheel, std::any(method<&Rig::hook>(&rig))));
  EXPECT_EQ(rig.wheel->OnEnter(), method<&Rig::hook>(&rig));
}

}  // namespace

// Turning a tall thin wheel into a wide flat one resizes its bitmap in one step, never
// through a size beyond the limits (the new width with the old height).
TEST(RotationBtn, TheBitmapIsResizedInOneStep) {
  TWinControl host(nullptr);
  auto* wheel = new TMirxRotationBtn(&host);
  // A single side may be this long as long as the other one is short; both together are refused
  // below.
  const int side = kMaxControlExtent;
  wheel->SetBounds(0, 0, 100, side);
  wheel->Redraw();
  wheel->SetBounds(0, 0, side, 100);
  EXPECT_NO_THROW(wheel->Redraw());
  EXPECT_EQ(wheel->Bitmap()->Width(), side);
  EXPECT_EQ(wheel->Bitmap()->Height(), 100);
  EXPECT_THROW(wheel->SetBounds(0, 0, side, side), EInvalidOperation);
  // The refused call leaves the earlier bounds in place, with neither side half applied.
  EXPECT_EQ(wheel->Width(), side);
  EXPECT_EQ(wheel->Height(), 100);
}

// Bounds within the limits may pass them in device pixels: a window at device scale 2 cuts its
// surface, and a wheel its picture, to the limits instead of failing to draw.
TEST(DeviceScale, SurfacesAndPicturesPastTheLimitsInDevicePixelsAreCutToThem) {
  struct Case {
    int width, height;       // the window's logical size, within the limits
    int wheelW, wheelH;      // the wheel's, within them too
    int surfaceW, surfaceH;  // what the surface and the picture are cut to at scale 2
    int pictureW, pictureH;
  };
  // At scale 2 the first window needs 20000 x 200 and its wheel 18000 x 100, and both are cut to
  // 16384 on the long side alone. The second window is cut to 4194 x 8000, about 33.5 million
  // pixels, while its wheel fits at 200 x 200 and keeps its full size.
  const Case cases[] = {
      {10000, 100, 9000, 50, 16384, 200, 16384, 100},
      // 10000 x 8000 device pixels pass the pixels in all: the longer side is cut.
      {5000, 4000, 100, 100, 4194, 8000, 200, 200},
  };
  for (const Case& c : cases) {
    TWinControl window(nullptr);
    window.SetBounds(0, 0, c.width, c.height);
    auto* wheel = new TMirxRotationBtn(&window);
    wheel->setParent(&window);
    wheel->SetBounds(0, 0, c.wheelW, c.wheelH);
    EXPECT_NO_THROW(window.setDeviceScale(2));
    EXPECT_EQ(window.Surface().Width(), c.surfaceW);
    EXPECT_EQ(window.Surface().Height(), c.surfaceH);
    // Setting the scale resizes the surface, but the wheel's picture takes its new size when the
    // wheel is painted, so the paint has to come before the bitmap is read.
    EXPECT_NO_THROW(window.ProcessPaints());
    ASSERT_NE(wheel->Bitmap(), nullptr);
    EXPECT_EQ(wheel->Bitmap()->Width(), c.pictureW);
    EXPECT_EQ(wheel->Bitmap()->Height(), c.pictureH);
  }
}
