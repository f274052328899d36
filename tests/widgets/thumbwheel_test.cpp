// SPDX-License-Identifier: MIT
// ThumbWheel as a Qt widget, driven with real Qt events on the offscreen platform: properties,
// signals, drags, enter and leave, layouts, the readout and cancelling.
#include <mirx/widgets/ThumbWheel.h>

#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <memory>
#include <set>
#include <vector>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Input.h>
#include <mirx/platform/backend/Guard.h>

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
    // The range these tests were written for; the default is Qt's 0..99.
    wheel->setMaximum(10);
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

TEST_F(ThumbWheelTest, StartsWithQtsSliderDefaultsAndThePalettesColours) {
  ThumbWheel fresh(window.get());
  EXPECT_EQ(fresh.orientation(), Qt::Vertical);
  EXPECT_EQ(fresh.value(), 0);
  EXPECT_EQ(fresh.minimum(), 0);
  EXPECT_EQ(fresh.maximum(), 99);
  EXPECT_EQ(fresh.singleStep(), 1);
  EXPECT_EQ(fresh.pageStep(), 10);
  EXPECT_TRUE(fresh.hasTracking());
  EXPECT_EQ(fresh.pixelRatio(), 10);
  EXPECT_EQ(fresh.borderWidth(), 2);
  EXPECT_EQ(fresh.notchWidth(), 5);
  EXPECT_EQ(fresh.notchSpacing(), 5);
  EXPECT_EQ(fresh.borderColor1(), fresh.palette().color(QPalette::Dark));
  EXPECT_EQ(fresh.borderColor2(), fresh.palette().color(QPalette::Light));
  EXPECT_EQ(fresh.backgroundColor(), fresh.palette().color(QPalette::Button));
  EXPECT_EQ(fresh.notchColor(), fresh.palette().color(QPalette::ButtonText));
  EXPECT_FALSE(fresh.readoutEnabled());
  EXPECT_FALSE(fresh.wrapping());
  EXPECT_FALSE(fresh.endless());
  EXPECT_EQ(fresh.mass(), 0.0);
  EXPECT_EQ(fresh.focusPolicy(), Qt::StrongFocus);
  EXPECT_EQ(fresh.cursor().shape(), Qt::PointingHandCursor);
  // The top value takes a whole pixelRatio of drag, as the control's range rule gives.
  EXPECT_EQ(fresh.model().lastUnit(), 999);
}

