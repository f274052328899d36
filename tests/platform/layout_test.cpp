// SPDX-License-Identifier: MIT
#include <mirx/platform/Layout.h>

#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/platform/LayoutTestClasses.h"
#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Controls.h>
#include <mirx/platform/Registry.h>

using namespace mirx;

namespace {

using layout_classes::Counted;
using layout_classes::gLive;
using layout_classes::TTestControl;

// Reads and writes component layouts as text through ReadLayout and WriteLayout and checks the
// resulting trees, the error positions and the limits. Small component classes publish their
// properties through static tables; the fixture registers those classes and a set of named
// handlers before each test, since a text can only name what is registered. A typical test builds
// a root with a null owner, reads a text into it and inspects the components, which the root owns
// whatever their depth. Rejected texts must give an ELayoutError with its line and leave the root
// as it was. A shared live count, compared around every test, catches components that were not
// freed.
enum TAlign : uint8_t { taLeft, taCenter, taRight };
// opAB is the union of opA and opB, so one identifier can stand for two bits. The property table
// lists opAB, opA and opC but not opB, and the value 8 belongs to no enumerator at all, which the
// writer's refusal test relies on.
enum TOption : uint8_t { opA = 1, opB = 2, opC = 4, opAB = 3 };

// A string literal cannot be a template argument, but a named array with static storage can. Each
// array therefore gives TTestContainer a distinct type, one for the form and one for the panel.
constexpr char kTestFormName[] = "TTestForm";
constexpr char kTestPanelName[] = "TTestPanel";
using TTestForm = layout_classes::TTestContainer<kTestFormName>;
using TTestPanel = layout_classes::TTestContainer<kTestPanelName>;

// A windowless control with an enum, a read-only property and a setter that records whether
// the reader had marked it loading.
class TTestLabel : public TTestControl<TGraphicControl> {
 public:
  using TTestControl::TTestControl;
  const char* ClassName() const override { return "TTestLabel"; }
  TAlign Alignment() const { return align_; }
  // Notes the loading state at the moment of the call, so the flag describes the last call only. A
  // call made after loading would turn it back to false.
  void setAlignment(TAlign a) {
    align_ = a;
    loadingSeen_ = (ComponentState() & csLoading) != 0;
  }
  bool loadingSeen() const { return loadingSeen_; }
  // Counts seven units for each element of the caption: "Title" has five, which gives 35. The
  // value is derived from Caption, so there is nothing to set and the property has no setter.
  int TextWidth() const { return static_cast<int>(Caption().size()) * 7; }
  const PropertyTable& publishedProperties() const override {
    // The table is built once, on the first call, and later calls return the same object. It
    // begins with the properties of TControl and adds its own, so a layout can set inherited and
    // new properties alike.
    static const PropertyTable table = [] {
      PropertyTable t(TControl::classProperties());
      layout_classes::addTestControlProperties<TTestLabel>(t);
      t.add(enumProp<TTestLabel>("Alignment", "TAlignment",
                                 {{"taLeft", taLeft}, {"taCenter", taCenter}, {"taRight", taRight}},
                                 &TTestLabel::Alignment, &TTestLabel::setAlignment));
      // The null setter is what makes the property read-only: the reader refuses an assignment to
      // it and the writer leaves it out of the text.
      t.add(intProp<TTestLabel>("TextWidth", 0, INT32_MAX, &TTestLabel::TextWidth, nullptr));
      return t;
    }();
    return table;
  }

 private:
  TAlign align_ = taLeft;
  bool loadingSeen_ = false;
};

// A component that is not a control. Its Limit setter refuses 13, which lets a test make a
// setter fail while the layout is being built.
class TTestData : public TComponent, Counted {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TTestData"; }
  int64_t Interval() const { return interval_; }
  void setInterval(int64_t v) { interval_ = v; }
  uint8_t Options() const { return options_; }
  void setOptions(uint8_t v) { options_ = v; }
  int Limit() const { return limit_; }
  // Throws before it assigns, so a refused value leaves the previous limit in place. Setting 12
  // and then 13 ends with 12 still stored.
  void setLimit(int v) {
    if (v == 13) throw Exception("13 is not a limit");
    limit_ = v;
  }
  bool Active() const { return active_; }
  void setActive(bool v) { active_ = v; }
  TNotifyEvent OnTimer() const { return onTimer_; }
  void setOnTimer(TNotifyEvent e) { onTimer_ = e; }
  const PropertyTable& publishedProperties() const override {
    static const PropertyTable table = [] {
      using D = TTestData;
      PropertyTable t(TComponent::classProperties());
      // The range covers all of int64_t, so a test that reaches either end meets the number
      // parser's own bounds and not a narrower limit of the property.
      t.add(intProp<D>("Interval", INT64_MIN, INT64_MAX, &D::Interval, &D::setInterval));
      // The order of the entries matters for writing: opAB stands before opA, so the value 7 is
      // written as [opAB, opC]. Reading combines the listed bits, so [opA, opC] gives 1 | 4 = 5.
      t.add(setProp<D>("Options", "TOptions", {{"opAB", opAB}, {"opA", opA}, {"opC", opC}},
                       &D::Options, &D::setOptions));
      // The range admits 13 on purpose. The reader's check of the text lets it pass, and the
      // exception then comes from the setter, after components have been created.
      t.add(intProp<D>("Limit", -100, 100, &D::Limit, &D::setLimit));
      t.add(boolProp<D>("Active", &D::Active, &D::setActive));
      t.add(eventProp<D, TNotifyEvent>("OnTimer", "TNotifyEvent", &D::OnTimer, &D::setOnTimer));
      return t;
    }();
    return table;
  }

