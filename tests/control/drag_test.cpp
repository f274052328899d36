// SPDX-License-Identifier: MIT
// Pointer handling of the rotation button, driven through a window's routing (MouseDownAt,
// MouseMoveAt, MouseUpAt, CancelMode, CheckMouseEnterLeave) in window coordinates. The window
// is a plain TWinControl with an in-memory surface; no display is involved.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Input.h>

using namespace mirx;

namespace {

// Records what reaches the screen outside painting.
using Window = probes::RecordingWindow;

// Receives one wheel's events and writes them to a log shared by all wheels of a test.
class Probe : public TObject {
 public:
  Probe(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  TMirxRotationBtn* wheel = nullptr;
  int paints = 0;
  std::vector<int> changes;
  int enters = 0;
  int leaves = 0;
  bool badSender = false;

  void Change(TObject* sender, uint8_t position) {
    check(sender);
    changes.push_back(position);
    log_.push_back(name_ + " change " + std::to_string(position));
  }
  void Paint(TObject* sender) {
    check(sender);
    ++paints;
    log_.push_back(name_ + " paint");
  }
  void Enter(TObject* sender) {
    check(sender);
    ++enters;
    log_.push_back(name_ + " enter");
  }
  void Leave(TObject* sender) {
    check(sender);
    ++leaves;
    log_.push_back(name_ + " leave");
  }
  void reset() {
    paints = enters = leaves = 0;
    changes.clear();
  }

 private:
  void check(TObject* sender) {
    if (sender != wheel) badSender = true;
  }
  std::string name_;
  std::vector<std::string>& log_;
};

class DragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.SetBounds(0, 0, 800, 800);
    Input().CheckMouseEnterLeave(nullptr, std::nullopt);
  }
  void TearDown() override {
    for (const auto& p : probes) EXPECT_FALSE(p->badSender);
  }

  // A wheel owned by and parented to the window, set up the way the demo's handlers do it.
  TMirxRotationBtn* addWheel(TRect r, Torientation o = orVertical, uint8_t maximum = 100,
                             uint8_t ratio = 10) {
    auto* w = new TMirxRotationBtn(&window);
    w->setParent(&window);
    w->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    w->setOrientation(o);
    w->setMaximum(maximum);
    w->setPixelratio(ratio);
    probes.push_back(std::make_unique<Probe>(std::to_string(probes.size()), log));
    Probe& p = *probes.back();
    p.wheel = w;
    w->setOnChange(method<&Probe::Change>(&p));
    w->setOnButtonPaint(method<&Probe::Paint>(&p));
    w->setOnEnter(method<&Probe::Enter>(&p));
    w->setOnLeave(method<&Probe::Leave>(&p));
    return w;
  }
  Probe& probe(size_t i) { return *probes.at(i); }
  void resetAll() {
    for (auto& p : probes) p->reset();
    log.clear();
    window.shown.clear();
  }
  void check(int x, int y) { Input().CheckMouseEnterLeave(&window, TPoint{x, y}); }

  Window window{nullptr};
  std::vector<std::string> log;
  std::vector<std::unique_ptr<Probe>> probes;
};

// ---- the drag step ----

struct MoveStep {
  TPoint to;
  int32_t offset;
  uint8_t position;
  std::vector<int> changes;  // onChange values raised by this move
  int paints;                // redraws caused by this move
};

struct DragCase {
  const char* name;
  Torientation orientation;
  uint8_t maximum;
  uint8_t ratio;
  std::optional<uint8_t> positionWrite;  // written after setup, before the press
  std::optional<TPoint> press;           // none: the wheel stays idle
  std::vector<MoveStep> moves;
};

