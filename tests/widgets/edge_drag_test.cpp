// SPDX-License-Identifier: MIT
// continuousDrag on a real window system: X11 under Xvfb (1600 x 900, no window manager),
// driven by xdotool. A horizontal wheel near the right edge of the screen is pressed and
// dragged in steps far past the edge; with continuousDrag the drag turns the value by the whole
// distance, smoothly, with the pointer hidden meanwhile and back at the press afterwards;
// without it the drag stops where the pointer meets the edge.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

#include <mirx/widgets/ThumbWheel.h>

using namespace mirx;

namespace {

// The wheel spans screen x 1200..1499 and y 100..129; the press is at (1350, 115), 249 pixels
// from the screen's last column.
constexpr int kPressX = 1350;
constexpr int kPressY = 115;
constexpr int kStep = 6;  // below ThumbWheel::edgeMargin: the pointer never hits the edge
constexpr int kSteps = 150;

struct Window {
  QWidget top;
  ThumbWheel* wheel;
  Window() : wheel(new ThumbWheel(Qt::Horizontal, &top)) {
    top.setWindowFlag(Qt::FramelessWindowHint);
    top.setGeometry(1150, 80, 400, 100);
    wheel->setGeometry(50, 20, 300, 30);
    wheel->setRange(0, 100000);
    wheel->setPixelRatio(1);
    top.show();
  }
};

// What the program saw during the drag.
struct Seen {
  std::vector<int> values;
  bool hiddenThroughout = true;  // the blank override cursor at every change of value
};

// Runs xdotool with args while the event loop runs, then lets the last events arrive.
void xdotool(const QStringList& args) {
  QProcess p;
  QEventLoop loop;
  QObject::connect(&p, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&p, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  p.start(QStringLiteral("xdotool"), args);
  loop.exec();
  ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QTest::qWait(200);
}

QStringList pressAndDrag(int steps) {
  QStringList a{"mousemove",
                QString::number(kPressX),
                QString::number(kPressY),
                "sleep",
                "0.2",
                "mousedown",
                "1",
                "sleep",
                "0.2"};
  for (int i = 0; i < steps; ++i)
    a << "mousemove_relative"
      << "--" << QString::number(kStep) << "0"
      << "sleep"
      << "0.03";
  return a;
}

class EdgeDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1600, 900));
    ASSERT_TRUE(ThumbWheel::pointerWarpAvailable());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.top));
    QObject::connect(w.wheel, &QAbstractSlider::valueChanged, [this](int v) {
      seen.values.push_back(v);
      const QCursor* c = QGuiApplication::overrideCursor();
      if (!c || c->shape() != Qt::BlankCursor) seen.hiddenThroughout = false;
    });
  }
  Window w;
  Seen seen;
};

// Every change of value is one move of the pointer or less, forwards: no jump when the pointer
// is moved back, nor a move back taken as a turn.
void expectSmooth(const std::vector<int>& values) {
  int last = 0;
  for (const int v : values) {
    EXPECT_GT(v, last);
    EXPECT_LE(v - last, kStep) << "a jump from " << last << " to " << v;
    last = v;
  }
}

TEST_F(EdgeDragTest, ADragGoesOnPastTheScreensEdgeByTheWholeDistance) {
  w.wheel->setContinuousDrag(true);
  xdotool(pressAndDrag(kSteps) << "sleep"
                               << "0.1"
                               << "mouseup"
                               << "1");
  EXPECT_EQ(w.wheel->value(), kSteps * kStep);
  expectSmooth(seen.values);
  EXPECT_TRUE(seen.hiddenThroughout);
  // Shown again and back where the drag was pressed.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QCursor::pos(), QPoint(kPressX, kPressY));
  EXPECT_FALSE(w.wheel->isSliderDown());
  // The next drag starts from there as any other.
  seen.values.clear();
  xdotool(pressAndDrag(10) << "mouseup"
                           << "1");
  EXPECT_EQ(w.wheel->value(), (kSteps + 10) * kStep);
}

TEST_F(EdgeDragTest, WithoutItTheDragStopsAtTheEdge) {
  xdotool(pressAndDrag(kSteps) << "mouseup"
                               << "1");
  EXPECT_EQ(w.wheel->value(), 1599 - kPressX);
  expectSmooth(seen.values);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(seen.hiddenThroughout);
  EXPECT_EQ(QCursor::pos(), QPoint(1599, kPressY));
}