// Writes through the meta-object, as Designer and QML-like tools do, with the read-back.
TEST_F(ThumbWheelTest, IntegerPropertiesRoundTripAndClampToTheirRanges) {
  struct Row {
    const char* name;
    int written;
    int read;
  };
  const Row rows[] = {
      {"maximum", 100, 100},         {"maximum", 300, 300},   {"maximum", -4, -4},
      {"maximum", INT_MAX, INT_MAX}, {"pixelRatio", 7, 7},    {"pixelRatio", 0, 1},
      {"pixelRatio", 999, 255},      {"borderWidth", 3, 3},   {"borderWidth", -1, 0},
      {"borderWidth", 256, 255},     {"notchWidth", 0, 0},    {"notchWidth", 400, 255},
      {"notchSpacing", 9, 9},        {"notchSpacing", -9, 0}, {"position", 0, 0},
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
  EXPECT_EQ(wheel->model().unit(), 50);
}

// The hosted control keeps a byte position of its own, which is not the widget's value: a
// program that writes it directly changes neither the value nor the signals, and the next
// redraw of the widget shows its value again.
TEST_F(ThumbWheelTest, ADirectWriteToTheHostedControlIsNotTheValue) {
  wheel->setValue(4);
  QSignalSpy spy(wheel, &ThumbWheel::valueChanged);
  const QImage at4 = grabOf(wheel);
  wheel->wheel()->setPosition(3);
  EXPECT_EQ(wheel->value(), 4);
  EXPECT_EQ(spy.count(), 0);
  wheel->setValue(5);
  wheel->setValue(4);
  EXPECT_EQ(grabOf(wheel), at4);
  ASSERT_EQ(spy.count(), 2);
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
  EXPECT_EQ(g.pixel(10, 3) & 0xFFFFFF, 0x123456u);    // row 3: arc 19, background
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
  EXPECT_EQ(wheel->model().unit(), 25);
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
  EXPECT_EQ(wheel->model().unit(), 25);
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

int gErrors = 0;
void countError(const std::exception&) {
  ++gErrors;
}

// A wheel longer than the layer's surfaces may be shows the part that fits, from its top left,
// and the window colour beyond, without an error at any resize or paint.
TEST_F(ThumbWheelTest, AWheelBeyondTheSizeLimitsShowsThePartThatFits) {
  gErrors = 0;
  backend::setErrorHandler(&countError);
  struct Row {
    Qt::Orientation orientation;
    QSize size;
    QSize surface;
  };
  for (const Row r :
       {Row{Qt::Horizontal, {20000, 6}, {16384, 6}}, Row{Qt::Vertical, {6, 20000}, {6, 16384}}}) {
    SCOPED_TRACE(r.orientation == Qt::Horizontal ? "horizontal" : "vertical");
    auto* big = new ThumbWheel(r.orientation, window.get());
    big->setBackgroundColor(QColor(0x12, 0x34, 0x56));
    QPalette pal = big->palette();
    pal.setColor(QPalette::Window, QColor(0xfe, 0xdc, 0xba));
    big->setPalette(pal);
    big->setGeometry(QRect(QPoint(0, 200), QSize(300, 6)));
    big->show();
    big->resize(r.size);
    const QImage g = grabOf(big);
    EXPECT_EQ(QSize(big->surface().Width(), big->surface().Height()), r.surface);
    const QPoint inside = r.orientation == Qt::Horizontal ? QPoint(16000, 3) : QPoint(3, 16000);
    const QPoint beyond = r.orientation == Qt::Horizontal ? QPoint(16384, 3) : QPoint(3, 16384);
    const QPoint far = r.orientation == Qt::Horizontal ? QPoint(19999, 3) : QPoint(3, 19999);
    EXPECT_EQ(g.pixel(inside) & 0xFFFFFF, 0x123456u);
    EXPECT_EQ(g.pixel(beyond) & 0xFFFFFF, 0xfedcbau);
    EXPECT_EQ(g.pixel(far) & 0xFFFFFF, 0xfedcbau);
    // Back to a size within the limits: the whole wheel again.
    big->resize(300, 300);
    grabOf(big);
    EXPECT_EQ(big->surface().Width(), 300);
    delete big;
  }
  backend::setErrorHandler(nullptr);
  EXPECT_EQ(gErrors, 0);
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
  EXPECT_EQ(g.pixel(259, 15), inLayout->palette().color(QPalette::Light).rgb());
  EXPECT_EQ(g.pixel(0, 0), inLayout->palette().color(QPalette::Dark).rgb());
  delete box;
}

// Before a wheel is shown or sized its size is only Qt's default, 640 x 480 for a window and
// 100 x 30 for a child: no surface or picture of that size is made. The first one is of the size
// the wheel is shown at, in a layout or on its own, and is drawn in full.
TEST(ThumbWheelMemoryTest, NothingIsDrawnAtQtsDefaultSizeBeforeTheWheelIsShown) {
  struct Row {
    const char* name;
    bool laidOut;
    bool ownWindow;
  };
  for (const Row r : {Row{"in a layout", true, false}, Row{"a child", false, false},
                      Row{"a window of its own", false, true}}) {
    SCOPED_TRACE(r.name);
    auto box = std::make_unique<QWidget>();
    QVBoxLayout* layout = r.laidOut ? new QVBoxLayout(box.get()) : nullptr;
    if (layout) layout->setContentsMargins(0, 0, 0, 0);
    ThumbWheel* w = r.ownWindow ? new ThumbWheel(Qt::Horizontal)
                                : new ThumbWheel(Qt::Horizontal, r.laidOut ? nullptr : box.get());
    std::unique_ptr<ThumbWheel> own(r.ownWindow ? w : nullptr);
    // Properties that redraw, and an orientation that sizes the control on its own.
    w->setBackgroundColor(QColor(0x12, 0x34, 0x56));
    w->setOrientation(Qt::Vertical);
    w->setOrientation(Qt::Horizontal);
    w->setValue(5);
    if (layout) layout->addWidget(w);
    EXPECT_EQ(w->surface().Width() * w->surface().Height(), 0);
    // The control keeps its own default size meanwhile (30 x 120, or turned), which is all
    // its picture may take.
    const TBitmap* picture = w->wheel()->Bitmap();
    EXPECT_TRUE(!picture || picture->Width() * picture->Height() <= 30 * 120);
    QWidget* top = r.ownWindow ? static_cast<QWidget*>(w) : box.get();
    if (!r.laidOut) w->resize(120, 30);
    if (!r.ownWindow) box->resize(120, 30);
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top));
    EXPECT_EQ(QSize(w->surface().Width(), w->surface().Height()), QSize(120, 30));
    ASSERT_NE(w->wheel()->Bitmap(), nullptr);
    EXPECT_EQ(w->wheel()->Bitmap()->Width(), 120);
    const QImage g = grabOf(w);
    EXPECT_EQ(g.pixel(0, 0), w->palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(g.pixel(119, 29), w->palette().color(QPalette::Light).rgb());
  }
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
  QTest::mousePress(wheel, Qt::LeftButton, {}, QPoint(15, 100));
  QTest::mouseMove(wheel, QPoint(15, 70));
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
  QElapsedTimer clock;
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

// ---- keys, the mouse wheel, modifiers and Escape ----

TEST_F(ThumbWheelTest, KeysTurnTheFocusedWheelOnceEach) {
  struct Row {
    Qt::Orientation orientation;
    int start;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int expected;
  };
  // A page of 5.
  const Row rows[] = {
      {Qt::Vertical, 0, Qt::Key_Up, {}, 1},
      {Qt::Vertical, 0, Qt::Key_Down, {}, 0},
      {Qt::Vertical, 25, Qt::Key_Down, {}, 24},
      {Qt::Vertical, 25, Qt::Key_Right, {}, 26},
      {Qt::Vertical, 25, Qt::Key_Left, {}, 24},
      {Qt::Vertical, 25, Qt::Key_Up, Qt::ControlModifier, 35},
      {Qt::Vertical, 45, Qt::Key_Up, Qt::ControlModifier, 50},
      {Qt::Vertical, 50, Qt::Key_Up, {}, 50},
      {Qt::Vertical, 25, Qt::Key_PageUp, {}, 30},
      {Qt::Vertical, 2, Qt::Key_PageDown, {}, 0},
      {Qt::Vertical, 25, Qt::Key_Home, {}, 0},
      {Qt::Vertical, 25, Qt::Key_End, {}, 50},
      {Qt::Vertical, 0, Qt::Key_Home, {}, 0},
      {Qt::Horizontal, 0, Qt::Key_Right, {}, 1},
      {Qt::Horizontal, 25, Qt::Key_Left, Qt::ControlModifier, 15},
      {Qt::Horizontal, 50, Qt::Key_End, {}, 50},
      {Qt::Horizontal, 50, Qt::Key_PageDown, {}, 45},
  };
  wheel->setMaximum(50);
  wheel->setPageStep(5);
  // A window system without a window manager activates a window only when asked.
  window->activateWindow();
  wheel->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_TRUE(wheel->hasFocus());
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.start) + " key " + std::to_string(r.key));
    wheel->setOrientation(r.orientation);
    wheel->setPosition(r.start);
    QSignalSpy spy(wheel, &ThumbWheel::positionChanged);
    QTest::keyClick(wheel, r.key, r.mods);
    EXPECT_EQ(wheel->position(), r.expected);
    EXPECT_EQ(spy.count(), r.expected == r.start ? 0 : 1);
    // The offset follows the key, so a drag goes on from the new position.
    EXPECT_EQ(wheel->model().unit(), r.expected * 10);
  }
}

