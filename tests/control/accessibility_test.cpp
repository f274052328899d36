// SPDX-License-Identifier: MIT
// The rotation button as screen readers see it: a slider with a name, a value and an
// orientation, turned by setting its value, announcing each change of position.
#include <mirx/platform/Accessibility.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Input.h>

using namespace mirx;

namespace {

int64_t gNow = 0;
int64_t fakeNow() {
  return gNow;
}

// Records the value the observer reads at each value announcement.
class ValueRecorder : public TAccessibilityObserver {
 public:
  void accessibleChanged(TControl& c, TAccessibleChange change) override {
    if (change == acValue) {
      values.push_back(c.accessibleValue()->current);
      times.push_back(gNow);
    }
    if (change == acState) ++stateChanges;
    if (change == acFocus) focus.push_back(c.Name() + " focus");
    if (change == acBlur) focus.push_back(c.Name() + " blur");
  }
  std::vector<int> take() {
    times.clear();
    return std::exchange(values, {});
  }
  std::vector<int> values;
  std::vector<int64_t> times;
  int stateChanges = 0;
  std::vector<std::string> focus;
};

class Changes : public TObject {
 public:
  void Change(TObject*, uint8_t position) { positions.push_back(position); }
  std::vector<int> positions;
};

class WheelAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    Input().Reset();
    window.SetBounds(0, 0, 800, 600);
    gNow = 10000;
    SetAccessibleClock(&fakeNow);
    SetAccessibilityObserver(&rec);
  }
  void TearDown() override { ResetAccessibility(); }

  // A wheel set up like the demo's first one: horizontal 300 x 100 at (100, 10), 0..100.
  TMirxRotationBtn* addWheel(Torientation o = orHorizontal) {
    auto* w = new TMirxRotationBtn(&window);
    w->setName("rotBtn" + std::to_string(window.ControlCount() + 1));
    w->setParent(&window);
    if (o == orHorizontal) {
      w->SetBounds(100, 10, 300, 100);
    } else {
      w->SetBounds(500, 10, 50, 250);
    }
    w->setOrientation(o);
    w->setOnChange(method<&Changes::Change>(&changes));
    w->setMaximum(100);
    rec.take();
    rec.stateChanges = 0;
    return w;
  }

  TWinControl window{nullptr};
  ValueRecorder rec;
  Changes changes;
};

TEST_F(WheelAccess, ASliderNamedByHintElseNameWithItsValueAndOrientation) {
  TMirxRotationBtn* w = addWheel();
  EXPECT_EQ(w->accessibleRole(), arSlider);
  EXPECT_EQ(w->accessibleName(), "rotBtn1");
  w->setHint("Volume");
  EXPECT_EQ(w->accessibleName(), "Volume");
  w->setHint("");
  EXPECT_EQ(w->accessibleName(), "rotBtn1");

  EXPECT_EQ(w->accessibleValue(), (TAccessibleValue{0, 100, 1, 0}));
  EXPECT_EQ(w->accessibleText(), "0");
  w->setPosition(42);
  EXPECT_EQ(w->accessibleValue(), (TAccessibleValue{0, 100, 1, 42}));
  EXPECT_EQ(w->accessibleText(), "42");
  w->setMaximum(255);
  EXPECT_EQ(w->accessibleValue()->maximum, 255);

  EXPECT_EQ(w->accessibleStates(), asVisible | asEnabled | asHorizontal);
  w->setOrientation(orVertical);
  EXPECT_EQ(w->accessibleStates(), asVisible | asEnabled | asVertical);
  EXPECT_EQ(rec.stateChanges, 1);
  w->setOrientation(orVertical);
  EXPECT_EQ(rec.stateChanges, 1);
  w->setEnabled(false);
  w->setVisible(false);
  EXPECT_EQ(w->accessibleStates(), asVertical);
  // The rectangle follows the swapped shape.
  EXPECT_EQ(AccessibleRect(*w), Bounds(100, 10, 100, 300));
}

// A wheel that may take the focus says so; taking and losing it is told in that order.
TEST_F(WheelAccess, FocusStatesAndTheirChanges) {
  TMirxRotationBtn* w1 = addWheel();
  TMirxRotationBtn* w2 = addWheel(orVertical);
  EXPECT_EQ(w1->accessibleStates() & (asFocusable | asFocused), 0);
  w1->setTabStop(true);
  w2->setTabStop(true);
  EXPECT_EQ(w1->accessibleStates() & (asFocusable | asFocused), asFocusable);
  w1->SetFocus();
  EXPECT_EQ(w1->accessibleStates() & (asFocusable | asFocused), asFocusable | asFocused);
  w2->SetFocus();
  EXPECT_EQ(w1->accessibleStates() & asFocused, 0);
  EXPECT_EQ(rec.focus,
            (std::vector<std::string>{"rotBtn1 focus", "rotBtn1 blur", "rotBtn2 focus"}));
  // Hiding the focused wheel moves the focus on; it can take the focus no more.
  rec.focus.clear();
  w2->setVisible(false);
  EXPECT_EQ(w2->accessibleStates() & (asFocusable | asFocused), 0);
  EXPECT_EQ(rec.focus, (std::vector<std::string>{"rotBtn2 blur", "rotBtn1 focus"}));
}