 private:
  int64_t interval_ = 1000;
  uint8_t options_ = 0;
  int limit_ = 0;
  bool active_ = false;
  TNotifyEvent onTimer_;
};

// The handlers a layout binds to; each records its calls.
struct Host {
  // Holds one entry for each raised event in the order of the calls, so a comparison with a whole
  // vector checks the handlers, their senders, their number and their order at once.
  std::vector<std::string> calls;
  void FormClick(TObject* s) { calls.push_back("FormClick " + name(s)); }
  void LabelClick(TObject* s) { calls.push_back("LabelClick " + name(s)); }
  void Tick(TObject* s) { calls.push_back("Tick " + name(s)); }
  void WheelChange(TObject* s, uint8_t pos) {
    calls.push_back("WheelChange " + name(s) + " " + std::to_string(pos));
  }
  void WheelPaint(TObject* s) { calls.push_back("WheelPaint " + name(s)); }
  // The cast gives null for a null sender and for an object that is not a component; both come out
  // as "?", so a wrong sender shows up as a failed comparison and not as a crash.
  static std::string name(TObject* s) {
    auto* c = dynamic_cast<TComponent*>(s);
    return c ? c->Name() : "?";
  }
};

// Each test gets a fresh Host and a fresh handler registry, while the classes are registered again
// every time. When several tests run in one process, RegisterComponentClass must therefore accept
// a name it already has.
class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterComponentClass<TTestForm>("TTestForm");
    RegisterComponentClass<TTestPanel>("TTestPanel");
    RegisterComponentClass<TTestLabel>("TTestLabel");
    RegisterComponentClass<TTestData>("TTestData");
    RegisterComponentClass<TMirxRotationBtn>("TMirxRotationBtn");
    // The name given here is what a layout text uses and what the writer puts back. The delegate
    // is tied to this test's host, so the same method on another Host does not count as
    // registered.
    handlers.add<&Host::FormClick>("FormClick", &host);
    handlers.add<&Host::LabelClick>("LabelClick", &host);
    handlers.add<&Host::Tick>("Tick", &host);
    handlers.add<&Host::WheelChange>("WheelChange", &host);
    handlers.add<&Host::WheelPaint>("WheelPaint", &host);
    // Taken before the test body creates anything, so that TearDown compares against the count
    // from before this test, whatever earlier tests left.
    liveBefore = gLive;
  }
  // The locals of the test body, the root among them, are already destroyed when this runs. A
  // difference means that some component outlived the tree that should have owned it.
  void TearDown() override { EXPECT_EQ(gLive, liveBefore) << "test components leaked"; }

  // Declared before the registry whose delegates point to it. Members are destroyed in reverse
  // order, so the host outlives those delegates.
  Host host;
  THandlerRegistry handlers;
  int liveBefore = 0;
};

// Gives null both when no component has the name and when the component found is of another class,
// so one check for null covers presence and type.
template <class T>
T* child(const TComponent& root, const std::string& name) {
  return dynamic_cast<T*>(root.FindComponent(name));
}

// Everything a layout can set, read back through the property tables: per component its
// class, owner position, parent, and each published property's value or handler name.
std::vector<std::string> snapshot(const TComponent& root, const THandlerRegistry& handlers) {
  std::vector<std::string> out;
  const auto add = [&](const TComponent& c) {
    std::string head = std::string(c.ClassName()) + " " + c.Name();
    if (const auto* control = dynamic_cast<const TControl*>(&c)) {
      const TWinControl* p = control->Parent();
      // A control without a parent gets "-", so a lost parent differs from a parent with an empty
      // name.
      head += " in " + (p ? p->Name() : std::string("-"));
      // The index among the parent's controls goes into the line too, so two trees with the same
      // parents but a different order of children compare as different.
      if (p) {
        for (int i = 0; i < p->ControlCount(); ++i)
          if (p->Controls(i) == control) head += " #" + std::to_string(i);
      }
    }
    out.push_back(head);
    for (const PropInfo& p : c.publishedProperties()) {
      std::string v;
      // A delegate has no value that could be printed, so an event is represented by the name
      // under which its handler is registered.
      if (p.kind == PropKind::Event) {
        v = handlers.nameOf(p.getEvent(c));
      } else {
        // get_if gives null for an alternative the variant does not hold, so at most one of the
        // next lines fills v. Strings are put in quotes, which keeps the text 'T' apart from the
        // boolean T and makes an empty string visible.
        const PropValue pv = p.get(c);
        if (const auto* n = std::get_if<int64_t>(&pv)) v = std::to_string(*n);
        if (const auto* b = std::get_if<bool>(&pv)) v.assign(1, *b ? 'T' : 'F');
        if (const auto* s = std::get_if<std::string>(&pv))
          v.append(1, '\'').append(*s).append(1, '\'');
      }
      out.push_back(std::string(2, ' ').append(p.name).append("=").append(v));
    }
  };
  add(root);
  // One flat loop is enough for nested controls as well, because the reader makes the root the
  // owner of every component it creates. Nesting shows only in the parent.
  for (int i = 0; i < root.ComponentCount(); ++i) add(*root.Components(i));
  return out;
}

const char* const kRealistic =
    R"(// A window with nested containers, every kind of value and events.
Main : TTestForm {
  Left = 421
  Top = -112
  Width = 921
  height = 309                         // names compare case-insensitively
  Caption = "Ma\"in\\ \u{E9}t\xC3\xA9 — ok\n\ttab"
  Color = clBtnFace
  Font.Name = "MS Sans Serif"
  Font.Height = -11
  Font.Style = []
  OnClick = formclick
  Tag = -2147483648
  Timer1 : TTestData {
    Interval = -9223372036854775808
    Options = [opA, opC]
    Limit = -100
    Active = TRUE
    OnTimer = Tick
  }
  Title : TTestLabel {
    Left = 8
    Top = 216
    Caption = "Title"
    Font.Style = [fsBold, fsItalic]
    Alignment = taCenter
    OnClick = LabelClick
  }
  Box : TTestPanel {
    Left = $10
    Top = 40
    Width = 400
    Height = 200
    Color = $00FF8040
    Visible = false
    Inner : TTestLabel {
      Caption = "inner"
      Cursor = crHandPoint
      HelpType = htKeyword
      Hint = "Ünïcödé ✓"
    }
    Wheel : TMirxRotationBtn {
      Left = 100
      Top = 10
      Width = 300
      Height = 100
      orientation = orHorizontal
      maximum = 100
      position = 42
      BGcolor = $FFFFFFFF
      notchSpacing = 10
      onChange = WheelChange
      onButtonPaint = WheelPaint
    }
  }
  Last : TTestLabel { Caption = "" }
  TTestLabel {
    Caption = "no name"
  }
}
)";