TEST_F(ThumbWheelTest, KeysCanBeSwitchedOffAndThenReachTheParent) {
  struct Parent : QWidget {
    int keys = 0;
    void keyPressEvent(QKeyEvent*) override { ++keys; }
  } parent;
  auto* child = new ThumbWheel(&parent);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  child->setFocus();
  child->setKeysEnabled(false);
  QTest::keyClick(child, Qt::Key_Up);
  EXPECT_EQ(child->position(), 0);
  EXPECT_EQ(parent.keys, 1);
  child->setKeysEnabled(true);
  QTest::keyClick(child, Qt::Key_Up);
  EXPECT_EQ(child->position(), 1);
  EXPECT_EQ(parent.keys, 1);
}

TEST_F(ThumbWheelTest, TheFocusShowsAsAFrameAndGoesWithIt) {
  auto* other = new QWidget(window.get());
  other->setFocusPolicy(Qt::StrongFocus);
  other->show();
  // A window system without a window manager activates a window only when asked.
  window->activateWindow();
  other->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_FALSE(wheel->hasFocus());
  const QImage unfocused = grabOf(wheel);
  wheel->setFocus();
  ASSERT_TRUE(wheel->hasFocus());
  EXPECT_NE(grabOf(wheel), unfocused);
  other->setFocus();
  EXPECT_FALSE(wheel->hasFocus());
  EXPECT_EQ(grabOf(wheel), unfocused);
}