// Vertical wheels lie at x 100..129, y 0..499 of the window, horizontal ones at x 0..499,
// y 100..129, so window y equals wheel y for vertical ones and window x wheel x otherwise.
const DragCase kDragCases[] = {
    {"UpThenOnePixel",
     orVertical,
     100,
     10,
     {},
     TPoint{110, 200},
     {{{110, 175}, 25, 2, {2}, 1}, {{110, 174}, 26, 2, {}, 1}}},
    {"DownFromZeroStaysZero",
     orVertical,
     100,
     10,
     {},
     TPoint{110, 200},
     {{{110, 230}, 0, 0, {}, 1}, {{110, 450}, 0, 0, {}, 1}}},
    {"UpTwoThousandClamps",
     orVertical,
     100,
     10,
     {},
     TPoint{110, 200},
     {{{110, -1800}, 1009, 100, {100}, 1}, {{110, -1900}, 1009, 100, {}, 1}}},
    {"ClampedTopThenDown",
     orVertical,
     100,
     10,
     {},
     TPoint{110, 200},
     {{{110, -1800}, 1009, 100, {100}, 1},
      {{110, -1791}, 1000, 100, {}, 1},
      {{110, -1790}, 999, 99, {99}, 1}}},
    {"HorizontalIgnoresY",
     orHorizontal,
     100,
     10,
     {},
     TPoint{200, 110},
     {{{207, 70}, 7, 0, {}, 1}, {{217, 300}, 17, 1, {1}, 1}, {{180, 110}, 0, 0, {0}, 1}}},
    {"VerticalIgnoresX",
     orVertical,
     100,
     10,
     {},
     TPoint{110, 200},
     {{{600, 200}, 0, 0, {}, 1}, {{-500, 189}, 11, 1, {1}, 1}}},
    {"IdleMoveDoesNothing", orVertical, 100, 10, {}, {}, {{{110, 100}, 0, 0, {}, 0}}},
    {"PositionAboveMaximumClampsUp",
     orVertical,
     10,
     10,
     200,
     TPoint{110, 200},
     {{{110, 197}, 109, 10, {10}, 1}}},
    {"PositionAboveMaximumClampsDown",
     orVertical,
     10,
     10,
     200,
     TPoint{110, 200},
     {{{110, 203}, 109, 10, {10}, 1}}},
    {"RatioOneEveryPixelNotifies",
     orVertical,
     255,
     1,
     {},
     TPoint{110, 200},
     {{{110, 199}, 1, 1, {1}, 1}, {{110, 197}, 3, 3, {3}, 1}, {{110, -100}, 255, 255, {255}, 1}}},
    // 200 * 201 - 1 = 40199 does not fit 16 bits; the range and the sums are held wide.
    {"WideRangeVertical",
     orVertical,
     200,
     200,
     {},
     TPoint{110, 200},
     {{{110, -30000}, 30200, 151, {151}, 1}, {{110, -32768}, 32968, 164, {164}, 1}}},
};

void PrintTo(const DragCase& c, std::ostream* os) {
  *os << c.name;
}