TEST_F(LayoutTest, RealisticLayoutBuildsNestedComponentsAndRoundTrips) {
  TTestForm root(nullptr);
  ReadLayout(root, handlers, kRealistic);

  EXPECT_EQ(root.Name(), "Main");
  EXPECT_EQ(root.BoundsRect(), Bounds(421, -112, 921, 309));
  EXPECT_EQ(root.Caption(), "Ma\"in\\ \xC3\xA9t\xC3\xA9 \xE2\x80\x94 ok\n\ttab");
  EXPECT_EQ(root.Color(), clBtnFace);
  EXPECT_EQ(root.Tag(), INT32_MIN);
  // Seven blocks stand below the root at all depths, the one without a name included; the root
  // itself is not counted. The check is an ASSERT because the loop after it indexes a list of
  // exactly seven names.
  ASSERT_EQ(root.ComponentCount(), 7);
  // Owner order is the order of the blocks, depth first.
  const std::vector<std::string> order = {"Timer1", "Title", "Box", "Inner", "Wheel", "Last", ""};
  for (int i = 0; i < root.ComponentCount(); ++i)
    EXPECT_EQ(root.Components(i)->Name(), order[static_cast<size_t>(i)]) << i;

  auto* timer = child<TTestData>(root, "Timer1");
  auto* title = child<TTestLabel>(root, "Title");
  auto* box = child<TTestPanel>(root, "Box");
  auto* inner = child<TTestLabel>(root, "Inner");
  auto* wheel = child<TMirxRotationBtn>(root, "Wheel");
  ASSERT_TRUE(timer && title && box && inner && wheel);
  EXPECT_EQ(timer->Interval(), INT64_MIN);
  EXPECT_EQ(timer->Options(), opA | opC);
  EXPECT_TRUE(timer->Active());
  EXPECT_EQ(title->Parent(), &root);
  EXPECT_EQ(title->Font().Style(), fsBold | fsItalic);
  EXPECT_EQ(title->Alignment(), taCenter);
  // The setter ran while csLoading was set, and the next two checks show the flag gone again from
  // both the child and the root once ReadLayout has returned.
  EXPECT_TRUE(title->loadingSeen());
  EXPECT_EQ(title->ComponentState() & csLoading, 0u);
  EXPECT_EQ(root.ComponentState() & csLoading, 0u);
  EXPECT_EQ(box->Parent(), &root);
  EXPECT_EQ(box->Left(), 16);
  EXPECT_EQ(box->Color(), 0x00FF8040u);
  EXPECT_FALSE(box->visible());
  ASSERT_EQ(box->ControlCount(), 2);
  EXPECT_EQ(box->Controls(0), inner);
  EXPECT_EQ(box->Controls(1), wheel);
  EXPECT_EQ(inner->Cursor(), crHandPoint);
  EXPECT_EQ(inner->HelpType(), htKeyword);
  // The literal is split because a \x escape in C++ takes every hexadecimal digit that follows.
  // Written in one piece, \xAF followed by c would be read as a single, longer escape.
  EXPECT_EQ(inner->Hint(),
            "\xC3\x9Cn\xC3\xAF"
            "c\xC3\xB6"
            "d\xC3\xA9 \xE2\x9C\x93");
  EXPECT_EQ(wheel->BoundsRect(), Bounds(100, 10, 300, 100));
  EXPECT_EQ(wheel->orientation(), orHorizontal);
  EXPECT_EQ(wheel->maximum(), 100);
  EXPECT_EQ(wheel->position(), 42);
  EXPECT_EQ(wheel->BGcolor(), 0xFFFFFFFFu);
  EXPECT_EQ(wheel->notchSpacing(), 10);

  // The bound events reach the host's methods with the raising component as sender.
  root.OnClick()(&root);
  title->OnClick()(title);
  timer->OnTimer()(timer);
  // Calls the delegate directly with 7, which shows that the argument passes through to the
  // handler. The wheel's own position of 42 plays no part in it.
  wheel->onChange()(wheel, 7);
  wheel->onButtonPaint()(wheel);
  EXPECT_EQ(host.calls,
            (std::vector<std::string>{"FormClick Main", "LabelClick Title", "Tick Timer1",
                                      "WheelChange Wheel 7", "WheelPaint Wheel"}));
  // Inner has no OnClick line in the text, so its event must stay unbound.
  EXPECT_FALSE(inner->OnClick());

  // Writing and reading back reproduces every value, and the text is then stable.
  const std::string text = WriteLayout(root, handlers);
  TTestForm copy(nullptr);
  ReadLayout(copy, handlers, text);
  // Comparing only the two texts would miss a value that the writer drops both times. The
  // snapshots read the values from the components themselves, so a dropped value differs here.
  EXPECT_EQ(snapshot(copy, handlers), snapshot(root, handlers));
  EXPECT_EQ(WriteLayout(copy, handlers), text);
}

// A handler registered by name may be any callable: the layout binds it by that name and the
// writer names it again.
TEST_F(LayoutTest, LambdaHandlersBindByNameAndAreWrittenByName) {
  // Both lambdas refer to this vector, so it is declared before root and outlives the events that
  // root and its wheel hold.
  std::vector<std::string> calls;
  handlers.addEvent("Clicked", TNotifyEvent([&calls](TObject* s) {
                      calls.push_back("Clicked " + Host::name(s));
                    }));
  handlers.addEvent("Turned", TRotationChange([&calls](TObject* s, uint8_t pos) {
                      calls.push_back("Turned " + Host::name(s) + " " + std::to_string(pos));
                    }));
  TTestForm root(nullptr);
  ReadLayout(root, handlers,
             "Main : TTestForm {\n  OnClick = Clicked\n"
             "  Wheel : TMirxRotationBtn {\n    onChange = Turned\n  }\n}\n");
  root.OnClick()(&root);
  auto* wheel = child<TMirxRotationBtn>(root, "Wheel");
  ASSERT_NE(wheel, nullptr);
  // Goes through the wheel's own value change instead of calling the event by hand, so the
  // delegate bound by the layout is raised by the control, with the new position 4.
  wheel->setAccessibleValue(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"Clicked Main", "Turned Wheel 4"}));
  const std::string written = WriteLayout(root, handlers);
  EXPECT_NE(written.find("OnClick = Clicked"), std::string::npos) << written;
  EXPECT_NE(written.find("onChange = Turned"), std::string::npos) << written;
}

TEST_F(LayoutTest, WriterSpellsValuesAsTheReaderTakesThem) {
  TTestForm root(nullptr);
  root.setName("F");
  root.setColor(clWindowText);
  auto* data = new TTestData(&root);
  data->setName("D");
  // All three bits make 7. The writer covers 3 with opAB and 4 with opC, and does not add opA,
  // whose bit is already covered.
  data->setOptions(opA | opB | opC);
  // This delegate is built separately from the one in the registry. The name is found only if
  // delegates compare equal for the same method and the same object.
  data->setOnTimer(method<&Host::Tick>(&host));
  auto* label = new TTestLabel(&root);
  label->setParent(&root);
  label->setOnClick(method<&Host::FormClick>(&host));  // registered: written by its name
  auto* other = new TTestLabel(&root);
  other->setParent(&root);
  // Has the same method as the registered handler but is another object, so the writer finds no
  // name for it. The count of OnClick lines further down must therefore be one, not two.
  Host stranger;
  other->setOnClick(method<&Host::FormClick>(&stranger));  // not registered: left out
  // Colours of the platform's colour type that no system colour names are written in hex;
  // the wheel's colours are plain numbers.
  other->setColor(0x00FF8040);
  other->Font().setColor(0x00123456);
  auto* wheel = new TMirxRotationBtn(&root);
  wheel->setParent(&root);
  wheel->setBGcolor(0x00C0C0C0);

  const std::string text = WriteLayout(root, handlers);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix.
  EXPECT_EQ(text.rfind("F : TTestForm {\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n  Color = clWindowText\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    Options = [opAB, opC]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    OnTimer = Tick\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    Font.Style = []\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    Color = $00FF8040\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n    Font.Color = $00123456\n"), std::string::npos) << text;
  // 0x00C0C0C0 in decimal: 192 * 65536 + 192 * 256 + 192 = 12632256.
  EXPECT_NE(text.find("\n    BGcolor = 12632256\n"), std::string::npos) << text;
  // Visits the start of every line and looks at its first word behind the indent. When no newline
  // is left, find returns npos and adding 1 wraps to 0, which would start over; the break at the
  // end of the body prevents that.
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    const size_t start = text.find_first_not_of(' ', at);
    EXPECT_NE(text.compare(start, 7, "Name = "), 0) << "Name is written in the header\n" << text;
    if (text.find('\n', at) == std::string::npos) break;
  }
  EXPECT_EQ(text.find("TextWidth"), std::string::npos) << "read-only properties are not stored";
  // Each search resumes one character after the last hit, so the loop ends with the number of
  // times the line occurs.
  size_t clicks = 0;
  for (size_t at = text.find("OnClick = FormClick"); at != std::string::npos;
       at = text.find("OnClick = FormClick", at + 1))
    ++clicks;
  EXPECT_EQ(clicks, 1u) << text;
  // Components that are not controls come first in root's block, then the controls.
  EXPECT_LT(text.find("D : TTestData"), text.find("  TTestLabel {"));
}

