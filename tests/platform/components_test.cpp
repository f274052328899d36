// SPDX-License-Identifier: MIT
// Components and controls: ownership, names, design state, parent lists, invalidation,
// painting and published properties.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/platform/Classes.h>
#include <mirx/platform/Controls.h>

using namespace mirx;

namespace {

using Log = std::vector<std::string>;

// A component that writes its name to a log when it is freed.
class Logged : public TComponent {
 public:
  // The base constructor links the component to its owner before setName runs, so the name is
  // checked against siblings already on that owner's list. The log is borrowed and must outlive
  // the component.
  Logged(TComponent* owner, const std::string& name, Log* log) : TComponent(owner), log_(log) {
    setName(name);
  }
  // This body runs before the base destructor frees the owned components, so an owner's name lands
  // in the log ahead of theirs.
  ~Logged() override { log_->push_back(Name()); }

 private:
  Log* log_;
};

// ---- ownership ----

TEST(Ownership, FreeingTheOwnerFreesOwnedLastFirst) {
  Log log;
  auto* owner = new Logged(nullptr, "Owner", &log);
  new Logged(owner, "A", &log);
  auto* b = new Logged(owner, "B", &log);
  new Logged(owner, "C", &log);
  new Logged(b, "D", &log);
  new Logged(b, "E", &log);
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(b->Owner(), owner);
  delete owner;
  // "Owner" is logged by its own destructor body. The base then frees from the end of the list: C,
  // then B, which frees E and D in turn before A is reached.
  EXPECT_EQ(log, (Log{"Owner", "C", "B", "E", "D", "A"}));
}

TEST(Ownership, FreeingAnOwnedComponentTakesItOffTheList) {
  // Locals are destroyed in reverse order, so a log declared before the components is still there
  // when their destructors write to it.
  Log log;
  Logged owner(nullptr, "Owner", &log);
  auto* a = new Logged(&owner, "A", &log);
  auto* b = new Logged(&owner, "B", &log);
  auto* c = new Logged(&owner, "C", &log);
  new Logged(b, "D", &log);
  delete b;
  // D goes with its owner B although the root never listed it. A and C stay with the stack owner,
  // which frees them at the end of the test.
  EXPECT_EQ(log, (Log{"B", "D"}));
  ASSERT_EQ(owner.ComponentCount(), 2);
  EXPECT_EQ(owner.Components(0), a);
  EXPECT_EQ(owner.Components(1), c);
  EXPECT_EQ(owner.FindComponent("B"), nullptr);
}

TEST(Names, UniqueAmongOneOwnersComponentsIgnoringCase) {
  Log log;
  Logged owner(nullptr, "Owner", &log);
  Logged other(nullptr, "Other", &log);
  auto* a = new Logged(&owner, "Wheel1", &log);
  auto* b = new Logged(&owner, "Wheel2", &log);

  for (const char* clash : {"Wheel1", "WHEEL1", "wheel1"}) {
    try {
      b->setName(clash);
      ADD_FAILURE() << clash << " was accepted";
    } catch (const EInvalidOperation& e) {
      // The message repeats the spelling that was asked for, such as WHEEL1, and not the spelling
      // the sibling holds.
      EXPECT_EQ(std::string(e.what()),
                std::string("A component named ") + clash + " already exists");
    }
    // A refused rename leaves the old name in place.
    EXPECT_EQ(b->Name(), "Wheel2");
  }
  a->setName("Wheel1");  // its own name again
  EXPECT_EQ(owner.FindComponent("wHEEL1"), a);
  auto* c = new Logged(&other, "Wheel1", &log);  // another owner's list
  EXPECT_EQ(c->Name(), "Wheel1");
  a->setName("");
  b->setName("");  // empty names may repeat
  // Both components have an empty name at this point, yet looking up the empty string finds
  // neither.
  EXPECT_EQ(owner.FindComponent(""), nullptr);
  b->setName("Wheel1");  // free again once a gave it up
  EXPECT_EQ(owner.FindComponent("Wheel1"), b);
}

TEST(Design, TheFlagReachesEveryOwnedComponentAndLaterOnes) {
  Log log;
  Logged root(nullptr, "Root", &log);
  auto* a = new Logged(&root, "A", &log);
  auto* b = new Logged(a, "B", &log);
  Logged outsider(nullptr, "Outsider", &log);
  // The flag goes down the ownership tree: a is owned by root, and b is reached through a.
  root.setDesigning(true);
  EXPECT_TRUE(a->designing());
  EXPECT_TRUE(b->designing());
  EXPECT_FALSE(outsider.designing());
  // Created after the flag was set and three levels below root, this component can take the flag
  // from its owner b alone.
  auto* late = new Logged(b, "Late", &log);
  EXPECT_TRUE(late->designing());
  EXPECT_NE(late->ComponentState() & csDesigning, 0u);
  root.setDesigning(false);
  EXPECT_FALSE(a->designing());
  EXPECT_FALSE(late->designing());
}

// ---- controls on a window ----

// A windowless control that logs its Paint calls and fills its whole client area with its
// own colour when painted.
class Painter : public TGraphicControl {
 public:
  // Owner and parent are separate links: the owner lists the component by name, the parent shows
  // it and decides its place in the stack. SetBounds takes a width and height, so the rectangle's
  // edges are converted here.
  Painter(TComponent* owner, TWinControl* parent, const std::string& name, TRect bounds,
          TColor colour, Log* log)
      : TGraphicControl(owner), colour_(colour), log_(log) {
    setName(name);
    setParent(parent);
    SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  }
  ~Painter() override {
    if (freed_) freed_->push_back(Name());
  }
  // Freeing is logged just for painters given a log here. That log must outlive the control.
  void logFreeing(Log* log) { freed_ = log; }