class DragStepTest : public DragTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragStepTest, OffsetPositionNotificationsAndRedraws) {
  const DragCase& c = GetParam();
  const TRect r = c.orientation == orVertical ? Bounds(100, 0, 30, 500) : Bounds(0, 100, 500, 30);
  TMirxRotationBtn* w = addWheel(r, c.orientation, c.maximum, c.ratio);
  ASSERT_EQ(w->BoundsRect(), r);
  ASSERT_EQ(w->FMaxOffset(), int32_t{c.ratio} * (c.maximum + 1) - 1);
  if (c.positionWrite) w->setPosition(*c.positionWrite);
  resetAll();
  if (c.press) {
    window.MouseDownAt(mbLeft, ssLeft, c.press->X, c.press->Y);
    EXPECT_TRUE(w->FDragging());
    EXPECT_EQ(probe(0).paints, 0) << "a press does not redraw";
  }
  for (size_t i = 0; i < c.moves.size(); ++i) {
    const MoveStep& m = c.moves[i];
    SCOPED_TRACE("move " + std::to_string(i));
    resetAll();
    window.MouseMoveAt(ssLeft, m.to.X, m.to.Y);
    EXPECT_EQ(w->FOffset(), m.offset);
    EXPECT_EQ(w->position(), m.position);
    EXPECT_EQ(probe(0).changes, m.changes);
    EXPECT_EQ(probe(0).paints, m.paints);
    // A redraw during a drag goes straight to the screen.
    EXPECT_EQ(!window.shown.empty(), m.paints > 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DragStepTest, ::testing::ValuesIn(kDragCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DragTest, ChangeIsRaisedBeforeTheRedrawOfItsStep) {
  addWheel(Bounds(100, 0, 30, 500));
  resetAll();
  window.MouseDownAt(mbLeft, ssLeft, 110, 200);
  window.MouseMoveAt(ssLeft, 110, 175);
  window.MouseMoveAt(ssLeft, 110, 174);
  window.MouseUpAt(mbLeft, 0, 110, 174);
  window.MouseMoveAt(0, 110, 100);
  EXPECT_EQ(log, (std::vector<std::string>{"0 change 2", "0 paint", "0 paint"}));
}

TEST_F(DragTest, PropertyWritesNeverNotify) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  w->setPosition(7);
  resetAll();
  w->setPosition(9);
  w->setMaximum(3);  // lowers the position to 3
  w->setPixelratio(20);
  w->setMaximum(0);
  EXPECT_EQ(w->position(), 0);
  EXPECT_TRUE(probe(0).changes.empty());
  EXPECT_EQ(probe(0).paints, 4);
}

// Only the movement since the last press or move counts, wherever the press lands.
TEST_F(DragTest, DraggingIsRelativeToThePress) {
  struct Case {
    TPoint press;
    TPoint delta;
    int32_t offset;
  };
  const Case cases[] = {{{100, 0}, {13, -37}, 37},   {{129, 499}, {-13, -37}, 37},
                        {{115, 250}, {0, -37}, 37},  {{101, 498}, {50, -4}, 4},
                        {{128, 3}, {-300, 20}, 0},   {{110, 100}, {0, -99}, 99},
                        {{110, 499}, {0, -600}, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "press " << c.press.X << "," << c.press.Y);
    TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
    window.MouseDownAt(mbLeft, ssLeft, c.press.X, c.press.Y);
    window.MouseMoveAt(ssLeft, c.press.X + c.delta.X, c.press.Y + c.delta.Y);
    EXPECT_EQ(w->FOffset(), c.offset);
    window.MouseUpAt(mbLeft, 0, c.press.X + c.delta.X, c.press.Y + c.delta.Y);
    delete w;
  }
}

TEST_F(DragTest, SecondPressOnlyMovesTheReferencePoint) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  window.MouseDownAt(mbLeft, ssLeft, 110, 200);
  window.MouseMoveAt(ssLeft, 110, 150);
  ASSERT_EQ(w->FOffset(), 50);
  resetAll();
  window.MouseDownAt(mbLeft, ssLeft | ssDouble, 110, 400);
  EXPECT_EQ(w->FOffset(), 50);
  EXPECT_EQ(probe(0).paints, 0);
  window.MouseMoveAt(ssLeft, 110, 390);
  EXPECT_EQ(w->FOffset(), 60);
  EXPECT_EQ(probe(0).changes, std::vector<int>{6});
}

// Offsets that do not fit 16 bits: successive drags add up without wrapping and stop at
// the top of the range.
TEST_F(DragTest, WideDragSumsReachTheTopWithoutWrapping) {
  struct Case {
    Torientation o;
    TPoint press;
    TPoint forward;  // a long stroke that turns the wheel forward
  };
  const Case cases[] = {{orVertical, {110, 200}, {0, -30200}},
                        {orHorizontal, {200, 110}, {30200, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o == orVertical ? "vertical" : "horizontal");
    const TRect r = c.o == orVertical ? Bounds(100, 0, 30, 500) : Bounds(0, 100, 500, 30);
    TMirxRotationBtn* w = addWheel(r, c.o, 200, 200);
    ASSERT_EQ(w->FMaxOffset(), 40199);
    const auto stroke = [&](int sign) {
      window.MouseDownAt(mbLeft, ssLeft, c.press.X, c.press.Y);
      const int x = c.press.X + sign * c.forward.X;
      const int y = c.press.Y + sign * c.forward.Y;
      window.MouseMoveAt(ssLeft, x, y);
      window.MouseUpAt(mbLeft, 0, x, y);
    };
    for (int32_t expected : {30200, 40199, 40199}) {
      stroke(1);
      EXPECT_EQ(w->FOffset(), expected);
      EXPECT_EQ(w->position(), expected / 200);
    }
    // And back down, to the bottom and no further.
    for (int32_t expected : {9999, 0}) {
      stroke(-1);
      EXPECT_EQ(w->FOffset(), expected);
      EXPECT_EQ(w->position(), expected / 200);
    }
    delete w;
  }
}

// Pointer coordinates are kept as 16-bit values and subtracted as such: a one-pixel move
// across the 16-bit edge is a step of one pixel, whichever way and along either axis. The
// points are the wheel's own, as a captured pointer far off the wheel gives them.
TEST_F(DragTest, OnePixelAcrossTheSixteenBitEdgeIsOnePixel) {
  struct Case {
    const char* name;
    Torientation o;
    TPoint press;
    TPoint to;
    int32_t offset;  // from 50, position 5
    uint8_t position;
  };
  const Case cases[] = {
      {"right across 32767", orHorizontal, {32767, 0}, {32768, 0}, 51, 5},
      {"left across 32768", orHorizontal, {32768, 0}, {32767, 0}, 49, 4},
      {"up across -32768", orVertical, {0, -32768}, {0, -32769}, 51, 5},
      {"down across 32767", orVertical, {0, 32767}, {0, 32768}, 49, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TRect r = c.o == orVertical ? Bounds(100, 0, 30, 500) : Bounds(0, 100, 500, 30);
    TMirxRotationBtn* w = addWheel(r, c.o, 100, 10);
    w->setPosition(5);
    ASSERT_EQ(w->FOffset(), 50);
    resetAll();
    w->MouseDown(mbLeft, ssLeft, c.press.X, c.press.Y);
    w->MouseMove(ssLeft, c.to.X, c.to.Y);
    EXPECT_EQ(w->FOffset(), c.offset);
    EXPECT_EQ(w->position(), c.position);
    EXPECT_EQ(probe(probes.size() - 1).changes,
              c.position == 5 ? std::vector<int>{} : std::vector<int>{c.position});
    w->MouseUp(mbLeft, 0, c.to.X, c.to.Y);
    delete w;
  }
}

// ---- buttons and capture ----

TEST_F(DragTest, EveryButtonStartsADragAndEveryReleaseEndsIt) {
  for (TMouseButton press : {mbLeft, mbRight, mbMiddle}) {
    for (TMouseButton release : {mbLeft, mbRight, mbMiddle}) {
      SCOPED_TRACE(::testing::Message() << "press " << int(press) << " release " << int(release));
      TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
      window.MouseDownAt(press, 0, 110, 300);
      EXPECT_EQ(Input().CaptureControl(), press == mbLeft ? w : nullptr);
      window.MouseMoveAt(0, 110, 280);
      EXPECT_EQ(w->FOffset(), 20);
      window.MouseUpAt(release, 0, 110, 280);
      EXPECT_FALSE(w->FDragging());
      window.MouseMoveAt(0, 110, 200);
      EXPECT_EQ(w->FOffset(), 20);
      // A left release always gives the capture back.
      if (release != mbLeft) window.MouseUpAt(mbLeft, 0, 110, 200);
      EXPECT_EQ(Input().CaptureControl(), nullptr);
      delete w;
    }
  }
}

// A right or middle release off the wheel never reaches it: the wheel keeps dragging, and
// the first move back over it counts the whole distance from the last point it saw.
TEST_F(DragTest, UncapturedDragOutlivesAReleaseElsewhere) {
  struct Case {
    TMouseButton button;
    bool releaseOnOtherWheel;
    int pressY;  // the drag first goes up to y = 10
    int32_t offsetAtTop;
    int32_t offsetBack;  // after the pointer returns at y = 200
  };
  const Case cases[] = {
      {mbRight, true, 400, 390, 200},  {mbRight, false, 400, 390, 200},
      {mbMiddle, true, 400, 390, 200}, {mbMiddle, false, 400, 390, 200},
      {mbRight, false, 100, 90, 0},    {mbMiddle, true, 150, 140, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "button " << int(c.button) << " on other "
                                      << c.releaseOnOtherWheel << " press " << c.pressY);
    TMirxRotationBtn* a = addWheel(Bounds(100, 0, 30, 500));
    TMirxRotationBtn* b = addWheel(Bounds(300, 0, 30, 500));
    Probe& pa = probe(probes.size() - 2);
    Probe& pb = probe(probes.size() - 1);
    resetAll();
    window.MouseDownAt(c.button, 0, 110, c.pressY);
    window.MouseMoveAt(0, 110, 10);
    ASSERT_EQ(a->FOffset(), c.offsetAtTop);
    // Off the wheel: to the empty area or over wheel b, then the release there.
    const int x = c.releaseOnOtherWheel ? 310 : 200;
    window.MouseMoveAt(0, x, 10);
    window.MouseMoveAt(0, x, 400);
    window.MouseUpAt(c.button, 0, x, 400);
    EXPECT_TRUE(a->FDragging());
    EXPECT_FALSE(b->FDragging());
    EXPECT_EQ(a->FOffset(), c.offsetAtTop);
    EXPECT_EQ(b->FOffset(), 0);
    EXPECT_EQ(pb.paints, 0);
    pa.reset();
    window.MouseMoveAt(0, 110, 200);
    EXPECT_EQ(a->FOffset(), c.offsetBack);
    EXPECT_EQ(a->position(), c.offsetBack / 10);
    EXPECT_EQ(pa.changes, std::vector<int>{c.offsetBack / 10});
    window.MouseUpAt(c.button, 0, 110, 200);
    EXPECT_FALSE(a->FDragging());
    window.MouseMoveAt(0, 110, 20);
    EXPECT_EQ(a->FOffset(), c.offsetBack);
    delete a;
    delete b;
  }
}

TEST_F(DragTest, RightClickEndsALeftDrag) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);
  window.MouseMoveAt(ssLeft, 110, 250);
  ASSERT_EQ(w->FOffset(), 50);
  window.MouseDownAt(mbRight, ssLeft | ssRight, 110, 250);
  window.MouseUpAt(mbRight, ssLeft, 110, 250);
  EXPECT_FALSE(w->FDragging());
  // The left button is still down and the wheel still holds the capture, but it is idle.
  EXPECT_EQ(Input().CaptureControl(), w);
  resetAll();
  window.MouseMoveAt(ssLeft, 110, 100);
  window.MouseMoveAt(ssLeft, 500, -300);
  EXPECT_EQ(w->FOffset(), 50);
  EXPECT_EQ(probe(0).paints, 0);
  window.MouseUpAt(mbLeft, 0, 500, -300);
  EXPECT_EQ(Input().CaptureControl(), nullptr);
}

TEST_F(DragTest, CancelModeEndsALeftDrag) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);
  window.MouseMoveAt(ssLeft, 700, 240);  // off the wheel, still captured
  ASSERT_EQ(w->FOffset(), 60);
  window.CancelMode();
  EXPECT_FALSE(w->FDragging());
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  resetAll();
  window.MouseMoveAt(ssLeft, 110, 100);
  window.MouseMoveAt(ssLeft, 700, 0);
  EXPECT_EQ(w->FOffset(), 60);
  EXPECT_EQ(probe(0).paints, 0);
}