// Sends a wheel event to the wheel at its middle; true when the wheel took it.
bool sendWheel(ThumbWheel* w, QPoint angle, QPoint pixels = {}, Qt::KeyboardModifiers mods = {},
               bool inverted = false) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), pixels, angle, Qt::NoButton, mods, Qt::NoScrollPhase,
                inverted);
  QApplication::sendEvent(w, &e);
  return e.isAccepted();
}

TEST_F(ThumbWheelTest, WheelAnglesAddUpAndPixelDeltasTurnLikeADrag) {
  wheel->setMaximum(100);
  QSignalSpy spy(wheel, &ThumbWheel::positionChanged);
  // Eight events of 15 eighths of a degree make exactly one position.
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(sendWheel(wheel, {0, 15}));
  EXPECT_EQ(wheel->position(), 1);
  EXPECT_EQ(spy.count(), 1);
  EXPECT_TRUE(sendWheel(wheel, {0, 360}));
  EXPECT_EQ(wheel->position(), 4);
  EXPECT_EQ(spy.count(), 2);  // one per event that changes the position
  // A change of direction drops the remainder.
  sendWheel(wheel, {0, 60});
  sendWheel(wheel, {0, -60});
  EXPECT_EQ(wheel->position(), 4);
  sendWheel(wheel, {0, -60});
  EXPECT_EQ(wheel->position(), 3);
  // Natural scrolling: the wheel follows the fingers.
  sendWheel(wheel, {0, -120}, {}, {}, true);
  EXPECT_EQ(wheel->position(), 4);
  // With Shift, ten times finer.
  for (int i = 0; i < 9; ++i) sendWheel(wheel, {0, 120}, {}, Qt::ShiftModifier);
  EXPECT_EQ(wheel->position(), 4);
  sendWheel(wheel, {0, 120}, {}, Qt::ShiftModifier);
  EXPECT_EQ(wheel->position(), 5);

  // Pixel deltas: 25 pixels up is the drag of 25 pixels up, from position 5's first offset.
  wheel->setPosition(0);
  const int32_t before = wheel->model().unit();
  EXPECT_TRUE(sendWheel(wheel, {0, 120}, {0, 25}));
  EXPECT_EQ(wheel->model().unit(), before + 25);
  EXPECT_EQ(wheel->position(), 2);
}