 protected:
  void Paint() override {
    // The name is logged on each call, so the log shows both which controls were painted and in
    // what order.
    log_->push_back(Name());
    Canvas().Brush().setColor(colour_);
    // Drawing is in the control's own coordinates. The canvas moves it to the control's place on
    // the window.
    Canvas().FillRect(ClientRect());
  }

 private:
  TColor colour_;
  Log* log_;
  Log* freed_ = nullptr;
};

// A window that records what it reports to the backend.
class Host : public probes::RecordingWindow {
 public:
  // The 100 by 100 size matches the pixel loops in the tests, which visit 0 to 99 on both axes. A
  // change here must be made there too.
  Host() : RecordingWindow(nullptr) {
    SetBounds(0, 0, 100, 100);
    setColor(kBack);
  }
  static constexpr TColor kBack = 0xF0E0D0;
};

using probes::kGuard;
// Red sits in the lowest byte of a TColor and blue in the third. Each control gets its own colour,
// so a pixel tells which one drew it last.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kLime = 0x00FF00;

// A region is a list of rectangles, and a point is covered when one of them contains it. An empty
// region covers nothing.
bool regionCovers(const std::vector<TRect>& region, TPoint p) {
  for (const TRect& r : region)
    if (r.Contains(p)) return true;
  return false;
}

// Three overlapping controls, added in the order c1, c2, c3, and a hidden one.
struct Scene : testing::Test {
  Host host;
  // Members are destroyed in reverse, so this log is gone before host frees its controls. A
  // painter's destructor must therefore not write to it, and logFreeing must not be pointed at it.
  Log painted;
  // Right and bottom edges are exclusive: c1 covers 10 to 49, c2 30 to 69 and c3 60 to 79 on both
  // axes. So c1 meets c2 in 30 to 49 and c2 meets c3 in 60 to 69, while c1 and c3 never touch.
  Painter* c1 = new Painter(&host, &host, "c1", Bounds(10, 10, 40, 40), kRed, &painted);
  Painter* c2 = new Painter(&host, &host, "c2", Bounds(30, 30, 40, 40), kBlue, &painted);
  Painter* c3 = new Painter(&host, &host, "c3", Bounds(60, 60, 20, 20), kLime, &painted);
  // Added last and as large as the window, this one would win each hit test and paint over
  // everything if its visibility were ignored.
  Painter* hidden = new Painter(&host, &host, "hidden", Bounds(0, 0, 100, 100), 0, &painted);
  void SetUp() override {
    hidden->setVisible(false);
    // Building the scene marks places for repainting. They are used up first, then the records are
    // cleared, and the guard fill comes last because painting would draw over it.
    host.ProcessPaints();
    painted.clear();
    host.shown.clear();
    host.pending = 0;
    probes::fill(host.Surface(), kGuard);
  }
};

TEST_F(Scene, ControlAtPosPicksTheTopmostVisibleEnabledControl) {
  struct Case {
    TPoint p;
    const char* disabled;
    bool allowDisabled;
    const char* expected;  // nullptr: none
  };
  // The points test the edges: (10,10) is c1's first pixel and (9,10) is just outside, while
  // (80,80) is just past c3. With c2 disabled, (35,35) falls through to c1 below it. With c3
  // disabled, (75,75) finds nothing, as c2 ends at 69.
  const Case cases[] = {
      {{35, 35}, nullptr, false, "c2"}, {{15, 15}, nullptr, false, "c1"},
      {{10, 10}, nullptr, false, "c1"}, {{9, 10}, nullptr, false, nullptr},
      {{49, 49}, nullptr, false, "c2"}, {{69, 69}, nullptr, false, "c3"},
      {{70, 70}, nullptr, false, "c3"}, {{80, 80}, nullptr, false, nullptr},
      {{35, 35}, "c2", false, "c1"},    {{35, 35}, "c2", true, "c2"},
      {{65, 65}, "c3", false, "c2"},    {{75, 75}, "c3", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.p.X << "," << c.p.Y << ")"
                                    << (c.disabled ? c.disabled : "") << c.allowDisabled);
    // The lookup by name works because host is the owner of these controls as well as their
    // parent.
    TControl* off = c.disabled ? static_cast<TControl*>(host.FindComponent(c.disabled)) : nullptr;
    if (off) off->setEnabled(false);
    TControl* found = host.ControlAtPos(c.p, c.allowDisabled);
    EXPECT_EQ(found ? found->Name() : "none", c.expected ? c.expected : "none");
    // Each case must start with all the controls enabled.
    if (off) off->setEnabled(true);
  }
}

TEST_F(Scene, ReparentingPutsTheControlOnTop) {
  Host other;
  // The move changes the parent and not the owner. The control has to return before other goes out
  // of scope, since a window frees the controls it is parent of.
  c1->setParent(&other);
  EXPECT_EQ(host.ControlCount(), 3);
  EXPECT_EQ(other.ControlCount(), 1);
  c1->setParent(&host);
  EXPECT_EQ(other.ControlCount(), 0);
  ASSERT_EQ(host.ControlCount(), 4);
  // The list runs from bottom to top, so the last index is the topmost control. The point (35,35)
  // belonged to c2 before the move.
  EXPECT_EQ(host.Controls(3), c1);
  EXPECT_EQ(host.ControlAtPos({35, 35}, false), c1);
}

TEST_F(Scene, FreeingAControlTakesItOffBothLists) {
  Log owned;
  // A separate owner lets the test tell the owner's list from the window's list, which host would
  // otherwise hold both of.
  auto owner = std::make_unique<Logged>(nullptr, "Owner", &owned);
  auto* c = new Painter(owner.get(), &host, "extra", Bounds(5, 5, 10, 10), kRed, &painted);
  ASSERT_EQ(host.ControlCount(), 5);
  ASSERT_EQ(owner->ComponentCount(), 1);
  delete c;
  EXPECT_EQ(host.ControlCount(), 4);
  EXPECT_EQ(owner->ComponentCount(), 0);
  // The point lies outside c1, which starts at 10, so nothing is left to hit there.
  EXPECT_EQ(host.ControlAtPos({6, 6}, false), nullptr);
  // Its place on the window is repainted.
  EXPECT_TRUE(regionCovers(host.invalidRegion(), {5, 5}));
  EXPECT_TRUE(regionCovers(host.invalidRegion(), {14, 14}));
}

TEST(Window, FreeingTheParentFreesItsControlsLastFirstAndOffTheirOwnersList) {
  Log painted, freed, owned;
  Logged owner(nullptr, "Owner", &owned);
  auto* host = new Host;
  for (const char* name : {"p1", "p2", "p3"})
    new Painter(&owner, host, name, Bounds(0, 0, 5, 5), kRed, &painted);
  for (int i = 0; i < 3; ++i) static_cast<Painter*>(owner.Components(i))->logFreeing(&freed);
  // Each control also leaves the owner's list as it dies. Otherwise the owner would free it a
  // second time at the end of the test.
  delete host;
  EXPECT_EQ(freed, (Log{"p3", "p2", "p1"}));
  EXPECT_EQ(owner.ComponentCount(), 0);
}

// A bounds setter marks the control's old and new place on the parent for repainting and
// draws nothing itself.
TEST_F(Scene, BoundsSettersInvalidateOldAndNewRectAndDrawNothing) {
  struct Case {
    const char* name;
    void (*set)(TControl&);
    TRect after;
  };
  const Case cases[] = {
      {"Left", [](TControl& c) { c.setLeft(50); }, Bounds(50, 10, 40, 40)},
      {"Top", [](TControl& c) { c.setTop(52); }, Bounds(10, 52, 40, 40)},
      {"Width", [](TControl& c) { c.setWidth(55); }, Bounds(10, 10, 55, 40)},
      {"Height", [](TControl& c) { c.setHeight(12); }, Bounds(10, 10, 40, 12)},
      {"SetBounds", [](TControl& c) { c.SetBounds(70, 75, 20, 15); }, Bounds(70, 75, 20, 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect before = Bounds(10, 10, 40, 40);
    // Every case starts from the same place. The marks made by this reset are painted away before
    // the guard fill, so what is found afterwards comes from the setter under test.
    c1->SetBounds(10, 10, 40, 40);
    host.ProcessPaints();
    probes::fill(host.Surface(), kGuard);
    painted.clear();
    host.pending = 0;

    c.set(*c1);
    EXPECT_EQ(c1->BoundsRect(), c.after);
    EXPECT_TRUE(painted.empty());
    EXPECT_GT(host.pending, 0);
    // The surface must be untouched at every pixel, while the region must cover both rectangles.
    // It may cover more, for example their common bounding box.
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        ASSERT_EQ(host.Surface().pixel(x, y), kGuard) << x << "," << y;
        if (before.Contains({x, y}) || c.after.Contains({x, y})) {
          ASSERT_TRUE(regionCovers(host.invalidRegion(), {x, y})) << x << "," << y;
        }
      }
    }
    // These two points lie outside the bounding box of every case, so marking the whole window
    // would fail.
    EXPECT_FALSE(regionCovers(host.invalidRegion(), {95, 2}));
    EXPECT_FALSE(regionCovers(host.invalidRegion(), {2, 95}));
  }
}

// ProcessPaints fills what was marked with the window's colour and paints, lowest first,
// the visible windowless controls that meet it, each kept to the marked parts.
TEST_F(Scene, ProcessPaintsFillsTheRegionAndPaintsMeetingControlsInOrder) {
  struct Case {
    std::vector<TRect> marked;
    Log expected;
  };
  // Plain braces give left, top, right and bottom, unlike Bounds. The third rectangle passes right
  // of c1, which ends at x 49, and above c2, which starts at y 30, so no control is painted. The
  // fourth is the single pixel (65,65), shared by c2 and c3.
  const Case cases[] = {
      {{{0, 0, 35, 35}}, {"c1", "c2"}},
      {{{0, 0, 12, 12}, {75, 75, 100, 100}}, {"c1", "c3"}},
      {{{55, 5, 95, 25}}, {}},
      {{{65, 65, 66, 66}}, {"c2", "c3"}},
      {{{0, 0, 100, 100}}, {"c1", "c2", "c3"}},
  };
  // Listed from bottom to top, so in the pixel check below the last layer containing a point
  // decides its colour, just as later painting covers earlier painting.
  const std::pair<Painter*, TColor> layers[] = {{c1, kRed}, {c2, kBlue}, {c3, kLime}};
  for (const Case& c : cases) {
    probes::fill(host.Surface(), kGuard);
    painted.clear();
    for (const TRect& r : c.marked) host.InvalidateRect(r);
    host.ProcessPaints();
    EXPECT_EQ(painted, c.expected);
    EXPECT_TRUE(host.invalidRegion().empty());
    EXPECT_TRUE(host.shown.empty()) << "drawing while painting is not reported as shown";
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) {
        // Pixels outside the marks must keep the guard colour. A control that drew beyond the
        // marked parts would show up here.
        TColor want = kGuard;
        if (regionCovers(c.marked, {x, y})) {
          want = Host::kBack;
          for (const auto& [layer, colour] : layers)
            if (layer->BoundsRect().Contains({x, y})) want = colour;
        }
        ASSERT_EQ(host.Surface().pixel(x, y), want) << x << "," << y;
      }
    }
  }
  painted.clear();
  host.ProcessPaints();  // nothing marked
  EXPECT_TRUE(painted.empty());
}

