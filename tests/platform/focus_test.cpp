// SPDX-License-Identifier: MIT
// The input core's focus model and its key and wheel routing, with plain windowed and
// windowless probe controls on an in-memory window, and the canvas's focus frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/platform/Input.h>

using namespace mirx;

namespace {

std::vector<std::string>* gLog = nullptr;

void note(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// A windowless control that records its focus changes and the keys and wheel events it is
// offered; it uses the keys in `uses` and takes wheel events when `takesWheel`.
class Spot : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  std::vector<TKey> uses;
  bool takesWheel = false;
  bool KeyDown(TKey key, TShiftState, bool repeat) override {
    note(Name() + " key " + std::to_string(key) + (repeat ? " repeat" : ""));
    return std::find(uses.begin(), uses.end(), key) != uses.end();
  }
  bool MouseWheel(TShiftState, const TWheelDelta& d, TPoint p) override {
    note(Name() + " wheel " + std::to_string(d.angle.Y) + " at " + std::to_string(p.X) + "," +
         std::to_string(p.Y));
    return takesWheel;
  }

 protected:
  void focusChanged() override { note(Name() + (Focused() ? " focused" : " unfocused")); }
};

// A windowed child in the tab order, as a push button is, without a window system.
class Box : public TWinControl {
 public:
  explicit Box(TComponent* owner) : TWinControl(owner) { setTabStop(true); }

 protected:
  void focusChanged() override { note(Name() + (Focused() ? " focused" : " unfocused")); }
};

class Window : public probes::RecordingWindow {
 public:
  using probes::RecordingWindow::RecordingWindow;
  std::vector<TFocusReason> surfaceFocus;
  void focusSurface(TFocusReason r) override { surfaceFocus.push_back(r); }
};

class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input().Reset();
    gLog = &log;
    window.SetBounds(0, 0, 400, 300);
  }
  void TearDown() override {
    gLog = nullptr;
    Input().Reset();
  }
  template <class C>
  C* add(const std::string& name, TRect r, bool tabStop = true) {
    auto* c = new C(&window);
    c->setName(name);
    c->setParent(&window);
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    c->setTabStop(tabStop);
    return c;
  }
  std::string focusedName() const {
    return Input().FocusedControl() ? Input().FocusedControl()->Name() : "none";
  }
  // Names visited by n presses of Tab (or Shift+Tab).
  std::vector<std::string> tabs(int n, bool forward = true) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) {
      window.SelectNext(forward);
      v.push_back(focusedName());
    }
    return v;
  }

  std::vector<std::string> log;
  Window window{nullptr};
};

using Names = std::vector<std::string>;

// Buttons and windowless tab stops share one order: by TabOrder, then by their order among
// the children; a control joins after the members already there when first parented.
TEST_F(FocusTest, TabWalksButtonsAndWindowlessControlsInOneOrder) {
  Box* b0 = add<Box>("b0", Bounds(0, 0, 50, 20));
  Spot* s1 = add<Spot>("s1", Bounds(0, 30, 50, 20));
  Box* b2 = add<Box>("b2", Bounds(0, 60, 50, 20));
  add<Spot>("label", Bounds(0, 90, 50, 20), false);  // not a tab stop
  Spot* s3 = add<Spot>("s3", Bounds(0, 120, 50, 20));
  EXPECT_EQ(b0->TabOrder(), 0);
  EXPECT_EQ(s1->TabOrder(), 1);
  EXPECT_EQ(b2->TabOrder(), 2);
  EXPECT_EQ(s3->TabOrder(), 3);
  EXPECT_EQ(tabs(5), (Names{"b0", "s1", "b2", "s3", "b0"}));
  EXPECT_EQ(tabs(3, false), (Names{"s3", "b2", "s1"}));

  // A wheel of TabOrder 1 comes after the buttons of lower order; ties keep child order.
  s3->setTabOrder(1);
  b2->setTabOrder(0);
  Input().SetFocus(nullptr);
  EXPECT_EQ(tabs(4), (Names{"b0", "b2", "s1", "s3"}));

  // Hidden and disabled members are passed over.
  s1->setVisible(false);
  b0->setEnabled(false);
  Input().SetFocus(nullptr);
  EXPECT_EQ(tabs(3), (Names{"b2", "s3", "b2"}));
  EXPECT_EQ(Input().TabList(window).size(), 4u);
}

TEST_F(FocusTest, NoMemberMeansTabDoesNothing) {
  add<Spot>("plain", Bounds(0, 0, 50, 20), false);
  EXPECT_FALSE(window.SelectNext(true));
  EXPECT_EQ(focusedName(), "none");
}