// Strings of any bytes survive writing and reading: escapes, control characters, UTF-8 text
// and bytes that are not UTF-8 at all.
TEST_F(LayoutTest, StringsOfAnyBytesRoundTrip) {
  // The entry with the zero byte passes its length explicitly, since the constructor would
  // otherwise stop at that byte. The 19 bytes include the literal's own terminator, so this string
  // also ends in a zero byte. The last entry has the greatest length the reader accepts.
  const std::vector<std::string> strings = {
      "",
      "plain",
      "quote \" backslash \\ slash //",
      "line\nbreak\r\n\ttab",
      std::string("nul \0 bell \x07 del \x7F", 19),
      "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",  // é € 😀
      "\xFF\xFE lone \x80 and \xC3 cut",       // not UTF-8
      "\xED\xA0\x80 surrogate \xC0\xAF overlong",
      std::string(kLayoutMaxString, 'x'),
  };
  for (const std::string& s : strings) {
    TTestForm root(nullptr);
    root.setCaption(s);
    const std::string text = WriteLayout(root, handlers);
    TTestForm copy(nullptr);
    ReadLayout(copy, handlers, text);
    EXPECT_EQ(copy.Caption(), s) << text.substr(0, 200);
  }
}

// An error after a string names the column of its character: columns count characters, not
// bytes, through plain text, tabs, escapes and text in several bytes a character.
TEST_F(LayoutTest, ColumnsAfterAStringCountItsCharacters) {
  const std::vector<std::string> literals = {
      "plain",
      "tab\there and\\ttab",
      "esc\\\\aped \\\" quote \\x41 \\u{E9}",
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end",
      std::string(3000, 'W') + "\xC3\xA9" + std::string(100, 'x'),
  };
  for (const std::string& literal : literals) {
    // The stray semicolon is the last character of the line. Its column, counted from 1, therefore
    // equals the number of characters in the line: for "plain" that is 21.
    const std::string line = "  Caption = \"" + literal + "\" ;";
    int characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted. The two bytes of
    // é thus add one and the four bytes of an emoji also add one.
    for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    TTestForm root(nullptr);
    try {
      ReadLayout(root, handlers, "Main : TTestForm {\n" + line + "\n}\n");
      ADD_FAILURE() << "accepted: " << literal.substr(0, 40);
    } catch (const ELayoutError& e) {
      EXPECT_EQ(e.line(), 2) << e.what();
      EXPECT_EQ(e.column(), characters) << e.what();
    }
  }
}

// The label also becomes the name of the generated test, so it must be unique and made of letters,
// digits or underscores. The line counts from 1.
struct Bad {
  const char* label;
  std::string text;
  int line;
  const char* message;  // part of the error's message
};

// GoogleTest prints a parameter with this operator, so a failure shows the short label and not the
// whole layout text.
std::ostream& operator<<(std::ostream& os, const Bad& b) {
  return os << b.label;
}

// Takes the class and handler registration and the leak check from LayoutTest, and adds one Bad
// per run.
class MalformedLayout : public LayoutTest, public ::testing::WithParamInterface<Bad> {};

// Each text is rejected with the right line, and the root keeps its components and its own
// properties: the reader checks the whole text before it builds anything.
TEST_P(MalformedLayout, IsRejectedWithItsLineAndLeavesNothingBehind) {
  const Bad& bad = GetParam();
  TTestForm root(nullptr);
  root.setName("Main");
  root.setCaption("before");
  // Serves two purposes: the case NameOfExisting collides with its name, in another case, and the
  // checks at the end show that a failed read does not remove what was there before.
  auto* existing = new TTestLabel(&root);
  existing->setName("Existing");
  existing->setParent(&root);
  const int live = gLive;

  try {
    ReadLayout(root, handlers, bad.text);
    FAIL() << "accepted: " << bad.text;
  } catch (const ELayoutError& e) {
    EXPECT_EQ(e.line(), bad.line) << e.what();
    EXPECT_NE(std::string(e.what()).find(bad.message), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(bad.line) + ",", 0), 0u)
        << e.what();
  }
  EXPECT_EQ(gLive, live);
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), existing);
  EXPECT_EQ(root.ControlCount(), 1);
  EXPECT_EQ(root.Caption(), "before");
  EXPECT_EQ(root.Name(), "Main");
  EXPECT_FALSE(root.OnClick());
  EXPECT_EQ(root.ComponentState() & csLoading, 0u);
}

// A text whose root part is well-formed, with a nested component and a faulty line after it.
std::string withLine(const std::string& line) {
  return "Main : TTestForm {\n  Caption = \"after\"\n  A : TTestPanel {\n    B : TTestLabel {}\n"
         "  }\n" +
         line + "\n}\n";
}

