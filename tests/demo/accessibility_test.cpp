// SPDX-License-Identifier: MIT
// The demo window as Qt's accessibility bridge serves it, on the offscreen platform: the
// tree under the form, roles, names, states and screen rectangles, the wheels' values before
// and after a drag and when set, and the events sent along the way.
#include <mirx/platform/Accessibility.h>

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "demo/Unit1.h"
#include <mirx/platform/Input.h>
#include <mirx/platform/qt/QtAccessible.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

using backend::accessibleInterfaceOf;
using backend::widgetOf;

namespace {

// One event the bridge sent, copied while it was alive.
struct Sent {
  QAccessible::Event type;
  QAccessibleInterface* iface;
  QVariant value;           // ValueChanged
  QString removed;          // TextUpdated
  QString inserted;         // TextUpdated
  QAccessible::State what;  // StateChanged
};
std::vector<Sent> gSent;

void record(QAccessibleEvent* e) {
  Sent s{e->type(), e->accessibleInterface(), {}, {}, {}, {}};
  if (e->type() == QAccessible::ValueChanged)
    s.value = static_cast<QAccessibleValueChangeEvent*>(e)->value();
  if (e->type() == QAccessible::TextUpdated) {
    s.removed = static_cast<QAccessibleTextUpdateEvent*>(e)->textRemoved();
    s.inserted = static_cast<QAccessibleTextUpdateEvent*>(e)->textInserted();
  }
  if (e->type() == QAccessible::StateChanged)
    s.what = static_cast<QAccessibleStateChangeEvent*>(e)->changedStates();
  gSent.push_back(s);
}

int64_t gNow = 0;
int64_t fakeNow() {
  return gNow;
}

struct DemoAccess : ::testing::Test {
  void SetUp() override {
    rotBtn1 = nullptr;
    rotBtn2 = nullptr;
    Input().Reset();
    Form1 = new TForm1(Application);
    Form1->Show();
    settle();
    backend::setAccessibleEventSink(&record);
    gSent.clear();
  }
  void TearDown() override {
    backend::setAccessibleEventSink(nullptr);
    SetAccessibleClock(nullptr);
    Application->OnException = {};
    Form1->Free();
    Form1 = nullptr;
    rotBtn1 = nullptr;
    rotBtn2 = nullptr;
  }
  static void settle() {
    QApplication::processEvents();
    Form1->ProcessPaints();
  }
  static void click(TButton* b) {
    QTest::mouseClick(widgetOf(*b), Qt::LeftButton);
    settle();
  }
  static QWindow* window() { return widgetOf(*Form1)->windowHandle(); }
  // A left drag in one-pixel steps, through Qt's mouse events.
  static void drag(QPoint from, QPoint by, int64_t msPerStep = 0) {
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, from);
    const int steps = std::max(std::abs(by.x()), std::abs(by.y()));
    for (int i = 1; i <= steps; ++i) {
      gNow += msPerStep;
      QTest::mouseMove(window(), from + by * i / steps);
      settle();
    }
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, from + by);
    settle();
  }
  static QAccessibleInterface* form() {
    return QAccessible::queryAccessibleInterface(widgetOf(*Form1));
  }
  static std::vector<QAccessibleInterface*> children() {
    std::vector<QAccessibleInterface*> out;
    QAccessibleInterface* f = form();
    for (int i = 0; i < f->childCount(); ++i) out.push_back(f->child(i));
    return out;
  }
  static std::vector<std::string> names() {
    std::vector<std::string> out;
    for (QAccessibleInterface* c : children())
      out.push_back(c->text(QAccessible::Name).toStdString());
    return out;
  }
  // The events sent for iface, of one type.
  static std::vector<Sent> sentFor(QAccessibleInterface* iface, QAccessible::Event type) {
    std::vector<Sent> out;
    for (const Sent& s : gSent)
      if (s.iface == iface && s.type == type) out.push_back(s);
    return out;
  }
  static std::vector<int> valuesSent(QAccessibleInterface* iface) {
    std::vector<int> out;
    for (const Sent& s : sentFor(iface, QAccessible::ValueChanged)) out.push_back(s.value.toInt());
    return out;
  }
  // The screen place of a point of the form's client area: the offscreen screen puts the
  // frameless window's client area at the form's Left and Top.
  static QRect onScreen(const TRect& r) {
    return QRect(421 + r.Left, 112 + r.Top, r.Width(), r.Height());
  }
};