// Without the capture there is nothing to cancel: a right drag goes on.
TEST_F(DragTest, CancelModeLeavesAnUncapturedDrag) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  window.MouseDownAt(mbRight, ssRight, 110, 300);
  window.CancelMode();
  EXPECT_TRUE(w->FDragging());
  window.MouseMoveAt(ssRight, 110, 290);
  EXPECT_EQ(w->FOffset(), 10);
}

// The input state forgets on Reset without telling any control, and a freed window leaves
// it like any control.
TEST_F(DragTest, InputStateResetsSilentlyAndForgetsFreedControls) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  check(110, 300);
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);
  ASSERT_EQ(Input().CaptureControl(), w);
  ASSERT_EQ(Input().MouseControl(), w);
  ASSERT_EQ(Input().PointerWindow(), &window);
  EXPECT_EQ(Input().PointerPos(), (TPoint{110, 300}));
  resetAll();
  Input().Reset();
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  EXPECT_EQ(Input().MouseControl(), nullptr);
  EXPECT_EQ(Input().PointerWindow(), nullptr);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(w->FDragging()) << "the wheel itself is not touched";

  auto* other = new Window(nullptr);
  other->SetBounds(0, 0, 100, 100);
  other->MouseMoveAt(0, 5, 5);
  Input().CheckMouseEnterLeave(other, TPoint{5, 5});
  ASSERT_EQ(Input().PointerWindow(), other);
  ASSERT_EQ(Input().MouseControl(), other);
  delete other;
  EXPECT_EQ(Input().PointerWindow(), nullptr);
  EXPECT_EQ(Input().MouseControl(), nullptr);
}