TEST_F(Scene, DrawingOutsidePaintingIsReportedAtTheControlsPlace) {
  c3->Canvas().Brush().setColor(kRed);
  c3->Canvas().FillRect({2, 3, 7, 5});
  ASSERT_EQ(host.shown.size(), 1u);
  // The report is in window coordinates: c3 stands at (60,60), so {2,3,7,5} becomes {62,63,67,65}.
  EXPECT_EQ(host.shown[0], (TRect{62, 63, 67, 65}));
  EXPECT_EQ(host.Surface().pixel(62, 63), kRed);
  EXPECT_EQ(host.Surface().pixel(61, 63), kGuard);
}

// ---- published properties ----

std::vector<std::string> names(const PropertyTable& t) {
  std::vector<std::string> v;
  for (const PropInfo& p : t) v.push_back(p.name);
  return v;
}

TEST(Published, ControlPropertiesInOrderAndReadingWhatWasWritten) {
  EXPECT_EQ(names(TControl::classProperties()),
            (std::vector<std::string>{"Name", "Tag", "Left", "Top", "Width", "Height", "Cursor",
                                      "Hint", "HelpType", "HelpKeyword", "HelpContext"}));
  Host host;
  // This control is owned by host but has no parent. Declared after host, it is destroyed first
  // and takes itself off host's list.
  TGraphicControl c(&host);
  const PropertyTable& t = c.publishedProperties();
  // Integer and enumeration properties both travel as int64_t, so the type is spelled out.
  // HelpType is written before HelpKeyword and HelpContext, and the later check shows that writing
  // those leaves it unchanged.
  const std::pair<const char*, PropValue> writes[] = {
      {"Name", std::string("Knob")},    {"Tag", int64_t{-77}},
      {"Left", int64_t{-12}},           {"Top", int64_t{34}},
      {"Width", int64_t{56}},           {"Height", int64_t{78}},
      {"Cursor", int64_t{crHandPoint}}, {"Hint", std::string("turn me")},
      {"HelpType", int64_t{htKeyword}}, {"HelpKeyword", std::string("wheel")},
      {"HelpContext", int64_t{4242}},
  };
  for (const auto& [name, value] : writes) {
    const PropInfo* p = t.find(name);
    ASSERT_NE(p, nullptr) << name;
    p->set(c, value);
    EXPECT_EQ(p->get(c), value) << name;
  }
  // Reading through the ordinary getters shows that the table reaches the real state, which the
  // table's own get could not prove.
  EXPECT_EQ(c.Name(), "Knob");
  EXPECT_EQ(c.Tag(), -77);
  EXPECT_EQ(c.BoundsRect(), Bounds(-12, 34, 56, 78));
  EXPECT_EQ(c.Cursor(), crHandPoint);
  EXPECT_EQ(c.Hint(), "turn me");
  EXPECT_EQ(c.HelpType(), htKeyword);
  EXPECT_EQ(c.HelpKeyword(), "wheel");
  EXPECT_EQ(c.HelpContext(), 4242);
  EXPECT_EQ(t.find("helpcontext"), t.find("HelpContext"));
}

}  // namespace