// After "create1" and "create2" the form lists the labels and wheels in their stacking order,
// then the push buttons; each child knows its parent and its index.
TEST_F(DemoAccess, TheFormListsLabelsWheelsAndButtons) {
  click(Form1->Button1);
  click(Form1->Button3);
  rotBtn2->setHint("Vertical wheel");
  QAccessibleInterface* f = form();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->role(), QAccessible::Window);
  EXPECT_EQ(f->text(QAccessible::Name), "Form1");
  EXPECT_EQ(names(), (std::vector<std::string>{"Label1", "Label2", "button 2 created", "",
                                               "Vertical wheel", "create1", "create2", "Button4",
                                               "modify1", "modify2or", "modify2"}));
  const QAccessible::Role roles[] = {
      QAccessible::StaticText, QAccessible::StaticText, QAccessible::StaticText,
      QAccessible::Slider,     QAccessible::Slider,     QAccessible::Button,
      QAccessible::Button,     QAccessible::Button,     QAccessible::Button,
      QAccessible::Button,     QAccessible::Button};
  const std::vector<QAccessibleInterface*> kids = children();
  ASSERT_EQ(kids.size(), std::size(roles));
  for (size_t i = 0; i < kids.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(kids[i]->role(), roles[i]);
    EXPECT_EQ(kids[i]->parent(), f);
    EXPECT_EQ(f->indexOfChild(kids[i]), static_cast<int>(i));
    EXPECT_TRUE(kids[i]->isValid());
    EXPECT_FALSE(kids[i]->state().invisible);
    EXPECT_FALSE(kids[i]->state().disabled);
  }
  EXPECT_EQ(kids[0]->textInterface()->text(0, kids[0]->textInterface()->characterCount()),
            "Label1");
  EXPECT_EQ(kids[3]->text(QAccessible::Value), "0");
  EXPECT_EQ(kids[3]->textInterface(), nullptr);
  EXPECT_EQ(kids[0]->valueInterface(), nullptr);
  EXPECT_EQ(f->indexOfChild(nullptr), -1);
  EXPECT_EQ(f->child(11), nullptr);
  EXPECT_EQ(f->child(-1), nullptr);
}

// Rectangles are exact screen places; the hit test finds the topmost child.
TEST_F(DemoAccess, RectanglesAndHitTestsOnTheScreen) {
  click(Form1->Button1);
  click(Form1->Button3);
  QAccessibleInterface* w1 = accessibleInterfaceOf(*rotBtn1);
  QAccessibleInterface* w2 = accessibleInterfaceOf(*rotBtn2);
  QAccessibleInterface* label1 = accessibleInterfaceOf(*Form1->Label1);
  EXPECT_EQ(w1->rect(), onScreen(Bounds(100, 10, 300, 100)));
  EXPECT_EQ(w2->rect(), onScreen(Bounds(500, 10, 50, 250)));
  EXPECT_EQ(label1->rect(), onScreen(Form1->Label1->BoundsRect()));
  EXPECT_EQ(accessibleInterfaceOf(*Form1->Button1)->rect(), onScreen(Bounds(8, 8, 75, 25)));

  QAccessibleInterface* f = form();
  EXPECT_EQ(f->childAt(421 + 100, 112 + 10), w1);
  EXPECT_EQ(f->childAt(421 + 399, 112 + 109), w1);
  EXPECT_EQ(f->childAt(421 + 400, 112 + 109), nullptr);
  EXPECT_EQ(f->childAt(421 + 549, 112 + 259), w2);
  EXPECT_EQ(f->childAt(421 + 10, 112 + 10), accessibleInterfaceOf(*Form1->Button1));
  EXPECT_EQ(f->childAt(421 + 10, 112 + 220), label1);

  // The label's characters lie along its rectangle, the first at its left edge.
  QAccessibleTextInterface* text = label1->textInterface();
  const QRect first = text->characterRect(0);
  EXPECT_EQ(first.left(), label1->rect().left());
  EXPECT_GT(first.width(), 0);
  EXPECT_EQ(text->characterRect(5).right(), label1->rect().right());
  EXPECT_EQ(text->offsetAtPoint(first.center()), 0);
  EXPECT_EQ(text->offsetAtPoint(text->characterRect(3).center()), 3);
  EXPECT_EQ(text->offsetAtPoint(QPoint(0, 0)), -1);
  EXPECT_EQ(text->characterRect(6), QRect());

  // "modify2or" turns wheel 2 flat: its rectangle follows.
  click(Form1->Button6);
  EXPECT_EQ(w2->rect(), onScreen(Bounds(500, 10, 250, 50)));
  EXPECT_FALSE(sentFor(w2, QAccessible::LocationChanged).empty());
}

