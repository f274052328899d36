// SPDX-License-Identifier: MIT
// A drag's pixels on the screen, at the scale factor of the process (--scale-factor=F sets
// QT_SCALE_FACTOR): a ThumbWheel inside a small window is dragged one logical pixel at a time,
// and after every move what the window shows of it (the screen read back on X11, with the
// pointer moved by xdotool; the window's backing store offscreen) is the wheel's surface, with
// no paint event of the wheel for it; a paint of the wheel afterwards shows the same, the
// wheel's own picture. A widget over the wheel stays on top, a wheel moved inside its window shows
// where it is, one inside a smaller parent shows only what the parent leaves, and one under a
// graphics effect is painted through the effect.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsColorizeEffect>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <memory>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/widgets/ThumbWheel.h>

using namespace mirx;

namespace {

bool onX11() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

void xdotool(const QStringList& args) {
  ASSERT_EQ(QProcess::execute("xdotool", args), 0) << args.join(' ').toStdString();
}

// The device pixel of the screen where logical point p of w lies.
QPoint onScreen(QWidget& w, QPoint p) {
  const qreal s = w.devicePixelRatioF();
  const QPointF g = QPointF(w.mapToGlobal(p)) * s;
  return QPoint(static_cast<int>(std::lround(g.x())), static_cast<int>(std::lround(g.y())));
}

// The pointer at p, a point of w, with the left button held or not.
void pointerTo(QWidget& w, QPoint p, bool held) {
  if (onX11()) {
    const QPoint g = onScreen(w, p);
    xdotool({"mousemove", QString::number(g.x()), QString::number(g.y())});
    return;
  }
  QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w.mapToGlobal(p)), Qt::NoButton,
                held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

void button(QWidget& w, QPoint p, bool down) {
  if (onX11()) {
    xdotool({down ? "mousedown" : "mouseup", "1"});
    return;
  }
  QMouseEvent e(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(p),
                QPointF(w.mapToGlobal(p)), Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

// What the window system shows of the wheel's surface, in device pixels: the screen read
// back by ImageMagick on X11, the window's backing store offscreen.
QImage shown(ThumbWheel& w) {
  const TBitmap& bits = w.surface();
  if (onX11()) {
    const QPoint at = onScreen(w, QPoint());
    QProcess import;
    import.start(
        "import",
        {"-window", "root", "-crop",
         QString("%1x%2+%3+%4").arg(bits.Width()).arg(bits.Height()).arg(at.x()).arg(at.y()),
         "+repage", "png:-"});
    if (!import.waitForFinished(10000) || import.exitCode() != 0) return {};
    return QImage::fromData(import.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_RGB32);
  }
  QWidget* window = w.window();
  const auto* store = dynamic_cast<const QImage*>(window->backingStore()->paintDevice());
  if (!store) return {};
  const QPoint at = onScreen(w, QPoint()) - onScreen(*window, QPoint());
  return store->copy(QRect(at, QSize(bits.Width(), bits.Height())))
      .convertToFormat(QImage::Format_RGB32);
}

// The device pixels of the wheel's surface that differ from what is shown, inside `mask` (in
// device pixels of the wheel) or all of it when the mask is empty; -1 when the sizes differ.
int differing(ThumbWheel& w, const QImage& screen, QRect mask = {}) {
  const TBitmap& bits = w.surface();
  if (screen.width() != bits.Width() || screen.height() != bits.Height()) return -1;
  int n = 0;
  for (int y = 0; y < bits.Height(); ++y)
    for (int x = 0; x < bits.Width(); ++x) {
      if (!mask.isEmpty() && !mask.contains(QPoint(x, y))) continue;
      if ((screen.pixel(x, y) & 0xFFFFFF) != (bits.ScanLine(y)[x] & 0xFFFFFF)) ++n;
    }
  return n;
}

// The device pixels that differ once the window system has taken what was flushed (the X
// server takes its time).
int settledDifference(ThumbWheel& w, QRect mask = {}) {
  int d = -1;
  for (int k = 0; k < 50; ++k) {
    QApplication::processEvents();
    d = differing(w, shown(w), mask);
    if (d == 0) break;
    QTest::qWait(20);
  }
  return d;
}

// The device pixels where the wheel's surface is not the wheel's own picture, which fills it;
// -1 when the sizes differ.
int offPicture(ThumbWheel& w) {
  const TBitmap& bits = w.surface();
  const TBitmap* picture = w.wheel()->Bitmap();
  if (!picture || picture->Width() != bits.Width() || picture->Height() != bits.Height()) return -1;
  int n = 0;
  for (int y = 0; y < bits.Height(); ++y)
    for (int x = 0; x < bits.Width(); ++x)
      if ((bits.ScanLine(y)[x] & 0xFFFFFF) != (picture->ScanLine(y)[x] & 0xFFFFFF)) ++n;
  return n;
}

struct Window {
  explicit Window(Qt::Orientation orientation = Qt::Horizontal) {
    top = std::make_unique<QWidget>();
    top->setWindowTitle("drag show test");
    top->setGeometry(40, 40, 360, 160);
    wheel = new ThumbWheel(orientation, top.get());
    wheel->setMaximum(1000);
    // Each logical pixel of a drag is a step.
    wheel->setPixelRatio(1);
    wheel->setValue(500);
    wheel->setGeometry(orientation == Qt::Horizontal ? QRect(20, 30, 300, 100)
                                                     : QRect(20, 15, 50, 130));
    wheel->installEventFilter(&counter);
  }
  void show() {
    top->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top.get()));
    // Until the window system has shown it all.
    QTest::qWait(200);
    QApplication::processEvents();
  }
  std::unique_ptr<QWidget> top;
  ThumbWheel* wheel;
  PaintCounter counter;
};

// A paint of the wheel shows its own picture, on the screen and on its surface.
void expectAPaintShowsThePicture(Window& win) {
  const int before = win.counter.paints;
  win.wheel->update();
  EXPECT_TRUE(QTest::qWaitFor([&] { return win.counter.paints > before; }));
  EXPECT_EQ(settledDifference(*win.wheel), 0);
  EXPECT_EQ(offPicture(*win.wheel), 0);
}

struct Drag {
  int paints = 0;  // paint events of the wheel during the moves
  int worst = 0;   // the most device pixels that differed after a move
};

// Drags from the middle of the wheel to the right (up, for an upright wheel), one logical pixel
// a move, checking after each that the value moved and what is shown is the surface, inside
// mask.
Drag dragAndCheck(Window& win, int moves, QRect mask = {}) {
  ThumbWheel& w = *win.wheel;
  const QPoint c(w.width() / 2, w.height() / 2);
  const QPoint step = w.orientation() == Qt::Horizontal ? QPoint(1, 0) : QPoint(0, -1);
  Drag drag;
  pointerTo(w, c, false);
  button(w, c, true);
  if (!QTest::qWaitFor([&] { return w.isSliderDown(); })) {
    ADD_FAILURE() << "the press did not reach the wheel";
    return drag;
  }
  // Until what the press and the pointer's arrival repaint is done.
  QTest::qWait(100);
  const int before = win.counter.paints;
  for (int i = 1; i <= moves; ++i) {
    const int value = w.sliderPosition();
    pointerTo(w, c + i * step, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.sliderPosition() != value; })) << "move " << i;
    drag.worst = std::max(drag.worst, settledDifference(w, mask));
  }
  drag.paints = win.counter.paints - before;
  button(w, c + moves * step, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isSliderDown(); }));
  return drag;
}