TEST_F(EdgeDragTest, EscapePastTheEdgeRestoresTheValueAndShowsThePointerAtThePress) {
  w.wheel->setValue(500);
  w.top.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.top));
  w.wheel->setContinuousDrag(true);
  bool committed = true;
  QObject::connect(w.wheel, &ThumbWheel::dragFinished, [&](bool c) { committed = c; });
  xdotool(pressAndDrag(100) << "key"
                            << "Escape"
                            << "sleep"
                            << "0.2"
                            << "mouseup"
                            << "1");
  // Turned past where the edge would have stopped it, then back to the press's value.
  ASSERT_FALSE(seen.values.empty());
  EXPECT_EQ(*std::max_element(seen.values.begin(), seen.values.end()), 500 + 100 * kStep);
  EXPECT_EQ(seen.values.back(), 500);
  EXPECT_FALSE(committed);
  EXPECT_EQ(w.wheel->value(), 500);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QCursor::pos(), QPoint(kPressX, kPressY));
}

// Long drags in every direction along both axes, each far past its edge of the screen, and one
// with Shift (ten times finer) whose tenths of a step carry across the moves back.
struct LongDrag {
  const char* name;
  Qt::Orientation orientation;
  QRect wheel;  // on the screen; the wheel's window is exactly this
  QPoint press;
  QPoint step;
  bool shift;
  int turned;  // from 50000: kSteps * kStep pixels, a tenth of it with Shift
};

class LongDragTest : public ::testing::TestWithParam<LongDrag> {};

TEST_P(LongDragTest, TurnsByTheWholeDistanceWithoutAJump) {
  const LongDrag& c = GetParam();
  QWidget top;
  top.setWindowFlag(Qt::FramelessWindowHint);
  top.setGeometry(c.wheel);
  auto* wheel = new ThumbWheel(c.orientation, &top);
  wheel->setGeometry(0, 0, c.wheel.width(), c.wheel.height());
  wheel->setRange(0, 100000);
  wheel->setPixelRatio(1);
  wheel->setValue(50000);
  wheel->setContinuousDrag(true);
  top.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
  std::vector<int> values;
  QObject::connect(wheel, &QAbstractSlider::valueChanged, [&](int v) { values.push_back(v); });
  QStringList a{"mousemove",
                QString::number(c.press.x()),
                QString::number(c.press.y()),
                "sleep",
                "0.2",
                "mousedown",
                "1",
                "sleep",
                "0.2"};
  if (c.shift)
    a << "keydown"
      << "shift"
      << "sleep"
      << "0.1";
  for (int i = 0; i < kSteps; ++i)
    a << "mousemove_relative"
      << "--" << QString::number(c.step.x()) << QString::number(c.step.y()) << "sleep"
      << "0.03";
  if (c.shift)
    a << "keyup"
      << "shift";
  xdotool(a << "sleep"
            << "0.1"
            << "mouseup"
            << "1");
  EXPECT_EQ(wheel->value(), 50000 + c.turned);
  const int sign = c.turned > 0 ? 1 : -1;
  int last = 50000;
  for (const int v : values) {
    EXPECT_GT((v - last) * sign, 0);
    EXPECT_LE((v - last) * sign, kStep) << "a jump from " << last << " to " << v;
    last = v;
  }
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QCursor::pos(), c.press);
}

const LongDrag kLongDrags[] = {
    {"VerticalUp", Qt::Vertical, {200, 100, 30, 300}, {215, 250}, {0, -kStep}, false, 900},
    {"VerticalDown", Qt::Vertical, {200, 500, 30, 300}, {215, 650}, {0, kStep}, false, -900},
    {"HorizontalLeft", Qt::Horizontal, {100, 400, 300, 30}, {250, 415}, {-kStep, 0}, false, -900},
    {"HorizontalRightFine",
     Qt::Horizontal,
     {1200, 100, 300, 30},
     {1350, 115},
     {kStep, 0},
     true,
     90},
};

std::string nameOf(const ::testing::TestParamInfo<LongDrag>& p) {
  return p.param.name;
}

INSTANTIATE_TEST_SUITE_P(EveryEdge, LongDragTest, ::testing::ValuesIn(kLongDrags), nameOf);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
