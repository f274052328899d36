// SPDX-License-Identifier: MIT
// Accessibility queries of the layer: the tree a screen reader sees of a window, hit tests,
// rectangles, states, the change notifications and the spacing of value announcements.
#include <mirx/platform/Accessibility.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <mirx/platform/Controls.h>

using namespace mirx;

namespace {

class Windowless : public TGraphicControl {
 public:
  Windowless(TWinControl* parent, const std::string& name, TRect r) : TGraphicControl(parent) {
    setName(name);
    setParent(parent);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
};

class Windowed : public TWinControl {
 public:
  Windowed(TWinControl* parent, const std::string& name, TRect r) : TWinControl(parent) {
    setName(name);
    setParent(parent);
    SetBounds(r.Left, r.Top, r.Width(), r.Height());
  }
};

std::vector<std::string> names(const std::vector<TControl*>& controls) {
  std::vector<std::string> out;
  for (const TControl* c : controls) out.push_back(c->Name());
  return out;
}

// Records every change as "name change", and whether the control was still on its
// parent's list when the change came.
class Recorder : public TAccessibilityObserver {
 public:
  Recorder() { previous_ = SetAccessibilityObserver(this); }
  ~Recorder() override { SetAccessibilityObserver(previous_); }

  void accessibleChanged(TControl& c, TAccessibleChange change) override {
    static const char* const kNames[] = {"value",    "name",    "shown",    "hidden", "enabled",
                                         "disabled", "bounds",  "state",    "focus",  "blur",
                                         "added",    "removed", "destroyed"};
    std::string entry = (change == acDestroyed ? std::string("?") : c.Name()) + " " +
                        kNames[static_cast<int>(change)];
    if (change == acAdded || change == acRemoved) {
      bool listed = false;
      for (int i = 0; c.Parent() && i < c.Parent()->ControlCount(); ++i)
        listed = listed || c.Parent()->Controls(i) == &c;
      entry += listed ? " listed" : " unlisted";
    }
    log.push_back(entry);
  }
  std::vector<std::string> take() { return std::exchange(log, {}); }
  std::vector<std::string> log;

 private:
  TAccessibilityObserver* previous_ = nullptr;
};

class Tree : public ::testing::Test {
 protected:
  void SetUp() override { window.SetBounds(0, 0, 400, 300); }
  void TearDown() override { ResetAccessibility(); }
  TWinControl window{nullptr};
};

// Children come bottom of the stacking first: windowless ones in painting order, then the
// windowed ones, which lie above every windowless control. Hidden controls leave the tree and
// come back in their place.
TEST_F(Tree, ChildrenInStackingOrderWithoutHiddenOnes) {
  auto* l1 = new Windowless(&window, "l1", Bounds(0, 0, 50, 20));
  auto* b1 = new Windowed(&window, "b1", Bounds(0, 30, 75, 25));
  new Windowless(&window, "l2", Bounds(0, 60, 50, 20));
  auto* b2 = new Windowed(&window, "b2", Bounds(0, 90, 75, 25));
  new Windowless(&window, "w1", Bounds(100, 10, 300, 100));
  EXPECT_EQ(names(AccessibleChildren(window)),
            (std::vector<std::string>{"l1", "l2", "w1", "b1", "b2"}));

  l1->setVisible(false);
  b2->setVisible(false);
  EXPECT_EQ(names(AccessibleChildren(window)), (std::vector<std::string>{"l2", "w1", "b1"}));
  l1->setVisible(true);
  EXPECT_EQ(names(AccessibleChildren(window)), (std::vector<std::string>{"l1", "l2", "w1", "b1"}));
  // A disabled control stays in the tree.
  b1->setEnabled(false);
  EXPECT_EQ(AccessibleChildren(window).size(), 4u);
}

// The hit test finds the topmost shown child: windowed above windowless, a later windowless
// above an earlier one, disabled ones included, hidden ones and empty space not.
TEST_F(Tree, ChildAtFindsTheTopmostShownChild) {
  auto* low = new Windowless(&window, "low", Bounds(10, 10, 100, 100));
  auto* high = new Windowless(&window, "high", Bounds(50, 50, 100, 100));
  auto* button = new Windowed(&window, "button", Bounds(0, 0, 20, 20));
  new Windowless(&window, "over", Bounds(0, 0, 30, 30));  // under the button all the same
  high->setEnabled(false);

  struct Case {
    TPoint p;
    const char* expected;  // nullptr: nothing there
  };
  const Case cases[] = {
      {{5, 5}, "button"},   {{25, 25}, "over"},    {{30, 30}, "low"},     {{60, 60}, "high"},
      {{149, 149}, "high"}, {{150, 150}, nullptr}, {{300, 250}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.p.X) + "," + std::to_string(c.p.Y));
    TControl* found = AccessibleChildAt(window, c.p);
    if (!c.expected) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->Name(), c.expected);
    }
  }
  high->setVisible(false);
  EXPECT_EQ(AccessibleChildAt(window, {60, 60}), low);
  button->setVisible(false);
  EXPECT_EQ(AccessibleChildAt(window, {5, 5})->Name(), "over");
}