// Sizes beyond the limits are refused by the setters with nothing changed or allocated.
TEST(Limits, BoundsAndBitmapSizesBeyondTheLimitsAreRefused) {
  const int side = kMaxControlExtent;
  // The division rounds down, so side by tall still fits the pixel limit and one more row goes
  // over it, though each side alone is allowed.
  const int tall = static_cast<int>(kMaxSurfacePixels / kMaxControlExtent);
  struct Size {
    int w, h;
    bool allowed;
  };
  // Both limits are tried on either axis. The area of the last size does not fit in 32 bits, so a
  // product taken in int could not be relied on to refuse it.
  const std::vector<Size> sizes = {
      {side, 1, true},         {1, side, true},       {side, tall, true},
      {side + 1, 1, false},    {1, side + 1, false},  {side, tall + 1, false},
      {tall + 1, side, false}, {32767, 32767, false}, {INT32_MAX, INT32_MAX, false},
  };
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    Host window;
    auto* control = new TGraphicControl(&window);
    control->setParent(&window);
    control->SetBounds(1, 2, 3, 4);
    // The marks from placing the control are used up and the count is reset, so a later count can
    // come just from the refused calls.
    window.ProcessPaints();
    window.pending = 0;
    if (s.allowed) {
      EXPECT_NO_THROW(control->SetBounds(5, 6, s.w, s.h));
      EXPECT_EQ(control->BoundsRect(), Bounds(5, 6, s.w, s.h));
    } else {
      EXPECT_THROW(control->SetBounds(5, 6, s.w, s.h), EInvalidOperation);
      // When the case is too large by height or area alone, side + 1 stands in, so this width is
      // over the limit in every refused case.
      EXPECT_THROW(control->setWidth(s.w > side ? s.w : side + 1), EInvalidOperation);
      // The position must not move either: a setter that stored 5 and 6 before checking the size
      // would fail here.
      EXPECT_EQ(control->BoundsRect(), Bounds(1, 2, 3, 4));
      EXPECT_EQ(window.pending, 0) << "nothing was marked for repainting";
    }

    TBitmap b;
    b.SetSize(7, 8);
    // The address of the first row is kept so that a refused resize can be shown not to have
    // replaced the buffer.
    const uint32_t* bits = b.ScanLine(0);
    if (s.allowed) {
      EXPECT_NO_THROW(b.SetSize(s.w, s.h));
      EXPECT_EQ(b.Width(), s.w);
    } else {
      EXPECT_THROW(b.SetSize(s.w, s.h), EInvalidOperation);
      EXPECT_EQ(b.Width(), 7);
      EXPECT_EQ(b.Height(), 8);
      EXPECT_EQ(b.ScanLine(0), bits) << "the buffer is the one it had";
    }
  }
}

