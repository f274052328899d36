// SPDX-License-Identifier: MIT
// The demo window on Qt's offscreen platform: its start-up state, every handler and message,
// the pictures the wheels leave on the window's surface, focus and shutdown.
#include "demo/Unit1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/Probes.h"
#include <mirx/platform/Input.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

using backend::widgetOf;

namespace {

// Drives the demo window with clicks, keys and drags, then reads back captions, component counts,
// wheel properties and pixels from the form's surface. The fixture builds a new form for each test
// in the global Form1, and the create buttons fill the globals rotBtn1 and rotBtn2, so helpers and
// tests share state through these three pointers. Input goes in first, settle() then delivers
// events and paints, and only after that do the checks look at the surface. A second fixture adds
// mouse input sent to the native window, and a text-built form checks that a layout survives
// writing and reading.
struct Unit1Test : ::testing::Test {
  void SetUp() override {
    rotBtn1 = nullptr;
    rotBtn2 = nullptr;
    Form1 = nullptr;
    Form1 = new TForm1(Application);
    Form1->Show();
    settle();
  }
  void TearDown() override {
    // A test may already have freed the form and set Form1 to null, so the check prevents a second
    // Free. The wheels belong to the form, so their globals are only cleared here, not freed.
    if (Form1) Form1->Free();
    Form1 = nullptr;
    rotBtn1 = nullptr;
    rotBtn2 = nullptr;
  }
  // Lets Qt deliver what is pending and paints what is invalid.
  static void settle() {
    // The order matters: events run the handlers, which change controls, and the paint step
    // afterwards puts those changes on the surface. Painting first would leave at() and
    // surfaceRect() reading the previous picture.
    QApplication::processEvents();
    Form1->ProcessPaints();
  }
  static void click(TButton* button) {
    // The click goes to the Qt widget behind the button, so the handler is reached through the
    // button's own wiring and not by a direct call.
    QTest::mouseClick(widgetOf(*button), Qt::LeftButton);
    settle();
  }
  static TColor at(int x, int y) { return Form1->Surface().pixel(x, y); }
  static std::vector<TColor> surfaceRect(const TRect& r) {
    return probes::pixelsIn(Form1->Surface(), r);
  }
  static int wheelCount() {
    // Counting by type among the form's components also finds older wheels that rotBtn1 and
    // rotBtn2 no longer point to.
    int n = 0;
    for (int i = 0; i < Form1->ComponentCount(); ++i)
      n += dynamic_cast<TMirxRotationBtn*>(Form1->Components(i)) != nullptr;
    return n;
  }
};

TEST_F(Unit1Test, StartsWithTheStoredLayoutAndNoWheels) {
  EXPECT_EQ(Form1->Caption(), "Form1");
  EXPECT_EQ(Form1->BoundsRect(), Bounds(421, 112, 921, 309));
  EXPECT_EQ(Form1->Color(), clBtnFace);
  EXPECT_EQ(Form1->Font().Name(), "MS Sans Serif");
  EXPECT_EQ(Form1->Font().Height(), -11);
  EXPECT_EQ(wheelCount(), 0);
  // Six buttons and three labels; later counts build on this nine.
  EXPECT_EQ(Form1->ComponentCount(), 9);

  struct Row {
    TButton* button;
    const char* name;
    TRect bounds;
    const char* caption;
    int tabOrder;
  };
  TButton* button4 = dynamic_cast<TButton*>(Form1->FindComponent("Button4"));
  // The cast gives null both when the name is not found and when the component is of another type.
  // The assertion has to stop the test here, because the loop below dereferences the pointer.
  ASSERT_NE(button4, nullptr);
  // The rows follow the tab order, which differs from the order of the names: Button2 comes last,
  // with tab order 5.
  const Row rows[] = {
      {Form1->Button1, "Button1", Bounds(8, 8, 75, 25), "create1", 0},
      {Form1->Button3, "Button3", Bounds(8, 40, 75, 25), "create2", 1},
      {button4, "Button4", Bounds(32, 96, 1, 97), "Button4", 2},
      {Form1->Button5, "Button5", Bounds(8, 80, 75, 25), "modify1", 3},
      {Form1->Button6, "Button6", Bounds(8, 120, 75, 25), "modify2or", 4},
      {Form1->Button2, "Button2", Bounds(8, 152, 75, 25), "modify2", 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.button->Name(), r.name);
    EXPECT_EQ(r.button->BoundsRect(), r.bounds);
    EXPECT_EQ(r.button->Caption(), r.caption);
    EXPECT_EQ(r.button->TabOrder(), r.tabOrder);
    EXPECT_EQ(r.button->Parent(), Form1);
    EXPECT_EQ(r.button->Font().Height(), -11) << "buttons use the window font";
  }
  EXPECT_FALSE(button4->OnClick());

  EXPECT_EQ(Form1->Label1->Caption(), "Label1");
  EXPECT_EQ(Form1->Label2->Caption(), "Label2");
  EXPECT_EQ(Form1->msglabel->Caption(), "no button created");
  EXPECT_TRUE(Form1->Label1->Font().Style() & fsBold);
  EXPECT_FALSE(Form1->msglabel->Font().Style() & fsBold);
  // Labels keep their top-left corner and size themselves to the caption: "Label1" in bold
  // Arial at -16 is 51 x 19 as designed; "no button created" comes out 123 x 19 here against
  // the designed 120 x 18.
  EXPECT_EQ(Form1->Label1->BoundsRect(), Bounds(8, 216, 51, 19));
  EXPECT_EQ(Form1->Label2->BoundsRect(), Bounds(8, 248, 51, 19));
  // The tolerances admit both sizes named above: 123 is within 4 of 120, and 19 is within 1 of 18.
  EXPECT_NEAR(Form1->msglabel->Width(), 120, 4);
  EXPECT_NEAR(Form1->msglabel->Height(), 18, 1);
  EXPECT_EQ(Form1->msglabel->Left(), 200);
  EXPECT_EQ(Form1->msglabel->Top(), 240);
}

TEST_F(Unit1Test, FocusStartsOnCreate1) {
  // Qt gives a widget keyboard focus only while its window is active, so the window is activated
  // before the focus is checked.
  QApplication::setActiveWindow(widgetOf(*Form1));
  settle();
  EXPECT_TRUE(Form1->Button1->Focused());
  // The space bar activates the focused button.
  QTest::keyClick(widgetOf(*Form1->Button1), Qt::Key_Space);
  settle();
  EXPECT_EQ(Form1->msglabel->Caption(), "button 1 created");
}

TEST_F(Unit1Test, ModifyActionsGuardTheirOwnWheel) {
  struct Case {
    const char* setup;  // buttons clicked first: '1' create1, '2' create2
    // A pointer to member, not a button pointer, because the loop replaces the form for each case.
    // It is applied to the current Form1 only after SetUp() has run.
    TButton* TForm1::*action;
    bool guarded;
  };
  // Button5 works on wheel 1, while Button6 and Button2 work on wheel 2. A case is guarded when
  // the setup has not created the wheel its action needs, as with "2" followed by Button5.
  const Case cases[] = {
      {"", &TForm1::Button5, true},   {"", &TForm1::Button6, true},
      {"", &TForm1::Button2, true},   {"2", &TForm1::Button5, true},
      {"1", &TForm1::Button6, true},  {"1", &TForm1::Button2, true},
      {"1", &TForm1::Button5, false}, {"2", &TForm1::Button6, false},
      {"2", &TForm1::Button2, false},
  };
  for (const Case& c : cases) {
    // The framework sets up the fixture once per test, so the loop renews it by hand. Otherwise a
    // wheel created in one case would still be there in the next.
    TearDown();
    SetUp();
    SCOPED_TRACE(std::string("after '") + c.setup + "', " + (Form1->*c.action)->Caption());
    for (const char* s = c.setup; *s; ++s) click(*s == '1' ? Form1->Button1 : Form1->Button3);
    // Taken after the setup clicks, so that the wheels these created are part of the state a
    // guarded action must leave alone.
    const int components = Form1->ComponentCount();
    const std::string label1 = Form1->Label1->Caption();
    const std::string label2 = Form1->Label2->Caption();
    click(Form1->*c.action);
    if (c.guarded) {
      EXPECT_EQ(Form1->msglabel->Caption(), "button not created");
      EXPECT_EQ(Form1->ComponentCount(), components);
      EXPECT_EQ(Form1->Label1->Caption(), label1);
      EXPECT_EQ(Form1->Label2->Caption(), label2);
    } else {
      // The actions report different texts on success, so this asks only that the guard's message
      // is absent.
      EXPECT_NE(Form1->msglabel->Caption(), "button not created");
    }
  }
}

TEST_F(Unit1Test, Create1PlacesAHorizontalWheelWithHookAndHandCursor) {
  click(Form1->Button1);
  ASSERT_NE(rotBtn1, nullptr);
  EXPECT_EQ(rotBtn1->Owner(), Form1);
  EXPECT_EQ(rotBtn1->Parent(), Form1);
  EXPECT_EQ(rotBtn1->BoundsRect(), Bounds(100, 10, 300, 100));
  EXPECT_EQ(rotBtn1->orientation(), orHorizontal);
  EXPECT_EQ(rotBtn1->maximum(), 100);
  // The top position is as wide as the others: at 10 pixels a position, 100 begins at offset 1000
  // and lasts to 1009, which is 100 * 10 + 9.
  EXPECT_EQ(rotBtn1->FMaxOffset(), 1009);
  EXPECT_EQ(rotBtn1->onChange(), method<&TForm1::rotBtn1Change>(Form1));
  EXPECT_EQ(rotBtn1->OnEnter(), method<&TForm1::Btn1Enter>(Form1));
  EXPECT_EQ(rotBtn1->OnLeave(), method<&TForm1::Btn1Leave>(Form1));
  EXPECT_EQ(rotBtn1->onButtonPaint(), method<&TForm1::Btn1Paint>(Form1));
  EXPECT_EQ(rotBtn1->Cursor(), crHandPoint);
  EXPECT_EQ(Form1->msglabel->Caption(), "button 1 created");

  // The caption box, in the wheel's coordinates: outline on columns 100 and 199 and rows 30
  // and 69, black inside, white text from about (105, 35).
  const int ox = 100, oy = 10;
  // The 100 x 40 box sits in the middle of the 300 x 100 wheel, with 100 columns free on either
  // side and 30 rows above and below. Both loops include the corners.
  for (int x = 100; x <= 199; ++x) {
    EXPECT_EQ(at(ox + x, oy + 30), clBlue) << x;
    EXPECT_EQ(at(ox + x, oy + 69), clBlue) << x;
  }
  for (int y = 30; y <= 69; ++y) {
    EXPECT_EQ(at(ox + 100, oy + y), clBlue) << y;
    EXPECT_EQ(at(ox + 199, oy + y), clBlue) << y;
  }
  int white = 0, other = 0;
  for (int y = 31; y <= 68; ++y) {
    for (int x = 101; x <= 198; ++x) {
      const TColor c = at(ox + x, oy + y);
      // The low byte is red, the next green and the one above blue. Light means that all three
      // exceed 0xC0, so the paler edges of smoothed letters count as text too.
      const bool light = (c & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0 && (c >> 16) > 0xC0;
      if (light) {
        ++white;
        // The bounds lie one pixel outside the text's nominal start at (105, 35), which leaves
        // room for smoothing at the edge of a letter.
        EXPECT_GE(x, 104) << "text left of its cell at " << x << "," << y;
        EXPECT_GE(y, 34) << "text above its cell at " << x << "," << y;
      } else if (c != clBlack && (c & 0xFF) != ((c >> 8) & 0xFF)) {
        ++other;  // anything but black, white and the greys of smoothed text
      }
    }
  }
  // A lower limit and not an exact count, since the number of light pixels depends on how the font
  // is rendered.
  EXPECT_GT(white, 60) << "the text \"hallo daar\" is drawn";
  EXPECT_EQ(other, 0);
  // Outside the box the horizontal default wheel shows its bevel and silver background.
  EXPECT_EQ(at(ox, oy), 0x404040);
  EXPECT_EQ(at(ox + 299, oy + 99), 0x808080);
}

TEST_F(Unit1Test, Create2PlacesAVerticalWheelWithOnlyAChangeHandler) {
  click(Form1->Button3);
  ASSERT_NE(rotBtn2, nullptr);
  EXPECT_EQ(rotBtn2->Owner(), Form1);
  EXPECT_EQ(rotBtn2->BoundsRect(), Bounds(500, 10, 50, 250));
  EXPECT_EQ(rotBtn2->orientation(), orVertical);
  EXPECT_EQ(rotBtn2->FMaxOffset(), 1009);
  EXPECT_EQ(rotBtn2->onChange(), method<&TForm1::rotBtn2Change>(Form1));
  EXPECT_FALSE(rotBtn2->OnEnter());
  EXPECT_FALSE(rotBtn2->OnLeave());
  EXPECT_FALSE(rotBtn2->onButtonPaint());
  EXPECT_EQ(rotBtn2->Cursor(), crDefault);
  EXPECT_EQ(Form1->msglabel->Caption(), "button 2 created");
  EXPECT_EQ(at(500, 10), 0x404040);
  // The last pixel of the wheel: 500 + 50 - 1 = 549 across and 10 + 250 - 1 = 259 down.
  EXPECT_EQ(at(549, 259), 0x808080);
}

TEST_F(Unit1Test, Modify1RestylesWheel1AndRepeatsTheSamePicture) {
  click(Form1->Button1);
  click(Form1->Button5);
  EXPECT_EQ(rotBtn1->borderwidth(), 10);
  EXPECT_EQ(rotBtn1->bordercolor1(), 0xFF0000u);
  EXPECT_EQ(rotBtn1->bordercolor2(), 0x0000FFu);
  EXPECT_EQ(rotBtn1->notchwidth(), 20);
  EXPECT_EQ(rotBtn1->notchSpacing(), 10);
  EXPECT_EQ(rotBtn1->notchColor(), 0x00FF00u);
  EXPECT_EQ(rotBtn1->BGcolor(), 0x00FFFFu);
  EXPECT_EQ(rotBtn1->Width(), 300);
  EXPECT_EQ(Form1->msglabel->Caption(), "button 1 modified");
  EXPECT_EQ(at(100, 10), clBlue);
  // With a border of 10, column 109 is the last of the left border and column 390 the first of the
  // right one, as the wheel spans columns 100 to 399.
  EXPECT_EQ(at(109, 50), clBlue);
  EXPECT_EQ(at(399, 109), clRed);
  EXPECT_EQ(at(390, 50), clRed);
  EXPECT_EQ(at(200, 40), clBlue) << "the caption box stays";
  // Row 20 is the first below the 10-pixel top border and lies above the caption box, which starts
  // at row 40. Columns 110 to 389 leave out the side borders, so only notches and background are
  // scanned.
  bool lime = false, yellow = false;
  for (int x = 110; x < 390; ++x) {
    lime |= at(x, 20) == clLime;
    yellow |= at(x, 20) == clYellow;
  }
  EXPECT_TRUE(lime && yellow);
  // The picture after the first restyling is the reference: setting the same values again must not
  // shift or alter a pixel.
  const auto before = surfaceRect(Bounds(100, 10, 300, 100));
  click(Form1->Button5);
  EXPECT_EQ(surfaceRect(Bounds(100, 10, 300, 100)), before);
  EXPECT_EQ(Form1->msglabel->Caption(), "button 1 modified");
}

TEST_F(Unit1Test, Modify2orTurnsWheel2FlatAndBack) {
  click(Form1->Button3);
  click(Form1->Button6);
  EXPECT_EQ(rotBtn2->orientation(), orHorizontal);
  EXPECT_EQ(rotBtn2->BoundsRect(), Bounds(500, 10, 250, 50));
  EXPECT_EQ(Form1->msglabel->Caption(), "button 2 modified");
  EXPECT_EQ(at(600, 200), ColorToRGB(clBtnFace)) << "the upright part is repainted away";
  EXPECT_EQ(at(749, 59), 0x808080);
  click(Form1->Button6);
  EXPECT_EQ(rotBtn2->orientation(), orVertical);
  EXPECT_EQ(rotBtn2->BoundsRect(), Bounds(500, 10, 50, 250));
  // This point lay inside the flat wheel, which covered columns 500 to 749 and rows 10 to 59, but
  // is outside the upright one. It shows the window's colour only if the vacated area was
  // repainted.
  EXPECT_EQ(at(700, 30), ColorToRGB(clBtnFace));
  EXPECT_EQ(at(549, 259), 0x808080);
}

TEST_F(Unit1Test, Modify2AcceptsBorderwidth4InBothOrientations) {
  click(Form1->Button3);
  click(Form1->Button2);
  EXPECT_EQ(rotBtn2->notchwidth(), 20);
  EXPECT_EQ(rotBtn2->notchSpacing(), 10);
  EXPECT_EQ(rotBtn2->BGcolor(), 0x00FFFFu);
  EXPECT_EQ(rotBtn2->borderwidth(), 4);
  EXPECT_EQ(Form1->msglabel->Caption(), "button 2 modified");
  click(Form1->Button6);
  click(Form1->Button2);
  EXPECT_EQ(rotBtn2->borderwidth(), 4);
  // A border of 4 takes up offsets 0 to 3, so (503, 13) is still bevel and (504, 14) is the first
  // pixel of the yellow background.
  EXPECT_EQ(at(503, 13), 0x404040) << "fourth bevel ring";
  EXPECT_EQ(at(504, 14), clYellow);
}

TEST_F(Unit1Test, ChangeAndPointerHandlersWriteTheLabels) {
  click(Form1->Button1);
  click(Form1->Button3);
  // The handlers are called directly and with the other wheel as sender, which shows that the
  // label written depends on the handler alone.
  Form1->rotBtn1Change(rotBtn2, 42);
  EXPECT_EQ(Form1->Label1->Caption(), "42") << "the sender is not consulted";
  Form1->rotBtn2Change(rotBtn1, 0);
  EXPECT_EQ(Form1->Label2->Caption(), "0");
  // The largest value an 8-bit position can carry; it must be written as a number.
  Form1->rotBtn2Change(rotBtn1, 255);
  EXPECT_EQ(Form1->Label2->Caption(), "255");
  Form1->Btn1Enter(rotBtn1);
  EXPECT_EQ(Form1->Label2->Caption(), "button entered");
  Form1->Btn1Leave(rotBtn1);
  EXPECT_EQ(Form1->Label2->Caption(), "button left");
  // Labels resize to each caption and keep their top-left corner.
  const int wide = Form1->Label2->Width();
  Form1->rotBtn2Change(rotBtn2, 7);
  EXPECT_LT(Form1->Label2->Width(), wide);
  EXPECT_EQ(Form1->Label2->Left(), 8);
  EXPECT_EQ(Form1->Label2->Top(), 248);
}

TEST_F(Unit1Test, StackedWheelsOnlyTheNewestIsModified) {
  click(Form1->Button1);
  // Kept because the next click overwrites rotBtn1. The older wheel stays alive, as the form still
  // owns it.
  TMirxRotationBtn* older = rotBtn1;
  click(Form1->Button1);
  ASSERT_NE(rotBtn1, older);
  EXPECT_EQ(wheelCount(), 2);
  EXPECT_EQ(older->BoundsRect(), rotBtn1->BoundsRect());
  click(Form1->Button5);
  EXPECT_EQ(rotBtn1->borderwidth(), 10);
  EXPECT_EQ(older->borderwidth(), 2);
  // The point lies inside both wheels, whose bounds are equal, so the answer depends on stacking
  // order alone.
  EXPECT_EQ(Form1->ControlAtPos({150, 50}, false), rotBtn1) << "the newer wheel lies above";
}

TEST_F(Unit1Test, OlderUprightWheelShowsBelowTheNewerFlatOne) {
  click(Form1->Button3);
  TMirxRotationBtn* older = rotBtn2;
  click(Form1->Button3);
  click(Form1->Button6);
  EXPECT_EQ(older->BoundsRect(), Bounds(500, 10, 50, 250));
  EXPECT_EQ(rotBtn2->BoundsRect(), Bounds(500, 10, 250, 50));
  // The older wheel's lower part stays visible and takes the pointer there.
  EXPECT_EQ(at(549, 259), 0x808080);
  EXPECT_EQ(Form1->ControlAtPos({525, 200}, false), older);
  EXPECT_EQ(Form1->ControlAtPos({525, 30}, false), rotBtn2);
  // These coordinates are relative to the wheel. Moving up from 200 to 170 is 30 pixels, or three
  // positions at 10 pixels each.
  older->MouseDown(mbLeft, 0, 25, 200);
  older->MouseMove(0, 25, 170);
  EXPECT_EQ(Form1->Label2->Caption(), "3") << "the older wheel reports through Label2 too";
}

TEST_F(Unit1Test, ShutdownRunsFormDestroyFirstWithEveryComponentAlive) {
  click(Form1->Button1);
  click(Form1->Button1);
  click(Form1->Button3);
  click(Form1->Button3);
  ASSERT_EQ(wheelCount(), 4);
  // Observe the destroy event, then let the window's own handler do its work.
  static int componentsAtDestroy;
  // Static, like the counter, because a local class cannot use the automatic variables of the
  // function around it.
  static bool hiddenAtDestroy;
  // No component count can be -1, so this value remains only if the destroy event never arrives.
  componentsAtDestroy = -1;
  struct Observer {
    void destroyed(TObject* sender) {
      componentsAtDestroy = Form1->ComponentCount();
      hiddenAtDestroy = !Form1->visible();
      // Setting the observer replaced the form's own handler, so it is called from here to keep
      // its part of the shutdown.
      Form1->FormDestroy(sender);
    }
  } observer;
  Form1->setOnDestroy(method<&Observer::destroyed>(&observer));
  Form1->Free();
  // Tells TearDown() that the form is already gone.
  Form1 = nullptr;
  // Nine designed components and four wheels: the event comes before any of them is destroyed.
  EXPECT_EQ(componentsAtDestroy, 13);
  EXPECT_TRUE(hiddenAtDestroy);
}

// A window of the same class name with the same handler names, built only from text.
class TBlankForm1 : public TForm {
 public:
  // Registers the handler names that occur in the layout text. Reading looks a name up here to
  // bind an event, and writing turns the bound method back into its name, so two names must not
  // share one method.
  explicit TBlankForm1(TComponent* owner) : TForm(owner) {
    // Distinct methods, so that each slot's handler has one name.
    Handlers().add<&TBlankForm1::notify<0>>("Button1Click", this);
    Handlers().add<&TBlankForm1::notify<1>>("Button3Click", this);
    Handlers().add<&TBlankForm1::notify<2>>("Button5Click", this);
    Handlers().add<&TBlankForm1::notify<3>>("Btn1Enter", this);
    Handlers().add<&TBlankForm1::notify<4>>("Btn1Leave", this);
    Handlers().add<&TBlankForm1::notify<5>>("Btn1Paint", this);
    Handlers().add<&TBlankForm1::notify<6>>("Button6Click", this);
    Handlers().add<&TBlankForm1::notify<7>>("FormDestroy", this);
    Handlers().add<&TBlankForm1::notify<8>>("Button2Click", this);
    Handlers().add<&TBlankForm1::change<1>>("rotBtn1Change", this);
    Handlers().add<&TBlankForm1::change<2>>("rotBtn2Change", this);
  }
  // Answers with the original form's class name, so that the text written from the copy can equal
  // the text it was read from.
  const char* ClassName() const override { return "TForm1"; }
  // Bodies differ, so that the compiler cannot fold the methods into one.
  template <int N>
  void notify(TObject*) {
    last = N;
  }
  template <int N>
  void change(TObject*, uint8_t) {
    // The offset keeps these values, 101 and 102, apart from the 0 to 8 that notify() stores.
    last = 100 + N;
  }
  int last = -1;
};

TEST_F(Unit1Test, WindowWithWheelsIsWrittenAndReadBackUnchanged) {
  click(Form1->Button1);
  click(Form1->Button5);
  click(Form1->Button3);
  click(Form1->Button6);
  const std::string text = WriteLayout(*Form1, Form1->Handlers());
  EXPECT_NE(text.find("TMirxRotationBtn"), std::string::npos);
  EXPECT_NE(text.find("onButtonPaint = Btn1Paint"), std::string::npos);

  // Created without an owner, so the test has to free it itself at the end.
  auto* copy = new TBlankForm1(nullptr);
  ReadLayout(*copy, copy->Handlers(), text);
  // Comparing the two texts covers each property and handler name that the writer puts out, beyond
  // the few checked one by one below.
  EXPECT_EQ(WriteLayout(*copy, copy->Handlers()), text);
  int wheels = 0;
  for (int i = 0; i < copy->ComponentCount(); ++i) {
    auto* w = dynamic_cast<TMirxRotationBtn*>(copy->Components(i));
    if (!w) continue;
    ++wheels;
    EXPECT_EQ(w->Parent(), copy);
    // Both wheels are horizontal by now, since Button6 turned wheel 2, so the left edge at 100 is
    // what picks out wheel 1.
    if (w->orientation() == orHorizontal && w->Left() == 100) {
      EXPECT_EQ(w->borderwidth(), 10);
      EXPECT_EQ(w->BGcolor(), 0x00FFFFu);
      EXPECT_EQ(w->FMaxOffset(), 1009);
      EXPECT_EQ(w->Cursor(), crHandPoint);
    }
  }
  EXPECT_EQ(wheels, 2);
  copy->Free();
}

// The whole path from Qt's mouse events through the window's routing and the drag step to
// the labels, as a user's hand would drive it.
struct Unit1MouseTest : Unit1Test {
  // Events sent to the native window, not to a widget, pass through Qt's own routing first. The
  // handle exists only once the form has been shown.
  static QWindow* window() { return widgetOf(*Form1)->windowHandle(); }
  static void press(QPoint p) {
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, p);
    settle();
  }
  static void moveTo(QPoint p) {
    QTest::mouseMove(window(), p);
    settle();
  }
  static void release(QPoint p) {
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, p);
    settle();
  }
  // A left drag in one-pixel steps.
  static void drag(QPoint from, QPoint by) {
    press(from);
    // The longer axis sets the number of steps, so neither coordinate moves more than a pixel at a
    // time. A drag by (0, 0) gives no steps, and the division below is not reached.
    const int steps = std::max(std::abs(by.x()), std::abs(by.y()));
    for (int i = 1; i <= steps; ++i) moveTo(from + by * i / steps);
    release(from + by);
  }
  static void pointerAt(QPoint p) {
    // The cursor is placed in screen coordinates, hence the mapping; the idle step then lets the
    // application react to the new position.
    QCursor::setPos(widgetOf(*Form1)->mapToGlobal(p));
    Application->Idle();
  }
};

