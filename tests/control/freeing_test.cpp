// SPDX-License-Identifier: MIT
// A wheel freed by a handler of one of its own events, from every path that raises one:
// dragging, keys, the mouse wheel, Escape, focus, painting, property writes, enter and
// leave, and the accessible value. The wheel must stop touching itself once freed; under
// AddressSanitizer any later touch is a reported use after free.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Input.h>

using namespace mirx;

namespace {

enum class Event { Change, Paint, DragBegin, DragEnd, Enter, Leave, Offered };

// A wheel with a handler that runs when the wheel is offered a key or a wheel event, before
// the wheel looks at it; a wheel freed by it declines the event.
class OfferedWheel : public TMirxRotationBtn {
 public:
  using TMirxRotationBtn::TMirxRotationBtn;
  TNotifyEvent onOffered;
  bool KeyDown(TKey key, TShiftState shift, bool autoRepeat) override {
    return offered() && TMirxRotationBtn::KeyDown(key, shift, autoRepeat);
  }
  bool MouseWheel(TShiftState shift, const TWheelDelta& delta, TPoint p) override {
    return offered() && TMirxRotationBtn::MouseWheel(shift, delta, p);
  }

 private:
  // False when the handler freed the wheel.
  bool offered() {
    TFreeWatch watch(*this);
    if (onOffered) onOffered(this);
    return !watch.freed();
  }
};

// Frees the wheel from the handler of one event, once armed.
class Freer : public TObject {
 public:
  TMirxRotationBtn* wheel = nullptr;
  Event event = Event::Change;
  bool armed = false;
  int frees = 0;

  void Change(TObject* s, uint8_t) { on(Event::Change, s); }
  void Paint(TObject* s) { on(Event::Paint, s); }
  void Begin(TObject* s) { on(Event::DragBegin, s); }
  void End(TObject* s, bool) { on(Event::DragEnd, s); }
  void Enter(TObject* s) { on(Event::Enter, s); }
  void Leave(TObject* s) { on(Event::Leave, s); }
  void Offered(TObject* s) { on(Event::Offered, s); }

 private:
  void on(Event e, TObject* sender) {
    if (!armed || e != event) return;
    ASSERT_EQ(sender, wheel);
    armed = false;
    ++frees;
    delete wheel;
    wheel = nullptr;
  }
};

struct Scene {
  probes::RecordingWindow window{nullptr};
  Freer freer;
  OfferedWheel* wheel = nullptr;
  TMirxRotationBtn* above = nullptr;  // a wheel over the first, to see that painting goes on
  TGraphicControl* other = nullptr;   // takes the focus away
  int abovePaints = 0;

  // Handlers as the form's methods, or as lambdas whose captured state is read after the
  // wheel, and the slot holding the lambda, went.
  Scene(Event event, bool lambdas) {
    Input().Reset();
    window.SetBounds(0, 0, 800, 800);
    wheel = new OfferedWheel(&window);
    wheel->setParent(&window);
    wheel->SetBounds(100, 0, 30, 500);
    wheel->setMaximum(100);
    wheel->setTabStop(true);
    wheel->setWheelMode(wmHover);
    wheel->setEscapeCancels(true);
    if (lambdas) {
      bindLambdas();
    } else {
      wheel->setOnChange(method<&Freer::Change>(&freer));
      wheel->setOnButtonPaint(method<&Freer::Paint>(&freer));
      wheel->setOnDragBegin(method<&Freer::Begin>(&freer));
      wheel->setOnDragEnd(method<&Freer::End>(&freer));
      wheel->setOnEnter(method<&Freer::Enter>(&freer));
      wheel->setOnLeave(method<&Freer::Leave>(&freer));
    }
    wheel->onOffered = method<&Freer::Offered>(&freer);
    above = new TMirxRotationBtn(&window);
    above->setParent(&window);
    above->SetBounds(600, 0, 30, 100);
    above->setOnButtonPaint(method<&Scene::AbovePaint>(this));
    other = new TGraphicControl(&window);
    other->setParent(&window);
    other->SetBounds(700, 700, 10, 10);
    other->setTabStop(true);
    freer.wheel = wheel;
    freer.event = event;
    window.ProcessPaints();
  }
  ~Scene() { Input().Reset(); }
  void AbovePaint(TObject*) { ++abovePaints; }

