// SPDX-License-Identifier: MIT
// ThumbWheel's value model and flywheel on their own, then in the widget: the picture at large
// values against the control's picture at the reduced offset, and the flywheel on a fake clock.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <climits>
#include <cmath>
#include <memory>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/widgets/Flywheel.h>
#include <mirx/widgets/ThumbWheel.h>
#include <mirx/widgets/WheelModel.h>

using namespace mirx;

namespace {

using Ends = WheelModel::Ends;

WheelModel model(int lo, int hi, int step, int ratio, Ends ends = Ends::stop) {
  WheelModel m;
  m.setRange(lo, hi);
  m.setStep(step);
  m.setRatio(ratio);
  m.setEnds(ends);
  return m;
}

// The control's own rule at its sizes: range 0..max, offset position * ratio, last offset
// ratio * (max + 1) - 1, a ratio of pixels to leave either end.
TEST(WheelModelTest, AtTheControlsSizesItIsTheControlsDragRule) {
  WheelModel m = model(0, 100, 1, 10);
  EXPECT_EQ(m.lastUnit(), 1009);
  m.place(7);
  EXPECT_EQ(m.unit(), 70);
  struct Step {
    int64_t units;
    int value;
    int64_t unit;
  };
  const Step steps[] = {{25, 9, 95},     {1, 9, 96},    {-97, 0, 0},  {2000, 100, 1009},
                        {-9, 100, 1000}, {-1, 99, 999}, {-1000, 0, 0}};
  for (const Step& s : steps) {
    m.turn(s.units);
    EXPECT_EQ(m.value(), s.value) << s.units;
    EXPECT_EQ(m.unit(), s.unit) << s.units;
    EXPECT_EQ(m.picture(), m.unit());
  }
}

TEST(WheelModelTest, TheWholeIntRangeTurnsWithoutOverflow) {
  WheelModel m = model(INT_MIN, INT_MAX, 1, 255);
  EXPECT_EQ(m.lastUnit(), (int64_t{1} << 32) * 255 - 1);
  m.place(INT_MAX);
  EXPECT_EQ(m.value(), INT_MAX);
  EXPECT_EQ(m.turn(INT32_MAX).units, 254);  // to the end of the top value
  EXPECT_EQ(m.value(), INT_MAX);
  m.turn(-255);
  EXPECT_EQ(m.value(), INT_MAX - 1);
  m.place(INT_MIN);
  m.turn(-5);
  EXPECT_EQ(m.value(), INT_MIN);
  EXPECT_EQ(m.unit(), 0);
  // A big step size: the top value is reached and held.
  WheelModel big = model(0, INT_MAX, INT_MAX, 10);
  big.turn(10);
  EXPECT_EQ(big.value(), INT_MAX);
}

TEST(WheelModelTest, AStepOfSeveralValuesPassesTheValuesBetween) {
  WheelModel m = model(0, 100, 5, 10);
  m.turn(2);
  EXPECT_EQ(m.value(), 1);
  m.turn(8);
  EXPECT_EQ(m.value(), 5);  // a ratio of units: one step
  m.place(42);
  EXPECT_EQ(m.value(), 42);
  m.turn(10);
  EXPECT_EQ(m.value(), 47);
}

TEST(WheelModelTest, WrappingGoesOnFromTheOtherEndAndThePictureDoesNotJump) {
  WheelModel m = model(0, 359, 1, 10, Ends::wrap);
  m.place(359);
  const int64_t picture = m.picture();
  m.turn(10);
  EXPECT_EQ(m.value(), 0);
  EXPECT_EQ(m.picture(), picture + 10);
  m.turn(-10);
  EXPECT_EQ(m.value(), 359);
  m.turn(3600 * 5 + 10);  // five whole turns and a step
  EXPECT_EQ(m.value(), 0);
  // Any int range, with steps that do not divide it.
  WheelModel wide = model(INT_MIN, INT_MAX, 3, 7, Ends::wrap);
  wide.place(INT_MAX);
  wide.turn(7);
  EXPECT_EQ(wide.value(), INT_MIN + 2);
}

TEST(WheelModelTest, EndlessCountsTheStepsCrossedAndKeepsTheValue) {
  WheelModel m = model(0, 10, 1, 10, Ends::none);
  m.place(4);
  EXPECT_EQ(m.turn(25).steps, 2);
  EXPECT_EQ(m.turn(4).steps, 0);
  EXPECT_EQ(m.turn(1).steps, 1);  // 30: the next band
  EXPECT_EQ(m.turn(-1).steps, -1);
  EXPECT_EQ(m.turn(1000000).steps, 100000);
  EXPECT_EQ(m.value(), 4);
  EXPECT_EQ(m.picture(), 1000029);
}

TEST(WheelModelTest, ARangeChangeKeepsThePlaceWithinTheValue) {
  WheelModel m = model(0, 100, 1, 10);
  m.place(50);
  m.turn(7);
  m.setRange(0, 200);
  EXPECT_EQ(m.unit(), 507);
  m.setRange(0, 20);
  EXPECT_EQ(m.value(), 20);
  EXPECT_EQ(m.unit(), 200);
}

// ---- the flywheel ----

TEST(FlywheelTest, AFlickGoesOnAndSlowsDown) {
  Flywheel f;
  f.press(0);
  for (int t = 10; t <= 200; t += 10) f.moved(t, 10);  // 1 unit per ms
  ASSERT_TRUE(f.release(205, 0.5, 0.01));
  EXPECT_NEAR(f.releaseSpeed(), 1.0, 0.06);
  // v0 * tau * (1 - e^-(t / tau)): after one time constant about 63% of v0 * tau.
  const int64_t first = f.advance(705);
  EXPECT_NEAR(static_cast<double>(first), f.releaseSpeed() * 500 * (1 - std::exp(-1.0)), 1.0);
  const int64_t second = f.advance(1205);
  EXPECT_LT(second, first);
  EXPECT_GT(second, 0);
  EXPECT_TRUE(f.coasting());
  // Below 0.01 units per ms it stops: by 2.3 time constants after that.
  f.advance(205 + 500 * 5);
  EXPECT_FALSE(f.coasting());
  EXPECT_EQ(f.advance(100000), 0);
}

TEST(FlywheelTest, NoFlickAfterAPauseOrWithoutMass) {
  Flywheel f;
  f.press(0);
  for (int t = 10; t <= 100; t += 10) f.moved(t, 10);
  EXPECT_FALSE(f.release(300, 0.5, 0.01));  // held still for 200 ms
  f.press(0);
  for (int t = 10; t <= 100; t += 10) f.moved(t, 10);
  EXPECT_FALSE(f.release(100, 0, 0.01));
  f.press(0);
  for (int t = 10; t <= 100; t += 10) f.moved(t, -10);
  ASSERT_TRUE(f.release(100, 1, 0.01));
  EXPECT_LT(f.advance(200), 0);  // backwards
}

// ---- in the widget ----

qint64 gNow = 0;
qint64 fakeNow() {
  return gNow;
}

class WidgetModelTest : public ::testing::Test {
 public:
  void SetUp() override {
    gNow = 1000;
    ThumbWheel::setFlywheelClock(&fakeNow);
    window = std::make_unique<QWidget>();
    window->resize(200, 200);
    wheel = new ThumbWheel(Qt::Vertical, window.get());
    wheel->setGeometry(10, 10, 30, 150);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    ThumbWheel::setFlywheelClock(nullptr);
  }
  std::unique_ptr<QWidget> window;
  ThumbWheel* wheel = nullptr;
};

// A plain control of the wheel's size, lengths and colours, at offset f.
std::unique_ptr<TMirxRotationBtn> twin(const TMirxRotationBtn& c, int32_t f) {
  auto t = std::make_unique<TMirxRotationBtn>(nullptr);
  t->SetBounds(0, 0, c.Width(), c.Height());
  t->setOrientation(c.orientation());
  t->SetBounds(0, 0, c.Width(), c.Height());
  t->setNotchScale(c.notchScale());
  t->setNotchwidth(c.notchwidth());
  t->setNotchSpacing(c.notchSpacing());
  t->setBorderwidth(c.borderwidth());
  t->setBordercolor1(c.bordercolor1());
  t->setBordercolor2(c.bordercolor2());
  t->setBGcolor(c.BGcolor());
  t->setNotchColor(c.notchColor());
  t->setMaximum(255);
  t->setPixelratio(255);
  t->TurnBy(f);
  return t;
}

::testing::AssertionResult samePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height())
    return ::testing::AssertionFailure() << "sizes differ";
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if ((a.ScanLine(y)[x] & 0xFFFFFF) != (b.ScanLine(y)[x] & 0xFFFFFF))
        return ::testing::AssertionFailure() << "first difference at " << x << ", " << y;
  return ::testing::AssertionSuccess();
}

