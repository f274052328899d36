// SPDX-License-Identifier: MIT
// ThumbWheel as a Qt widget, driven with real Qt events on the offscreen platform: properties,
// signals, drags, enter and leave, layouts, the readout and cancelling.
#include "widgets/ThumbWheel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <memory>
#include <set>

#include "control/mirxRotationBtn.h"
#include "platform/Input.h"

using namespace mirx;

namespace {

// A window holding one wheel at (20, 20) with room around it, shown and exposed.
class ThumbWheelTest : public ::testing::Test {
 public:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->resize(300, 300);
    wheel = new ThumbWheel(Qt::Vertical, window.get());
    wheel->setGeometry(20, 20, 30, 120);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    QTest::mouseRelease(window.get(), Qt::LeftButton);
    window.reset();
  }

  // A drag in the wheel's coordinates: press at from, move through each point, release.
  void drag(QPoint from, std::initializer_list<QPoint> through,
            Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(wheel, button, {}, from);
    QPoint last = from;
    for (QPoint p : through) {
      QTest::mouseMove(wheel, p);
      last = p;
    }
    QTest::mouseRelease(wheel, button, {}, last);
  }

  std::unique_ptr<QWidget> window;
  ThumbWheel* wheel = nullptr;
};

QImage grabOf(QWidget* w) {
  return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_F(ThumbWheelTest, StartsWithTheControlsDefaults) {
  EXPECT_EQ(wheel->orientation(), Qt::Vertical);
  EXPECT_EQ(wheel->position(), 0);
  EXPECT_EQ(wheel->maximum(), 10);
  EXPECT_EQ(wheel->pixelRatio(), 10);
  EXPECT_EQ(wheel->borderWidth(), 2);
  EXPECT_EQ(wheel->notchWidth(), 5);
  EXPECT_EQ(wheel->notchSpacing(), 5);
  EXPECT_EQ(wheel->borderColor1(), QColor(0x40, 0x40, 0x40));
  EXPECT_EQ(wheel->borderColor2(), QColor(0x80, 0x80, 0x80));
  EXPECT_EQ(wheel->backgroundColor(), QColor(0xc0, 0xc0, 0xc0));
  EXPECT_EQ(wheel->notchColor(), QColor(0, 0, 0));
  EXPECT_FALSE(wheel->readoutEnabled());
  EXPECT_EQ(wheel->focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(wheel->cursor().shape(), Qt::PointingHandCursor);
  // Unlike a freshly built control, the widget's range follows the rule from the start.
  EXPECT_EQ(wheel->wheel()->FMaxOffset(), 109);
}

// Writes through the meta-object, as Designer and QML-like tools do, with the read-back.
TEST_F(ThumbWheelTest, IntegerPropertiesRoundTripAndClampToTheirRanges) {
  struct Row {
    const char* name;
    int written;
    int read;
  };
  const Row rows[] = {
      {"maximum", 100, 100},     {"maximum", 300, 255},   {"maximum", -4, 0},
      {"maximum", 255, 255},     {"pixelRatio", 7, 7},    {"pixelRatio", 0, 1},
      {"pixelRatio", 999, 255},  {"borderWidth", 3, 3},   {"borderWidth", -1, 0},
      {"borderWidth", 256, 255}, {"notchWidth", 0, 0},    {"notchWidth", 400, 255},
      {"notchSpacing", 9, 9},    {"notchSpacing", -9, 0}, {"position", 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " := " + std::to_string(r.written));
    ASSERT_TRUE(wheel->setProperty(r.name, r.written));
    EXPECT_EQ(wheel->property(r.name).toInt(), r.read);
  }
}

TEST_F(ThumbWheelTest, PositionIsClampedToMaximumAndMaximumLowersIt) {
  wheel->setMaximum(20);
  QSignalSpy spy(wheel, &ThumbWheel::positionChanged);
  wheel->setPosition(50);
  EXPECT_EQ(wheel->position(), 20);
  wheel->setPosition(-3);
  EXPECT_EQ(wheel->position(), 0);
  wheel->setPosition(12);
  wheel->setMaximum(5);
  EXPECT_EQ(wheel->position(), 5);
  // 20, 0, 12, then 5 from the lowered maximum.
  ASSERT_EQ(spy.count(), 4);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 20);
  EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
  EXPECT_EQ(spy.at(2).at(0).toInt(), 12);
  EXPECT_EQ(spy.at(3).at(0).toInt(), 5);
  // The drag continues from the written position: one band of 10 pixels per position.
  EXPECT_EQ(wheel->wheel()->FOffset(), 50);
}

TEST_F(ThumbWheelTest, ColoursRoundTripAndReachThePicture) {
  wheel->setBackgroundColor(QColor(0x12, 0x34, 0x56));
  wheel->setNotchColor(Qt::red);
  wheel->setBorderColor1(Qt::white);
  wheel->setBorderColor2(QColor(0, 0, 0x80));
  EXPECT_EQ(wheel->backgroundColor(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(wheel->wheel()->BGcolor(), 0x563412u);  // the control's 0x00BBGGRR
  const QImage g = grabOf(wheel);
  EXPECT_EQ(g.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);     // top-left bevel
  EXPECT_EQ(g.pixel(29, 119) & 0xFFFFFF, 0x000080u);  // bottom-right bevel
  EXPECT_EQ(g.pixel(10, 60) & 0xFFFFFF, 0xFF0000u);   // centre row: arc 94, notched
  EXPECT_EQ(g.pixel(10, 2) & 0xFFFFFF, 0x123456u);    // row 2: arc 16, background
}

// A write that changes nothing emits nothing and does not redraw.
TEST_F(ThumbWheelTest, NoSignalForAWriteThatChangesNothing) {
  wheel->setPosition(4);
  QSignalSpy spy(wheel, &ThumbWheel::positionChanged);
  int paints = 0;
  struct Counter {
    int* n;
    void paint(TObject*) { ++*n; }
  } counter{&paints};
  wheel->wheel()->setOnButtonPaint(method<&Counter::paint>(&counter));
  wheel->setPosition(4);
  wheel->setPosition(40);  // clamps to 10
  wheel->setPosition(10);
  wheel->setMaximum(10);
  wheel->setPixelRatio(10);
  wheel->setOrientation(Qt::Vertical);
  wheel->setNotchColor(Qt::black);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(paints, 1);
  wheel->wheel()->setOnButtonPaint({});
}

TEST_F(ThumbWheelTest, VerticalDragFollowsTheControlsRulesWithSignals) {
  wheel->setMaximum(100);
  QSignalSpy changed(wheel, &ThumbWheel::positionChanged);
  QSignalSpy started(wheel, &ThumbWheel::dragStarted);
  QSignalSpy finished(wheel, &ThumbWheel::dragFinished);
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 100));
  EXPECT_EQ(started.count(), 1);
  EXPECT_TRUE(wheel->isDragging());
  QTest::mouseMove(wheel, QPoint(15, 75));
  EXPECT_EQ(wheel->wheel()->FOffset(), 25);
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
  QTest::mouseMove(wheel, QPoint(40, 74));  // across the axis: ignored
  EXPECT_EQ(changed.count(), 1);
  // Outside the wheel the captured drag goes on, and clamps at the top of the range.
  QTest::mouseMove(wheel, QPoint(15, -2000));
  EXPECT_EQ(wheel->position(), 100);
  EXPECT_EQ(finished.count(), 0);
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, -2000));
  ASSERT_EQ(finished.count(), 1);
  EXPECT_TRUE(finished.at(0).at(0).toBool());
  EXPECT_EQ(started.count(), 1);
  EXPECT_FALSE(wheel->isDragging());
  EXPECT_EQ(changed.count(), 2);
  // Idle moves turn nothing.
  QTest::mouseMove(wheel, QPoint(15, 20));
  EXPECT_EQ(wheel->position(), 100);
}