// ---- enabled, visible, design mode ----

TEST_F(DragTest, DisabledWheelCannotBeDraggedButReportsEnterAndLeave) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  w->setEnabled(false);
  resetAll();
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);
  EXPECT_FALSE(w->FDragging());
  EXPECT_EQ(Input().CaptureControl(), &window);
  window.MouseMoveAt(ssLeft, 110, 100);
  window.MouseUpAt(mbLeft, 0, 110, 100);
  EXPECT_EQ(w->FOffset(), 0);
  EXPECT_EQ(probe(0).paints, 0);
  check(110, 100);
  check(112, 400);
  check(50, 100);
  check(110, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"0 enter", "0 leave", "0 enter"}));
}

// The press goes through a disabled wheel to the enabled one below it.
TEST_F(DragTest, PressPassesThroughADisabledWheelOnTop) {
  TMirxRotationBtn* below = addWheel(Bounds(100, 0, 30, 500));
  TMirxRotationBtn* above = addWheel(Bounds(100, 0, 30, 500));
  above->setEnabled(false);
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);
  window.MouseMoveAt(ssLeft, 110, 290);
  EXPECT_EQ(below->FOffset(), 10);
  EXPECT_EQ(above->FOffset(), 0);
  window.MouseUpAt(mbLeft, 0, 110, 290);
  // Enter and leave go to the topmost wheel, disabled or not.
  resetAll();
  check(110, 100);
  EXPECT_EQ(log, std::vector<std::string>{"1 enter"});
}