// A drag of 25 pixels makes the value 2 and announces 1, then 2 at the release; Label1's
// new caption is announced as a name and a text change.
TEST_F(DemoAccess, ADragChangesTheValueAndAnnouncesIt) {
  click(Form1->Button1);
  QAccessibleInterface* w1 = accessibleInterfaceOf(*rotBtn1);
  QAccessibleValueInterface* v = w1->valueInterface();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->minimumValue().toInt(), 0);
  EXPECT_EQ(v->maximumValue().toInt(), 100);
  EXPECT_EQ(v->minimumStepSize().toInt(), 1);
  EXPECT_EQ(v->currentValue().toInt(), 0);
  // A screen reader has seen the label before it changes.
  QAccessibleInterface* label1 = accessibleInterfaceOf(*Form1->Label1);
  gSent.clear();

  SetAccessibleClock(&fakeNow);
  drag({150, 20}, {25, 0}, 1);
  EXPECT_EQ(v->currentValue().toInt(), 2);
  EXPECT_EQ(w1->text(QAccessible::Value), "2");
  EXPECT_EQ(Form1->Label1->Caption(), "2");
  // 1 at the tenth pixel; 2, ten milliseconds later, waits for the release.
  EXPECT_EQ(valuesSent(w1), (std::vector<int>{1, 2}));

  EXPECT_EQ(sentFor(label1, QAccessible::NameChanged).size(), 2u);
  const std::vector<Sent> texts = sentFor(label1, QAccessible::TextUpdated);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].removed, "Label1");
  EXPECT_EQ(texts[0].inserted, "1");
  EXPECT_EQ(texts[1].removed, "1");
  EXPECT_EQ(texts[1].inserted, "2");
}

// A drag that stops on a held change is heard once the spacing has passed, while the button
// is still down; the release then has nothing left to tell.
TEST_F(DemoAccess, APausedDragIsHeardBeforeTheRelease) {
  click(Form1->Button1);
  QAccessibleInterface* w1 = accessibleInterfaceOf(*rotBtn1);
  SetAccessibleClock(&fakeNow);
  gNow = 50000;
  QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, {150, 20});
  QTest::mouseMove(window(), {160, 20});  // 1, heard at once
  gNow += 10;
  QTest::mouseMove(window(), {170, 20});  // 2, held
  settle();
  EXPECT_EQ(valuesSent(w1), std::vector<int>{1});
  gNow += AccessibleValueInterval;
  QTRY_COMPARE(valuesSent(w1), (std::vector<int>{1, 2}));
  EXPECT_TRUE(rotBtn1->FDragging());
  QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, {170, 20});
  settle();
  EXPECT_EQ(valuesSent(w1), (std::vector<int>{1, 2}));
}

// A slow drag announces every change; a long fast one no more than one per 100 ms.
TEST_F(DemoAccess, DragAnnouncementsAreSpacedByTheInterval) {
  click(Form1->Button3);
  QAccessibleInterface* w2 = accessibleInterfaceOf(*rotBtn2);
  SetAccessibleClock(&fakeNow);
  gNow = 100000;
  drag({525, 250}, {0, -40}, 50);  // 2 s for 4 positions
  EXPECT_EQ(valuesSent(w2), (std::vector<int>{1, 2, 3, 4}));
  gSent.clear();
  gNow += 1000;
  drag({525, 250}, {0, -200}, 2);  // 400 ms for 20 positions
  // A change every 20 ms: 5 goes out, then 10, 15 and 20 a hundred milliseconds apart; 24,
  // 80 ms after 20, goes out at the release.
  EXPECT_EQ(valuesSent(w2), (std::vector<int>{5, 10, 15, 20, 24}));
  EXPECT_EQ(Form1->Label2->Caption(), "24");
}