// Qt's deltas are plain ints: at either end of their range, with and without the modifiers
// of fine and coarse turning and natural scrolling, the wheel turns as far as it goes the way
// the delta points, and a notch back afterwards is one step.
TEST_F(ThumbWheelTest, WheelDeltasAtTheEndsOfTheirRangeTurnToTheEnd) {
  struct Row {
    const char* name;
    QPoint angle;
    QPoint pixels;
    Qt::KeyboardModifiers mods;
    bool inverted;
    int position;  // from 50 of 0..100
  };
  const Row rows[] = {
      {"angle max", {0, INT_MAX}, {}, {}, false, 100},
      {"angle min", {0, INT_MIN}, {}, {}, false, 0},
      {"angle min inverted", {0, INT_MIN}, {}, {}, true, 100},
      {"angle max, Ctrl", {0, INT_MAX}, {}, Qt::ControlModifier, false, 100},
      {"angle min, Ctrl", {0, INT_MIN}, {}, Qt::ControlModifier, false, 0},
      {"angle max, Shift", {0, INT_MAX}, {}, Qt::ShiftModifier, false, 100},
      {"pixels max", {0, 120}, {0, INT_MAX}, {}, false, 100},
      {"pixels min", {0, -120}, {0, INT_MIN}, {}, false, 0},
      {"pixels min inverted", {0, -120}, {0, INT_MIN}, {}, true, 100},
      {"pixels max, Ctrl", {0, 120}, {0, INT_MAX}, Qt::ControlModifier, false, 100},
      {"pixels min, Ctrl", {0, -120}, {0, INT_MIN}, Qt::ControlModifier, false, 0},
      {"pixels max, Shift", {0, 120}, {0, INT_MAX}, Qt::ShiftModifier, false, 100},
  };
  wheel->setMaximum(100);
  for (const bool fineCoarse : {true, false}) {
    wheel->setFineCoarse(fineCoarse);
    for (const Row& r : rows) {
      SCOPED_TRACE(::testing::Message() << r.name << (fineCoarse ? "" : ", no fine/coarse"));
      wheel->setPosition(50);
      QSignalSpy spy(wheel, &ThumbWheel::positionChanged);
      EXPECT_TRUE(sendWheel(wheel, r.angle, r.pixels, r.mods, r.inverted));
      EXPECT_EQ(wheel->position(), r.position);
      ASSERT_EQ(spy.count(), 1);
      EXPECT_EQ(spy.at(0).at(0).toInt(), r.position);
      const int back = r.position == 100 ? -1 : 1;
      EXPECT_TRUE(sendWheel(wheel, {0, 120 * back}));
      EXPECT_EQ(wheel->position(), r.position + back);
    }
  }
}

TEST_F(ThumbWheelTest, WheelEventsGoToTheParentWhenOffOrSideways) {
  EXPECT_FALSE(sendWheel(wheel, {120, 0}));  // a vertical wheel takes no horizontal axis
  wheel->setWheelEnabled(false);
  EXPECT_FALSE(sendWheel(wheel, {0, 120}));
  EXPECT_EQ(wheel->position(), 0);
  wheel->setWheelEnabled(true);
  wheel->setOrientation(Qt::Horizontal);
  wheel->setGeometry(20, 20, 120, 30);
  EXPECT_TRUE(sendWheel(wheel, {-120, 0}));  // turned to the right
  EXPECT_EQ(wheel->position(), 1);
}

// Sends a wheel event to any widget at its middle as the window system does, so that Qt
// hands it on to the parent when the widget ignores it (sendEvent would mark it as made by the
// program, and Qt passes those on to nobody); true when someone took it.
bool sendWheelTo(QWidget* w, QPoint angle, QPoint pixels = {}) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  QWheelEvent e(at, w->mapToGlobal(at), pixels, angle, Qt::NoButton, {}, Qt::NoScrollPhase, false);
  QSpontaneKeyEvent::setSpontaneous(&e);
  QApplication::instance()->notify(w, &e);
  return e.isAccepted();
}

// A widget that takes every wheel event, as scroll areas and spin boxes do.
class WheelTaker : public QWidget {
 public:
  using QWidget::QWidget;
  int taken = 0;

 protected:
  void wheelEvent(QWheelEvent* e) override {
    ++taken;
    e->accept();
  }
};