// The picture at a large value is the control's at the offset reduced to one notch period:
// value * pixelRatio rem period for a vertical wheel; for a horizontal one what is left of
// the drag range, (last unit - value * pixelRatio), taken as the control takes it.
TEST_F(WidgetModelTest, ThePictureAtLargeValuesIsTheControlsAtTheReducedOffset) {
  // Unfocused: a focused wheel adds its dotted focus frame.
  wheel->setFocusPolicy(Qt::NoFocus);
  wheel->clearFocus();
  wheel->setPixelRatio(7);
  wheel->setNotchSpacing(6);  // a period of 11
  wheel->setRange(0, INT_MAX);
  for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
    wheel->setOrientation(o);
    wheel->resize(o == Qt::Vertical ? QSize(30, 150) : QSize(150, 30));
    for (const int v : {0, 1, 1000000, INT_MAX - 1, INT_MAX}) {
      SCOPED_TRACE(::testing::Message() << (o == Qt::Vertical ? "vertical " : "horizontal ") << v);
      wheel->setValue(v);
      QApplication::processEvents();
      wheel->repaint();
      const TMirxRotationBtn& c = *wheel->wheel();
      const int64_t unit = int64_t{v} * 7;
      const int64_t shift = o == Qt::Vertical ? unit : wheel->model().lastUnit() - unit;
      int64_t f = o == Qt::Vertical ? shift % 11 : (c.FMaxOffset() - shift) % 11;
      if (f < 0) f += 11;
      EXPECT_EQ(c.FOffset(), f);
      const auto plain = twin(c, static_cast<int32_t>(f));
      // The widget's surface holds its picture (the control may draw its rows straight there).
      EXPECT_TRUE(samePixels(wheel->surface(), *plain->Bitmap()));
    }
  }
}