// A window's surface waits for the end of loading: writes of its size while loading only
// store the size.
TEST(Limits, WindowTakesItsSurfaceSizeWhenLoadingEnds) {
  Host window;
  const uint32_t* bits = window.Surface().ScanLine(0);
  window.setLoading(true);
  // The width alternates between 200 and 201. The last pass has i = 99, so 201 is the width the
  // surface must take when loading ends.
  for (int i = 0; i < 100; ++i) window.SetBounds(0, 0, 200 + i % 2, 150);
  EXPECT_EQ(window.Surface().Width(), 100);
  // An unchanged row address shows that the hundred size changes did not reallocate the surface.
  EXPECT_EQ(window.Surface().ScanLine(0), bits);
  window.setLoading(false);
  EXPECT_EQ(window.Surface().Width(), 201);
  EXPECT_EQ(window.Surface().Height(), 150);
  // (200,149) is the last pixel of a 201 by 150 surface.
  EXPECT_TRUE(regionCovers(window.invalidRegion(), {200, 149})) << "the new surface is invalid";
}

// The owner finds its components by name through an index; renaming, clearing a name and
// freeing keep it true to the names the components hold.
TEST(Names, LookUpFollowsRenamesAndFreesAmongManySiblings) {
  Log log;
  Logged owner(nullptr, "Owner", &log);
  std::vector<Logged*> list;
  for (int i = 0; i < 500; ++i)
    list.push_back(new Logged(&owner, "Item" + std::to_string(i), &log));
  EXPECT_EQ(owner.FindComponent("ITEM250"), list[250]);
  list[250]->setName("Renamed");
  EXPECT_EQ(owner.FindComponent("item250"), nullptr);
  EXPECT_EQ(owner.FindComponent("renamed"), list[250]);
  list[251]->setName("Item250");  // the old name is free for a sibling
  EXPECT_EQ(owner.FindComponent("Item250"), list[251]);
  EXPECT_EQ(owner.FindComponent("Item251"), nullptr);
  // The component must not clash with its own index entry, and the new spelling has to be stored
  // even though the lookup key is equal.
  list[10]->setName("ITEM10");  // the same name in another case
  EXPECT_EQ(owner.FindComponent("item10"), list[10]);
  EXPECT_EQ(list[10]->Name(), "ITEM10");
  list[20]->setName("");
  EXPECT_EQ(owner.FindComponent("Item20"), nullptr);
  EXPECT_THROW(list[30]->setName("item40"), EInvalidOperation);
  // The refused rename must leave the index as it was, with the old name still leading to its
  // holder.
  EXPECT_EQ(owner.FindComponent("Item30"), list[30]);
  delete list[40];
  EXPECT_EQ(owner.FindComponent("Item40"), nullptr);
  list[30]->setName("item40");  // free once its holder is gone
  EXPECT_EQ(owner.FindComponent("ITEM40"), list[30]);
  // Freeing from the front, the middle and the back keeps the order of the rest.
  delete list[0];
  delete list[499];
  delete list[300];
  // Four of the 500 are gone: 40, 0, 499 and 300.
  ASSERT_EQ(owner.ComponentCount(), 496);
  EXPECT_EQ(owner.Components(0), list[1]);
  // Item 301 had 301 siblings before it. Three of them, 0, 40 and 300, were freed, which leaves it
  // at index 298.
  EXPECT_EQ(owner.Components(298), list[301]);
  EXPECT_EQ(owner.Components(495), list[498]);
}

