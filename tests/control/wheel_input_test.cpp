// SPDX-License-Identifier: MIT
// The wheel's opt-in input: the key map, the mouse-wheel accumulator and pixel deltas, fine
// and coarse turning, Escape, drag begin and end, and the focus frame. Driven through the
// input core in window coordinates on an in-memory window; no display is involved.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Input.h>

using namespace mirx;

namespace {

// Writes what one wheel reports to a log.
class Probe : public TObject {
 public:
  // Holds the notifications of all kinds but paints in the order they came, so a test can check,
  // say, that a change is reported before the drag's end.
  std::vector<std::string> log;
  // The positions alone, kept as int so that they compare with plain number lists and print as
  // numbers, not characters.
  std::vector<int> changes;
  // Counted apart from the log, so a redraw does not disturb a comparison of the log's order.
  int paints = 0;
  void Change(TObject*, uint8_t position) {
    changes.push_back(position);
    log.push_back("change " + std::to_string(position));
  }
  void Paint(TObject*) { ++paints; }
  void Begin(TObject*) { log.push_back("begin"); }
  void End(TObject*, bool committed) {
    log.push_back(committed ? "end committed" : "end cancelled");
  }
  // Called once a wheel is set up and before the step under test, so that what the set-up raised
  // is not counted.
  void reset() {
    log.clear();
    changes.clear();
    paints = 0;
  }
};

// Vertical wheels lie at x 100..129, y 0..499 of the window, horizontal ones at x 0..499,
// y 100..129.
class WheelInputTest : public ::testing::Test {
 protected:
  // The input core is reached through a free function and outlives a single test, so focus,
  // capture or a drag left by an earlier test is dropped first.
  void SetUp() override {
    Input().Reset();
    window.SetBounds(0, 0, 800, 800);
  }
  // The fixture's window is still alive here, as members go after TearDown, so the input core is
  // reset before the controls it may refer to are destroyed.
  void TearDown() override { Input().Reset(); }

  // With the default ratio of 10, position p has the offset p * 10, and the pixels up to p * 10 +
  // 9 belong to it too. Wheels of one orientation share the same bounds, so a test that adds
  // several in a loop deletes each before adding the next.
  TMirxRotationBtn* addWheel(Torientation o = orVertical, uint8_t maximum = 100,
                             uint8_t ratio = 10) {
    auto* w = new TMirxRotationBtn(&window);
    w->setParent(&window);
    if (o == orVertical) {
      w->SetBounds(100, 0, 30, 500);
    } else {
      w->SetBounds(0, 100, 500, 30);
    }
    w->setOrientation(o);
    w->setMaximum(maximum);
    w->setPixelratio(ratio);
    // The probe is connected last, so the settings above report nothing to it.
    w->setOnChange(method<&Probe::Change>(&probe));
    w->setOnButtonPaint(method<&Probe::Paint>(&probe));
    w->setOnDragBegin(method<&Probe::Begin>(&probe));
    w->setOnDragEnd(method<&Probe::End>(&probe));
    return w;
  }
  // A point inside the wheel, in window coordinates.
  static TPoint inside(const TMirxRotationBtn* w) { return {w->Left() + 10, w->Top() + 10}; }
  // Gives back whether the key was used, which the tests check apart from whether the position
  // changed. A key at the end of the range is used and still changes nothing.
  bool key(TKey k, TShiftState shift = 0, bool repeat = false) {
    return Input().KeyDown(window, k, shift, repeat);
  }
  // The point decides which wheel lies under the pointer. The result tells whether some wheel took
  // the event, even when the delta was too small for a step.
  bool wheelEvent(TWheelDelta d, TPoint at, TShiftState shift = 0) {
    return Input().MouseWheel(window, shift, d, at.X, at.Y);
  }

