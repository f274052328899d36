// SPDX-License-Identifier: MIT
// The drag path of ThumbWheel, from a Qt mouse move to its pixels in the window's backing store,
// beside the hosted control's Redraw alone in the same run, for a 300 x 100 horizontal wheel
// and 50 x 250 and 30 x 120 vertical ones. The process runs on two offscreen screens, of device
// pixel ratio 1 and 2, with one window of each size on each:
//   qt_event   a mouse move sent to the widget, then the update it asks for: host, routing,
//              drag step, Redraw into the surface, paint of the surface into the backing store;
//   redraw     the hosted control's Redraw alone (at 300 x 100 or 600 x 200 device pixels).
// Each runs at value 50 of 0..100, and the 300 x 100 wheel also at INT_MAX - 50 of 0..INT_MAX.
// Counters: moves/s, redraws/s, ratio (drag path over Redraw) and paints/move, which shows that
// every move reached the backing store.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/widgets/ThumbWheel.h>

using namespace mirx;

namespace {

using Clock = std::chrono::steady_clock;

// Counts the paints the widget receives.
class PaintCounter : public QObject {
 public:
  long paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Size {
  Qt::Orientation orientation;
  QSize size;
};
constexpr Size kSizes[] = {
    {Qt::Horizontal, {300, 100}}, {Qt::Vertical, {50, 250}}, {Qt::Vertical, {30, 120}}};
constexpr int kScreens = 2;
constexpr int kCount = static_cast<int>(std::size(kSizes));

// The windows, made once the application is there and gone before it.
struct Screens {
  Screens() {
    for (int s = 0; s < kScreens; ++s) {
      for (int k = 0; k < kCount; ++k) {
        auto w = std::make_unique<ThumbWheel>(kSizes[k].orientation);
        w->setMaximum(100);
        w->resize(kSizes[k].size);
        w->winId();
        QScreen* screen = QGuiApplication::screens().at(s);
        w->windowHandle()->setScreen(screen);
        w->move(screen->geometry().topLeft() + QPoint(50 + 320 * k, 50));
        w->show();
        w->installEventFilter(&counters[s][k]);
        wheels[s][k] = std::move(w);
      }
    }
    QApplication::processEvents();
  }
  std::unique_ptr<ThumbWheel> wheels[kScreens][kCount];
  PaintCounter counters[kScreens][kCount];
};

Screens* gScreens = nullptr;

void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void BM_Drag(benchmark::State& state, int screen, int size, int from) {
  Screens& s = *gScreens;
  ThumbWheel* w = s.wheels[screen][size].get();
  if (w->devicePixelRatioF() != screen + 1) {
    state.SkipWithError("the window is not on a screen of the expected ratio");
    return;
  }
  // One and two logical pixels past the press, by turns, along the axis (right, or up), from
  // the value `from`: every move steps and redraws, and valueChanged does not fire. Near
  // INT_MAX the range is the whole int range. The drag goes back to the press before its
  // release, so every repetition starts from the same place.
  if (from > 100) w->setRange(0, INT_MAX);
  w->setValue(from);
  const bool horizontal = kSizes[size].orientation == Qt::Horizontal;
  const QPoint c(w->width() / 2, w->height() / 2);
  const QPoint step = horizontal ? QPoint(1, 0) : QPoint(0, -1);
  send(w, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
  const QPoint p0 = c + step, p1 = c + 2 * step;
  send(w, QEvent::MouseMove, p0, Qt::NoButton, Qt::LeftButton);
  QApplication::processEvents();
  QWidget* window = w->window();
  constexpr int kBatch = 64;
  double moveTime = 0, redrawTime = 0;
  long moves = 0;
  const long paintsBefore = s.counters[screen][size].paints;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      send(w, QEvent::MouseMove, (i & 1) ? p0 : p1, Qt::NoButton, Qt::LeftButton);
      QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) w->wheel()->Redraw();
    const auto t2 = Clock::now();
    moveTime += std::chrono::duration<double>(t1 - t0).count();
    redrawTime += std::chrono::duration<double>(t2 - t1).count();
    moves += kBatch;
    // Let Qt take what else was posted, as the loop would between moves.
    QApplication::processEvents();
  }
  const long paints = s.counters[screen][size].paints - paintsBefore;
  send(w, QEvent::MouseMove, c, Qt::NoButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
  const bool stayed = w->value() == from;
  w->setRange(0, 100);
  if (!stayed) state.SkipWithError("the drag left the value's band");
  state.SetItemsProcessed(moves);
  state.counters["moves/s"] = double(moves) / moveTime;
  state.counters["redraws/s"] = double(moves) / redrawTime;
  state.counters["ratio"] = moveTime / redrawTime;
  state.counters["paints/move"] = double(paints) / double(moves);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio1, 0, 0, 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio2, 1, 0, 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio1_near_int_max, 0, 0, INT_MAX - 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio2_near_int_max, 1, 0, INT_MAX - 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_50x250_ratio1, 0, 1, 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_50x250_ratio2, 1, 1, 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_30x120_ratio1, 0, 2, 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_30x120_ratio2, 1, 2, 50);

// The application lives in main, around the windows and the run, and goes after them.
int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + MIRX_TWO_SCREENS).c_str(), 1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    Screens screens;
    gScreens = &screens;
    benchmark::RunSpecifiedBenchmarks();
    gScreens = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