// Children freed or moved while the window paints: a freed one is never painted, one that
// left and came back is painted in its old place of the walk, one added during the paint
// waits for the next.
TEST(Window, ChildrenThatLeaveOrComeBackDuringAPaint) {
  Host host;
  Log painted;
  Host other;
  std::vector<Painter*> p;
  for (int i = 0; i < 5; ++i)
    p.push_back(new Painter(&host, &host, std::string("p").append(std::to_string(i)),
                            Bounds(i * 10, 0, 10, 10), kRed, &painted));
  struct Freeing : Painter {
    using Painter::Painter;
    std::function<void()> during;  // runs once, in the first paint after it is set
    void Paint() override {
      Painter::Paint();
      // The callback is moved out before it is called, so a nested or later paint cannot run it
      // again, and it stays alive while it runs.
      if (auto once = std::exchange(during, nullptr)) once();
    }
  };
  auto* trigger = new Freeing(&host, &host, "trigger", Bounds(60, 0, 10, 10), kRed, &painted);
  host.ProcessPaints();
  painted.clear();
  trigger->setParent(&other);
  Painter* late = nullptr;
  // Everything here happens inside the trigger's own paint, while the window is still walking its
  // children. The trigger must come first in that walk, or the others would already be painted
  // when they are freed or moved.
  trigger->during = [&] {
    delete p[3];
    p[1]->setParent(&other);
    p[1]->setParent(&host);  // back, now on top
    late = new Painter(&host, &host, "late", Bounds(0, 0, 10, 10), kRed, &painted);
  };
  // Put the trigger first in the walk: every other child moves above it.
  trigger->setParent(&host);
  // Leaving and coming back puts a control on top, so doing this in order gives trigger, p0, p1,
  // p2, p3, p4.
  for (Painter* c : {p[0], p[1], p[2], p[3], p[4]}) {
    c->setParent(&other);
    c->setParent(&host);
  }
  host.InvalidateRect({0, 0, 100, 100});
  host.ProcessPaints();
  // p3 was freed before its turn. p1 keeps its second place although it is now above p4 in the
  // list, and late was not yet a child when the walk began.
  EXPECT_EQ(painted, (Log{"trigger", "p0", "p1", "p2", "p4"}));
  painted.clear();
  host.ProcessPaints();  // what the changes marked: p1 back at the top, the late one
  // p0 is painted again because late covers the same place. p1 now follows it from near the top,
  // and late comes last. p2 and p4 do not meet the marked places.
  EXPECT_EQ(painted, (Log{"p0", "p1", "late"}));
}