TEST_F(DragTest, HiddenWheelHearsNothing) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  w->setVisible(false);
  resetAll();
  check(110, 100);
  window.MouseDownAt(mbRight, 0, 110, 300);
  window.MouseMoveAt(0, 110, 100);
  check(50, 100);
  check(110, 50);
  EXPECT_FALSE(w->FDragging());
  EXPECT_TRUE(log.empty());
}

TEST_F(DragTest, WheelHiddenUnderThePointerLeavesOnce) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  check(110, 100);
  ASSERT_EQ(log, std::vector<std::string>{"0 enter"});
  resetAll();
  w->setVisible(false);
  check(110, 100);
  check(110, 101);
  check(111, 300);
  EXPECT_EQ(log, std::vector<std::string>{"0 leave"});
  w->setVisible(true);
  resetAll();
  check(110, 100);
  EXPECT_EQ(log, std::vector<std::string>{"0 enter"});
}

TEST_F(DragTest, DesignModeSilencesEnterAndLeave) {
  for (bool designing : {false, true}) {
    SCOPED_TRACE(designing ? "designing" : "running");
    TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
    w->setDesigning(designing);
    resetAll();
    check(110, 100);                                      // enter
    check(111, 200);                                      // still over it
    check(50, 100);                                       // leave
    check(110, 10);                                       // enter
    check(110, 900);                                      // outside the window: leave
    check(110, 20);                                       // enter
    Input().CheckMouseEnterLeave(nullptr, std::nullopt);  // leave
    const Probe& p = probe(probes.size() - 1);
    EXPECT_EQ(p.enters, designing ? 0 : 3);
    EXPECT_EQ(p.leaves, designing ? 0 : 3);
    delete w;
  }
}

TEST_F(DragTest, CrossingOutAndBackBetweenChecksRaisesNothing) {
  addWheel(Bounds(100, 0, 30, 500));
  check(110, 100);
  resetAll();
  window.MouseMoveAt(0, 50, 100);
  window.MouseMoveAt(0, 300, 600);
  window.MouseMoveAt(0, 115, 120);
  check(115, 120);
  EXPECT_TRUE(log.empty());
}

// While wheel a holds the left capture, b hears nothing and a hears its own leave and
// re-entry.
TEST_F(DragTest, CaptureHidesEnterAndLeaveFromOtherControls) {
  TMirxRotationBtn* a = addWheel(Bounds(100, 0, 30, 500));
  TMirxRotationBtn* b = addWheel(Bounds(300, 0, 30, 500));
  check(110, 300);
  window.MouseDownAt(mbLeft, ssLeft, 110, 300);
  resetAll();
  window.MouseMoveAt(ssLeft, 200, 300);
  check(200, 300);  // a: leave
  window.MouseMoveAt(ssLeft, 310, 300);
  check(310, 300);  // over b: nothing
  check(600, 300);  // off b: nothing
  check(310, 250);  // over b again: nothing
  window.MouseMoveAt(ssLeft, 110, 250);
  check(110, 250);  // a: enter
  check(310, 250);  // a: leave
  EXPECT_EQ(log, (std::vector<std::string>{"0 paint", "0 leave", "0 paint", "0 change 5", "0 paint",
                                           "0 enter", "0 leave"}));
  // The moves over b turned a, not b.
  EXPECT_EQ(a->FOffset(), 50);
  EXPECT_EQ(b->FOffset(), 0);
  EXPECT_FALSE(b->FDragging());
  window.MouseUpAt(mbLeft, 0, 310, 250);
  EXPECT_FALSE(a->FDragging());
  EXPECT_FALSE(b->FDragging());
}