// A drag near the top of the int range moves the notches with the pointer exactly as at 0.
TEST_F(WidgetModelTest, ADragNearIntMaxLooksAsADragNearZero) {
  wheel->setFocusPolicy(Qt::NoFocus);
  wheel->setRange(0, INT_MAX);
  auto pictureAfterDrag = [&](int from) {
    wheel->setValue(from);
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 100));
    QTest::mouseMove(wheel, QPoint(15, 87));
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 87));
    return wheel->grab().toImage();
  };
  // INT_MAX - 1007 is 0 modulo the period of 10 in units of 10: the same place.
  const QImage low = pictureAfterDrag(0);
  EXPECT_EQ(wheel->value(), 1);
  const QImage high = pictureAfterDrag(INT_MAX - 1007);
  EXPECT_EQ(wheel->value(), INT_MAX - 1006);
  EXPECT_EQ(low, high);
}

// A flick on the fake clock: the wheel goes on after the release by the flywheel's distance,
// its timer runs only while it coasts, and a press stops it at once.
TEST_F(WidgetModelTest, TheFlywheelCoastsOnAFakeClockAndStops) {
  struct TimerCount : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Timer) ++n;
      return false;
    }
  } timers;
  wheel->setRange(0, 100000);
  wheel->setMass(0.2);
  wheel->installEventFilter(&timers);
  QSignalSpy changed(wheel, &QAbstractSlider::valueChanged);
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 140));
  for (int i = 1; i <= 12; ++i) {
    gNow += 10;
    QTest::mouseMove(wheel, QPoint(15, 140 - 10 * i));  // 1 pixel per ms
  }
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 20));
  EXPECT_EQ(wheel->value(), 12);
  ASSERT_TRUE(wheel->isCoasting());
  // Nothing moves while the clock stands still, however often the timer fires.
  QTest::qWait(60);
  EXPECT_EQ(wheel->value(), 12);
  // One time constant later: about 63% of 1 pixel/ms * 200 ms, 126 pixels, 12 more steps.
  gNow += 200;
  QTRY_COMPARE(wheel->value(), 24);
  EXPECT_TRUE(wheel->isCoasting());
  // Long after: it has come to rest below the least speed, about 200 pixels in all.
  gNow += 2000;
  QTRY_VERIFY(!wheel->isCoasting());
  EXPECT_NEAR(wheel->value(), 12 + 20, 1);
  const int at = timers.n;
  QTest::qWait(80);
  EXPECT_EQ(timers.n, at) << "a timer ran while the wheel was at rest";

  // A press stops it where it is.
  const int rest = wheel->value();
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 140));
  for (int i = 1; i <= 12; ++i) {
    gNow += 10;
    QTest::mouseMove(wheel, QPoint(15, 140 - 10 * i));
  }
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 20));
  ASSERT_TRUE(wheel->isCoasting());
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 20));
  EXPECT_FALSE(wheel->isCoasting());
  gNow += 500;
  QTest::qWait(40);
  EXPECT_EQ(wheel->value(), rest + 12);
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 20));
  // And a key.
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 140));
  for (int i = 1; i <= 12; ++i) {
    gNow += 10;
    QTest::mouseMove(wheel, QPoint(15, 140 - 10 * i));
  }
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 20));
  ASSERT_TRUE(wheel->isCoasting());
  QTest::keyClick(wheel, Qt::Key_Shift);
  EXPECT_FALSE(wheel->isCoasting());
  EXPECT_GT(changed.count(), 0);
}

