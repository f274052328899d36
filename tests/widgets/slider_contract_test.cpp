// SPDX-License-Identifier: MIT
// QAbstractSlider's behaviours, one table run against a QSlider and a ThumbWheel: each row does
// the same to both and expects the same values and the same signals in the same order and
// number. Where the wheel differs on purpose, the row says so and holds both expectations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include <mirx/widgets/ThumbWheel.h>

using namespace mirx;

namespace {

// The signals of a slider as one line: v<value> valueChanged, m<pos> sliderMoved, p pressed,
// r released, a<action> actionTriggered, R<min>,<max> rangeChanged.
struct Log {
  std::string text;
  // Entries are joined with one space and no leading one, so the text compares directly with an
  // expected string such as "v100 v0".
  void add(const std::string& s) { text += text.empty() ? s : " " + s; }
  // The lambdas hold this Log by pointer and the connections have no context object, so they last
  // as long as the slider. The Log must stay at its address, and no watched signal may arrive
  // after it is gone.
  void watch(QAbstractSlider* s) {
    QObject::connect(s, &QAbstractSlider::valueChanged,
                     [this](int v) { add(std::string("v").append(n(v))); });
    QObject::connect(s, &QAbstractSlider::sliderMoved,
                     [this](int v) { add(std::string("m").append(n(v))); });
    QObject::connect(s, &QAbstractSlider::sliderPressed, [this] { add("p"); });
    QObject::connect(s, &QAbstractSlider::sliderReleased, [this] { add("r"); });
    QObject::connect(s, &QAbstractSlider::actionTriggered,
                     [this](int a) { add(std::string("a").append(n(a))); });
    QObject::connect(s, &QAbstractSlider::rangeChanged,
                     [this](int lo, int hi) { add(std::string("R").append(n(lo)) + "," + n(hi)); });
  }
  static std::string n(int v) { return std::to_string(v); }
};

// The click goes straight to the given widget as a press and a release, so the slider needs
// neither to be shown nor to hold the focus.
void key(QAbstractSlider* s, Qt::Key k, Qt::KeyboardModifiers m = {}) {
  QTest::keyClick(s, k, m);
}

// Value and position are reported separately because they part when tracking is off:
// setSliderPosition(30) then leaves value 0 and position 30.
std::string state(const QAbstractSlider* s) {
  return "value " + std::to_string(s->value()) + " position " + std::to_string(s->sliderPosition());
}

struct Row {
  const char* what;
  std::function<void(QAbstractSlider*)> setup;  // before the signals are watched
  std::function<void(QAbstractSlider*)> act;
  // Compared as one whole string, so a missing, extra or reordered signal fails the row.
  std::string heard;  // expected of both
  std::string after;  // state() afterwards
  // Where the wheel differs on purpose: its own expectations (empty: the same).
  std::string wheelSignals = {};
  // Read only when wheelSignals is set; a row that fills in this field alone is still checked
  // against after.
  std::string wheelAfter = {};
};

// For rows that start from the defaults: range 0 to 99, value 0, single step 1, page step 10.
void none(QAbstractSlider*) {}

const Row rows[] = {
    {"setValue clamps to the range, once per change",
     [](QAbstractSlider* s) { s->setRange(0, 100); },
     [](QAbstractSlider* s) {
       // 150 becomes 100 and is signalled; the 100 that follows changes nothing and stays silent;
       // -5 becomes 0.
       s->setValue(150);
       s->setValue(100);
       s->setValue(-5);
     },
     "v100 v0", "value 0 position 0"},
    {"a narrower range pulls the value in", [](QAbstractSlider* s) { s->setValue(50); },
     [](QAbstractSlider* s) { s->setRange(0, 20); }, "R0,20 v20", "value 20 position 20"},
    {"a minimum above the maximum moves the maximum", none,
     [](QAbstractSlider* s) { s->setMinimum(150); }, "R150,150 v150", "value 150 position 150"},
    {"the whole int range", none,
     [](QAbstractSlider* s) {
       s->setRange(INT_MIN, INT_MAX);
       s->setValue(INT_MAX);
       // At INT_MAX the step up must not overflow: the action a1 is reported without a value
       // change. The page down then gives 2147483647 - 10 = 2147483637.
       key(s, Qt::Key_Up);
       key(s, Qt::Key_PageDown);
     },
     "R-2147483648,2147483647 v2147483647 a1 a4 v2147483637",
     "value 2147483637 position 2147483637"},
    {"single and page steps by keys",
     [](QAbstractSlider* s) {
       s->setSingleStep(2);
       s->setPageStep(7);
       s->setValue(50);
     },
     [](QAbstractSlider* s) {
       key(s, Qt::Key_Up);
       key(s, Qt::Key_Right);
       key(s, Qt::Key_Down);
       key(s, Qt::Key_Left);
       key(s, Qt::Key_PageUp);
       key(s, Qt::Key_PageDown);
       key(s, Qt::Key_End);
       key(s, Qt::Key_Home);
     },
     "a1 v52 a1 v54 a2 v52 a2 v50 a3 v57 a4 v50 a6 v99 a5 v0", "value 0 position 0"},
    {"a key at an end triggers the action and changes nothing", none,
     [](QAbstractSlider* s) {
       // The value is already 0, so both keys report their actions, a2 and a5, with no v entry.
       key(s, Qt::Key_Down);
       key(s, Qt::Key_Home);
     },
     "a2 a5", "value 0 position 0"},
    {"inverted controls turn the keys round",
     [](QAbstractSlider* s) {
       s->setInvertedControls(true);
       s->setValue(50);
     },
     [](QAbstractSlider* s) {
       // Up triggers the subtracting action a2, 50 to 49, and PageDown the adding page action a3,
       // 49 to 59.
       key(s, Qt::Key_Up);
       key(s, Qt::Key_PageDown);
     },
     "a2 v49 a3 v59", "value 59 position 59"},
    {"triggerAction steps and reports the action", none,
     [](QAbstractSlider* s) {
       s->triggerAction(QAbstractSlider::SliderSingleStepAdd);
       s->triggerAction(QAbstractSlider::SliderPageStepAdd);
       s->triggerAction(QAbstractSlider::SliderToMaximum);
     },
     "a1 v1 a3 v11 a6 v99", "value 99 position 99"},
    {"tracking: a pressed slider's position moves the value with it", none,
     [](QAbstractSlider* s) {
       s->setSliderDown(true);
       // With tracking on, the move is followed at once by action a7 and the new value. The
       // release then finds position and value equal and adds only r.
       s->setSliderPosition(30);
       s->setSliderDown(false);
     },
     "p m30 a7 v30 r", "value 30 position 30"},
    {"without tracking the value follows at the release",
     [](QAbstractSlider* s) { s->setTracking(false); },
     [](QAbstractSlider* s) {
       s->setSliderDown(true);
       // Neither move touches the value. The release comes first, then a7 carries over the last
       // position, 40; 30 never becomes a value.
       s->setSliderPosition(30);
       s->setSliderPosition(40);
       s->setSliderDown(false);
     },
     "p m30 m40 r a7 v40", "value 40 position 40"},
    {"without tracking a program's position waits for the value",
     [](QAbstractSlider* s) { s->setTracking(false); },
     [](QAbstractSlider* s) { s->setSliderPosition(30); }, "", "value 0 position 30"},
    {"Ctrl with an arrow: one step on a QSlider, ten on the wheel (the wheel's keys as before)",
     [](QAbstractSlider* s) { s->setValue(50); },
     [](QAbstractSlider* s) { key(s, Qt::Key_Up, Qt::ControlModifier); }, "a1 v51",
     "value 51 position 51", "a1 v60", "value 60 position 60"},
    {"wrapping: a QSlider stops at the end, the wheel goes on from the other",
     [](QAbstractSlider* s) {
       s->setRange(0, 359);
       s->setValue(358);
       // The cast yields null for a QSlider, which therefore keeps its plain range.
       if (auto* w = qobject_cast<ThumbWheel*>(s)) w->setWrapping(true);
     },
     [](QAbstractSlider* s) {
       // From 358 the wheel goes 359, 0, 359, 349. The QSlider's second Up changes nothing at 359,
       // so it ends one lower: 358, then 348.
       key(s, Qt::Key_Up);
       key(s, Qt::Key_Up);
       key(s, Qt::Key_Down);
       key(s, Qt::Key_PageDown);
     },
     "a1 v359 a1 a2 v358 a4 v348", "value 348 position 348", "a1 v359 a1 v0 a2 v359 a4 v349",
     "value 349 position 349"},
};

// The parameter is true for a ThumbWheel and false for a QSlider.
class SliderContractTest : public ::testing::TestWithParam<bool> {};

TEST_P(SliderContractTest, BehavesAsQAbstractSliderDoes) {
  const bool isWheel = GetParam();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<QAbstractSlider> s;
    if (isWheel)
      s = std::make_unique<ThumbWheel>(Qt::Vertical);
    else
      s = std::make_unique<QSlider>(Qt::Vertical);
    s->resize(30, 120);
    // Setup runs before the log is connected, so its own signals do not appear in the expected
    // text. Each row gets a fresh slider, so nothing carries over from the row before.
    r.setup(s.get());
    Log log;
    log.watch(s.get());
    r.act(s.get());
    // A filled wheelSignals switches both expectations, signals and state, to the wheel's own.
    const bool own = isWheel && !r.wheelSignals.empty();
    EXPECT_EQ(log.text, own ? r.wheelSignals : r.heard);
    EXPECT_EQ(state(s.get()), own ? r.wheelAfter : r.after);
  }
}

INSTANTIATE_TEST_SUITE_P(QSliderAndThumbWheel, SliderContractTest, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "ThumbWheel" : "QSlider"; });

}  // namespace