// Rectangles are in the top window's client coordinates, through every parent between.
TEST_F(Tree, RectanglesAddEveryParentsPlace) {
  auto* panel = new Windowed(&window, "panel", Bounds(20, 30, 200, 100));
  auto* inner = new Windowless(panel, "inner", Bounds(5, 7, 40, 10));
  auto* top = new Windowless(&window, "top", Bounds(100, 10, 300, 100));
  EXPECT_EQ(AccessibleRect(*top), Bounds(100, 10, 300, 100));
  EXPECT_EQ(AccessibleRect(*panel), Bounds(20, 30, 200, 100));
  EXPECT_EQ(AccessibleRect(*inner), Bounds(25, 37, 40, 10));
  EXPECT_EQ(AccessibleRect(window), Bounds(0, 0, 400, 300));
  panel->setLeft(0);
  EXPECT_EQ(AccessibleRect(*inner), Bounds(5, 37, 40, 10));
}

TEST_F(Tree, StatesFollowVisibilityOfEveryParentAndEnabled) {
  auto* panel = new Windowed(&window, "panel", Bounds(20, 30, 200, 100));
  auto* inner = new Windowless(panel, "inner", Bounds(5, 7, 40, 10));
  inner->setCaption("Caption");
  EXPECT_EQ(inner->accessibleStates(), asVisible | asEnabled);
  EXPECT_EQ(inner->accessibleRole(), arNone);
  EXPECT_EQ(inner->accessibleName(), "Caption");
  EXPECT_FALSE(inner->accessibleValue().has_value());
  EXPECT_FALSE(inner->setAccessibleValue(3));
  inner->setEnabled(false);
  EXPECT_EQ(inner->accessibleStates(), asVisible);
  panel->setVisible(false);
  EXPECT_EQ(inner->accessibleStates(), 0);
}