TEST_F(WidgetModelTest, EndlessTurnsReportStepsAndTheValueStays) {
  wheel->setValue(40);
  wheel->setEndless(true);
  QSignalSpy steps(wheel, &ThumbWheel::turned);
  QSignalSpy exact(wheel, &ThumbWheel::turnedExactly);
  QSignalSpy changed(wheel, &QAbstractSlider::valueChanged);
  const QImage before = wheel->grab().toImage();
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 100));
  QTest::mouseMove(wheel, QPoint(15, 95));  // half a step
  QTest::mouseMove(wheel, QPoint(15, 75));  // two more
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 75));
  QTest::keyClick(wheel, Qt::Key_Down);
  QTest::keyClick(wheel, Qt::Key_PageUp);
  EXPECT_EQ(wheel->value(), 40);
  EXPECT_EQ(changed.count(), 0);
  ASSERT_EQ(steps.count(), 3);
  EXPECT_EQ(steps.at(0).at(0).toInt(), 2);
  EXPECT_EQ(steps.at(1).at(0).toInt(), -1);
  EXPECT_EQ(steps.at(2).at(0).toInt(), 10);
  ASSERT_EQ(exact.count(), 4);
  EXPECT_DOUBLE_EQ(exact.at(0).at(0).toDouble(), 0.5);
  EXPECT_DOUBLE_EQ(exact.at(1).at(0).toDouble(), 2.0);
  EXPECT_NE(wheel->grab().toImage(), before);  // the picture went on turning
}

// Colours follow the palette until one is set; a palette change repaints; disabled looks so.
TEST_F(WidgetModelTest, ColoursFollowThePaletteUntilSetAndTheDisabledLookDiffers) {
  wheel->setFocusPolicy(Qt::NoFocus);
  wheel->clearFocus();
  wheel->resize(30, 120);
  QPalette dark = wheel->palette();
  dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
  dark.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
  wheel->setPalette(dark);
  EXPECT_EQ(wheel->wheel()->BGcolor(), 0x303030u);
  EXPECT_EQ(wheel->wheel()->notchColor(), 0xe0e0e0u);
  QImage g = wheel->grab().toImage();
  EXPECT_EQ(g.pixel(10, 60) & 0xFFFFFF, 0xe0e0e0u);  // the centre row is notched
  wheel->setNotchColor(Qt::red);
  dark.setColor(QPalette::ButtonText, Qt::white);
  wheel->setPalette(dark);
  EXPECT_EQ(wheel->notchColor(), QColor(Qt::red));  // the set colour wins
  const QImage enabled = wheel->grab().toImage();
  wheel->setEnabled(false);
  const QImage disabled = wheel->grab().toImage();
  EXPECT_NE(disabled, enabled);
  // The set red halfway into the body of 0x303030.
  EXPECT_EQ(disabled.pixel(10, 60) & 0xFFFFFF, 0x971818u);
  wheel->setEnabled(true);
  EXPECT_EQ(wheel->grab().toImage(), enabled);
  wheel->resetNotchColor();
  EXPECT_EQ(wheel->notchColor(), QColor(Qt::white));
}

}  // namespace

namespace {

// Inverted appearance: dragging down turns a vertical wheel up, and the notches still move
// with the pointer (down), as they do on a plain wheel dragged down.
TEST_F(WidgetModelTest, InvertedAppearanceTurnsTheValueAgainstThePointer) {
  wheel->setFocusPolicy(Qt::NoFocus);
  wheel->clearFocus();
  wheel->setRange(-100, 100);
  auto drag = [&](int dy) {
    QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 70));
    QTest::mouseMove(wheel, QPoint(15, 70 + dy));
    QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 70 + dy));
    return wheel->grab().toImage();
  };
  const QImage plain = drag(3);  // down: -1 on a plain wheel
  EXPECT_EQ(wheel->value(), -1);
  wheel->setValue(0);
  wheel->setInvertedAppearance(true);
  const QImage inverted = drag(3);
  EXPECT_EQ(wheel->value(), 0);  // 3 pixels up the value's band from its start
  // The notches moved down by 3 pixels either way: 0 stands at unit 1000, and the inverted
  // picture at -(1000 + 3) is the plain one at 1000 - 3 within a period of 10.
  EXPECT_EQ(inverted, plain);
  drag(7);
  EXPECT_EQ(wheel->value(), 1);
}

}  // namespace
