// SPDX-License-Identifier: MIT
// The gallery as a screen reader finds it through Qt's accessibility bridge, on xcb with the
// accessibility bus up (Qt tells of its own focus changes only then): which object says it is
// focused and which focus events go out on Tab, when an assistive technology moves the focus,
// and when the window becomes active again.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <memory>
#include <vector>

#include "examples/gallery/Gallery.h"
#include <mirx/platform/Input.h>
#include <mirx/platform/StdCtrls.h>
#include <mirx/platform/qt/QtAccessible.h>
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

using backend::accessibleInterfaceOf;

namespace {

// Every event on its way to a screen reader, Qt's own included: the type and the interface.
struct Sent {
  QAccessible::Event type;
  QAccessibleInterface* iface;
  bool focusedChanged;  // a state change of the focused state
};
std::vector<Sent> gSent;

void record(QAccessibleEvent* e) {
  bool focused = false;
  if (e->type() == QAccessible::StateChanged)
    focused = static_cast<QAccessibleStateChangeEvent*>(e)->changedStates().focused;
  gSent.push_back({e->type(), e->accessibleInterface(), focused});
}

class GalleryAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(form);
    form->Show();
    window = backend::widgetOf(*form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    Application->ProcessMessages();
    ASSERT_TRUE(QAccessible::isActive()) << "run through tests/e2e/atspi_run.sh";
    backend::setAccessibleEventSink(&record);
    gSent.clear();
  }
  void TearDown() override {
    backend::setAccessibleEventSink(nullptr);
    Application->Shutdown();
    Input().Reset();
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, k, mods);
    Application->ProcessMessages();
  }
  QAccessibleInterface* frame() const { return QAccessible::queryAccessibleInterface(window); }
  QAccessibleInterface* of(TControl* c) const { return accessibleInterfaceOf(*c); }
  // The interfaces that focus events named, in order.
  static std::vector<QAccessibleInterface*> focusEvents() {
    std::vector<QAccessibleInterface*> out;
    for (const Sent& s : gSent)
      if (s.type == QAccessible::Focus) out.push_back(s.iface);
    return out;
  }
  // The interfaces that said they are focused, of the frame and its children.
  std::vector<QAccessibleInterface*> focusedOnes() const {
    std::vector<QAccessibleInterface*> out;
    if (frame()->state().focused) out.push_back(frame());
    for (int i = 0; i < frame()->childCount(); ++i)
      if (frame()->child(i)->state().focused) out.push_back(frame()->child(i));
    return out;
  }

  TGalleryForm* form = nullptr;
  QWidget* window = nullptr;
};