  probes::RecordingWindow window{nullptr};
  Probe probe;
};

// ---- the properties ----

// Every input feature is off on a new wheel, and each is a published property that stored
// layouts read and write.
TEST_F(WheelInputTest, InputPropertiesAreOffByDefaultAndPublished) {
  TMirxRotationBtn* w = addWheel();
  EXPECT_FALSE(w->TabStop());
  EXPECT_EQ(w->pagesize(), 0);
  EXPECT_EQ(w->wheelMode(), wmNever);
  EXPECT_FALSE(w->fineCoarse());
  EXPECT_FALSE(w->escapeCancels());
  // The wheel made above already has its drag events connected to the probe, so the empty default
  // is read from a fresh wheel.
  EXPECT_FALSE(TMirxRotationBtn(nullptr).onDragBegin());
  const PropertyTable& t = w->publishedProperties();
  // Integers and enumerations go in as int64_t, and each value differs from the default, so a
  // write that had no effect would show.
  const std::pair<const char*, PropValue> writes[] = {
      {"TabStop", PropValue(true)},         {"TabOrder", PropValue(int64_t{7})},
      {"pagesize", PropValue(int64_t{25})}, {"wheelMode", PropValue(int64_t{wmFocused})},
      {"fineCoarse", PropValue(true)},      {"escapeCancels", PropValue(true)},
  };
  for (const auto& [name, value] : writes) {
    const PropInfo* p = t.find(name);
    ASSERT_NE(p, nullptr) << name;
    // Taken anew for each property, so a redraw is put down to the write that caused it.
    const int paints = probe.paints;
    p->set(*w, value);
    EXPECT_EQ(p->get(*w), value) << name;
    EXPECT_EQ(probe.paints, paints) << name << " does not redraw";
  }
  // Reads the values back through the typed getters as well, so the table is known to reach the
  // same state as the code that uses the wheel.
  EXPECT_TRUE(w->TabStop());
  EXPECT_EQ(w->TabOrder(), 7);
  // A page size other than 0 is the step itself; with 0 the step would come from the maximum.
  EXPECT_EQ(w->pageStep(), 25);
  EXPECT_EQ(w->wheelMode(), wmFocused);
  EXPECT_TRUE(w->fineCoarse());
  EXPECT_TRUE(w->escapeCancels());
  // Stored layouts may name the value, so the enumeration's identifier must be found from its
  // number.
  EXPECT_EQ(t.find("wheelMode")->findIdent(wmHover)->name, "wmHover");
  for (const char* event : {"onDragBegin", "onDragEnd"})
    EXPECT_EQ(t.find(event)->kind, PropKind::Event) << event;
}

// ---- keys ----

struct KeyCase {
  const char* name;
  TKey key;
  TShiftState shift;
  // The position set before the key. Both positions lie in 0..100, so the expected offset is
  // simply ten times the second.
  uint8_t from;
  uint8_t to;
};

// maximum 100: a page is 10 positions.
const KeyCase kKeyCases[] = {
    {"RightAt0", VK_RIGHT, 0, 0, 1},
    {"RightInTheMiddle", VK_RIGHT, 0, 50, 51},
    {"RightAtMaximum", VK_RIGHT, 0, 100, 100},
    {"UpAt0", VK_UP, 0, 0, 1},
    {"UpInTheMiddle", VK_UP, 0, 50, 51},
    {"UpAtMaximum", VK_UP, 0, 100, 100},
    {"LeftAt0", VK_LEFT, 0, 0, 0},
    {"LeftInTheMiddle", VK_LEFT, 0, 50, 49},
    {"LeftAtMaximum", VK_LEFT, 0, 100, 99},
    {"DownAt0", VK_DOWN, 0, 0, 0},
    {"DownInTheMiddle", VK_DOWN, 0, 50, 49},
    {"DownAtMaximum", VK_DOWN, 0, 100, 99},
    {"CtrlRightAt0", VK_RIGHT, ssCtrl, 0, 10},
    {"CtrlRightInTheMiddle", VK_RIGHT, ssCtrl, 50, 60},
    {"CtrlRightNearMaximum", VK_RIGHT, ssCtrl, 95, 100},
    {"CtrlUpAtMaximum", VK_UP, ssCtrl, 100, 100},
    {"CtrlLeftNear0", VK_LEFT, ssCtrl, 5, 0},
    {"CtrlDownInTheMiddle", VK_DOWN, ssCtrl, 50, 40},
    {"CtrlDownAtMaximum", VK_DOWN, ssCtrl, 100, 90},
    {"PageUpAt0", VK_PRIOR, 0, 0, 10},
    {"PageUpInTheMiddle", VK_PRIOR, 0, 50, 60},
    {"PageUpAtMaximum", VK_PRIOR, 0, 100, 100},
    {"PageDownAt0", VK_NEXT, 0, 0, 0},
    {"PageDownInTheMiddle", VK_NEXT, 0, 50, 40},
    {"PageDownAtMaximum", VK_NEXT, 0, 100, 90},
    {"HomeAt0", VK_HOME, 0, 0, 0},
    {"HomeInTheMiddle", VK_HOME, 0, 50, 0},
    {"HomeAtMaximum", VK_HOME, 0, 100, 0},
    {"EndAt0", VK_END, 0, 0, 100},
    {"EndInTheMiddle", VK_END, 0, 50, 100},
    {"EndAtMaximum", VK_END, 0, 100, 100},
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

// Runs the key table for both orientations, because the keys mean the same on either: Right and Up
// go forward, Left and Down go back.
class KeyMapTest : public WheelInputTest,
                   public ::testing::WithParamInterface<std::tuple<KeyCase, Torientation>> {};

TEST_P(KeyMapTest, PositionOffsetAndNotifications) {
  const auto& [c, o] = GetParam();
  TMirxRotationBtn* w = addWheel(o);
  // The tab stop comes before SetFocus, as a wheel without one does not accept the focus.
  w->setTabStop(true);
  w->SetFocus();
  ASSERT_TRUE(w->Focused());
  // Set before the probe is reset, so that the list below holds just what the key raised.
  w->setPosition(c.from);
  probe.reset();
  // The key is used even where it cannot move the wheel, as with Right at 100.
  EXPECT_TRUE(key(c.key, c.shift));
  EXPECT_EQ(w->position(), c.to);
  // The ratio is 10, so the offset lands on the start of the position's band: 95 with Ctrl+Right
  // goes to 100 and the offset to 1000.
  EXPECT_EQ(w->FOffset(), c.to * 10);
  // A page is one change, not one for each position passed: from 50 to 60 the list is {60}. A key
  // that leaves the position alone raises nothing.
  EXPECT_EQ(probe.changes, c.to == c.from ? std::vector<int>{} : std::vector<int>{c.to});
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyMapTest,
                         ::testing::Combine(::testing::ValuesIn(kKeyCases),
                                            ::testing::Values(orHorizontal, orVertical)),
                         [](const auto& p) {
                           // Test names in a suite must be unique, and the same key case runs
                           // twice, so the orientation is added to its name.
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) == orVertical ? "_Vertical"
                                                                      : "_Horizontal");
                         });

