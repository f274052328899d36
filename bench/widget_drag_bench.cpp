// SPDX-License-Identifier: MIT
// The drag path of ThumbWheel, a 300 x 100 horizontal wheel, from a Qt mouse move to its pixels
// in the window's backing store, beside the hosted control's Redraw alone in the same run. The
// process runs on two offscreen screens, of device pixel ratio 1 and 2, with one window on each:
//   qt_event   a mouse move sent to the widget, then the update it asks for: host, routing,
//              drag step, Redraw into the surface, paint of the surface into the backing store;
//   redraw     the hosted control's Redraw alone (at 300 x 100 or 600 x 200 device pixels).
// Each runs at value 50 of 0..100 and at INT_MAX - 50 of 0..INT_MAX.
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
#include <memory>
#include <string>

#include "control/mirxRotationBtn.h"
#include "widgets/ThumbWheel.h"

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

struct Screens {
  Screens() {
    setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + MIRX_TWO_SCREENS).c_str(), 1);
    static int argc = 1;
    static char name[] = "mirx_widget_drag_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    for (int s = 0; s < 2; ++s) {
      auto* w = new ThumbWheel(Qt::Horizontal);
      w->setMaximum(100);
      w->resize(300, 100);
      w->winId();
      w->windowHandle()->setScreen(QGuiApplication::screens().at(s));
      w->move(QGuiApplication::screens().at(s)->geometry().topLeft() + QPoint(50, 50));
      w->show();
      w->installEventFilter(&counters[s]);
      wheels[s] = w;
    }
    QApplication::processEvents();
  }
  std::unique_ptr<QApplication> app;
  ThumbWheel* wheels[2] = {};
  PaintCounter counters[2];
};

Screens& screens() {
  static Screens s;
  return s;
}

void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void BM_Drag(benchmark::State& state, int screen, int from) {
  Screens& s = screens();
  ThumbWheel* w = s.wheels[screen];
  if (w->devicePixelRatioF() != screen + 1) {
    state.SkipWithError("the window is not on a screen of the expected ratio");
    return;
  }
  // Offsets of 2 and 3 logical pixels past the value `from` by turns: every move steps and
  // redraws, and valueChanged does not fire. Near INT_MAX the range is the whole int range.
  if (from > 100) w->setRange(0, INT_MAX);
  w->setValue(from);
  const QPoint c(150, 50);
  send(w, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
  const QPoint p0 = c + QPoint(2, 0), p1 = c + QPoint(3, 0);
  send(w, QEvent::MouseMove, p0, Qt::NoButton, Qt::LeftButton);
  QApplication::processEvents();
  QWidget* window = w->window();
  constexpr int kBatch = 64;
  double moveTime = 0, redrawTime = 0;
  long moves = 0;
  const long paintsBefore = s.counters[screen].paints;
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
  const long paints = s.counters[screen].paints - paintsBefore;
  send(w, QEvent::MouseButtonRelease, p0, Qt::LeftButton, Qt::NoButton);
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

BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio1, 0, 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio2, 1, 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio1_near_int_max, 0, INT_MAX - 50);
BENCHMARK_CAPTURE(BM_Drag, thumbwheel_300x100_ratio2_near_int_max, 1, INT_MAX - 50);

BENCHMARK_MAIN();