// Marking many scattered places keeps the region small and still covering every place.
TEST(Window, ScatteredMarksKeepTheRegionSmallAndCovering) {
  Host host;
  // Marks left from building the window are cleared first, as they could cover the points without
  // the ones made below.
  host.ProcessPaints();
  std::vector<TPoint> marked;
  for (int i = 0; i < 1000; ++i) {
    // 37 and 53 share no factor with 100, so the points repeat after 100 steps: 100 different
    // pixels, each marked ten times. That is more than the 64 rectangles allowed, so the region
    // has to merge some.
    const TPoint p{(i * 37) % 100, (i * 53) % 100};
    host.InvalidateRect(Bounds(p.X, p.Y, 1, 1));
    marked.push_back(p);
  }
  EXPECT_LE(host.invalidRegion().size(), 64u);
  for (const TPoint& p : marked) EXPECT_TRUE(regionCovers(host.invalidRegion(), p));
  // No two rectangles may overlap, which keeps a pixel from belonging to more than one part of the
  // region.
  for (size_t i = 0; i < host.invalidRegion().size(); ++i)
    for (size_t j = i + 1; j < host.invalidRegion().size(); ++j)
      EXPECT_FALSE(host.invalidRegion()[i].Intersects(host.invalidRegion()[j]));
}