// One press and five repeats make six steps, each with its own onChange, so a held key is not
// swallowed after the first.
TEST_F(WheelInputTest, AutoRepeatKeepsStepping) {
  TMirxRotationBtn* w = addWheel();
  w->setTabStop(true);
  w->SetFocus();
  key(VK_UP);
  for (int i = 0; i < 5; ++i) key(VK_UP, 0, true);
  EXPECT_EQ(w->position(), 6);
  EXPECT_EQ(probe.changes, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Goes through three states in turn: not focusable, focusable without the focus, and focused. Only
// in the last is the arrow key used. Escape is among the unused keys because no drag is running
// and escapeCancels is off.
TEST_F(WheelInputTest, KeysNeedTheFocusAndOnlyTheMapsKeysAreUsed) {
  TMirxRotationBtn* w = addWheel();
  EXPECT_FALSE(key(VK_UP)) << "not focusable by default";
  w->SetFocus();
  EXPECT_FALSE(w->Focused());
  EXPECT_FALSE(key(VK_UP));
  w->setTabStop(true);
  EXPECT_FALSE(key(VK_UP)) << "focusable but not focused";
  w->SetFocus();
  for (TKey other : {VK_SPACE, VK_RETURN, VK_TAB, VK_SHIFT, VK_ESCAPE, TKey{'A'}})
    EXPECT_FALSE(key(other)) << other;
  EXPECT_EQ(w->position(), 0);
  EXPECT_TRUE(probe.changes.empty());
  EXPECT_TRUE(key(VK_UP));
  EXPECT_EQ(w->position(), 1);
}

// A key moves the offset to the position's own offset; a drag then goes on from there.
TEST_F(WheelInputTest, KeyStepSnapsTheOffsetAndADragContinuesFromIt) {
  // Position and offset are followed together here: a drag may stop between two positions'
  // offsets, while a key goes to an exact one.
  TMirxRotationBtn* w = addWheel();
  w->setTabStop(true);
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);  // also focuses it
  ASSERT_TRUE(w->Focused());
  // 25 pixels up from 300 turn the offset from 0 to 25, which lies inside the band 20..29 of
  // position 2.
  window.MouseMoveAt(ssLeft, 110, 275);
  ASSERT_EQ(w->FOffset(), 25);
  window.MouseUpAt(mbLeft, 0, 110, 275);
  // Steps from position 2 to 3 and sets the offset to 30; adding a step's ten pixels to 25 would
  // have given 35.
  key(VK_UP);
  EXPECT_EQ(w->FOffset(), 30);
  EXPECT_EQ(w->position(), 3);
  key(VK_DOWN);
  EXPECT_EQ(w->FOffset(), 20);
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);
  // The new drag starts from the snapped offset: 20 plus 15 pixels is 35.
  window.MouseMoveAt(ssLeft, 110, 285);
  EXPECT_EQ(w->FOffset(), 35);
  // At the top band's end, End moves the offset down to the position's offset silently.
  window.MouseMoveAt(ssLeft, 110, -5000);
  // The offset stops at 100 * 10 + 9, the last pixel that still belongs to position 100.
  ASSERT_EQ(w->FOffset(), 1009);
  window.MouseUpAt(mbLeft, 0, 110, -5000);
  probe.reset();
  // The position is 100 already, so the offset drops from 1009 to 1000 without an onChange.
  key(VK_END);
  EXPECT_EQ(w->FOffset(), 1000);
  EXPECT_EQ(w->position(), 100);
  EXPECT_TRUE(probe.changes.empty());
}

TEST_F(WheelInputTest, PageSizeDefaultsToATenthOfTheMaximum) {
  struct Case {
    uint8_t maximum;
    uint8_t pagesize;
    int step;
  };
  // The rows cover the rounding and the floor: 255 / 10 gives 25, while 5, 9 and even a maximum of
  // 0 would give 0 and are raised to 1. An explicit page size is taken as it is, even 200 on a
  // maximum of 10.
  const Case cases[] = {{100, 0, 10}, {5, 0, 1}, {9, 0, 1},   {10, 0, 1},
                        {255, 0, 25}, {0, 0, 1}, {100, 7, 7}, {10, 200, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "maximum " << int(c.maximum) << " pagesize " << int(c.pagesize));
    TMirxRotationBtn* w = addWheel(orVertical, c.maximum);
    w->setPagesize(c.pagesize);
    // The property keeps the value written, so 0 reads back as 0; the step worked out from it is
    // asked for separately.
    EXPECT_EQ(w->pagesize(), c.pagesize);
    EXPECT_EQ(w->pageStep(), c.step);
    w->setTabStop(true);
    w->SetFocus();
    key(VK_PRIOR);
    // The step is not cut to the range but the position is: a step of 200 on a maximum of 10 ends
    // at 10, and a maximum of 0 stays at 0.
    EXPECT_EQ(w->position(), std::min<int>(c.step, c.maximum));
    // Frees the bounds and the focus for the next case's wheel.
    delete w;
  }
}

// ---- the mouse wheel and the touchpad ----

struct WheelCase {
  const char* name;
  Torientation orientation;
  bool fineCoarse;
  // Sent in order to one wheel, so what an event leaves over counts for the next. With 90, 60, 90
  // the sums are 90, then 150, which gives a step and leaves 30, then 120, which gives the second
  // step.
  std::vector<std::pair<TWheelDelta, TShiftState>> events;
  // One entry for each event that changed the position, not for each step: a single delta of 360
  // from 50 gives {53}, while three of 120 give {51, 52, 53}.
  std::vector<int> changes;  // onChange values over all the events
  uint8_t position;
};

// Takes y first, since most cases use the vertical axis, though the delta itself is stored as x,
// then y. A positive x points to the left.
TWheelDelta angle(int y, int x = 0, bool inverted = false) {
  return {{x, y}, {0, 0}, inverted};
}

// Many equal events in a row, to tell a remainder that adds up from one that is lost: eight of 15
// make a notch of 120, seven make nothing.
std::vector<std::pair<TWheelDelta, TShiftState>> times(int n, TWheelDelta d, TShiftState s = 0) {
  return std::vector<std::pair<TWheelDelta, TShiftState>>(static_cast<size_t>(n), {d, s});
}

// Deltas of differing size or sign without modifiers. For 100, -20, 100 each change of sign drops
// what was carried, so no step comes out although the sum is 180.
std::vector<std::pair<TWheelDelta, TShiftState>> seq(std::vector<int> ys) {
  std::vector<std::pair<TWheelDelta, TShiftState>> v;
  for (int y : ys) v.push_back({angle(y), 0});
  return v;
}