  // Each lambda holds a string on the heap and copies it after its handler ran, so a
  // lambda destroyed with its wheel is a use after free under AddressSanitizer.
  std::vector<std::string> afterwards;
  void bindLambdas() {
    const std::string note(64, 'x');
    auto after = [this](const std::string& n) { afterwards.push_back(n); };
    wheel->setOnChange([this, note, after](TObject* s, uint8_t p) {
      freer.Change(s, p);
      after(note);
    });
    wheel->setOnButtonPaint([this, note, after](TObject* s) {
      freer.Paint(s);
      after(note);
    });
    wheel->setOnDragBegin(std::function<void(TObject*)>([this, note, after](TObject* s) {
      freer.Begin(s);
      after(note);
    }));
    wheel->setOnDragEnd([this, note, after](TObject* s, bool committed) {
      freer.End(s, committed);
      after(note);
    });
    wheel->setOnEnter([this, note, after](TObject* s) {
      freer.Enter(s);
      after(note);
    });
    wheel->setOnLeave([this, note, after](TObject* s) {
      freer.Leave(s);
      after(note);
    });
  }
  void arm() { freer.armed = true; }
};

struct Case {
  const char* name;
  Event event;
  std::function<void(Scene&)> act;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> list = {
      {"ChangeWhileDragging", Event::Change,
       [](Scene& s) {
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
         s.arm();
         s.window.MouseMoveAt(ssLeft, 110, 250);
       }},
      {"PaintWhileDragging", Event::Paint,
       [](Scene& s) {
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
         s.arm();
         s.window.MouseMoveAt(ssLeft, 110, 299);  // no new position: the redraw alone
       }},
      {"PaintOfAPropertyWrite", Event::Paint,
       [](Scene& s) {
         s.arm();
         s.wheel->setBGcolor(0x123456);
       }},
      {"PaintOfTheWindow", Event::Paint,
       [](Scene& s) {
         s.abovePaints = 0;
         s.arm();
         s.window.InvalidateRect({0, 0, 800, 800});
         s.window.ProcessPaints();
         EXPECT_EQ(s.abovePaints, 1) << "the paint goes on with the next child";
       }},
      {"ChangeByAKey", Event::Change,
       [](Scene& s) {
         s.wheel->SetFocus();
         s.arm();
         Input().KeyDown(s.window, VK_UP, 0, false);
       }},
      {"PaintOnTakingTheFocus", Event::Paint,
       [](Scene& s) {
         s.arm();
         s.wheel->SetFocus();
       }},
      {"PaintOnLosingTheFocus", Event::Paint,
       [](Scene& s) {
         s.wheel->SetFocus();
         s.arm();
         s.other->SetFocus();
         EXPECT_EQ(Input().FocusedControl(), s.other);
       }},
      {"ChangeByTheMouseWheel", Event::Change,
       [](Scene& s) {
         s.arm();
         Input().MouseWheel(s.window, 0, TWheelDelta{{0, 240}, {0, 0}, false}, 110, 300);
       }},
      {"ChangeByEscape", Event::Change,
       [](Scene& s) {
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
         s.window.MouseMoveAt(ssLeft, 110, 250);
         s.arm();
         Input().KeyDown(s.window, VK_ESCAPE, 0, false);
       }},
      {"PaintByEscape", Event::Paint,
       [](Scene& s) {
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
         s.window.MouseMoveAt(ssLeft, 110, 250);
         s.arm();
         Input().KeyDown(s.window, VK_ESCAPE, 0, false);
       }},
      {"DragEndByEscape", Event::DragEnd,
       [](Scene& s) {
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
         s.window.MouseMoveAt(ssLeft, 110, 250);
         s.arm();
         Input().KeyDown(s.window, VK_ESCAPE, 0, false);
       }},
      {"DragEndOfAnUncapturedDragByEscape", Event::DragEnd,
       [](Scene& s) {
         s.wheel->SetFocus();  // no capture: Escape comes through the focus
         s.window.MouseDownAt(mbRight, ssRight, 110, 300);
         s.window.MouseMoveAt(ssRight, 110, 250);
         s.arm();
         Input().KeyDown(s.window, VK_ESCAPE, 0, false);
       }},
      {"PaintOnTakingTheFocusByAPress", Event::Paint,
       [](Scene& s) {
         s.arm();
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
       }},
      {"OfferedTheMouseWheel", Event::Offered,
       [](Scene& s) {
         s.arm();
         EXPECT_TRUE(
             Input().MouseWheel(s.window, 0, TWheelDelta{{0, 120}, {0, 0}, false}, 110, 300));
       }},
      {"OfferedTheMouseWheelWhileFocused", Event::Offered,
       [](Scene& s) {
         s.wheel->SetFocus();
         s.arm();
         // Over the window only: the wheel hears it as the focused control.
         EXPECT_TRUE(
             Input().MouseWheel(s.window, 0, TWheelDelta{{0, 120}, {0, 0}, false}, 400, 600));
       }},
      {"OfferedAKeyWhileDragging", Event::Offered,
       [](Scene& s) {
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
         s.arm();
         EXPECT_TRUE(Input().KeyDown(s.window, VK_UP, 0, false));
       }},
      {"DragBeginByAPress", Event::DragBegin,
       [](Scene& s) {
         s.arm();
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
       }},
      {"DragEndByTheRelease", Event::DragEnd,
       [](Scene& s) {
         s.window.MouseDownAt(mbLeft, ssLeft, 110, 300);
         s.arm();
         s.window.MouseUpAt(mbLeft, 0, 110, 300);
       }},
      {"Enter", Event::Enter,
       [](Scene& s) {
         s.arm();
         Input().CheckMouseEnterLeave(&s.window, TPoint{110, 300});
       }},
      {"Leave", Event::Leave,
       [](Scene& s) {
         Input().CheckMouseEnterLeave(&s.window, TPoint{110, 300});
         s.arm();
         Input().CheckMouseEnterLeave(&s.window, TPoint{110, 600});
       }},
      {"ChangeByTheAccessibleValue", Event::Change,
       [](Scene& s) {
         s.arm();
         s.wheel->setAccessibleValue(50);
       }},
  };
  return list;
}

enum class Handlers { Methods, Lambdas };

class FreedFromItsOwnEvent : public ::testing::TestWithParam<std::tuple<Case, Handlers>> {};

TEST_P(FreedFromItsOwnEvent, StopsTouchingItselfAndTheWindowGoesOn) {
  const auto& [which, handlers] = GetParam();
  Scene s(which.event, handlers == Handlers::Lambdas);
  which.act(s);
  ASSERT_EQ(s.freer.frees, 1) << "the event was not raised";
  if (handlers == Handlers::Lambdas) {
    ASSERT_FALSE(s.afterwards.empty());
    EXPECT_EQ(s.afterwards.back(), std::string(64, 'x')) << "the lambda's state went with it";
  }
  ASSERT_EQ(s.window.ControlCount(), 2);
  EXPECT_EQ(s.window.Controls(0), s.above);
  EXPECT_EQ(s.window.ComponentCount(), 2);
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  // The window and the other wheel work on as before.
  s.window.MouseDownAt(mbLeft, ssLeft, 610, 50);
  s.window.MouseMoveAt(ssLeft, 610, 20);
  s.window.MouseUpAt(mbLeft, 0, 610, 20);
  EXPECT_EQ(s.above->position(), 3);
  s.window.InvalidateRect({0, 0, 800, 800});
  s.window.ProcessPaints();
  Input().CheckMouseEnterLeave(&s.window, TPoint{110, 300});
}

INSTANTIATE_TEST_SUITE_P(Events, FreedFromItsOwnEvent,
                         ::testing::Combine(::testing::ValuesIn(cases()),
                                            ::testing::Values(Handlers::Methods,
                                                              Handlers::Lambdas)),
                         [](const auto& p) {
                           return std::string(std::get<0>(p.param).name) +
                                  (std::get<1>(p.param) == Handlers::Lambdas ? "_Lambda"
                                                                             : "_Method");
                         });

// A handler that frees the window from a wheel's paint hook ends the window's paint there.
TEST(FreedFromItsOwnEvent, WindowFreedFromAPaintHook) {
  Input().Reset();
  auto* window = new probes::RecordingWindow(nullptr);
  window->SetBounds(0, 0, 200, 200);
  struct Host {
    TWinControl* window;
    int paints = 0;
    void Paint(TObject*) {
      ++paints;
      delete window;
    }
  } host{window};
  for (int i = 0; i < 3; ++i) {
    auto* w = new TMirxRotationBtn(window);
    w->setParent(window);
    w->SetBounds(i * 40, 0, 30, 100);
    w->setOnButtonPaint(method<&Host::Paint>(&host));
  }
  window->ProcessPaints();
  EXPECT_EQ(host.paints, 1);
  Input().Reset();
}

}  // namespace