TEST_F(ThumbWheelTest, HorizontalDragTurnsRightAndTheNotchesMove) {
  wheel->setOrientation(Qt::Horizontal);
  wheel->setGeometry(20, 20, 120, 30);
  const QImage before = grabOf(wheel);
  QSignalSpy changed(wheel, &ThumbWheel::positionChanged);
  drag(QPoint(30, 15), {QPoint(37, 15), QPoint(55, -25)});
  EXPECT_EQ(wheel->wheel()->FOffset(), 25);
  EXPECT_EQ(wheel->position(), 2);
  EXPECT_EQ(changed.count(), 1);
  EXPECT_NE(grabOf(wheel), before);
}

TEST_F(ThumbWheelTest, RightButtonDragStartsAndEndsLikeTheControl) {
  QSignalSpy started(wheel, &ThumbWheel::dragStarted);
  QSignalSpy finished(wheel, &ThumbWheel::dragFinished);
  drag(QPoint(15, 100), {QPoint(15, 80)}, Qt::RightButton);
  EXPECT_EQ(wheel->position(), 2);
  EXPECT_EQ(started.count(), 1);
  EXPECT_EQ(finished.count(), 1);
}

// Through the window, so that Qt picks the receiver and holds the grab as for a real pointer.
TEST_F(ThumbWheelTest, EnteredAndLeftAsThePointerCrossesTheWheel) {
  QWindow* win = window->windowHandle();
  // The pointer may have been left over the wheel's place by an earlier test.
  QTest::mouseMove(win, QPoint(200, 200));
  QSignalSpy entered(wheel, &ThumbWheel::entered);
  QSignalSpy left(wheel, &ThumbWheel::left);
  QTest::mouseMove(win, QPoint(30, 60));
  EXPECT_EQ(entered.count(), 1);
  QTest::mouseMove(win, QPoint(35, 70));
  EXPECT_EQ(entered.count(), 1);
  QTest::mouseMove(win, QPoint(200, 60));
  EXPECT_EQ(left.count(), 1);
  // During a drag the wheel hears the pointer leave and come back at once.
  QTest::mouseMove(win, QPoint(30, 60));
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(30, 60));
  QTest::mouseMove(win, QPoint(200, 60));
  EXPECT_EQ(left.count(), 2);
  QTest::mouseMove(win, QPoint(30, 70));
  EXPECT_EQ(entered.count(), 3);
  EXPECT_EQ(wheel->position(), 0);  // the drag went down: clamped at 0
  QTest::mouseMove(win, QPoint(30, 40));
  EXPECT_EQ(wheel->position(), 3);
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(30, 40));
  EXPECT_EQ(left.count(), 2);
  EXPECT_EQ(entered.count(), 3);
}