// Start at position 50 of 0..100.
const WheelCase kWheelCases[] = {
    {"EightOfFifteenMakeOneStep", orVertical, false, times(8, angle(15)), {51}, 51},
    {"SevenOfFifteenMakeNone", orVertical, false, times(7, angle(15)), {}, 50},
    {"SixteenOfFifteenMakeTwo", orVertical, false, times(16, angle(15)), {51, 52}, 52},
    {"OneNotch", orVertical, false, times(1, angle(120)), {51}, 51},
    {"ThreeNotches", orVertical, false, times(3, angle(120)), {51, 52, 53}, 53},
    {"ThreeNotchesBack", orVertical, false, times(3, angle(-120)), {49, 48, 47}, 47},
    {"ThreeNotchesInOneEvent", orVertical, false, times(1, angle(360)), {53}, 53},
    {"RemainderIsKept", orVertical, false, seq({90, 60, 90}), {51, 52}, 52},
    {"DirectionChangeDropsTheRemainder", orVertical, false, seq({100, -20, 100}), {}, 50},
    {"DirectionChangeThenAFullNotch", orVertical, false, seq({100, -120}), {49}, 49},
    {"MixedSignsBackAndForth",
     orVertical,
     false,
     seq({60, 60, -60, -60, 60, 60}),
     {51, 50, 51},
     51},
    {"InvertedTurnsBack", orVertical, false, times(1, angle(120, 0, true)), {49}, 49},
    {"HorizontalAxisToTheRightOnAHorizontalWheel",
     orHorizontal,
     false,
     times(2, angle(0, -120)),
     {51, 52},
     52},
    {"HorizontalAxisToTheLeftOnAHorizontalWheel",
     orHorizontal,
     false,
     times(1, angle(0, 120)),
     {49},
     49},
    {"HorizontalAxisInvertedOnAHorizontalWheel",
     orHorizontal,
     false,
     times(1, angle(0, -120, true)),
     {49},
     49},
    {"VerticalAxisOnAHorizontalWheel", orHorizontal, false, times(1, angle(120)), {51}, 51},
    {"ShiftWithoutFineCoarseIsPlain", orVertical, false, times(1, angle(120), ssShift), {51}, 51},
    {"ShiftTenNotchesMakeOneStep", orVertical, true, times(10, angle(120), ssShift), {51}, 51},
    {"ShiftNineNotchesMakeNone", orVertical, true, times(9, angle(120), ssShift), {}, 50},
    {"CtrlOneNotchMakesTen", orVertical, true, times(1, angle(120), ssCtrl), {60}, 60},
    {"CtrlTwelveUnitsMakeOne", orVertical, true, times(1, angle(12), ssCtrl), {51}, 51},
};

void PrintTo(const WheelCase& c, std::ostream* os) {
  *os << c.name;
}

// The expected values follow from 120 units for a step. With fineCoarse on, Shift needs ten times
// as much, 1200, and Ctrl a tenth, 12, so one notch with Ctrl turns ten positions.
class WheelAccumulatorTest : public WheelInputTest,
                             public ::testing::WithParamInterface<WheelCase> {};