// While the wheel has the focus, wheel events over other widgets of its window that ignore
// them turn it; Qt hands them on to the window, where the wheel finds them.
TEST_F(ThumbWheelTest, AFocusedWheelTakesWheelEventsThatOtherWidgetsIgnore) {
  auto* plain = new QWidget(window.get());
  plain->setGeometry(100, 20, 100, 100);
  auto* inner = new QWidget(plain);  // two levels below the window
  inner->setGeometry(10, 10, 50, 50);
  auto* taker = new WheelTaker(window.get());
  taker->setGeometry(100, 180, 100, 100);
  auto* other = new QWidget(window.get());
  other->setFocusPolicy(Qt::StrongFocus);
  other->setGeometry(220, 20, 50, 50);
  for (QWidget* w : {static_cast<QWidget*>(plain), inner, static_cast<QWidget*>(taker), other})
    w->show();
  QWidget elsewhere;  // a widget of another window
  elsewhere.resize(50, 50);
  elsewhere.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere));
  wheel->setMaximum(100);
  QSignalSpy changed(wheel, &ThumbWheel::positionChanged);

  // Not focused: the event goes up to the window and stays ignored.
  EXPECT_FALSE(sendWheelTo(plain, {0, 120}));
  EXPECT_EQ(wheel->position(), 0);

  window->activateWindow();
  wheel->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_TRUE(wheel->hasFocus());
  struct Row {
    const char* what;
    QWidget* target;
    QPoint angle;
    QPoint pixels;
    bool taken;
    int position;  // afterwards
  };
  const Row rows[] = {
      {"a sibling that ignores it", plain, {0, 120}, {}, true, 1},
      {"a child of that sibling", inner, {0, 240}, {}, true, 3},
      {"touchpad pixels, as a drag of that length", plain, {0, 120}, {0, 25}, true, 5},
      {"sideways, which a vertical wheel does not take", plain, {120, 0}, {}, false, 5},
      {"a widget that takes it itself", taker, {0, 120}, {}, true, 5},
      {"the wheel itself: turned once, not again at the window", wheel, {0, 120}, {}, true, 6},
      {"the wheel itself, sideways: to the parent, untaken", wheel, {120, 0}, {}, false, 6},
      {"the window, where no child lies", window.get(), {0, -120}, {}, true, 5},
      {"a widget of another window", &elsewhere, {0, 120}, {}, false, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(sendWheelTo(r.target, r.angle, r.pixels), r.taken);
    EXPECT_EQ(wheel->position(), r.position);
  }
  EXPECT_EQ(taker->taken, 1);
  EXPECT_EQ(changed.count(), 5);

  // Switched off, or the focus gone: the events stay the window's.
  wheel->setWheelWhenFocused(false);
  EXPECT_FALSE(sendWheelTo(plain, {0, 120}));
  wheel->setWheelWhenFocused(true);
  wheel->setWheelEnabled(false);
  EXPECT_FALSE(sendWheelTo(plain, {0, 120}));
  wheel->setWheelEnabled(true);
  EXPECT_TRUE(sendWheelTo(plain, {0, 120}));
  EXPECT_EQ(wheel->position(), 6);
  other->setFocus();
  ASSERT_FALSE(wheel->hasFocus());
  EXPECT_FALSE(sendWheelTo(plain, {0, 120}));
  EXPECT_EQ(wheel->position(), 6);
}

TEST_F(ThumbWheelTest, ShiftMakesADragFinerWithoutAJump) {
  wheel->setMaximum(100);
  QWindow* win = window->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(35, 130));
  QTest::mouseMove(win, QPoint(35, 110));  // 20 pixels: position 2
  EXPECT_EQ(wheel->position(), 2);
  // Shift pressed mid-drag: the next 100 pixels count 10.
  for (int y = 100; y >= 10; y -= 10) {
    QMouseEvent e(QEvent::MouseMove, QPointF(15, y - 20), wheel->mapToGlobal(QPointF(15, y - 20)),
                  Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(wheel, &e);
    EXPECT_LE(wheel->position(), 3);
  }
  EXPECT_EQ(wheel->model().unit(), 30);
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(35, 10));
}

TEST_F(ThumbWheelTest, EscapeCancelsADragAndRestoresThePress) {
  // A window system without a window manager activates a window only when asked.
  window->activateWindow();
  wheel->setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  wheel->setPosition(2);
  QSignalSpy changed(wheel, &ThumbWheel::positionChanged);
  QSignalSpy finished(wheel, &ThumbWheel::dragFinished);
  QWindow* win = window->windowHandle();
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(35, 120));
  QTest::mouseMove(win, QPoint(35, 60));
  EXPECT_EQ(wheel->position(), 8);
  QTest::keyClick(wheel, Qt::Key_Escape);
  EXPECT_EQ(wheel->position(), 2);
  EXPECT_EQ(wheel->model().unit(), 20);
  EXPECT_FALSE(wheel->isDragging());
  ASSERT_EQ(finished.count(), 1);
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed.at(1).at(0).toInt(), 2);
  // The release ends no second drag, and moves turn nothing.
  QTest::mouseMove(win, QPoint(35, 30));
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(35, 30));
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(wheel->position(), 2);
  // Switched off, Escape leaves the drag alone.
  wheel->setEscapeCancels(false);
  QTest::mousePress(win, Qt::LeftButton, {}, QPoint(35, 120));
  QTest::mouseMove(win, QPoint(35, 100));
  QTest::keyClick(wheel, Qt::Key_Escape);
  EXPECT_TRUE(wheel->isDragging());
  QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(35, 100));
  EXPECT_TRUE(finished.at(1).at(0).toBool());
}

