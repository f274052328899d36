// SPDX-License-Identifier: MIT
// ThumbWheel through Qt's accessibility interfaces, as a screen reader's bridge sees it: a
// slider with a value, the value-changed events it raises, and setting the value.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Accessibility.h>
#include <mirx/widgets/ThumbWheel.h>
#include <mirx/widgets/ThumbWheelAccessible.h>

using namespace mirx;

namespace {

std::vector<int>* gValues = nullptr;

// The clock that spaces the announcements of a drag, moved by the tests.
int64_t gNow = 0;
int64_t fakeNow() {
  return gNow;
}

// Keeps the value of each value-changed event raised for a wheel.
void record(QAccessibleEvent* e) {
  if (e->type() != QAccessible::ValueChanged || !gValues) return;
  gValues->push_back(static_cast<QAccessibleValueChangeEvent*>(e)->value().toInt());
}

class AccessibleTest : public ::testing::Test {
 public:
  void SetUp() override {
    ThumbWheelAccessible::setEventSink(record);
    gValues = &values;
    gNow = 10000;
    SetAccessibleClock(&fakeNow);
    window = std::make_unique<QWidget>();
    window->resize(200, 200);
    wheel = new ThumbWheel(Qt::Vertical, window.get());
    wheel->setGeometry(10, 10, 30, 150);
    wheel->setMaximum(100);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    values.clear();
  }
  void TearDown() override {
    window.reset();
    gValues = nullptr;
    ThumbWheelAccessible::setEventSink(nullptr);
    SetAccessibleClock(nullptr);
  }
  QAccessibleInterface* iface() const { return QAccessible::queryAccessibleInterface(wheel); }

  std::unique_ptr<QWidget> window;
  ThumbWheel* wheel = nullptr;
  std::vector<int> values;
};

TEST_F(AccessibleTest, IsASliderWithAValue) {
  QAccessibleInterface* a = iface();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Slider);
  EXPECT_TRUE(a->state().focusable);
  QAccessibleValueInterface* v = a->valueInterface();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->minimumValue().toInt(), 0);
  EXPECT_EQ(v->maximumValue().toInt(), 100);
  EXPECT_EQ(v->minimumStepSize().toInt(), 1);
  EXPECT_EQ(v->currentValue().toInt(), 0);
  wheel->setPosition(42);
  EXPECT_EQ(v->currentValue().toInt(), 42);
  EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("42"));
  EXPECT_EQ(values, std::vector<int>{42});
  // Its rectangle is the widget's on the screen.
  EXPECT_EQ(a->rect(), QRect(wheel->mapToGlobal(QPoint(0, 0)), wheel->size()));
}

TEST_F(AccessibleTest, NamedByAccessibleNameElseToolTipElseObjectName) {
  wheel->setObjectName(QStringLiteral("volumeWheel"));
  EXPECT_EQ(iface()->text(QAccessible::Name), QStringLiteral("volumeWheel"));
  wheel->setToolTip(QStringLiteral("Volume"));
  EXPECT_EQ(iface()->text(QAccessible::Name), QStringLiteral("Volume"));
  wheel->setAccessibleName(QStringLiteral("Master volume"));
  EXPECT_EQ(iface()->text(QAccessible::Name), QStringLiteral("Master volume"));
}

TEST_F(AccessibleTest, SettingTheValueTurnsTheWheelAsAUserWould) {
  QSignalSpy changed(wheel, &ThumbWheel::positionChanged);
  QAccessibleValueInterface* v = iface()->valueInterface();
  v->setCurrentValue(7);
  EXPECT_EQ(wheel->position(), 7);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 7);
  v->setCurrentValue(1000);
  EXPECT_EQ(wheel->position(), 100);
  v->setCurrentValue(-5);
  EXPECT_EQ(wheel->position(), 0);
  // Values that are not whole are rounded; what is not a number changes nothing.
  v->setCurrentValue(12.6);
  EXPECT_EQ(wheel->position(), 13);
  v->setCurrentValue(std::nan(""));
  v->setCurrentValue(QStringLiteral("loud"));
  v->setCurrentValue(1e300);
  EXPECT_EQ(wheel->position(), 100);
  EXPECT_EQ(values, (std::vector<int>{7, 100, 0, 13, 100}));
  // A later drag goes on from the set value: 25 pixels up from position 7 is offset 95.
  v->setCurrentValue(7);
  QWindow* win = window->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(20, 100));
  QTest::mouseMove(win, QPoint(20, 75));
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(20, 75));
  EXPECT_EQ(wheel->position(), 9);
}

// A quick drag of many steps raises few events, and its last value always.
TEST_F(AccessibleTest, ADragAnnouncesAtMostOneValuePer100msAndTheLastAtItsEnd) {
  QWindow* win = window->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(20, 140));
  for (int y = 130; y >= 20; y -= 10) {
    gNow += 10;
    QTest::mouseMove(win, QPoint(20, y));
  }
  EXPECT_EQ(wheel->position(), 12);
  ASSERT_FALSE(values.empty());
  EXPECT_LT(values.size(), 4u);  // 12 changes, one each 10 ms: far less than 300 ms
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(values.back(), 12);
  const std::vector<int> atRelease = values;
  // Outside a drag every change is announced at once.
  wheel->setPosition(13);
  wheel->setPosition(14);
  EXPECT_EQ(values.size(), atRelease.size() + 2);
}