TEST_F(ThumbWheelTest, LosingTheWindowEndsADragThroughTheCancelPath) {
  QSignalSpy finished(wheel, &ThumbWheel::dragFinished);
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 100));
  QTest::mouseMove(wheel, QPoint(15, 70));
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(wheel, &deactivate);
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(wheel->isDragging());
  EXPECT_EQ(Input().CaptureControl(), nullptr);
  EXPECT_EQ(wheel->position(), 3);
  // The release that follows belongs to no drag.
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 70));
  EXPECT_EQ(finished.count(), 1);
}

TEST_F(ThumbWheelTest, SizeHintsFollowTheOrientation) {
  EXPECT_EQ(wheel->sizeHint(), QSize(30, 120));
  EXPECT_EQ(wheel->minimumSizeHint(), QSize(12, 20));
  EXPECT_EQ(wheel->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
  wheel->setOrientation(Qt::Horizontal);
  EXPECT_EQ(wheel->sizeHint(), QSize(120, 30));
  EXPECT_EQ(wheel->minimumSizeHint(), QSize(20, 12));
  EXPECT_EQ(wheel->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
  EXPECT_EQ(wheel->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

TEST_F(ThumbWheelTest, ALayoutSizesTheWheelAndItsPicture) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* inLayout = new ThumbWheel(Qt::Horizontal);
  layout->addWidget(inLayout);
  box->resize(200, 30);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
  EXPECT_EQ(inLayout->width(), 200);
  box->resize(260, 30);
  QApplication::processEvents();
  EXPECT_EQ(inLayout->width(), 260);
  QImage g = grabOf(inLayout);
  EXPECT_EQ(inLayout->wheel()->Width(), 260);
  EXPECT_EQ(inLayout->wheel()->Bitmap()->Width(), 260);
  // The bottom-right bevel ring sits at the new edge.
  EXPECT_EQ(g.pixel(259, 15) & 0xFFFFFF, 0x808080u);
  EXPECT_EQ(g.pixel(0, 0) & 0xFFFFFF, 0x404040u);
  delete box;
}

TEST_F(ThumbWheelTest, ToolTipIsTheControlsHint) {
  wheel->setToolTip(QStringLiteral("Volume"));
  EXPECT_EQ(wheel->wheel()->Hint(), "Volume");
}

TEST_F(ThumbWheelTest, ReadoutShowsBesideTheWheelWhileItTurnsAndGoesAfter800ms) {
  const QImage plain = grabOf(wheel);
  wheel->setReadoutEnabled(true);
  QLabel* readout = wheel->readout();
  ASSERT_NE(readout, nullptr);
  // A program's write is not a turn.
  wheel->setPosition(1);
  EXPECT_FALSE(readout->isVisible());
  wheel->setPosition(0);
  QElapsedTimer clock;
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 100));
  QTest::mouseMove(wheel, QPoint(15, 70));
  clock.start();
  ASSERT_TRUE(readout->isVisible());
  EXPECT_EQ(readout->text(), QStringLiteral("3"));
  const QRect wheelRect(wheel->mapToGlobal(QPoint(0, 0)), wheel->size());
  EXPECT_FALSE(readout->geometry().intersects(wheelRect));
  // The wheel's own pixels are the same with the readout on.
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 70));
  wheel->setReadoutEnabled(false);
  wheel->setPosition(0);
  wheel->setReadoutEnabled(true);
  EXPECT_EQ(grabOf(wheel), plain);
  readout = wheel->readout();
  drag(QPoint(15, 100), {QPoint(15, 90)});
  clock.start();
  ASSERT_TRUE(readout->isVisible());
  EXPECT_EQ(readout->text(), QStringLiteral("1"));
  QTRY_VERIFY_WITH_TIMEOUT(!readout->isVisible(), 5000);
  EXPECT_GE(clock.elapsed(), ThumbWheel::readoutMilliseconds - 50);
}

TEST_F(ThumbWheelTest, ReadoutStaysWhileChangesKeepComing) {
  wheel->setMaximum(100);
  wheel->setReadoutEnabled(true);
  QLabel* readout = wheel->readout();
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 100));
  for (int i = 1; i <= 4; ++i) {
    QTest::mouseMove(wheel, QPoint(15, 100 - 10 * i));
    QTest::qWait(300);
    EXPECT_TRUE(readout->isVisible()) << "after change " << i;
  }
  EXPECT_EQ(readout->text(), QStringLiteral("4"));
  QTest::mouseRelease(wheel, Qt::LeftButton, {}, QPoint(15, 60));
  QTRY_VERIFY_WITH_TIMEOUT(!readout->isVisible(), 5000);
}

}  // namespace

int main(int argc, char** argv) {
  // Test discovery runs the program without the test's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