// The shaded look is off until asked for; turning it on repaints, and off again gives back
// the flat picture pixel for pixel.
TEST_F(ThumbWheelTest, ShadedIsAnOptInPropertyThatRepaints) {
  EXPECT_FALSE(wheel->property("shaded").toBool());
  EXPECT_FALSE(wheel->wheel()->shaded());
  const QImage flat = grabOf(wheel);
  ASSERT_TRUE(wheel->setProperty("shaded", true));
  EXPECT_TRUE(wheel->shaded());
  EXPECT_TRUE(wheel->wheel()->shaded());
  const QImage shaded = grabOf(wheel);
  EXPECT_EQ(shaded.size(), flat.size());
  EXPECT_NE(shaded, flat);
  // The bevel stays: the outermost ring is the same.
  EXPECT_EQ(shaded.pixel(0, shaded.height() / 2), flat.pixel(0, flat.height() / 2));
  wheel->setShaded(false);
  EXPECT_EQ(grabOf(wheel), flat);
}

TEST_F(ThumbWheelTest, InputPropertiesRoundTrip) {
  for (const char* name :
       {"keysEnabled", "wheelEnabled", "wheelWhenFocused", "fineCoarse", "escapeCancels"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(wheel->property(name).toBool());
    ASSERT_TRUE(wheel->setProperty(name, false));
    EXPECT_FALSE(wheel->property(name).toBool());
  }
  EXPECT_FALSE(wheel->wheel()->fineCoarse());
  EXPECT_FALSE(wheel->wheel()->escapeCancels());
  EXPECT_EQ(wheel->pageStep(), 10);
  wheel->setPageStep(300);
  EXPECT_EQ(wheel->pageStep(), 300);
}

// continuousDrag is off by default; on a platform that cannot move the pointer (offscreen, as
// Wayland) it changes nothing even when on: a drag past the edge of the screen turns exactly
// as without it, the pointer is neither hidden nor moved.
TEST_F(ThumbWheelTest, ContinuousDragIsOffByDefaultAndChangesNothingWhereThePointerCannotMove) {
  EXPECT_FALSE(wheel->continuousDrag());
  EXPECT_FALSE(wheel->property("continuousDrag").toBool());
  // Where the pointer can be moved (this program on xcb), the option's own test shows what it
  // does (widgets_edge_drag@xcb); here only the default is run.
  const bool canWarp = ThumbWheel::pointerWarpAvailable();
  EXPECT_EQ(canWarp, QGuiApplication::platformName() == QLatin1String("xcb"));
  wheel->setMaximum(1000);
  QWindow* win = window->windowHandle();
  const QRect screen = wheel->screen()->geometry();
  // Window points from the press up to the top edge of the screen, into its last pixels, and
  // far past it.
  const int top = window->mapFromGlobal(screen.topLeft()).y();
  const std::vector<int> ys = {100, 60, top + 20, top + 2, top, top - 300};
  std::vector<std::vector<int>> runs;
  for (const bool on : canWarp ? std::vector<bool>{false} : std::vector<bool>{false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    wheel->setContinuousDrag(on);
    EXPECT_EQ(wheel->property("continuousDrag").toBool(), on);
    wheel->setValue(0);
    const QPoint cursor = QCursor::pos();
    std::vector<int> values;
    QTest::mousePress(win, Qt::LeftButton, {}, QPoint(35, 120));
    for (const int y : ys) {
      QTest::mouseMove(win, QPoint(35, y));
      values.push_back(wheel->value());
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    QTest::mouseRelease(win, Qt::LeftButton, {}, QPoint(35, ys.back()));
    EXPECT_EQ(QCursor::pos(), cursor);
    EXPECT_EQ(wheel->cursor().shape(), Qt::PointingHandCursor);
    // A drag of pixelRatio pixels is one step, up to the top of the range.
    for (size_t i = 0; i < ys.size(); ++i)
      EXPECT_EQ(values[i], std::min(1000, (120 - ys[i]) / 10)) << "at y " << ys[i];
    runs.push_back(values);
  }
  if (runs.size() == 2) {
    EXPECT_EQ(runs[0], runs[1]);
  }
}

}  // namespace