// Setting the value turns the wheel as a drag would: Label1 shows it, one announcement per
// change. Values are rounded and limited; NaN and non-numbers change nothing.
TEST_F(DemoAccess, SettingTheValueTurnsTheWheel) {
  click(Form1->Button1);
  QAccessibleInterface* w1 = accessibleInterfaceOf(*rotBtn1);
  QAccessibleValueInterface* v = w1->valueInterface();
  struct Case {
    QVariant set;
    int position;
    const char* label;
  };
  const Case cases[] = {
      {QVariant(7), 7, "7"},
      {QVariant(7.6), 8, "8"},
      {QVariant(8.4), 8, "8"},
      {QVariant(1000), 100, "100"},
      {QVariant(-5.0), 0, "0"},
      {QVariant(std::numeric_limits<double>::infinity()), 100, "100"},
      {QVariant(-1e300), 0, "0"},
      {QVariant(std::numeric_limits<double>::quiet_NaN()), 0, "0"},
      {QVariant(QString("12")), 12, "12"},
      {QVariant(QString("twelve")), 12, "12"},
      {QVariant(), 12, "12"},
  };
  int previous = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set.toString().toStdString());
    gSent.clear();
    v->setCurrentValue(c.set);
    settle();
    EXPECT_EQ(rotBtn1->position(), c.position);
    EXPECT_EQ(v->currentValue().toInt(), c.position);
    EXPECT_EQ(Form1->Label1->Caption(), c.label);
    EXPECT_EQ(valuesSent(w1),
              c.position != previous ? std::vector<int>{c.position} : std::vector<int>{});
    previous = c.position;
  }
  // A drag goes on from the set value.
  v->setCurrentValue(7);
  drag({150, 20}, {10, 0});
  EXPECT_EQ(Form1->Label1->Caption(), "8");
}

// An error raised while the wheel turns for a screen reader goes to the application's
// error handling, not into Qt.
TEST_F(DemoAccess, AnErrorWhileSettingIsReported) {
  click(Form1->Button1);
  struct Thrower : TObject {
    void Change(TObject*, uint8_t) { throw Exception("turned"); }
    std::vector<std::string> reported;
    void Report(TObject*, const std::exception& e) { reported.push_back(e.what()); }
  } t;
  rotBtn1->setOnChange(method<&Thrower::Change>(&t));
  Application->OnException = method<&Thrower::Report>(&t);
  accessibleInterfaceOf(*rotBtn1)->valueInterface()->setCurrentValue(5);
  EXPECT_EQ(t.reported, std::vector<std::string>{"turned"});
  EXPECT_EQ(rotBtn1->position(), 5);
}

// Hidden controls leave the tree and come back in their place; disabled ones stay, marked.
TEST_F(DemoAccess, HiddenControlsLeaveTheTreeAndDisabledOnesAreMarked) {
  click(Form1->Button1);
  click(Form1->Button3);
  QAccessibleInterface* w2 = accessibleInterfaceOf(*rotBtn2);
  QAccessibleInterface* f = form();
  ASSERT_EQ(f->childCount(), 11);
  gSent.clear();

  rotBtn2->setVisible(false);
  EXPECT_EQ(f->childCount(), 10);
  EXPECT_EQ(f->indexOfChild(w2), -1);
  EXPECT_TRUE(w2->state().invisible);
  EXPECT_EQ(sentFor(w2, QAccessible::ObjectHide).size(), 1u);
  EXPECT_EQ(sentFor(w2, QAccessible::ObjectDestroyed).size(), 1u);
  EXPECT_EQ(f->childAt(421 + 525, 112 + 100), nullptr);

  rotBtn2->setVisible(true);
  EXPECT_EQ(f->indexOfChild(w2), 4);
  EXPECT_EQ(sentFor(w2, QAccessible::ObjectShow).size(), 1u);
  EXPECT_EQ(sentFor(w2, QAccessible::ObjectCreated).size(), 1u);

  QAccessibleInterface* modify1 = accessibleInterfaceOf(*Form1->Button5);
  gSent.clear();
  Form1->Button5->setVisible(false);
  EXPECT_EQ(f->childCount(), 10);
  EXPECT_EQ(f->indexOfChild(modify1), -1);
  EXPECT_EQ(sentFor(modify1, QAccessible::ObjectDestroyed).size(), 1u);
  Form1->Button5->setVisible(true);
  EXPECT_EQ(f->indexOfChild(modify1), 8);
  EXPECT_EQ(sentFor(modify1, QAccessible::ObjectCreated).size(), 1u);

  gSent.clear();
  rotBtn1->setEnabled(false);
  QAccessibleInterface* w1 = accessibleInterfaceOf(*rotBtn1);
  EXPECT_TRUE(w1->state().disabled);
  EXPECT_EQ(f->indexOfChild(w1), 3);
  const std::vector<Sent> states = sentFor(w1, QAccessible::StateChanged);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0].what.disabled);
  rotBtn1->setEnabled(true);
  EXPECT_FALSE(w1->state().disabled);
}