// Each kind of change reaches the observer once, only when something changed, after the
// change took effect; leaving a parent is told while the parent still lists the control.
TEST_F(Tree, ChangesReachTheObserverOnceWhenSomethingChanged) {
  Recorder rec;
  auto* c = new Windowless(&window, "c", Bounds(0, 0, 10, 10));
  EXPECT_EQ(rec.take(), (std::vector<std::string>{"c added listed", "c bounds"}));

  struct Case {
    const char* name;
    void (*act)(TControl&);
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"caption", [](TControl& x) { x.setCaption("one"); }, {"c name"}},
      {"same caption", [](TControl& x) { x.setCaption("one"); }, {}},
      {"hint", [](TControl& x) { x.setHint("tip"); }, {"c name"}},
      {"same hint", [](TControl& x) { x.setHint("tip"); }, {}},
      {"hide", [](TControl& x) { x.setVisible(false); }, {"c hidden"}},
      {"hide again", [](TControl& x) { x.setVisible(false); }, {}},
      {"show", [](TControl& x) { x.setVisible(true); }, {"c shown"}},
      {"disable", [](TControl& x) { x.setEnabled(false); }, {"c disabled"}},
      {"enable", [](TControl& x) { x.setEnabled(true); }, {"c enabled"}},
      {"move", [](TControl& x) { x.setLeft(5); }, {"c bounds"}},
      {"same place", [](TControl& x) { x.setLeft(5); }, {}},
      {"unparent", [](TControl& x) { x.setParent(nullptr); }, {"c removed listed"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.act(*c);
    EXPECT_EQ(rec.take(), k.expected);
  }
  c->setParent(&window);
  EXPECT_EQ(rec.take(), (std::vector<std::string>{"c added listed"}));
  delete c;
  EXPECT_EQ(rec.take(), (std::vector<std::string>{"c removed listed", "? destroyed"}));
}

TEST_F(Tree, ANewObserverReplacesTheOldAndNoneListensAfterReset) {
  Recorder outer;
  {
    Recorder inner;
    window.setCaption("x");
    EXPECT_EQ(inner.log.size(), 1u);
    EXPECT_TRUE(outer.log.empty());
  }
  window.setCaption("y");
  EXPECT_EQ(outer.take().size(), 1u);
  ResetAccessibility();
  EXPECT_EQ(AccessibilityObserver(), nullptr);
  window.setCaption("z");
  EXPECT_TRUE(outer.log.empty());
}

// ---- spacing of value announcements ----

int64_t gNow = 0;
int64_t fakeNow() {
  return gNow;
}

class Announcer : public Tree {
 protected:
  void SetUp() override {
    Tree::SetUp();
    gNow = 1000;
    SetAccessibleClock(&fakeNow);
  }
  Recorder rec;
  Windowless c{&window, "c", Bounds(0, 0, 10, 10)};
};

struct Step {
  int64_t at;
  enum { Change, GestureChange, End } what;
  bool expectSent;
};

struct SpacingCase {
  const char* name;
  std::vector<Step> steps;
};

const SpacingCase kSpacing[] = {
    {"changes outside a gesture all go out",
     {{0, Step::Change, true}, {1, Step::Change, true}, {2, Step::Change, true}}},
    {"a gesture's first change goes out, then one per interval",
     {{0, Step::GestureChange, true},
      {40, Step::GestureChange, false},
      {99, Step::GestureChange, false},
      {100, Step::GestureChange, true},
      {150, Step::GestureChange, false},
      {260, Step::GestureChange, true}}},
    {"the end sends the held change",
     {{0, Step::GestureChange, true}, {30, Step::GestureChange, false}, {31, Step::End, true}}},
    {"the end sends nothing when nothing is held",
     {{0, Step::GestureChange, true}, {200, Step::GestureChange, true}, {201, Step::End, false}}},
    {"an end without any change sends nothing", {{0, Step::End, false}}},
    {"a change outside a gesture goes out at once and restarts the interval",
     {{0, Step::GestureChange, true},
      {10, Step::Change, true},
      {60, Step::GestureChange, false},
      {110, Step::GestureChange, true}}},
    {"a held change leaves with a later change outside the gesture",
     {{0, Step::GestureChange, true},
      {10, Step::GestureChange, false},
      {20, Step::Change, true},
      {21, Step::End, false}}},
};

TEST_F(Announcer, AtMostOnePerIntervalDuringAGestureAndTheLastAtItsEnd) {
  for (const SpacingCase& k : kSpacing) {
    SCOPED_TRACE(k.name);
    TValueAnnouncer a(c);
    rec.take();
    for (const Step& s : k.steps) {
      SCOPED_TRACE(s.at);
      gNow = 5000 + s.at;
      const size_t before = rec.log.size();
      if (s.what == Step::End) {
        a.gestureEnded();
      } else {
        a.changed(s.what == Step::GestureChange);
      }
      EXPECT_EQ(rec.log.size() - before, s.expectSent ? 1u : 0u);
      EXPECT_FALSE(s.what == Step::End && a.pending());
    }
    for (const std::string& e : rec.log) EXPECT_EQ(e, "c value");
  }
}

// A sink hears the announcements by the same spacing, after the observer, and with no
// observer at all.
void heard(void* log) {
  static_cast<std::vector<std::string>*>(log)->push_back("sink");
}

TEST_F(Announcer, ASinkHearsEachAnnouncementAfterTheObserverOrAlone) {
  for (const bool observed : {true, false}) {
    SCOPED_TRACE(observed ? "observed" : "sink alone");
    SetAccessibilityObserver(observed ? &rec : nullptr);
    for (const SpacingCase& k : kSpacing) {
      SCOPED_TRACE(k.name);
      TValueAnnouncer a(c);
      a.setSink(&heard, &rec.log);
      rec.take();
      std::vector<std::string> expected;
      for (const Step& s : k.steps) {
        gNow = 5000 + s.at;
        if (s.what == Step::End) {
          a.gestureEnded();
        } else {
          a.changed(s.what == Step::GestureChange);
        }
        if (!s.expectSent) continue;
        if (observed) expected.push_back("c value");
        expected.push_back("sink");
      }
      EXPECT_EQ(rec.take(), expected);
    }
  }
}

TEST_F(Announcer, NothingIsHeldWhileNobodyListens) {
  TValueAnnouncer a(c);
  rec.take();
  SetAccessibilityObserver(nullptr);
  a.changed(true);
  a.changed(true);
  EXPECT_FALSE(a.pending());
  SetAccessibilityObserver(&rec);
  a.gestureEnded();
  EXPECT_TRUE(rec.log.empty());
}

// A scheduler on the fake clock: it keeps each announcer's call with the time it is due and
// makes the calls that are due when the test moves the clock.
class FakeScheduler : public TAccessibleScheduler {
 public:
  FakeScheduler() { previous_ = SetAccessibleScheduler(this); }
  ~FakeScheduler() override { SetAccessibleScheduler(previous_); }
  void schedule(TValueAnnouncer& a, int64_t delay) override {
    EXPECT_GE(delay, 0);
    calls[&a] = gNow + delay;
  }
  void cancel(TValueAnnouncer& a) override { calls.erase(&a); }
  // Moves the clock to t, making each call due before t when it is due, in turn.
  void runUntil(int64_t t) {
    for (;;) {
      auto next = calls.end();
      for (auto it = calls.begin(); it != calls.end(); ++it)
        if (it->second < t && (next == calls.end() || it->second < next->second)) next = it;
      if (next == calls.end()) break;
      gNow = std::max(gNow, next->second);
      TValueAnnouncer* a = next->first;
      calls.erase(next);
      a->due();
    }
    gNow = t;
  }
  std::map<TValueAnnouncer*, int64_t> calls;

 private:
  TAccessibleScheduler* previous_ = nullptr;
};

// While a gesture pauses, the held change goes out once its spacing has passed, without
// another change or the end; the scheduler holds a call only while a change is held.
TEST_F(Announcer, AHeldChangeGoesOutWhenItsSpacingHasPassedThoughTheGesturePauses) {
  struct Case {
    const char* name;
    std::vector<std::pair<int64_t, const char*>> steps;  // at, "change" / "end" / "wait"
    std::vector<int64_t> sentAt;
  };
  const Case cases[] = {
      {"a pause after a held change", {{0, "change"}, {30, "change"}, {500, "wait"}}, {0, 100}},
      {"each held change waits for its own spacing",
       {{0, "change"}, {30, "change"}, {130, "change"}, {150, "change"}, {500, "wait"}},
       {0, 100, 200}},
      {"a change that may go out sends at once and drops the call",
       {{0, "change"}, {50, "change"}, {100, "change"}, {500, "wait"}},
       {0, 100}},
      {"the end sends the held change and the call goes",
       {{0, "change"}, {20, "change"}, {40, "end"}, {500, "wait"}},
       {0, 40}},
      {"a change that goes out at once leaves no call", {{0, "change"}, {500, "wait"}}, {0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    FakeScheduler scheduler;
    gNow = 5000;
    TValueAnnouncer a(c);
    std::vector<int64_t> sentAt;
    a.setSink([](void* log) { static_cast<std::vector<int64_t>*>(log)->push_back(gNow - 5000); },
              &sentAt);
    for (const auto& [at, what] : k.steps) {
      scheduler.runUntil(5000 + at);
      if (std::string(what) == "change") a.changed(true);
      if (std::string(what) == "end") a.gestureEnded();
      EXPECT_EQ(a.scheduled(), a.pending());
      EXPECT_EQ(scheduler.calls.size(), a.pending() ? 1u : 0u);
    }
    EXPECT_EQ(sentAt, k.sentAt);
    EXPECT_FALSE(a.pending());
  }
}

// An announcer freed with a call scheduled takes the call back; so does one whose listeners
// went, when the call comes.
TEST_F(Announcer, ACallScheduledForAFreedOrDeafAnnouncerIsDropped) {
  FakeScheduler scheduler;
  {
    TValueAnnouncer a(c);
    a.changed(true);
    gNow += 10;
    a.changed(true);
    EXPECT_EQ(scheduler.calls.size(), 1u);
  }
  EXPECT_TRUE(scheduler.calls.empty());
  TValueAnnouncer b(c);
  b.changed(true);
  gNow += 10;
  b.changed(true);
  rec.take();
  SetAccessibilityObserver(nullptr);
  scheduler.runUntil(gNow + 200);
  EXPECT_FALSE(b.pending());
  EXPECT_TRUE(scheduler.calls.empty());
  EXPECT_TRUE(rec.log.empty());
}

}  // namespace