TEST_F(Unit1MouseTest, DraggingWheel1RightBy25PixelsShows2AndMovesTheNotches) {
  click(Form1->Button1);
  // A strip inside the wheel's 2-pixel border, 300 - 4 = 296 wide. Its rows 12 to 21 stay clear of
  // the caption box, which does not move with the notches.
  const auto before = surfaceRect(Bounds(102, 12, 296, 10));
  drag({150, 20}, {25, 0});
  EXPECT_EQ(rotBtn1->FOffset(), 25);
  EXPECT_EQ(rotBtn1->position(), 2);
  EXPECT_EQ(Form1->Label1->Caption(), "2");
  EXPECT_FALSE(rotBtn1->FDragging());
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  EXPECT_NE(surfaceRect(Bounds(102, 12, 296, 10)), before);
}

TEST_F(Unit1MouseTest, DraggingWheel1OnlyLeftReportsNothing) {
  click(Form1->Button1);
  drag({300, 20}, {-40, 0});
  EXPECT_EQ(rotBtn1->FOffset(), 0);
  // The offset is already at its lower end, so the position does not change and no handler runs.
  // The label keeps its designed caption and does not turn to "0".
  EXPECT_EQ(Form1->Label1->Caption(), "Label1");
}

TEST_F(Unit1MouseTest, Wheel2StopsAt100AndGivesUpItsTopPositionOnTheTenthPixel) {
  click(Form1->Button3);
  // The wheel is only 250 pixels high, so the way to the top takes several drags. Five of 240 make
  // 1200, which is more than the 1009 at which the offset stops.
  drag({525, 250}, {0, -240});
  drag({525, 250}, {0, -240});
  drag({525, 250}, {0, -240});
  drag({525, 250}, {0, -240});
  drag({525, 250}, {0, -240});
  EXPECT_EQ(rotBtn2->FOffset(), 1009);
  EXPECT_EQ(Form1->Label2->Caption(), "100");
  // Nine pixels back from 1009 give 1000, still position 100. The next single pixel gives 999,
  // which is position 99.
  drag({525, 100}, {0, 9});
  EXPECT_EQ(Form1->Label2->Caption(), "100");
  drag({525, 100}, {0, 1});
  EXPECT_EQ(Form1->Label2->Caption(), "99");
}

TEST_F(Unit1MouseTest, EnteringAndLeavingWheel1WritesLabel2) {
  click(Form1->Button1);
  click(Form1->Button3);
  // Starts outside both wheels, so that the next move is a real entry.
  pointerAt({600, 200});
  pointerAt({150, 50});
  EXPECT_EQ(Form1->Label2->Caption(), "button entered");
  // The wheel has no Qt widget of its own, so its cursor shape appears on the form's widget.
  EXPECT_EQ(widgetOf(*Form1)->cursor().shape(), Qt::PointingHandCursor);
  pointerAt({160, 60});
  EXPECT_EQ(Form1->Label2->Caption(), "button entered");
  // This point is in the gap between the wheels, which end at column 399 and begin at column 500.
  pointerAt({450, 50});
  EXPECT_EQ(Form1->Label2->Caption(), "button left");
  // Wheel 2 has no enter or leave handlers.
  pointerAt({525, 100});
  EXPECT_EQ(Form1->Label2->Caption(), "button left");
}

}  // namespace