INSTANTIATE_TEST_SUITE_P(
    Layout, MalformedLayout,
    ::testing::Values(
        Bad{"Empty", "  // nothing\n\n", 3, "empty"},
        Bad{"RootClassMismatch", "Main : TTestPanel {\n}", 1, "does not match"},
        Bad{"TruncatedBlock", "Main : TTestForm {\n  A : TTestLabel {\n    Left = 1\n", 4,
            "missing \"}\""},
        Bad{"TruncatedInValue", "Main : TTestForm {\n  Left =", 2, "expected a value"},
        Bad{"GarbageAfterEnd", "Main : TTestForm {\n}\n\n}", 4, "after the end"},
        Bad{"SecondTopBlock", "Main : TTestForm {}\nX : TTestForm {}", 2, "after the end"},
        Bad{"UnknownClass", withLine("  C : TNoSuchClass {}"), 6, "unknown class \"TNoSuchClass\""},
        Bad{"UnknownProperty", withLine("  C : TTestLabel {\n    Colr = 1\n  }"), 7,
            "unknown property \"Colr\" of TTestLabel"},
        Bad{"UnknownRootProperty", withLine("  Colr = 1"), 6, "unknown property \"Colr\""},
        Bad{"ReadOnlyProperty", withLine("  C : TTestLabel { TextWidth = 3 }"), 6, "read-only"},
        Bad{"NameAsProperty", withLine("  Name = \"x\""), 6, "header"},
        Bad{"StringForInteger", withLine("  Left = \"8\""), 6, "needs a number, not a string"},
        Bad{"NumberForString", withLine("  Caption = 8"), 6, "needs a string, not a number"},
        Bad{"NumberForBoolean", withLine("  Visible = 1"), 6, "true or false"},
        Bad{"IdentForSet", withLine("  Font.Style = fsBold"), 6, "set in brackets"},
        Bad{"SetForEnum", withLine("  C : TTestLabel { Alignment = [taLeft] }"), 6,
            "needs one of its identifiers"},
        Bad{"StringForEvent", withLine("  OnClick = \"FormClick\""), 6, "handler name"},
        Bad{"UnknownEnumIdent", withLine("  C : TTestLabel { Alignment = taMiddle }"), 6,
            "unknown identifier \"taMiddle\""},
        Bad{"UnknownIntegerIdent", withLine("  Color = clNoColour"), 6,
            "unknown identifier \"clNoColour\""},
        Bad{"IdentForPlainInteger", withLine("  Left = clBtnFace"), 6, "needs a number"},
        Bad{"UnknownSetElement", withLine("  Font.Style = [fsBold,\n   fsHeavy]"), 7,
            "unknown set element \"fsHeavy\""},
        Bad{"EventBeforeError", withLine("  OnClick = FormClick\n  Colr = 1"), 7, "Colr"},
        Bad{"UnknownHandler", withLine("  OnClick = NoSuchHandler"), 6,
            "unknown handler \"NoSuchHandler\""},
        Bad{"HandlerOfWrongType", withLine("  OnClick = WheelChange"), 6, "does not fit OnClick"},
        Bad{"AboveRange", withLine("  Left = 32768"), 6, "out of range -32768..32767"},
        Bad{"BelowRange", withLine("  Width = -1"), 6, "out of range 0..16384"},
        Bad{"ByteAboveRange", withLine("  W : TMirxRotationBtn { maximum = 256 }"), 6,
            "out of range 0..255"},
        Bad{"CardinalAboveRange", withLine("  W : TMirxRotationBtn { BGcolor = $100000000 }"), 6,
            "out of range"},
        Bad{"HugeDecimal", withLine("  Left = 99999999999999999999999999"), 6, "too large"},
        Bad{"JustBelowInt64", withLine("  Left = -9223372036854775809"), 6, "too large"},
        Bad{"JustAboveInt64", withLine("  Left = 9223372036854775808"), 6, "too large"},
        Bad{"HugeHex", withLine("  Left = $10000000000000000"), 6, "too large"},
        Bad{"MalformedNumber", withLine("  Left = 12abc"), 6, "malformed number"},
        Bad{"DollarWithoutDigits", withLine("  Left = $"), 6, "hexadecimal digits"},
        Bad{"MinusWithoutDigits", withLine("  Left = -x"), 6, "digits"},
        Bad{"DuplicateName", withLine("  b : TTestLabel {}"), 6,
            "duplicate name \"b\" (first on line 4)"},
        Bad{"NameOfExisting", withLine("  existing : TTestLabel {}"), 6, "already exists"},
        Bad{"ControlInNonControl", withLine("  D : TTestData {\n    L : TTestLabel {}\n  }"), 7,
            "needs a window as parent"},
        Bad{"ControlInGraphicControl", withLine("  L : TTestLabel {\n    M : TTestLabel {}\n  }"),
            7, "needs a window as parent"},
        Bad{"MissingEquals", withLine("  Left 8"), 6, "expected \"=\" after Left"},
        Bad{"MissingBrace", withLine("  C : TTestLabel\n  Left = 1"), 7, "expected \"{\""},
        Bad{"DotInBlockName", withLine("  A.B : TTestLabel {}"), 6, "expected \"=\""},
        Bad{"UnterminatedString", withLine("  Caption = \"abc\n  Left = 1"), 6, "unterminated"},
        Bad{"UnterminatedAtEnd", withLine("  Caption = \"abc\\"), 6, "unterminated"},
        Bad{"UnknownEscape", withLine("  Caption = \"a\\q\""), 6, "unknown escape \\q"},
        Bad{"ShortHexEscape", withLine("  Caption = \"\\x4\""), 6, "two hexadecimal digits"},
        Bad{"CodePointTooLarge", withLine("  Caption = \"\\u{110000}\""), 6, "scalar value"},
        Bad{"SurrogateEscape", withLine("  Caption = \"\\u{D800}\""), 6, "scalar value"},
        Bad{"EmptyCodePoint", withLine("  Caption = \"\\u{}\""), 6, "in braces"},
        Bad{"RawControlInString", withLine("  Caption = \"a\x01\""), 6, "control character"},
        Bad{"UnclosedSet", withLine("  Font.Style = [fsBold\n}"), 7, "\",\" or \"]\""},
        Bad{"StrayCharacter", withLine("  Left = 1;"), 6, "found \";\""},
        Bad{"BadUtf8InString", withLine("  Caption = \"caf\xC3\x28\""), 6,
            "invalid UTF-8 byte 0xC3"},
        Bad{"BadUtf8InComment", "Main : TTestForm {\n\n  // \x80\n}", 3, "invalid UTF-8 byte 0x80"},
        Bad{"OverlongUtf8", withLine("  Caption = \"\xC0\xAF\""), 6, "invalid UTF-8"},
        Bad{"SurrogateUtf8", withLine("  Caption = \"\xED\xA0\x80\""), 6, "invalid UTF-8"},
        Bad{"Utf8AboveRange", withLine("  Caption = \"\xF4\x90\x80\x80\""), 6, "invalid UTF-8"},
        Bad{"TruncatedUtf8AtEnd", withLine("}") + "\xE2\x82", 8, "invalid UTF-8"},
        Bad{"NonAsciiIdentifier",
            withLine("  L\xC3\xA9"
                     "ft = 1"),
            6, "expected \"=\""}),
    [](const ::testing::TestParamInfo<Bad>& p) { return std::string(p.param.label); });