// The later of two overlapping wheels lies above and takes the input there.
TEST_F(DragTest, NewerStackedWheelTakesTheSharedRectangle) {
  TMirxRotationBtn* older = addWheel(Bounds(100, 0, 30, 500));
  TMirxRotationBtn* newer = addWheel(Bounds(110, 100, 30, 500));
  check(115, 300);
  window.MouseDownAt(mbLeft, ssLeft, 115, 300);
  window.MouseMoveAt(ssLeft, 115, 280);
  window.MouseUpAt(mbLeft, 0, 115, 280);
  EXPECT_EQ(newer->FOffset(), 20);
  EXPECT_EQ(older->FOffset(), 0);
  // The part that only the older one covers is still its own.
  check(105, 300);
  window.MouseDownAt(mbLeft, ssLeft, 105, 300);
  window.MouseMoveAt(ssLeft, 105, 270);
  window.MouseUpAt(mbLeft, 0, 105, 270);
  EXPECT_EQ(older->FOffset(), 30);
  EXPECT_EQ(newer->FOffset(), 20);
  EXPECT_EQ(log, (std::vector<std::string>{"1 enter", "1 change 2", "1 paint", "1 leave", "0 enter",
                                           "0 change 3", "0 paint"}));
  // Once the newer one is freed the older one gets the shared rectangle back.
  delete newer;
  resetAll();
  check(115, 300);
  window.MouseDownAt(mbLeft, ssLeft, 115, 300);
  window.MouseMoveAt(ssLeft, 115, 290);
  window.MouseUpAt(mbLeft, 0, 115, 290);
  EXPECT_EQ(older->FOffset(), 40);
  EXPECT_EQ(log, (std::vector<std::string>{"0 change 4", "0 paint"}));
}

// The demo's second wheel with a handler that shows the position as a label would.
TEST_F(DragTest, DemoWheelTwoDrivesItsLabel) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500), orVertical, 100, 10);
  std::string label = "0";
  struct Label : TObject {
    std::string* text;
    void Change(TObject*, uint8_t position) { *text = std::to_string(position); }
  } handler;
  handler.text = &label;
  w->setOnChange(method<&Label::Change>(&handler));

  window.MouseDownAt(mbLeft, ssLeft, 110, 200);
  window.MouseMoveAt(ssLeft, 110, 175);
  EXPECT_EQ(label, "2");
  window.MouseMoveAt(ssLeft, 110, 175 - 1000);
  EXPECT_EQ(label, "100");
  EXPECT_EQ(w->FOffset(), 1009);
  label.clear();
  int y = 175 - 1000;
  for (int i = 0; i < 9; ++i) window.MouseMoveAt(ssLeft, 110, ++y);
  EXPECT_EQ(w->FOffset(), 1000);
  EXPECT_EQ(w->position(), 100);
  EXPECT_EQ(label, "") << "no change while the position stays 100";
  window.MouseMoveAt(ssLeft, 110, ++y);
  EXPECT_EQ(label, "99");
  window.MouseUpAt(mbLeft, 0, 110, y);
}

// A redraw while dragging puts the wheel's picture on the window's surface.
TEST_F(DragTest, DragRedrawReachesTheSurface) {
  TMirxRotationBtn* w = addWheel(Bounds(100, 0, 30, 500));
  w->setOnButtonPaint({});
  window.ProcessPaints();
  window.MouseDownAt(mbLeft, ssLeft, 110, 200);
  // Scribble over the wheel's part of the surface; the next move must paint it over.
  window.Surface().Canvas().Brush().setColor(clRed);
  window.Surface().Canvas().FillRect(Bounds(100, 0, 30, 500));
  window.MouseMoveAt(ssLeft, 110, 199);
  const TBitmap& bm = *w->Bitmap();
  ASSERT_EQ(bm.Width(), 30);
  ASSERT_EQ(bm.Height(), 500);
  int differing = 0;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 30; ++x)
      if (window.Surface().pixel(100 + x, y) != bm.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(bm.pixel(0, 0), 0x404040u);
}

}  // namespace