// A wheel created later joins the tree with an announcement; a freed one leaves it, and its
// interface is gone from Qt's registry.
TEST_F(DemoAccess, WheelsJoinAndLeaveTheTree) {
  click(Form1->Button1);
  EXPECT_EQ(form()->childCount(), 10);
  gSent.clear();
  click(Form1->Button1);
  EXPECT_EQ(form()->childCount(), 11);
  QAccessibleInterface* newer = accessibleInterfaceOf(*rotBtn1);
  EXPECT_EQ(form()->indexOfChild(newer), 4);
  EXPECT_EQ(sentFor(newer, QAccessible::ObjectCreated).size(), 1u);
  // The newer wheel lies above the older one.
  EXPECT_EQ(form()->childAt(421 + 200, 112 + 50), newer);

  const QAccessible::Id id = QAccessible::uniqueId(newer);
  gSent.clear();
  TMirxRotationBtn* gone = rotBtn1;
  rotBtn1 = nullptr;
  delete gone;
  EXPECT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent.at(0).type, QAccessible::ObjectDestroyed);
  EXPECT_EQ(QAccessible::accessibleInterface(id), nullptr);
  EXPECT_EQ(form()->childCount(), 10);
  EXPECT_EQ(form()->child(3)->role(), QAccessible::Slider);
}

// A wheel that is a tab stop is focusable; when it takes the focus the reader is told, and
// the form names it as its focused child.
TEST_F(DemoAccess, AFocusedWheelIsTheFormsFocusChild) {
  click(Form1->Button1);
  QAccessibleInterface* w1 = accessibleInterfaceOf(*rotBtn1);
  EXPECT_FALSE(w1->state().focusable);
  EXPECT_TRUE(accessibleInterfaceOf(*Form1->Button1)->state().focusable);
  rotBtn1->setTabStop(true);
  EXPECT_TRUE(w1->state().focusable);
  EXPECT_FALSE(w1->state().focused);
  gSent.clear();
  rotBtn1->SetFocus();
  settle();
  EXPECT_TRUE(w1->state().focused);
  EXPECT_EQ(form()->focusChild(), w1);
  EXPECT_EQ(sentFor(w1, QAccessible::Focus).size(), 1u);
  gSent.clear();
  Form1->Button3->SetFocus();
  settle();
  EXPECT_FALSE(w1->state().focused);
  const std::vector<Sent> states = sentFor(w1, QAccessible::StateChanged);
  ASSERT_EQ(states.size(), 1u);
  EXPECT_TRUE(states[0].what.focused);
}

// The value interface serves any host that names its control.
TEST_F(DemoAccess, TheValueInterfaceServesAnyHost) {
  click(Form1->Button3);
  struct Host : backend::ControlValueInterface {
    TControl* c = nullptr;
    TControl* valueControl() const override { return c; }
  } host;
  EXPECT_FALSE(host.currentValue().isValid());
  host.setCurrentValue(3);
  host.c = rotBtn2;
  EXPECT_EQ(host.maximumValue().toInt(), 100);
  host.setCurrentValue(33);
  EXPECT_EQ(Form1->Label2->Caption(), "33");
  host.c = Form1->Label1;
  EXPECT_FALSE(host.currentValue().isValid());
  host.setCurrentValue(3);
  EXPECT_EQ(Form1->Label1->Caption(), "Label1");
}

}  // namespace