// Focus moves on from a control that is hidden, disabled, unparented or loses TabStop, and
// is dropped with a freed one; the hook hears every change.
TEST_F(FocusTest, FocusLeavesControlsThatCanNoLongerHaveIt) {
  Spot* a = add<Spot>("a", Bounds(0, 0, 50, 20));
  Spot* b = add<Spot>("b", Bounds(0, 30, 50, 20));
  Spot* c = add<Spot>("c", Bounds(0, 60, 50, 20));
  struct Hook : TObject {
    Names seen;
    void Changed(TControl* now) { seen.push_back(now ? now->Name() : "none"); }
  } hook;
  Input().OnFocusChange = method<&Hook::Changed>(&hook);
  a->SetFocus();
  a->setVisible(false);
  EXPECT_EQ(focusedName(), "b") << "hidden";
  b->setEnabled(false);
  EXPECT_EQ(focusedName(), "c") << "disabled";
  a->setVisible(true);
  c->setTabStop(false);
  EXPECT_EQ(focusedName(), "a") << "no longer a tab stop";
  b->setEnabled(true);
  a->setParent(nullptr);
  EXPECT_EQ(focusedName(), "b") << "unparented";
  c->setTabStop(true);
  c->SetFocus();
  delete c;
  EXPECT_EQ(focusedName(), "none") << "freed";
  EXPECT_EQ(hook.seen, (Names{"a", "b", "c", "a", "b", "c", "none"}));
  delete a;
}