TEST_F(LayoutTest, SetterFailingWhileBuildingFreesWhatWasCreated) {
  TTestForm root(nullptr);
  auto* existing = new TTestData(&root);
  existing->setName("Existing");
  // Counted after the existing component is made, so the comparison below covers just what the
  // failed read created.
  const int live = gLive;
  const std::string text =
      "Main : TTestForm {\n"
      "  P : TTestPanel {\n"
      "    Q : TTestPanel {\n"
      "      L : TTestLabel {}\n"
      "    }\n"
      "  }\n"
      "  D : TTestData {\n"
      "    Limit = 12\n"
      "    Limit = 13\n"
      "  }\n"
      "  Late : TTestLabel {}\n"
      "}\n";
  try {
    ReadLayout(root, handlers, text);
    FAIL() << "accepted";
  } catch (const ELayoutError& e) {
    EXPECT_EQ(e.line(), 9) << e.what();
    EXPECT_NE(std::string(e.what()).find("13 is not a limit"), std::string::npos) << e.what();
  }
  EXPECT_EQ(gLive, live);
  ASSERT_EQ(root.ComponentCount(), 1);
  EXPECT_EQ(root.Components(0), existing);
  EXPECT_EQ(root.ControlCount(), 0);
  EXPECT_EQ(root.ComponentState() & csLoading, 0u);
}

// Nesting, name length and string length are accepted up to their limits and rejected one
// beyond, at the line where the limit is crossed.
TEST_F(LayoutTest, LimitsHoldExactlyAtTheirBounds) {
  // The depth includes the root: nested(3) has Main, P1 and P2 and then three closing braces. Each
  // header takes one line, so the block at depth n stands on line n, and the first one too deep is
  // on line kLayoutMaxDepth + 1.
  const auto nested = [](int depth) {
    std::string text = "Main : TTestForm {\n";
    for (int i = 1; i < depth; ++i)
      text.append("P").append(std::to_string(i)).append(" : TTestPanel {\n");
    for (int i = 0; i < depth; ++i) text += "}\n";
    return text;
  };
  const auto named = [](size_t length) {
    return "Main : TTestForm {\n  " + std::string(length, 'n') + " : TTestLabel {}\n}\n";
  };
  const auto caption = [](size_t length) {
    return "Main : TTestForm {\n  Caption = \"" + std::string(length, 'c') + "\"\n}\n";
  };
  struct Case {
    std::string text;
    int errorLine;  // 0: accepted
  };
  // The text nested 100000 deep must fail at the same line as the one that is a single level too
  // deep. The reader has to stop at the limit instead of following the nesting further down.
  const std::vector<Case> cases = {
      {nested(kLayoutMaxDepth), 0},
      {nested(kLayoutMaxDepth + 1), kLayoutMaxDepth + 1},
      {nested(100000), kLayoutMaxDepth + 1},
      {named(kLayoutMaxIdentifier), 0},
      {named(kLayoutMaxIdentifier + 1), 2},
      {"Main : TTestForm {\n  " + std::string(251, 'f') + ".Name = \"\"\n}", 2},
      {caption(kLayoutMaxString), 0},
      {caption(kLayoutMaxString + 1), 2},
      {std::string(kLayoutMaxText + 1, ' '), 1},
  };
  for (const Case& c : cases) {
    TTestForm root(nullptr);
    if (c.errorLine == 0) {
      EXPECT_NO_THROW(ReadLayout(root, handlers, c.text)) << c.text.substr(0, 80);
      // The accepted texts differ in what they produce: some create components, another only sets
      // a caption. The sum is above zero in either case, so it shows that the text had an effect.
      EXPECT_GT(root.ComponentCount() + static_cast<int>(root.Caption().size()), 0);
    } else {
      try {
        ReadLayout(root, handlers, c.text);
        ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
      } catch (const ELayoutError& e) {
        EXPECT_EQ(e.line(), c.errorLine) << e.what();
      }
      EXPECT_EQ(root.ComponentCount(), 0);
    }
  }
  // The deepest accepted layout really is nested: each panel is the parent of the next.
  TTestForm root(nullptr);
  ReadLayout(root, handlers, nested(kLayoutMaxDepth));
  // Owner order is depth first, and each panel holds only the next one, so the last component is
  // the innermost.
  const TControl* deepest = dynamic_cast<TControl*>(root.Components(root.ComponentCount() - 1));
  // Starts at 1 for the innermost panel and adds one for each parent up to the root, which has
  // none. For nested(3) the steps are P2, P1 and Main, which gives 3.
  int depth = 1;
  for (const TControl* c = deepest; c->Parent(); c = c->Parent()) ++depth;
  EXPECT_EQ(depth, kLayoutMaxDepth);
  // The writer holds to the same limit, so what it writes reads back.
  TTestForm copy(nullptr);
  EXPECT_NO_THROW(ReadLayout(copy, handlers, WriteLayout(root, handlers)));
  // The root counts towards the depth but is not one of its own components, hence one less.
  EXPECT_EQ(copy.ComponentCount(), kLayoutMaxDepth - 1);
}

// Integers take the extremes of their property's range in every spelling.
TEST_F(LayoutTest, IntegersReachTheEndsOfTheirRanges) {
  struct Case {
    const char* value;
    int64_t expected;
  };
  // The magnitude of the smallest value, 2^63, is one more than INT64_MAX, so the minus sign has
  // to be taken into account before the number is judged too large. A leading zero does not mean
  // octal: 007 is 7.
  const std::vector<Case> cases = {
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775807", INT64_MAX},
      {"$7FFFFFFFFFFFFFFF", INT64_MAX},
      {"-$8000000000000000", INT64_MIN},
      {"$ff", 255},
      {"-0", 0},
      {"007", 7},
  };
  for (const Case& c : cases) {
    TTestForm root(nullptr);
    ReadLayout(root, handlers,
               std::string("Main : TTestForm { D : TTestData { Interval = ") + c.value + " } }");
    EXPECT_EQ(child<TTestData>(root, "D")->Interval(), c.expected) << c.value;
  }
}