// Each change is heard once, whatever made it; outside a drag before positionChanged.
TEST_F(AccessibleTest, EachChangeIsAnnouncedOnceAndOutsideADragBeforeItIsSignalled) {
  std::vector<size_t> heardAtSignal;
  QObject::connect(wheel, &ThumbWheel::positionChanged, wheel,
                   [&](int) { heardAtSignal.push_back(values.size()); });
  wheel->setPosition(30);
  wheel->setMaximum(20);
  wheel->setMaximum(50);  // the position stays: nothing to hear
  wheel->turnTo(25);
  // A window system without a window manager activates a window only when asked.
  window->activateWindow();
  wheel->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QTest::keyClick(wheel, Qt::Key_Up);
  EXPECT_EQ(values, (std::vector<int>{30, 20, 25, 26}));
  EXPECT_EQ(heardAtSignal, (std::vector<size_t>{1, 2, 3, 4}));
  // The hosted control's own position is not the widget's value: a write to it is not heard.
  wheel->wheel()->setPosition(5);
  EXPECT_EQ(values.size(), 4u);
  wheel->setValue(5);
  EXPECT_EQ(values.back(), 5);
  EXPECT_EQ(heardAtSignal.size(), 5u);
  // Escape restores the press during the drag; that position is held and heard at its end.
  values.clear();
  gNow += AccessibleValueInterval;
  QWindow* win = window->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(20, 100));
  QTest::mouseMove(win, QPoint(20, 90));  // 6, heard at once
  QTest::mouseMove(win, QPoint(20, 80));  // 7, held
  QTest::keyClick(wheel, Qt::Key_Escape);
  EXPECT_FALSE(wheel->isDragging());
  EXPECT_EQ(wheel->position(), 5);
  EXPECT_EQ(values, (std::vector<int>{6, 5}));
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(20, 80));
  EXPECT_EQ(values, (std::vector<int>{6, 5}));
}

// A drag that pauses on a held change is heard once the spacing has passed, before the
// release, which then has nothing left to tell; the timer stops when nothing is held.
TEST_F(AccessibleTest, APausedDragIsHeardBeforeTheRelease) {
  QWindow* win = window->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(20, 100));
  QTest::mouseMove(win, QPoint(20, 90));  // 1, heard at once
  gNow += 10;
  QTest::mouseMove(win, QPoint(20, 80));  // 2, held
  EXPECT_EQ(values, std::vector<int>{1});
  // The pointer stays; the spacing passes on the clock.
  gNow += AccessibleValueInterval;
  QTRY_COMPARE(values, (std::vector<int>{1, 2}));
  EXPECT_TRUE(wheel->isDragging());
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(20, 80));
  EXPECT_EQ(values, (std::vector<int>{1, 2}));
}

// As for a QSlider: a QLabel buddy names the wheel and labels it, its tool tip then
// describes it; without a label the tool tip names it and is not said twice.
TEST_F(AccessibleTest, ALabelBuddyNamesTheWheelAndTheToolTipDescribesIt) {
  using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;
  wheel->setToolTip(QStringLiteral("Drag up or down"));
  EXPECT_EQ(iface()->text(QAccessible::Name), QStringLiteral("Drag up or down"));
  EXPECT_EQ(iface()->text(QAccessible::Description), QString());
  auto* label = new QLabel(QStringLiteral("&Volume"), window.get());
  label->setBuddy(wheel);
  QSlider* slider = new QSlider(window.get());
  slider->setToolTip(QStringLiteral("Drag up or down"));
  auto* sliderLabel = new QLabel(QStringLiteral("&Volume"), window.get());
  sliderLabel->setBuddy(slider);
  QAccessibleInterface* reference = QAccessible::queryAccessibleInterface(slider);
  for (QAccessibleInterface* a : {iface(), reference}) {
    SCOPED_TRACE(a->role());
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Volume"));
    EXPECT_EQ(a->text(QAccessible::Description), QStringLiteral("Drag up or down"));
    const Relations by = a->relations(QAccessible::Label);
    ASSERT_EQ(by.size(), 1);
    EXPECT_EQ(by[0].first->object(), a == reference ? sliderLabel : label);
  }
}

// The widgets the position goes to are the ones the wheel controls, as a QSlider's value does:
// a spin box bound to it.
TEST_F(AccessibleTest, ItControlsTheWidgetsItsPositionGoesTo) {
  auto* spin = new QSpinBox(window.get());
  QObject::connect(wheel, &ThumbWheel::positionChanged, spin, &QSpinBox::setValue);
  QSlider* slider = new QSlider(window.get());
  auto* sliderSpin = new QSpinBox(window.get());
  QObject::connect(slider, &QSlider::valueChanged, sliderSpin, &QSpinBox::setValue);
  for (auto [a, target] : {std::pair{iface(), static_cast<QObject*>(spin)},
                           std::pair{QAccessible::queryAccessibleInterface(slider),
                                     static_cast<QObject*>(sliderSpin)}}) {
    const auto controlled = a->relations(QAccessible::Controlled);
    ASSERT_EQ(controlled.size(), 1);
    EXPECT_EQ(controlled[0].first->object(), target);
  }
}

// The readout is decoration: no name, no role, never shown to a reader, however its text
// changes; the slider itself tells the value.
TEST_F(AccessibleTest, TheReadoutIsHiddenFromScreenReaders) {
  wheel->setReadoutEnabled(true);
  wheel->setFocus();
  QTest::keyClick(wheel, Qt::Key_Up);
  ASSERT_TRUE(wheel->readout()->isVisible());
  QAccessibleInterface* r = QAccessible::queryAccessibleInterface(wheel->readout());
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->state().invisible);
  EXPECT_EQ(r->role(), QAccessible::NoRole);
  EXPECT_EQ(r->text(QAccessible::Name), QString());
  EXPECT_EQ(r->text(QAccessible::Value), QString());
  EXPECT_EQ(r->textInterface(), nullptr);
  EXPECT_EQ(iface()->childCount(), 0);
  EXPECT_EQ(iface()->text(QAccessible::Value), QStringLiteral("1"));
}

}  // namespace