TEST(DragShowTest, ADragsPixelsReachTheScreenWithoutAPaintOfTheWheel) {
  Window win;
  win.show();
  const Drag drag = dragAndCheck(win, 6);
  EXPECT_EQ(drag.worst, 0);
  EXPECT_EQ(drag.paints, 0);
  // The surface is the wheel's picture, and a paint of the wheel afterwards shows it.
  EXPECT_EQ(offPicture(*win.wheel), 0);
  expectAPaintShowsThePicture(win);
}

TEST(DragShowTest, AnUprightWheelsDragReachesTheScreenWithoutAPaintOfTheWheel) {
  Window win(Qt::Vertical);
  win.show();
  const Drag drag = dragAndCheck(win, 6);
  EXPECT_EQ(drag.worst, 0);
  EXPECT_EQ(drag.paints, 0);
  expectAPaintShowsThePicture(win);
}

TEST(DragShowTest, AWidgetOverTheWheelStaysOnTopDuringADrag) {
  Window win;
  auto* cover = new QWidget(win.top.get());
  cover->setAutoFillBackground(true);
  QPalette pal = cover->palette();
  pal.setColor(QPalette::Window, QColor(0x10, 0xa0, 0x20));
  cover->setPalette(pal);
  // Over the wheel's left part, above it in the stacking order.
  cover->setGeometry(30, 40, 60, 40);
  cover->raise();
  win.show();
  // The part of the wheel the cover leaves free shows the surface.
  const qreal s = win.wheel->devicePixelRatioF();
  const QRect free(QPoint(static_cast<int>(100 * s), 0),
                   win.wheel->surface().Width() > 0
                       ? QPoint(win.wheel->surface().Width() - 1, win.wheel->surface().Height() - 1)
                       : QPoint());
  const Drag drag = dragAndCheck(win, 4, free);
  EXPECT_EQ(drag.worst, 0);
  // Painted the ordinary way, so that Qt draws the cover over it again.
  EXPECT_GT(drag.paints, 0);
  // And the cover is still there, over the wheel.
  const QImage after = shown(*win.wheel);
  ASSERT_FALSE(after.isNull());
  const QPoint inCover(static_cast<int>(30 * s), static_cast<int>(30 * s));
  EXPECT_EQ(after.pixel(inCover) & 0xFFFFFF, 0x10a020u);
}