// The input core hears a control's change before screen readers do: by the time the observer
// is told that the focused control was hidden, disabled or unparented, the focus has moved on
// and the observer has heard of that move.
TEST_F(FocusTest, TheFocusMovesOnBeforeScreenReadersHearOfTheChange) {
  struct Case {
    const char* what;
    void (*change)(TControl&);
    Names heard;
  };
  const Case cases[] = {
      {"hidden",
       [](TControl& c) { c.setVisible(false); },
       {"a blur", "b focus", "a hidden (focus on b)"}},
      {"disabled",
       [](TControl& c) { c.setEnabled(false); },
       {"a blur", "b focus", "a disabled (focus on b)"}},
      {"no longer a tab stop", [](TControl& c) { c.setTabStop(false); }, {"a blur", "b focus"}},
      // The removal goes out while the control is still on the list; the focus moves once the
      // control has left it.
      {"unparented",
       [](TControl& c) { c.setParent(nullptr); },
       {"a removed (focus on a)", "a blur", "b focus"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Spot* a = add<Spot>("a", Bounds(0, 0, 50, 20));
    Spot* b = add<Spot>("b", Bounds(0, 30, 50, 20));
    struct Heard : TAccessibilityObserver {
      Names seen;
      void accessibleChanged(TControl& c, TAccessibleChange change) override {
        const TControl* f = Input().FocusedControl();
        const std::string focus = " (focus on " + (f ? f->Name() : "none") + ")";
        if (change == acFocus) seen.push_back(c.Name() + " focus");
        if (change == acBlur) seen.push_back(c.Name() + " blur");
        if (change == acHidden) seen.push_back(c.Name() + " hidden" + focus);
        if (change == acDisabled) seen.push_back(c.Name() + " disabled" + focus);
        if (change == acRemoved) seen.push_back(c.Name() + " removed" + focus);
      }
    } heard;
    a->SetFocus();
    TAccessibilityObserver* const before = SetAccessibilityObserver(&heard);
    k.change(*a);
    SetAccessibilityObserver(before);
    EXPECT_EQ(heard.seen, k.heard);
    EXPECT_EQ(focusedName(), "b");
    delete a;
    delete b;
  }
}

// A focused control whose focus handler frees it when it loses the focus, hidden: the input
// core moves the focus on first, the control goes, and screen readers hear of its removal and
// its end, and nothing of it after that.
TEST_F(FocusTest, AControlFreedByItsFocusHandlerWhenHiddenIsHeardOfNoMore) {
  struct Leaving : Spot {
    using Spot::Spot;
    void focusChanged() override {
      if (!Focused()) delete this;
    }
  };
  auto* a = add<Leaving>("a", Bounds(0, 0, 50, 20));
  add<Spot>("b", Bounds(0, 30, 50, 20));
  struct Heard : TAccessibilityObserver {
    Names seen;
    void accessibleChanged(TControl& c, TAccessibleChange change) override {
      static const char* const kNames[] = {"value",    "name",    "shown",    "hidden", "enabled",
                                           "disabled", "bounds",  "state",    "focus",  "blur",
                                           "added",    "removed", "destroyed"};
      seen.push_back((change == acDestroyed ? std::string("?") : c.Name()) + " " +
                     kNames[static_cast<int>(change)]);
    }
  } heard;
  a->SetFocus();
  TAccessibilityObserver* const before = SetAccessibilityObserver(&heard);
  a->setVisible(false);
  SetAccessibilityObserver(before);
  EXPECT_EQ(heard.seen, (Names{"a removed", "? destroyed", "b focus"}));
  EXPECT_EQ(focusedName(), "b");
  EXPECT_EQ(window.ControlCount(), 1);
}

TEST_F(FocusTest, LeftClickFocusesAWindowlessTabStopAndTheWindowTakesTheSystemFocus) {
  Spot* s = add<Spot>("s", Bounds(10, 10, 50, 20));
  Spot* off = add<Spot>("off", Bounds(10, 40, 50, 20), false);
  window.MouseDownAt(mbRight, ssRight, 20, 20);
  window.MouseUpAt(mbRight, 0, 20, 20);
  EXPECT_EQ(focusedName(), "none") << "right button";
  window.MouseDownAt(mbLeft, ssLeft, 20, 50);
  window.MouseUpAt(mbLeft, 0, 20, 50);
  EXPECT_EQ(focusedName(), "none") << "not a tab stop";
  window.MouseDownAt(mbLeft, ssLeft, 20, 20);
  window.MouseUpAt(mbLeft, 0, 20, 20);
  EXPECT_EQ(focusedName(), "s");
  EXPECT_EQ(window.surfaceFocus, std::vector<TFocusReason>{frMouse});
  EXPECT_TRUE(s->Focused());
  EXPECT_FALSE(off->Focused());
  EXPECT_EQ(log, (Names{"s focused"}));
}

// Keys go to the capture control first, then to the focused windowless control; a key
// neither uses goes back to the window system.
TEST_F(FocusTest, KeysReachTheCaptureThenTheFocus) {
  Spot* dragged = add<Spot>("dragged", Bounds(10, 10, 50, 20), false);
  Spot* focused = add<Spot>("focused", Bounds(10, 40, 50, 20));
  dragged->uses = {VK_ESCAPE};
  focused->uses = {VK_UP};
  focused->SetFocus();
  log.clear();
  EXPECT_TRUE(window.KeyDownAt(VK_UP, 0, false));
  EXPECT_FALSE(window.KeyDownAt(VK_SPACE, 0, true));
  window.MouseDownAt(mbLeft, ssLeft, 20, 20);  // capture, no focus: not a tab stop
  EXPECT_TRUE(window.KeyDownAt(VK_ESCAPE, 0, false));
  EXPECT_TRUE(window.KeyDownAt(VK_UP, 0, false));
  window.MouseUpAt(mbLeft, 0, 20, 20);
  // A focused windowed control hears its keys from the window system, not from here.
  Box* box = add<Box>("box", Bounds(200, 10, 50, 20));
  box->SetFocus();
  EXPECT_FALSE(window.KeyDownAt(VK_UP, 0, false));
  EXPECT_EQ(log, (Names{"focused key 38", "focused key 32 repeat", "dragged key 27",
                        "dragged key 38", "focused key 38", "focused unfocused", "box focused"}));
}

// Wheel events: the enabled control under the pointer, then the focused one, then the
// parents, until one takes it.
TEST_F(FocusTest, WheelEventsGoOnUntilTaken) {
  Spot* under = add<Spot>("under", Bounds(10, 10, 50, 20), false);
  Spot* focused = add<Spot>("focused", Bounds(10, 40, 50, 20));
  focused->SetFocus();
  log.clear();
  const TWheelDelta notch{{0, 120}, {0, 0}, false};
  EXPECT_FALSE(window.MouseWheelAt(0, notch, 15, 12));
  focused->takesWheel = true;
  EXPECT_TRUE(window.MouseWheelAt(0, notch, 15, 12));
  under->takesWheel = true;
  EXPECT_TRUE(window.MouseWheelAt(0, notch, 15, 12));
  under->setEnabled(false);
  EXPECT_TRUE(window.MouseWheelAt(0, notch, 15, 12));
  EXPECT_EQ(log, (Names{"under wheel 120 at 5,2", "focused wheel 120 at 5,-28",
                        "under wheel 120 at 5,2", "focused wheel 120 at 5,-28",
                        "under wheel 120 at 5,2", "focused wheel 120 at 5,-28"}));
}

// Each window keeps its own focused control: a Tab in another window takes the focus, and
// activating the first window again gives it back to the control it had, with the focus
// events, the accessible focus event and the restore notice.
TEST_F(FocusTest, EachWindowKeepsItsFocusAndActivationGivesItBack) {
  Window other{nullptr};
  other.SetBounds(0, 0, 200, 100);
  Spot* a1 = add<Spot>("a1", Bounds(0, 0, 50, 20));
  Spot* a2 = add<Spot>("a2", Bounds(0, 30, 50, 20));
  auto* b1 = new Spot(&other);
  b1->setName("b1");
  b1->setParent(&other);
  b1->SetBounds(0, 0, 50, 20);
  b1->setTabStop(true);
  struct Heard : TAccessibilityObserver {
    Names seen;
    void accessibleChanged(TControl& c, TAccessibleChange change) override {
      if (change == acFocus) seen.push_back(c.Name() + " focus");
      if (change == acBlur) seen.push_back(c.Name() + " blur");
    }
  } heard;
  TAccessibilityObserver* const before = SetAccessibilityObserver(&heard);
  struct Restored : TObject {
    Names seen;
    void Restore(TWinControl* w, TControl* c) {
      seen.push_back((w ? w->Name() : "?") + ":" + (c ? c->Name() : "none"));
    }
  } restored;
  window.setName("A");
  other.setName("B");
  Input().OnFocusRestore = method<&Restored::Restore>(&restored);

  a2->SetFocus();
  EXPECT_TRUE(other.SelectNext(true));  // Tab in B
  EXPECT_EQ(focusedName(), "b1");
  EXPECT_EQ(Input().FocusedControlOf(window), a2);
  EXPECT_EQ(Input().FocusedControlOf(other), b1);
  // Keys in A reach nothing while A is not active again.
  a2->uses = {VK_UP};
  EXPECT_FALSE(window.KeyDownAt(VK_UP, 0, false));
  log.clear();
  heard.seen.clear();
  Input().WindowActivated(window);
  EXPECT_EQ(focusedName(), "a2");
  EXPECT_EQ(log, (Names{"b1 unfocused", "a2 focused"}));
  EXPECT_EQ(heard.seen, (Names{"b1 blur", "a2 focus"}));
  EXPECT_EQ(restored.seen, (Names{"A:a2"}));
  EXPECT_EQ(window.surfaceFocus.back(), frOther) << "the window system's focus follows";
  EXPECT_TRUE(window.KeyDownAt(VK_UP, 0, false));
  // Activated again with the focus still there: no focus events, the notice all the same.
  log.clear();
  Input().WindowActivated(window);
  EXPECT_EQ(log, Names{});
  EXPECT_EQ(restored.seen, (Names{"A:a2", "A:a2"}));
  Input().WindowActivated(other);
  EXPECT_EQ(focusedName(), "b1");

  // A remembered control that can no longer take the focus: the next of its window's order.
  a2->setVisible(false);
  Input().WindowActivated(window);
  EXPECT_EQ(focusedName(), "a1");
  // One that left its window or was freed is forgotten; a window without one stays as it is.
  Input().WindowActivated(other);
  a1->setParent(nullptr);
  EXPECT_EQ(Input().FocusedControlOf(window), nullptr);
  Input().WindowActivated(window);
  EXPECT_EQ(focusedName(), "b1");
  delete b1;
  EXPECT_EQ(Input().FocusedControlOf(other), nullptr);
  delete a1;
  SetAccessibilityObserver(before);
}

// The focus frame: every other pixel of the outline inverted, from the top-left corner, the
// inside untouched; drawn twice it is gone.
TEST(FocusRect, DottedOutlineInverted) {
  struct Case {
    TRect r;
    std::vector<std::string> rows;  // '#' inverted
  };
  const Case cases[] = {
      {{1, 1, 6, 5}, {".......", ".#.#.#.", ".......", ".#...#.", "..#.#..", "......."}},
      {{0, 0, 4, 1}, {"#.#....", ".......", ".......", ".......", ".......", "......."}},
      {{0, 0, 1, 4}, {"#......", ".......", "#......", ".......", ".......", "......."}},
      {{5, 3, 9, 8}, {".......", ".......", ".......", ".....#.", ".......", ".....#."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom);
    TBitmap b;
    b.setPixelFormat(pf32bit);
    b.SetSize(7, 6);
    probes::fill(b, 0x123456);
    b.Canvas().DrawFocusRect(c.r);
    for (int y = 0; y < 6; ++y) {
      std::string row;
      for (int x = 0; x < 7; ++x) row += b.pixel(x, y) == (0x123456u ^ 0xFFFFFFu) ? '#' : '.';
      EXPECT_EQ(row, c.rows[static_cast<size_t>(y)]) << "row " << y;
    }
    b.Canvas().DrawFocusRect(c.r);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 7; ++x) EXPECT_EQ(b.pixel(x, y), 0x123456u);
  }
}

}  // namespace