TEST_F(LayoutTest, WriterRefusesStateTheTextCannotHold) {
  struct Case {
    const char* label;
    // A plain function pointer is enough, because the lambdas below capture nothing and get all
    // they work on as arguments.
    void (*arrange)(TTestForm& root, TTestPanel& outside);
    const char* message;
  };
  // Each case makes a state that the component itself accepts but the text cannot express. For the
  // set, 8 | opA leaves bit 8 without an identifier. The new components are owned by the root,
  // which frees them at the end of each round.
  const std::vector<Case> cases = {
      {"control without parent",
       [](TTestForm& r, TTestPanel&) { (new TTestLabel(&r))->setName("Loose"); },
       "Loose (TTestLabel) has no parent"},
      {"parent outside the layout",
       [](TTestForm& r, TTestPanel& outside) { (new TTestLabel(&r))->setParent(&outside); },
       "has no parent inside the layout"},
      {"name not an identifier", [](TTestForm& r, TTestPanel&) { r.setName("two words"); },
       "two words"},
      {"enum without ident",
       [](TTestForm& r, TTestPanel&) {
         auto* l = new TTestLabel(&r);
         l->setParent(&r);
         l->setAlignment(static_cast<TAlign>(9));
       },
       "holds 9"},
      {"set bits without ident",
       [](TTestForm& r, TTestPanel&) { (new TTestData(&r))->setOptions(8 | opA); },
       "bits that no identifier names"},
  };
  for (const Case& c : cases) {
    TTestPanel outside(nullptr);  // outlives root, whose controls may sit on it
    TTestForm root(nullptr);
    c.arrange(root, outside);
    try {
      WriteLayout(root, handlers);
      ADD_FAILURE() << c.label;
    } catch (const ELayoutError& e) {
      EXPECT_EQ(e.line(), 0) << c.label;
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace

// Sizes and counts no real window reaches are refused at the line that passes them, before
// any component is built; up to the limits everything is accepted.
TEST_F(LayoutTest, SizesAndComponentCountsKeepToTheLimits) {
  const auto labels = [](int count, const std::string& body, const std::string& extra = "") {
    std::string text = "Main : TTestForm {\n";
    for (int i = 0; i < count; ++i) text += "  TTestLabel {" + body + "}\n";
    return text + extra + "}\n";
  };
  const std::string side = std::to_string(kMaxControlExtent);
  // side times tall is the largest area, and two controls of side times half fill the total
  // exactly. This holds only while kMaxSurfacePixels is a multiple of twice kMaxControlExtent;
  // otherwise the division rounds down and the cases with one pixel more no longer sit on the
  // limit.
  const std::string tall = std::to_string(kMaxSurfacePixels / kMaxControlExtent);
  const std::string half = std::to_string(kMaxSurfacePixels / kMaxControlExtent / 2);
  struct Case {
    const char* what;
    std::string text;
    int errorLine;  // 0: accepted
    const char* message;
  };
  const std::vector<Case> cases = {
      {"the largest side and area", labels(1, "Width = " + side + " Height = " + tall), 0, ""},
      {"a side too long", "Main : TTestForm {\n  Width = 32767\n}", 2, "out of range 0..16384"},
      {"an area too large",
       "Main : TTestForm {\n  Width = " + side + "\n  Height = " + side + "\n}", 3,
       "beyond the limits"},
      {"an area one row too large",
       labels(1, "Width = " + side + "\n Height = " + std::to_string(std::stoi(tall) + 1)), 3,
       "beyond the limits"},
      {"a wheel's area too large",
       "Main : TTestForm {\n  W : TMirxRotationBtn {\n    Width = 16384\n    Height = 16384\n  "
       "}\n}",
       4, "W (TMirxRotationBtn) size 16384 x 16384"},
      {"two halves of the total", labels(2, "Width = " + side + " Height = " + half), 0, ""},
      {"one pixel more than the total",
       labels(2, "Width = " + side + " Height = " + half,
              "  TTestLabel { Width = 1 Height = 1 }\n"),
       4, "cover more than"},
      {"the most components", labels(kLayoutMaxComponents, ""), 0, ""},
      {"one component too many", labels(kLayoutMaxComponents + 1, ""), kLayoutMaxComponents + 2,
       "more than 10000 components"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestForm root(nullptr);
    const int live = gLive;
    if (c.errorLine == 0) {
      EXPECT_NO_THROW(ReadLayout(root, handlers, c.text));
      EXPECT_GT(root.ComponentCount(), 0);
      continue;
    }
    try {
      ReadLayout(root, handlers, c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ELayoutError& e) {
      EXPECT_EQ(e.line(), c.errorLine) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(root.ComponentCount(), 0);
    EXPECT_EQ(gLive, live);
    EXPECT_EQ(root.Width(), 0) << "the root's own properties were not written";
  }
}

// The sum of the areas is over the controls the layout creates: the root's own size counts
// only against the limits of one control, and the error names the block of the control that
// takes the sum past the limit, nested or not.
TEST_F(LayoutTest, AreaSumCountsTheCreatedControlsAndNamesTheOneThatPassesIt) {
  const std::string side = std::to_string(kMaxControlExtent);
  const std::string half = std::to_string(kMaxSurfacePixels / kMaxControlExtent / 2);
  // Two of these fill the permitted total exactly, so any further control with even one pixel
  // passes it.
  const std::string halfWheel = "TMirxRotationBtn { Width = " + side + " Height = " + half + " }\n";
  struct Case {
    const char* what;
    int rootWidth, rootHeight;  // the root's size before the layout is read
    std::string text;
    int errorLine;  // 0: accepted
    // Blocks directly inside the form are indented by two spaces, so their headers begin in column
    // 3. The one case with a deeper block gives 5 instead.
    int errorColumn = 3;
  };
  const std::vector<Case> cases = {
      {"a wheel of the largest area on a form of the usual size", 320, 240,
       "Main : TTestForm {\n  W : TMirxRotationBtn { Width = " + side +
           " Height = " + std::to_string(kMaxSurfacePixels / kMaxControlExtent) + " }\n}\n",
       0},
      {"a form of the largest area that the text gives, and its controls", 0, 0,
       "Main : TTestForm {\n  Width = " + side +
           "\n  Height = " + std::to_string(kMaxSurfacePixels / kMaxControlExtent) + "\n  " +
           halfWheel + "  " + halfWheel + "}\n",
       0},
      {"one pixel past the sum, in the third wheel", 320, 240,
       "Main : TTestForm {\n  " + halfWheel + "  " + halfWheel +
           "  TMirxRotationBtn { Width = 1 Height = 1 }\n}\n",
       4},
      {"the sum passed by a panel, whose block ends after its children", 320, 240,
       "Main : TTestForm {\n  " + halfWheel +
           "  P : TTestPanel {\n    TTestLabel { Width = 1 Height = 1 }\n    Width = " + side +
           "\n    Height = " + half + "\n  }\n}\n",
       3},
      {"the sum passed by a control inside a panel", 320, 240,
       "Main : TTestForm {\n  " + halfWheel + "  " + halfWheel +
           "  P : TTestPanel { Width = 0 Height = 0\n    TTestLabel { Width = 1 Height = 1 }\n"
           "  }\n}\n",
       5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestForm root(nullptr);
    // With 320 by 240 set beforehand, a wheel of the largest area would no longer fit if the
    // root's size were part of the sum.
    root.SetBounds(0, 0, c.rootWidth, c.rootHeight);
    if (c.errorLine == 0) {
      EXPECT_NO_THROW(ReadLayout(root, handlers, c.text));
      EXPECT_GT(root.ComponentCount(), 0);
      continue;
    }
    try {
      ReadLayout(root, handlers, c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ELayoutError& e) {
      EXPECT_EQ(e.line(), c.errorLine) << e.what();
      EXPECT_EQ(e.column(), c.errorColumn) << e.what();
      EXPECT_NE(std::string(e.what()).find("cover more than"), std::string::npos) << e.what();
    }
    EXPECT_EQ(root.ComponentCount(), 0);
  }
}

// The component limit is met while the text is read: the first block past it is refused,
// whatever the text holds after it.
TEST_F(LayoutTest, TheComponentLimitIsMetWhileReading) {
  std::string text = "Main : TTestForm {\n";
  // The condition is <=, so there is one label more than permitted, and it stands on line
  // kLayoutMaxComponents + 2.
  for (int i = 0; i <= kLayoutMaxComponents; ++i) text += "  TTestLabel {}\n";
  // This line is a syntax error after the surplus block. If the reader counted components only
  // after reading everything, it would report this line instead.
  text += "  this is not a layout\n}\n";
  TTestForm root(nullptr);
  try {
    ReadLayout(root, handlers, text);
    ADD_FAILURE() << "accepted";
  } catch (const ELayoutError& e) {
    EXPECT_EQ(e.line(), kLayoutMaxComponents + 2) << e.what();
    EXPECT_NE(std::string(e.what()).find("more than 10000 components"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(root.ComponentCount(), 0);
}

// A component whose published Sample property, when set, notes how much of the heap is in
// use; the layout reader sets it while it holds what it has read of the text.
class THeapProbe : public TComponent {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "THeapProbe"; }
  // The allocator can serve large blocks by mapping memory directly, and it counts those in hblkhd
  // and not in uordblks. Both are added so that a large buffer of the reader is not overlooked.
  static size_t inUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
  }
  int Sample() const { return 0; }
  // The value is ignored; the assignment in the text serves only as a signal to take the
  // measurement.
  void setSample(int) { sampled = inUse(); }
  // Stays 0 until the setter has run, so the test can tell a missed measurement from a small one.
  size_t sampled = 0;
  const PropertyTable& publishedProperties() const override {
    static const PropertyTable table = [] {
      PropertyTable t(TComponent::classProperties());
      t.add(intProp<THeapProbe>("Sample", 0, 1, &THeapProbe::Sample, &THeapProbe::setSample));
      return t;
    }();
    return table;
  }
};

// What the reader holds grows with the components, not with the text: a megabyte of
// properties costs less than the text itself while the layout is built.
TEST_F(LayoutTest, ReadingHoldsLessThanTheTextForManyProperties) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps the heap apart from malloc's statistics";
#endif
  RegisterComponentClass<THeapProbe>("THeapProbe");
  struct Case {
    const char* what;
    std::string item;
  };
  // The items are repeated without anything between them. The number needs its trailing space,
  // since 1Interval would be a malformed number, while a bracket or a quote already ends the other
  // two.
  const Case cases[] = {
      {"numbers", "Interval=1 "},
      {"sets", "Options=[opA,opC]"},
      {"strings", "Caption=\"ccc\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // TTestData is not a control and has no Caption, so the strings go straight into the form's
    // block and the other two kinds into a nested TTestData.
    const bool onTheForm = c.item.starts_with("Caption");
    std::string text = "Main : TTestForm {\n";
    if (!onTheForm) text += "  TTestData {\n";
    while (text.size() < (size_t{1} << 20)) text += c.item;
    if (!onTheForm) text += "\n  }\n";
    // The probe comes after the mass of properties, so it is set when the reader has all of them
    // behind it and anything it kept for them is still in use.
    text += "  P : THeapProbe { Sample = 1 }\n}\n";
    TTestForm root(nullptr);
    // Measured when the text and the root already exist, so neither is part of the difference and
    // only what reading adds is counted.
    const size_t before = THeapProbe::inUse();
    ReadLayout(root, handlers, text);
    auto* probe = dynamic_cast<THeapProbe*>(root.FindComponent("P"));
    ASSERT_NE(probe, nullptr);
    // A sample of 0 would make the amount held come out as 0, and the comparison below would pass
    // without having measured anything.
    ASSERT_GT(probe->sampled, 0u);
    // Both numbers are unsigned, so a heap that shrank in between would wrap to a huge value
    // without this check.
    const size_t held = probe->sampled > before ? probe->sampled - before : 0;
    EXPECT_LT(held, text.size()) << "held " << held << " bytes for " << text.size()
                                 << " bytes of text";
  }
}

// While a layout is read, a window keeps its surface and a wheel composes nothing; the
// surface takes the last size once loading ends, and the wheel draws at its first paint.
TEST_F(LayoutTest, SizeWorkWaitsForTheEndOfLoading) {
  // Inherits the published properties of the wheel and changes only the class name, so a layout
  // can create it under a name of its own.
  class CountingWheel : public TMirxRotationBtn {
   public:
    using TMirxRotationBtn::TMirxRotationBtn;
    const char* ClassName() const override { return "TCountingWheel"; }
  };
  RegisterComponentClass<CountingWheel>("TCountingWheel");
  // The form's Width appears twice, 200 before the wheel and 300 after it. The surface must end up
  // at 300 by 100, the size that holds when loading ends.
  std::string text = "Main : TTestForm {\n  Width = 200\n  Height = 100\n";
  text += "  W : TCountingWheel {\n    onButtonPaint = WheelPaint\n";
  // The values alternate, so every assignment is a real change that could trigger drawing. The
  // last index, 999, is odd and leaves 1. The paint hook is bound before these lines, so a wheel
  // composing during loading would show up in the host's calls.
  for (int i = 0; i < 1000; ++i) text += i % 2 ? "    BGcolor = 1\n" : "    BGcolor = 2\n";
  text += "  }\n  Width = 300\n}\n";
  TTestForm root(nullptr);
  ReadLayout(root, handlers, text);
  EXPECT_EQ(root.Surface().Width(), 300);
  EXPECT_EQ(root.Surface().Height(), 100);
  EXPECT_TRUE(host.calls.empty()) << "the hook ran while loading";
  auto* wheel = child<TMirxRotationBtn>(root, "W");
  EXPECT_EQ(wheel->Bitmap(), nullptr);
  // The first paint draws the wheel once, whatever number of colour changes came before, so the
  // hook is recorded exactly one time and the bitmap exists from here on.
  root.ProcessPaints();
  EXPECT_EQ(host.calls, std::vector<std::string>{"WheelPaint W"});
  ASSERT_NE(wheel->Bitmap(), nullptr);
  EXPECT_EQ(wheel->Bitmap()->Width(), 30);
  EXPECT_EQ(wheel->BGcolor(), 1u);  // the last one written
}