TEST(DragShowTest, AWheelMovedInItsWindowShowsItsDragWhereItNowIs) {
  Window win;
  win.show();
  win.wheel->move(40, 50);
  QApplication::processEvents();
  QTest::qWait(100);
  const Drag drag = dragAndCheck(win, 4);
  EXPECT_EQ(drag.worst, 0);
  EXPECT_EQ(drag.paints, 0);
}

TEST(DragShowTest, AWheelInsideAParentThatCutsItShowsOnlyWhatThePartLeaves) {
  Window win;
  // A frame that shows only the wheel's left part; the window's own pixels beyond stay.
  auto* frame = new QWidget(win.top.get());
  frame->setGeometry(10, 20, 200, 120);
  win.wheel->setParent(frame);
  win.wheel->setGeometry(10, 10, 300, 100);
  win.wheel->show();
  win.show();
  const qreal s = win.wheel->devicePixelRatioF();
  // What the frame leaves of the wheel: 190 logical pixels of its width.
  const QRect inside(0, 0, static_cast<int>(190 * s), static_cast<int>(100 * s));
  const Drag drag = dragAndCheck(win, 4, inside);
  EXPECT_EQ(drag.worst, 0);
  EXPECT_EQ(drag.paints, 0);
  // Beyond the frame the window's colour, never the wheel.
  const QImage after = shown(*win.wheel);
  ASSERT_FALSE(after.isNull());
  const QRgb window = win.top->palette().color(QPalette::Window).rgb() & 0xFFFFFF;
  EXPECT_EQ(after.pixel(static_cast<int>(250 * s), static_cast<int>(50 * s)) & 0xFFFFFF, window);
}

TEST(DragShowTest, AnEffectOverTheWheelKeepsTheOrdinaryPaint) {
  Window win;
  // A frame around the wheel whose effect turns every pixel it paints green.
  auto* frame = new QWidget(win.top.get());
  frame->setGeometry(10, 20, 340, 120);
  win.wheel->setParent(frame);
  win.wheel->setGeometry(10, 10, 300, 100);
  auto* effect = new QGraphicsColorizeEffect(frame);
  effect->setColor(QColor(0, 255, 0));
  effect->setStrength(1);
  frame->setGraphicsEffect(effect);
  win.wheel->show();
  win.show();
  ThumbWheel& w = *win.wheel;
  const QPoint c(w.width() / 2, w.height() / 2);
  pointerTo(w, c, false);
  button(w, c, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.isSliderDown(); }));
  const int before = win.counter.paints;
  for (int i = 1; i <= 3; ++i) {
    const int value = w.sliderPosition();
    pointerTo(w, c + QPoint(i, 0), true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.sliderPosition() != value; })) << "move " << i;
  }
  // Painted through the effect: the surface itself never reaches the screen.
  EXPECT_TRUE(QTest::qWaitFor([&] { return win.counter.paints > before; }));
  // What the window shows there is the effect's picture, never the surface as it is.
  EXPECT_TRUE(QTest::qWaitFor([&] { return differing(w, shown(w)) > 0; }));
  button(w, c + QPoint(3, 0), false);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg(argv[i]);
    if (arg.startsWith("--scale-factor=")) qputenv("QT_SCALE_FACTOR", arg.mid(15));
  }
  // Test discovery runs the program without the test's environment.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