// Keys, the mouse wheel and Escape turn through the same step: each change is announced at
// once and only a change is.
TEST_F(WheelAccess, KeysWheelAndEscapeAnnounceEachChange) {
  TMirxRotationBtn* w = addWheel(orVertical);
  w->setTabStop(true);
  w->setWheelMode(wmHover);
  w->setEscapeCancels(true);
  w->SetFocus();
  rec.take();
  struct Step {
    const char* name;
    void (*act)(TMirxRotationBtn&);
    std::vector<int> expected;
  };
  const Step steps[] = {
      {"Right", [](TMirxRotationBtn& x) { x.KeyDown(VK_RIGHT, 0, false); }, {1}},
      {"End", [](TMirxRotationBtn& x) { x.KeyDown(VK_END, 0, false); }, {100}},
      {"End again", [](TMirxRotationBtn& x) { x.KeyDown(VK_END, 0, false); }, {}},
      {"Home", [](TMirxRotationBtn& x) { x.KeyDown(VK_HOME, 0, false); }, {0}},
      {"Page Up", [](TMirxRotationBtn& x) { x.KeyDown(VK_PRIOR, 0, false); }, {10}},
      {"a notch away",
       [](TMirxRotationBtn& x) {
         x.HandleWheel(0, TWheelDelta{{0, 120}, {}, false});
       },
       {11}},
      {"half a notch",
       [](TMirxRotationBtn& x) {
         x.HandleWheel(0, TWheelDelta{{0, 60}, {}, false});
       },
       {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act(*w);
    EXPECT_EQ(rec.take(), s.expected);
  }
  // Escape mid-drag goes back to the press: the return is announced, and nothing is left
  // for the release.
  gNow += 1000;
  window.MouseDownAt(mbLeft, ssLeft, 520, 200);
  window.MouseMoveAt(ssLeft, 520, 160);
  EXPECT_EQ(rec.take(), std::vector<int>{15});
  w->KeyDown(VK_ESCAPE, 0, false);
  EXPECT_EQ(rec.take(), std::vector<int>{11});
  EXPECT_EQ(w->position(), 11);
  window.MouseUpAt(mbLeft, 0, 520, 160);
  EXPECT_TRUE(rec.take().empty());
}

// Setting the value turns the wheel like a drag: clamped to 0..maximum, the offset at the
// first pixel of the new position, onChange once when the position changed, one announcement
// per change, and a redraw either way.
TEST_F(WheelAccess, SettingTheValueTurnsTheWheel) {
  struct Case {
    const char* name;
    uint8_t ratio;
    int start;  // position written first
    int set;
    int position;
    int32_t offset;
    bool changes;
  };
  const Case cases[] = {
      {"middle", 10, 0, 7, 7, 70, true},
      {"same position", 10, 7, 7, 7, 70, false},
      {"down", 10, 50, 3, 3, 30, true},
      {"top", 10, 0, 100, 100, 1000, true},
      {"above the top clamps", 10, 5, 300, 100, 1000, true},
      {"below zero clamps", 10, 5, -4, 0, 0, true},
      {"zero at zero", 10, 0, 0, 0, 0, false},
      {"ratio 1", 1, 0, 55, 55, 55, true},
      {"ratio 128 at the top", 128, 0, 100, 100, 12800, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMirxRotationBtn* w = addWheel();
    w->setPixelratio(c.ratio);
    w->setPosition(static_cast<uint8_t>(c.start));
    int paints = 0;
    struct PaintCount : TObject {
      int* n;
      void Paint(TObject*) { ++*n; }
    } counter;
    counter.n = &paints;
    w->setOnButtonPaint(method<&PaintCount::Paint>(&counter));
    changes.positions.clear();
    rec.take();

    EXPECT_TRUE(w->setAccessibleValue(c.set));
    EXPECT_EQ(w->position(), c.position);
    EXPECT_EQ(w->FOffset(), c.offset);
    EXPECT_EQ(changes.positions, c.changes ? std::vector<int>{c.position} : std::vector<int>{});
    EXPECT_EQ(rec.take(), c.changes ? std::vector<int>{c.position} : std::vector<int>{});
    EXPECT_EQ(paints, 1);
    w->setOnButtonPaint({});
    delete w;
  }
}

// A position far above maximum (a program write) comes back into range when set.
TEST_F(WheelAccess, SettingTheValueFromAPositionAboveMaximum) {
  TMirxRotationBtn* w = addWheel();
  w->setPosition(200);
  EXPECT_EQ(w->accessibleValue()->current, 200);
  w->setAccessibleValue(100);
  EXPECT_EQ(w->position(), 100);
  EXPECT_EQ(w->FOffset(), 1000);
  EXPECT_EQ(changes.positions, std::vector<int>{100});
}

// After a set value a drag goes on from the new position's first pixel.
TEST_F(WheelAccess, ADragContinuesFromASetValue) {
  TMirxRotationBtn* w = addWheel();
  w->setAccessibleValue(7);
  window.MouseDownAt(mbLeft, ssLeft, 200, 50);
  window.MouseMoveAt(ssLeft, 209, 50);
  EXPECT_EQ(w->position(), 7);
  window.MouseMoveAt(ssLeft, 210, 50);
  EXPECT_EQ(w->position(), 8);
  window.MouseUpAt(mbLeft, 0, 210, 50);
  EXPECT_EQ(changes.positions, (std::vector<int>{7, 8}));
}

// Program writes announce a change of position once, and nothing when it stays.
TEST_F(WheelAccess, ProgramWritesAnnounceChangesOfPosition) {
  TMirxRotationBtn* w = addWheel();
  w->setPosition(30);
  EXPECT_EQ(rec.take(), std::vector<int>{30});
  w->setPosition(30);
  EXPECT_TRUE(rec.take().empty());
  w->setMaximum(50);  // position stays
  EXPECT_TRUE(rec.take().empty());
  w->setMaximum(20);  // lowers it
  EXPECT_EQ(rec.take(), std::vector<int>{20});
  w->setPixelratio(3);
  w->setBGcolor(0xFF);
  EXPECT_TRUE(rec.take().empty());
  EXPECT_TRUE(changes.positions.empty());
}

// A drag announces at most one value every interval and always the final one at the release,
// each with the value current at that moment; every announced value was also reported by
// onChange.
TEST_F(WheelAccess, ADragAnnouncesAtMostOnePerIntervalAndTheFinalValue) {
  struct Case {
    const char* name;
    Torientation orientation;
    int64_t msPerMove;
    int moves;  // of 3 pixels each, along the turning direction
    std::vector<int> expected;
  };
  const Case cases[] = {
      // 3 px every 10 ms: position 1 at 40 ms goes out, 2 and 3 are held, 4 at 140 ms goes
      // out, and so on; 12, reached at 400 ms, waits for the release.
      {"horizontal, fast", orHorizontal, 10, 40, {1, 4, 7, 10, 12}},
      {"vertical, fast", orVertical, 10, 40, {1, 4, 7, 10, 12}},
      // Changes 450 ms apart all go out as they come; the release has nothing left.
      {"slow moves send every change", orHorizontal, 150, 10, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMirxRotationBtn* w = addWheel(c.orientation);
    changes.positions.clear();
    const TPoint start = c.orientation == orHorizontal ? TPoint{150, 50} : TPoint{520, 200};
    window.MouseDownAt(mbLeft, ssLeft, start.X, start.Y);
    for (int i = 1; i <= c.moves; ++i) {
      gNow += c.msPerMove;
      const int d = 3 * i;
      if (c.orientation == orHorizontal) {
        window.MouseMoveAt(ssLeft, start.X + d, start.Y);
      } else {
        window.MouseMoveAt(ssLeft, start.X, start.Y - d);
      }
    }
    EXPECT_EQ(w->position(), 3 * c.moves / 10);
    gNow += 1;
    window.MouseUpAt(mbLeft, 0, start.X, start.Y);
    const std::vector<int64_t> times = rec.times;
    const std::vector<int> values = rec.take();
    EXPECT_EQ(values, c.expected);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), w->position());
    // Apart from the release, announcements lie an interval apart at least.
    for (size_t i = 1; i + 1 < times.size(); ++i)
      EXPECT_GE(times[i] - times[i - 1], AccessibleValueInterval) << i;
    for (int v : values) {
      EXPECT_NE(std::find(changes.positions.begin(), changes.positions.end(), v),
                changes.positions.end())
          << v;
    }
    window.MouseUpAt(mbLeft, 0, start.X, start.Y);
    EXPECT_TRUE(rec.take().empty());
    delete w;
  }
}

// The cancel path ends the drag like a release: the held value goes out.
TEST_F(WheelAccess, CancelModeSendsTheHeldValue) {
  TMirxRotationBtn* w = addWheel();
  window.MouseDownAt(mbLeft, ssLeft, 150, 50);
  window.MouseMoveAt(ssLeft, 160, 50);  // position 1, sent
  gNow += 20;
  window.MouseMoveAt(ssLeft, 190, 50);  // position 4, held
  EXPECT_EQ(rec.take(), std::vector<int>{1});
  window.CancelMode();
  EXPECT_EQ(rec.take(), std::vector<int>{4});
  EXPECT_FALSE(w->FDragging());
}

// Freeing a wheel in the middle of a drag leaves nothing behind to announce.
TEST_F(WheelAccess, FreeingAWheelMidDragIsQuiet) {
  TMirxRotationBtn* w = addWheel();
  window.MouseDownAt(mbLeft, ssLeft, 150, 50);
  window.MouseMoveAt(ssLeft, 160, 50);
  window.MouseMoveAt(ssLeft, 190, 50);
  rec.take();
  delete w;
  window.MouseUpAt(mbLeft, 0, 190, 50);
  EXPECT_TRUE(rec.take().empty());
}

}  // namespace