// Tab from the button to a wheel, on to the other wheel and back to the button: each step
// sends one focus event, for the control that took the focus, never for the frame, and one
// object alone says it is focused.
TEST_F(GalleryAccess, OnlyTheFocusedControlIsFocusedAndTabTellsOfItAlone) {
  QAccessibleInterface* button = of(form->ResetButton);
  QAccessibleInterface* h = of(form->WheelH);
  QAccessibleInterface* v = of(form->WheelV);
  EXPECT_EQ(focusedOnes(), std::vector<QAccessibleInterface*>{button});
  struct Step {
    Qt::Key key;
    QAccessibleInterface* focused;
  };
  for (const Step& s : {Step{Qt::Key_Tab, h}, Step{Qt::Key_Tab, v}, Step{Qt::Key_Tab, button},
                        Step{Qt::Key_Backtab, v}}) {
    gSent.clear();
    key(s.key, s.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(focusEvents(), std::vector<QAccessibleInterface*>{s.focused});
    EXPECT_EQ(focusedOnes(), std::vector<QAccessibleInterface*>{s.focused});
    for (const Sent& e : gSent) EXPECT_FALSE(e.iface == frame() && e.focusedChanged);
  }
  EXPECT_EQ(frame()->focusChild(), v);
}

// An assistive technology moves the focus with the set-focus action, by the rules of Tab: a
// wheel that is no tab stop offers no such action and does not take the focus.
TEST_F(GalleryAccess, TheSetFocusActionMovesTheFocusByTheRulesOfTab) {
  QAccessibleInterface* h = of(form->WheelH);
  QAccessibleActionInterface* action = h->actionInterface();
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->actionNames(), QStringList{QAccessibleActionInterface::setFocusAction()});
  action->doAction(QAccessibleActionInterface::setFocusAction());
  Application->ProcessMessages();
  EXPECT_TRUE(form->WheelH->Focused());
  EXPECT_EQ(QApplication::focusWidget(), window);
  EXPECT_EQ(focusEvents(), std::vector<QAccessibleInterface*>{h});
  EXPECT_EQ(focusedOnes(), std::vector<QAccessibleInterface*>{h});
  // Keys now turn it.
  key(Qt::Key_Right);
  EXPECT_EQ(form->WheelH->position(), 1);

  form->WheelV->setTabStop(false);
  QAccessibleInterface* v = of(form->WheelV);
  EXPECT_TRUE(v->actionInterface()->actionNames().isEmpty());
  v->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
  EXPECT_TRUE(form->WheelH->Focused());
  form->WheelV->setTabStop(true);
  form->WheelV->setEnabled(false);
  EXPECT_TRUE(v->actionInterface()->actionNames().isEmpty());
  v->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
  EXPECT_TRUE(form->WheelH->Focused());
  // Labels take no focus.
  EXPECT_TRUE(of(form->FocusLabel)->actionInterface()->actionNames().isEmpty());
}

// Another window takes the activation and gives it back: the reader hears of the focused
// wheel again, not of the frame.
TEST_F(GalleryAccess, AWindowActiveAgainTellsOfItsFocusedWheel) {
  key(Qt::Key_Tab);
  QAccessibleInterface* h = of(form->WheelH);
  ASSERT_TRUE(form->WheelH->Focused());
  auto other = std::make_unique<QWidget>();
  other->setGeometry(900, 500, 100, 100);
  other->show();
  other->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
  gSent.clear();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  Application->ProcessMessages();
  EXPECT_EQ(focusEvents(), std::vector<QAccessibleInterface*>{h});
  EXPECT_EQ(focusedOnes(), std::vector<QAccessibleInterface*>{h});
  // Keys still reach it.
  key(Qt::Key_Right);
  EXPECT_EQ(form->WheelH->position(), 1);
}

// The horizontal wheel's label and the wheel label each other; Alt+H focuses the wheel.
TEST_F(GalleryAccess, TheLabelAndItsWheelLabelEachOther) {
  auto* label = dynamic_cast<TLabel*>(form->FindComponent("WheelHLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->FocusControl(), form->WheelH);
  QAccessibleInterface* l = of(label);
  QAccessibleInterface* h = of(form->WheelH);
  EXPECT_EQ(l->text(QAccessible::Name), "Horizontal");
  const auto by = h->relations(QAccessible::Label);
  ASSERT_EQ(by.size(), 1);
  EXPECT_EQ(by[0].first, l);
  const auto labelled = l->relations(QAccessible::Labelled);
  ASSERT_EQ(labelled.size(), 1);
  EXPECT_EQ(labelled[0].first, h);
  EXPECT_TRUE(h->relations(QAccessible::Labelled).isEmpty());
  // The wheel keeps the name its hint gives; the label's text names it once the hint goes.
  EXPECT_EQ(h->text(QAccessible::Name), "Horizontal wheel");
  form->WheelH->setHint("");
  EXPECT_EQ(h->text(QAccessible::Name), "Horizontal");
  key(Qt::Key_H, Qt::AltModifier);
  EXPECT_TRUE(form->WheelH->Focused());
  EXPECT_EQ(focusEvents(), std::vector<QAccessibleInterface*>{h});
}

}  // namespace