TEST_P(WheelAccumulatorTest, StepsAndNotifications) {
  const WheelCase& c = GetParam();
  TMirxRotationBtn* w = addWheel(c.orientation);
  // The tests send events at a point inside the wheel and never focus it, so it must take them by
  // hovering.
  w->setWheelMode(wmHover);
  w->setFineCoarse(c.fineCoarse);
  w->setPosition(50);
  probe.reset();
  // An event is taken even when it only adds to the remainder; otherwise a slow scroll would also
  // reach another control.
  for (const auto& [d, shift] : c.events) EXPECT_TRUE(wheelEvent(d, inside(w), shift));
  EXPECT_EQ(probe.changes, c.changes);
  EXPECT_EQ(w->position(), c.position);
  EXPECT_EQ(w->FOffset(), c.position * 10) << "wheel steps go to the position's offset";
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelAccumulatorTest, ::testing::ValuesIn(kWheelCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A pixel delta turns the offset exactly as a drag of the same length does.
TEST_F(WheelInputTest, PixelDeltasEqualADragOfTheSameLength) {
  for (Torientation o : {orVertical, orHorizontal}) {
    // From offset 300 these cover a move within the band (1, 7), moves over several bands, and
    // lengths that run into both ends: 2000 stops at 1009 and -2000 at 0.
    for (int length : {1, 7, 25, -3, -40, 250, 2000, -2000}) {
      SCOPED_TRACE(::testing::Message()
                   << (o == orVertical ? "vertical " : "horizontal ") << length);
      TMirxRotationBtn* dragged = addWheel(o);
      dragged->setPosition(30);
      const TPoint p = inside(dragged);
      // Reset after setPosition, so the two lists compared hold just the turning.
      probe.reset();
      window.MouseDownAt(mbLeft, ssLeft, p.X, p.Y);
      // Forward is up on a vertical wheel and right on a horizontal one.
      if (o == orVertical) {
        window.MouseMoveAt(ssLeft, p.X, p.Y - length);
      } else {
        window.MouseMoveAt(ssLeft, p.X + length, p.Y);
      }
      // Released at the press point, not where the move ended. The comparison relies on turning
      // being done by moves alone; a release that turned would bring the offset back to 300.
      window.MouseUpAt(mbLeft, 0, p.X, p.Y);
      const std::vector<int> dragChanges = probe.changes;
      const int32_t dragOffset = dragged->FOffset();
      // The second wheel gets the same bounds, so the first must be gone before the event is sent
      // to a point inside them.
      delete dragged;

      TMirxRotationBtn* scrolled = addWheel(o);
      scrolled->setWheelMode(wmHover);
      scrolled->setPosition(30);
      probe.reset();
      // Pixel deltas are signed as angle deltas: y away from the user, x to the left.
      const TWheelDelta d = o == orVertical ? TWheelDelta{{0, 0}, {0, length}, false}
                                            : TWheelDelta{{0, 0}, {-length, 0}, false};
      EXPECT_TRUE(wheelEvent(d, inside(scrolled)));
      EXPECT_EQ(scrolled->FOffset(), dragOffset);
      EXPECT_EQ(probe.changes, dragChanges);
      // Inverted deltas turn the other way.
      const int32_t before = scrolled->FOffset();
      TWheelDelta back = d;
      back.inverted = true;
      wheelEvent(back, inside(scrolled));
      // From a clamped offset the way back does not end at 300: after 2000 the offset is 1009, and
      // 1009 - 2000 is held at 0. After 250 it is 550 and returns to 300.
      EXPECT_EQ(scrolled->FOffset(), std::clamp(before - length, 0, 1009));
      delete scrolled;
    }
  }
}

// Hover mode looks at the pointer alone and focused mode at the focus alone, so a focused wheel in
// hover mode leaves an event elsewhere, and a focused-mode wheel takes one from any point of the
// window.
TEST_F(WheelInputTest, WheelModeDecidesWhoTakesTheEvent) {
  struct Case {
    TWheelMode mode;
    bool focused;
    bool pointerOver;
    bool taken;
  };
  const Case cases[] = {
      {wmNever, false, true, false}, {wmNever, true, true, false},
      {wmHover, false, true, true},  {wmHover, false, false, false},
      {wmHover, true, false, false}, {wmFocused, false, true, false},
      {wmFocused, true, true, true}, {wmFocused, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " focused " << c.focused
                                      << " over " << c.pointerOver);
    TMirxRotationBtn* w = addWheel();
    w->setWheelMode(c.mode);
    // Set in each case, so that what differs between the cases is whether SetFocus is called, not
    // whether the wheel could take the focus.
    w->setTabStop(true);
    if (c.focused) w->SetFocus();
    probe.reset();
    // (600, 600) is inside the 800 by 800 window but outside the wheel.
    const TPoint at = c.pointerOver ? inside(w) : TPoint{600, 600};
    EXPECT_EQ(wheelEvent(angle(120), at), c.taken);
    // A new wheel stands at 0, so one notch taken gives 1.
    EXPECT_EQ(w->position(), c.taken ? 1 : 0);
    delete w;
  }
}

// The wheel under the pointer is asked first; one that does not take the event lets the
// focused wheel have it.
TEST_F(WheelInputTest, AnEventNotTakenGoesOn) {
  // Left at the default wmNever, so it lies under the pointer but refuses. The point (110, 300) is
  // on this wheel alone, as the horizontal one covers y 100..129.
  TMirxRotationBtn* under = addWheel();
  TMirxRotationBtn* focused = addWheel(orHorizontal);
  focused->setTabStop(true);
  focused->setWheelMode(wmFocused);
  focused->SetFocus();
  EXPECT_TRUE(wheelEvent(angle(120), {110, 300}));
  EXPECT_EQ(under->position(), 0);
  EXPECT_EQ(focused->position(), 1);
  // Now both wheels would take the event; the one under the pointer gets it and the focused one
  // stays at 1, so one notch never turns two wheels.
  under->setWheelMode(wmHover);
  EXPECT_TRUE(wheelEvent(angle(120), {110, 300}));
  EXPECT_EQ(under->position(), 1);
  EXPECT_EQ(focused->position(), 1);
  // With the pointer over neither wheel and the focused one refusing, nobody takes the event, and
  // the caller is told so.
  focused->setWheelMode(wmNever);
  EXPECT_FALSE(wheelEvent(angle(120), {600, 600}));
}

TEST_F(WheelInputTest, WheelAxesTheWheelDoesNotTurnOnGoOn) {
  // The events on the other axis must be refused and not just ignored, so that something else in
  // the window can scroll by them.
  TMirxRotationBtn* w = addWheel(orVertical);
  w->setWheelMode(wmHover);
  EXPECT_FALSE(wheelEvent(angle(0, 120), inside(w))) << "horizontal axis, vertical wheel";
  EXPECT_FALSE(wheelEvent({{0, 0}, {40, 0}, false}, inside(w)));
  EXPECT_EQ(w->FOffset(), 0);
  // At the ends a notch is taken and raises nothing.
  w->setPosition(100);
  probe.reset();
  EXPECT_TRUE(wheelEvent(angle(120), inside(w)));
  // This write from 100 to 0 happens after the reset, so the empty list below also shows that
  // setPosition raises no onChange.
  w->setPosition(0);
  EXPECT_TRUE(wheelEvent(angle(-120), inside(w)));
  EXPECT_TRUE(probe.changes.empty());
}

// Deltas at the ends of 32 bits, alone or on top of a carried remainder, with fine and
// coarse on and off: the wheel turns the way the delta points, as far as it goes, with one
// onChange, and a notch back afterwards is one step.
struct ExtremeWheelCase {
  const char* name;
  Torientation orientation;
  bool fineCoarse;
  // Applies to all the case's events, but not to the notch back that the test sends afterwards.
  TShiftState shift;
  // The carry cases put 1199, one unit short of a fine step, before the extreme delta: 1199 +
  // INT_MAX does not fit in 32 bits. Inverting INT_MIN does not fit either, as its positive
  // counterpart is INT_MAX + 1.
  std::vector<TWheelDelta> events;
  int position;  // after the events, from 50 of 0..100
};

// Like angle(), takes y first. The angle part stays zero, so the delta is read as pixels.
TWheelDelta pixels(int y, int x = 0, bool inverted = false) {
  return {{0, 0}, {x, y}, inverted};
}

const ExtremeWheelCase kExtremeWheelCases[] = {
    {"AngleMax", orVertical, false, 0, {angle(INT_MAX)}, 100},
    {"AngleMin", orVertical, false, 0, {angle(INT_MIN)}, 0},
    {"AngleMaxInverted", orVertical, false, 0, {angle(INT_MAX, 0, true)}, 0},
    {"AngleMinInverted", orVertical, false, 0, {angle(INT_MIN, 0, true)}, 100},
    {"HorizontalAngleMinIsToTheRight", orHorizontal, false, 0, {angle(0, INT_MIN)}, 100},
    {"HorizontalAngleMinInverted", orHorizontal, false, 0, {angle(0, INT_MIN, true)}, 0},
    {"FineAngleMaxOnACarry", orVertical, true, ssShift, {angle(1199), angle(INT_MAX)}, 100},
    {"FineAngleMinOnACarry", orVertical, true, ssShift, {angle(-1199), angle(INT_MIN)}, 0},
    {"CoarseAngleMax", orVertical, true, ssCtrl, {angle(INT_MAX)}, 100},
    {"CoarseAngleMinInverted", orVertical, true, ssCtrl, {angle(INT_MIN, 0, true)}, 100},
    {"PlainAngleMaxWithFineCoarse", orVertical, true, 0, {angle(INT_MAX)}, 100},
    {"PixelsMax", orVertical, false, 0, {pixels(INT_MAX)}, 100},
    {"PixelsMinInverted", orVertical, false, 0, {pixels(INT_MIN, 0, true)}, 100},
    {"HorizontalPixelsMinIsToTheRight", orHorizontal, false, 0, {pixels(0, INT_MIN)}, 100},
    {"PlainPixelsMaxWithFineCoarse", orVertical, true, 0, {pixels(INT_MAX)}, 100},
    {"CoarsePixelsMax", orVertical, true, ssCtrl, {pixels(INT_MAX)}, 100},
    {"CoarsePixelsMin", orVertical, true, ssCtrl, {pixels(INT_MIN)}, 0},
    {"CoarsePixelsMinInverted", orVertical, true, ssCtrl, {pixels(INT_MIN, 0, true)}, 100},
    {"FinePixelsMaxOnACarry", orVertical, true, ssShift, {pixels(9), pixels(INT_MAX)}, 100},
    {"FinePixelsMinOnACarry", orVertical, true, ssShift, {pixels(9), pixels(INT_MIN)}, 0},
};

void PrintTo(const ExtremeWheelCase& c, std::ostream* os) {
  *os << c.name;
}

class ExtremeWheelTest : public WheelInputTest,
                         public ::testing::WithParamInterface<ExtremeWheelCase> {};

// An overflow would wrap the sign and turn the wheel to the wrong end, which is why the end
// position is checked and not just that it moved.
TEST_P(ExtremeWheelTest, TurnsToTheEndItPointsTo) {
  const ExtremeWheelCase& c = GetParam();
  TMirxRotationBtn* w = addWheel(c.orientation);
  w->setWheelMode(wmHover);
  w->setFineCoarse(c.fineCoarse);
  w->setPosition(50);
  probe.reset();
  for (const TWheelDelta& d : c.events) EXPECT_TRUE(wheelEvent(d, inside(w), c.shift));
  EXPECT_EQ(int{w->position()}, c.position);
  // A carry sent first is too small to change anything, so a case with two events also reports
  // exactly one change, from 50 straight to the end.
  EXPECT_EQ(probe.changes, std::vector<int>{c.position});
  // What is carried afterwards is less than a step: one notch back turns one position.
  const int back = c.position == 100 ? -1 : 1;
  probe.reset();
  // Sent without the case's modifier, since with Shift a notch would be just a tenth of a step. If
  // any of the huge delta were still carried, this notch would not give 99 or 1.
  EXPECT_TRUE(wheelEvent(angle(120 * back), inside(w)));
  EXPECT_EQ(int{w->position()}, c.position + back);
  EXPECT_EQ(probe.changes, std::vector<int>{c.position + back});
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtremeWheelTest, ::testing::ValuesIn(kExtremeWheelCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The public entry with no window and no parent, as a host widget calls it.
TEST(WheelDeltaTest, HandleWheelOfTheLargestDeltaTurnsToTheMaximum) {
  // Its mode is left at the default wmNever, yet the calls below are taken: the mode rules events
  // that come through the input core, not direct calls to HandleWheel.
  TMirxRotationBtn w(nullptr);
  EXPECT_TRUE(w.HandleWheel(0, TWheelDelta{{0, INT_MAX}, {0, 0}, false}));
  EXPECT_EQ(int{w.position()}, int{w.maximum()});
  // Goes the other way with a pixel delta, so both kinds of delta are tried at an extreme of the
  // range.
  EXPECT_TRUE(w.HandleWheel(0, TWheelDelta{{0, 0}, {0, INT_MIN}, false}));
  EXPECT_EQ(int{w.position()}, 0);
  EXPECT_EQ(w.FOffset(), 0);
}

// ---- fine and coarse dragging ----

struct ModStep {
  TShiftState shift;
  int dy;  // upwards, in pixels
  // The offset reached after this step, counted from the start of the drag, not the change this
  // step makes.
  int32_t offset;
};

// One drag goes through all the steps, so each offset builds on the one before. Shift moves 1, 1,
// 5 and 3 add up to ten fine pixels, which turn the offset by one, from 5 to 6. Ctrl then counts
// tenfold: one pixel gives 16 and two more give 36.
TEST_F(WheelInputTest, ModifiersScaleTheDragAndCarryFractions) {
  TMirxRotationBtn* w = addWheel();
  w->setFineCoarse(true);
  window.MouseDownAt(mbLeft, ssLeft, 110, 400);
  int y = 400;
  const ModStep steps[] = {
      {0, 5, 5},
      {ssShift, 1, 5},
      {ssShift, 1, 5},
      {ssShift, 5, 5},
      {ssShift, 3, 6},
      {ssCtrl, 1, 16},
      {ssCtrl, 2, 36},
      {0, 1, 37},
      {ssShift, 15, 38},
      {0, 1, 39},
      {ssCtrl, -1, 29},
      {ssShift, -4, 29},
      {ssShift | ssCtrl, 10, 30},  // Shift wins
  };
  for (const ModStep& s : steps) {
    SCOPED_TRACE(::testing::Message() << "shift " << s.shift << " dy " << s.dy);
    // Window y grows downwards, so a move up takes dy away.
    y -= s.dy;
    window.MouseMoveAt(ssLeft | s.shift, 110, y);
    EXPECT_EQ(w->FOffset(), s.offset);
  }
}

// Pressing or releasing a modifier mid-drag never makes the position jump: one-pixel moves
// with the modifiers toggled between them change the position by at most one step.
TEST_F(WheelInputTest, TogglingModifiersMidDragNeverJumps) {
  // The ratio is how many pixels make a position, so small ratios are the hard cases: with 1,
  // every pixel of offset is a position.
  for (uint8_t ratio : {1, 3, 10, 20}) {
    SCOPED_TRACE(::testing::Message() << "ratio " << int(ratio));
    TMirxRotationBtn* w = addWheel(orVertical, 255, ratio);
    w->setFineCoarse(true);
    w->setPosition(100);
    window.MouseDownAt(mbLeft, ssLeft, 110, 250);
    const TShiftState pattern[] = {0, ssShift, ssShift, 0, ssCtrl, 0, ssShift, ssCtrl, ssCtrl, 0};
    int y = 250;
    int position = w->position();
    for (int i = 0; i < 200; ++i) {
      // The pattern holds steps into, out of and between Shift and Ctrl, so a reference point or
      // fraction kept wrongly across a switch would show as a jump.
      const TShiftState s = pattern[i % 10];
      // Fifty moves up, fifty down, and again, so the switches are tried in both directions and y
      // stays within 200..250.
      y += (i / 50) % 2 ? 1 : -1;
      window.MouseMoveAt(ssLeft | s, 110, y);
      // Ctrl turns 10 pixels for one: at most ceil(10 / ratio) steps, one when ratio >= 10.
      const int limit = (s & ssCtrl) ? (10 + ratio - 1) / ratio : 1;
      EXPECT_LE(std::abs(w->position() - position), limit) << "move " << i;
      position = w->position();
    }
    // Ends the drag before the wheel is deleted, so the next ratio starts with no drag running.
    window.MouseUpAt(mbLeft, 0, 110, y);
    delete w;
  }
}

// Two moves of 10 pixels give 20. With fineCoarse on, the same moves would give 1 for Shift and
// 100 for Ctrl.
TEST_F(WheelInputTest, WithoutFineCoarseModifiersChangeNothing) {
  TMirxRotationBtn* w = addWheel();
  window.MouseDownAt(mbLeft, ssLeft, 110, 400);
  window.MouseMoveAt(ssLeft | ssShift, 110, 390);
  window.MouseMoveAt(ssLeft | ssCtrl, 110, 380);
  EXPECT_EQ(w->FOffset(), 20);
}

// ---- Escape, drag begin and end ----

TEST_F(WheelInputTest, EscapeRestoresThePressStateExactly) {
  struct Case {
    const char* name;
    TMouseButton button;
    bool escapeCancels;
    uint8_t positionWrite;  // before the press; 200 lies above the maximum
    bool preDrag;           // leaves the offset between two positions' offsets
    // Whether Escape is used and puts the state back; if not, the drag must simply go on.
    bool restored;
  };
  const Case cases[] = {
      {"left", mbLeft, true, 3, true, true},
      {"right, without the capture", mbRight, true, 3, true, true},
      {"above the maximum", mbLeft, true, 200, false, true},
      {"off", mbLeft, false, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMirxRotationBtn* w = addWheel();
    w->setEscapeCancels(c.escapeCancels);
    w->setTabStop(true);
    w->SetFocus();  // a drag without the capture hears keys through the focus
    w->setPosition(c.positionWrite);
    // Position 3 has the offset 30, and 3 pixels down leave 27, an offset that no position has as
    // its own. Restoring from the position alone would miss it.
    if (c.preDrag) {
      window.MouseDownAt(mbLeft, ssLeft, 110, 300);
      window.MouseMoveAt(ssLeft, 110, 303);
      window.MouseUpAt(mbLeft, 0, 110, 303);
    }
    // Read here and not taken from the case, because the small drag above may have changed both.
    const int32_t pressOffset = w->FOffset();
    const uint8_t pressPosition = w->position();
    probe.reset();
    window.MouseDownAt(c.button, 0, 110, 300);
    window.MouseMoveAt(0, 110, 100);
    const int dragged = w->position();
    // Without a change during the drag, the log expected below would have no entries for going
    // there and back.
    ASSERT_NE(dragged, pressPosition);
    const int paintsBefore = probe.paints;
    EXPECT_EQ(key(VK_ESCAPE), c.restored);
    if (c.restored) {
      EXPECT_EQ(w->FOffset(), pressOffset);
      EXPECT_EQ(w->position(), pressPosition);
      EXPECT_FALSE(w->FDragging());
      EXPECT_EQ(Input().CaptureControl(), nullptr);
      // Position and offset are restored together with a single redraw.
      EXPECT_EQ(probe.paints, paintsBefore + 1);
      // The owner hears the position go back before it hears that the drag was cancelled, so at
      // the end event the wheel already shows its final value.
      EXPECT_EQ(probe.log, (std::vector<std::string>{"begin", "change " + std::to_string(dragged),
                                                     "change " + std::to_string(pressPosition),
                                                     "end cancelled"}));
      // Later moves turn nothing.
      window.MouseMoveAt(ssLeft, 110, 50);
      EXPECT_EQ(w->FOffset(), pressOffset);
    } else {
      EXPECT_TRUE(w->FDragging());
      window.MouseMoveAt(0, 110, 90);
      // The drag was not broken off: from the press at 300 to 90 is 210 pixels, counted from the
      // offset at the press.
      EXPECT_EQ(w->FOffset(), pressOffset + 210);
    }
    window.MouseUpAt(c.button, 0, 110, 50);
    delete w;
  }
}

// Escape is passed on when there is no drag to cancel, even with escapeCancels on, so that a form
// can still use it. CancelDrag gives the same answer when called directly.
TEST_F(WheelInputTest, EscapeWhenNotDraggingDoesNothing) {
  TMirxRotationBtn* w = addWheel();
  w->setEscapeCancels(true);
  w->setTabStop(true);
  w->SetFocus();
  w->setPosition(4);
  probe.reset();
  EXPECT_FALSE(key(VK_ESCAPE));
  EXPECT_FALSE(w->CancelDrag());
  EXPECT_EQ(w->position(), 4);
  EXPECT_TRUE(probe.log.empty());
}

TEST_F(WheelInputTest, BeginAndEndComeOncePerDragInOrder) {
  TMirxRotationBtn* w = addWheel();
  w->setEscapeCancels(true);
  // Presses and moves are sent with no button flags, so a drag is known by its press and not by
  // the flags that a move carries.
  const auto press = [&](TMouseButton b, int y) { window.MouseDownAt(b, 0, 110, y); };
  const auto move = [&](int y) { window.MouseMoveAt(0, 110, y); };
  const auto release = [&](TMouseButton b, int y) { window.MouseUpAt(b, 0, 110, y); };

  press(mbLeft, 300);
  move(280);
  press(mbLeft, 280);  // a second press only moves the reference point
  // The second press at 280 keeps the offset of 20, and ten more pixels give 30, so the position
  // goes to 3 with no second begin.
  move(270);
  release(mbLeft, 270);
  move(200);  // idle
  release(mbLeft, 200);
  // The idle move and the extra release after the drag add nothing to the log.
  EXPECT_EQ(probe.log,
            (std::vector<std::string>{"begin", "change 2", "change 3", "end committed"}));
  probe.reset();

  // A right click during a left drag ends it; the left release then ends nothing more.
  press(mbLeft, 300);
  press(mbRight, 300);
  release(mbRight, 300);
  release(mbLeft, 300);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"begin", "end committed"}));
  probe.reset();

  // Cancel mode ends the drag; the offset reached stands.
  press(mbLeft, 300);
  move(250);
  // Unlike Escape, this reports the end as committed and does not go back: 30 plus 50 pixels is
  // 80, position 8. The release that follows finds no drag to end.
  window.CancelMode();
  release(mbLeft, 250);
  EXPECT_EQ(probe.log, (std::vector<std::string>{"begin", "change 8", "end committed"}));
  EXPECT_EQ(w->position(), 8);
  probe.reset();

  // Keys and wheel steps raise onChange only.
  w->setTabStop(true);
  w->setWheelMode(wmHover);
  w->SetFocus();
  // From 8 the key gives 9 and the notch 10, with no begin or end around them.
  key(VK_UP);
  wheelEvent(angle(120), {110, 300});
  EXPECT_EQ(probe.log, (std::vector<std::string>{"change 9", "change 10"}));
}

// ---- the focus frame ----

TEST_F(WheelInputTest, FocusFrameIsDottedInsideTheBevelAfterTheHook) {
  for (Torientation o : {orVertical, orHorizontal}) {
    SCOPED_TRACE(o == orVertical ? "vertical" : "horizontal");
    TMirxRotationBtn* w = addWheel(o);
    w->setTabStop(true);
    w->setPosition(37);
    // The hook paints one pixel on the frame's line; the frame goes over it.
    struct Hook : TObject {
      TMirxRotationBtn* w = nullptr;
      // Draws straight into the wheel's picture, so the check at (2, 2) can tell whether the frame
      // came before or after the hook.
      void Paint(TObject*) { w->Bitmap()->Canvas().setPixels(2, 2, clBlue); }
    } hook;
    hook.w = w;
    w->setOnButtonPaint(method<&Hook::Paint>(&hook));
    // Puts the hook's pixel into the picture before the copy is made, so that the focus is the one
    // difference between the two pictures.
    w->Redraw();
    TBitmap plain;
    plain.setPixelFormat(pf32bit);
    plain.SetSize(w->Width(), w->Height());
    // A copy of the pixels is needed, since the wheel's own bitmap is drawn again when the focus
    // comes.
    plain.Canvas().Draw(0, 0, *w->Bitmap());

    w->SetFocus();  // redraws
    const TBitmap& focused = *w->Bitmap();
    const int W = w->Width();
    const int H = w->Height();
    const int a = w->borderwidth();
    int framePixels = 0;
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        // The first part picks four whole lines across the picture; the rest cuts off their ends
        // in the bevel, leaving a closed rectangle a pixels inside the edge.
        const bool onFrame = (x == a || x == W - a - 1 || y == a || y == H - a - 1) && x >= a &&
                             x < W - a && y >= a && y < H - a;
        // Counts from the frame's corner (a, a), which is dotted, and takes every second pixel
        // from there. Adding x and y carries the pattern round the corners.
        const bool dotted = onFrame && (x - a + y - a) % 2 == 0;
        // A dot is the colour beneath with all its bits turned over, so the expected picture comes
        // from the plain one without naming a colour for the frame.
        const TColor expected = dotted ? plain.pixel(x, y) ^ 0xFFFFFF : plain.pixel(x, y);
        if (focused.pixel(x, y) != expected) {
          ADD_FAILURE() << "pixel " << x << "," << y;
          // Leaves both loops after the first wrong pixel, so one fault does not fill the output.
          x = W;
          y = H;
        }
        framePixels += dotted;
      }
    }
    // Makes sure the loop did meet dots; a border too wide for the wheel would leave no frame to
    // compare.
    EXPECT_GT(framePixels, 0);
    // Turned-over blue shows that the frame was drawn after the hook. Drawn before it, the pixel
    // would be plain blue.
    EXPECT_EQ(focused.pixel(2, 2), clBlue ^ 0xFFFFFFu);
    // The frame reaches the window's surface with the rest of the picture.
    EXPECT_EQ(window.Surface().pixel(w->Left() + a, w->Top() + a), focused.pixel(a, a));

    // Losing the focus takes the frame away again.
    w->setTabStop(false);
    // Taking away the tab stop also takes the focus, as a wheel that cannot be focused must not
    // keep it.
    EXPECT_FALSE(w->Focused());
    EXPECT_EQ(probes::difference(*w->Bitmap(), plain), "");
    // The wheel's paint event points at the local hook, so the wheel goes first, while the hook is
    // still alive.
    delete w;
  }
}

}  // namespace
