// SPDX-License-Identifier: MIT
// The drag path of ThumbWheel, from a Qt mouse move to its pixels in the window's backing store,
// beside the hosted control's Redraw alone in the same run, for a 300 x 100 horizontal wheel
// and 50 x 250 and 30 x 120 vertical ones, each a window of its own on Qt's offscreen platform.
// The process runs at one device pixel ratio: 1, or F with --form-scale=F (Qt's scale factor,
// QT_SCALE_FACTOR, read once at start; scripts/bench.sh runs it as mirx_widget_drag_bench@2),
// and names its benchmarks ratio1 or ratioF. Per benchmark, in the same run:
//   move       a mouse move sent to the widget, then the update it may have asked for: host,
//              routing, drag step, Redraw into the surface, the pixels into the backing store;
//   redraw     the hosted control's Redraw alone (at 300 x 100 or 600 x 200 device pixels);
//   floor      what any path from a move to the store pays beside Redraw: Qt's delivery of the
//              same move to a plain widget of the same size, and one copy of the wheel's
//              device pixels, row by row, into a buffer of the store's rows.
// Each runs at value 50 of 0..100, and the 300 x 100 wheel also at INT_MAX - 50 of 0..INT_MAX.
// Counters: moves/s, redraws/s, ratio (move over redraw), floor (redraw, delivery and copy over
// redraw: the least ratio of a path that copies the surface into the store after the redraw;
// one that stores each row on the surface and in the store in one pass may go below it) and
// paints/move, the widget's paint events a move costs (none where its pixels go straight to the
// store). After the moves the window's backing store must hold the wheel's surface, pixel for
// pixel, or the benchmark fails.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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

// Takes pointer moves and does nothing with them.
class Receiver : public QWidget {
 public:
  long moves = 0;

 protected:
  void mouseMoveEvent(QMouseEvent*) override { ++moves; }
  void paintEvent(QPaintEvent*) override {}
};

struct Size {
  Qt::Orientation orientation;
  QSize size;
};
constexpr Size kSizes[] = {
    {Qt::Horizontal, {300, 100}}, {Qt::Vertical, {50, 250}}, {Qt::Vertical, {30, 120}}};
constexpr int kCount = static_cast<int>(std::size(kSizes));
// Side by side, inside a screen of 1600 x 900 device pixels at ratio 2 as well.
constexpr QPoint kPlaces[] = {{20, 20}, {340, 20}, {410, 20}};

double gScale = 1;

// The windows, made once the application is there and gone before it.
struct Windows {
  Windows() {
    {
      for (int k = 0; k < kCount; ++k) {
        auto w = std::make_unique<ThumbWheel>(kSizes[k].orientation);
        w->setMaximum(100);
        w->resize(kSizes[k].size);
        w->move(kPlaces[k]);
        w->show();
        w->installEventFilter(&counters[k]);
        wheels[k] = std::move(w);
        auto r = std::make_unique<Receiver>();
        r->setMouseTracking(true);
        r->resize(kSizes[k].size);
        r->move(kPlaces[k] + QPoint(0, 270));
        r->show();
        receivers[k] = std::move(r);
      }
    }
    QApplication::processEvents();
  }
  std::unique_ptr<ThumbWheel> wheels[kCount];
  std::unique_ptr<Receiver> receivers[kCount];
  PaintCounter counters[kCount];
};

Windows* gWindows = nullptr;

void send(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Whether the window's backing store holds the wheel's surface where it shows: the wheel is the
// window, so device pixel (x, y) of the surface is pixel (x, y) of the store.
bool storeHoldsSurface(ThumbWheel& w) {
  QBackingStore* store = w.backingStore();
  const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
  const TBitmap& bits = w.surface();
  if (!image || image->width() < bits.Width() || image->height() < bits.Height()) return false;
  const QImage rgb = image->convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < bits.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
    for (int x = 0; x < bits.Width(); ++x)
      if ((row[x] & 0xFFFFFF) != (bits.ScanLine(y)[x] & 0xFFFFFF)) return false;
  }
  return true;
}

void BM_Drag(benchmark::State& state, int size, int from) {
  Windows& s = *gWindows;
  ThumbWheel* w = s.wheels[size].get();
  if (w->devicePixelRatioF() != gScale) {
    state.SkipWithError("the window is not at the expected device pixel ratio");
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
  Receiver* receiver = s.receivers[size].get();
  send(receiver, QEvent::MouseButtonPress, c, Qt::LeftButton, Qt::LeftButton);
  QApplication::processEvents();
  const TBitmap& bits = w->surface();
  std::vector<uint32_t> rows(static_cast<size_t>(bits.Width()) * bits.Height());
  QWidget* window = w->window();
  constexpr int kBatch = 64;
  double moveTime = 0, redrawTime = 0, floorTime = 0;
  long moves = 0;
  const long paintsBefore = s.counters[size].paints;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      send(w, QEvent::MouseMove, (i & 1) ? p0 : p1, Qt::NoButton, Qt::LeftButton);
      QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kBatch; ++i) w->wheel()->Redraw();
    const auto t2 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      send(receiver, QEvent::MouseMove, (i & 1) ? p0 : p1, Qt::NoButton, Qt::LeftButton);
      QCoreApplication::sendPostedEvents(receiver->window(), QEvent::UpdateRequest);
      for (int y = 0; y < bits.Height(); ++y)
        std::memcpy(rows.data() + static_cast<size_t>(y) * bits.Width(), bits.ScanLine(y),
                    static_cast<size_t>(bits.Width()) * 4);
      benchmark::DoNotOptimize(rows.data());
    }
    const auto t3 = Clock::now();
    moveTime += std::chrono::duration<double>(t1 - t0).count();
    redrawTime += std::chrono::duration<double>(t2 - t1).count();
    floorTime += std::chrono::duration<double>(t3 - t2).count();
    moves += kBatch;
    // Let Qt take what else was posted, as the loop would between moves.
    QApplication::processEvents();
  }
  const long paints = s.counters[size].paints - paintsBefore;
  const bool stored = storeHoldsSurface(*w);
  send(w, QEvent::MouseMove, c, Qt::NoButton, Qt::LeftButton);
  send(w, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
  send(receiver, QEvent::MouseButtonRelease, c, Qt::LeftButton, Qt::NoButton);
  const bool stayed = w->value() == from;
  w->setRange(0, 100);
  if (!stayed) state.SkipWithError("the drag left the value's band");
  if (!stored) state.SkipWithError("the backing store does not hold the wheel's surface");
  state.SetItemsProcessed(moves);
  state.counters["moves/s"] = double(moves) / moveTime;
  state.counters["redraws/s"] = double(moves) / redrawTime;
  state.counters["ratio"] = moveTime / redrawTime;
  state.counters["floor"] = (redrawTime + floorTime) / redrawTime;
  state.counters["paints/move"] = double(paints) / double(moves);
}

}  // namespace

// The application lives in main, around the windows and the run, and goes after them.
int main(int argc, char** argv) {
  std::string ratio = "1";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--form-scale=", 0) != 0) continue;
    ratio = arg.substr(13);
    gScale = std::strtod(ratio.c_str(), nullptr);
    if (!(gScale > 0)) gScale = 1;
    setenv("QT_SCALE_FACTOR", ratio.c_str(), 1);
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
  setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + MIRX_OFFSCREEN_CONFIG).c_str(),
         1);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};
  QApplication app(qtArgc, qtArgv);
  const struct {
    const char* name;
    int size;
    int from;
  } cases[] = {{"300x100", 0, 50},
               {"300x100_ratio%_near_int_max", 0, INT_MAX - 50},
               {"50x250", 1, 50},
               {"30x120", 2, 50}};
  for (const auto& c : cases) {
    std::string name = std::string("BM_Drag/thumbwheel_") + c.name;
    const size_t mark = name.find('%');
    if (mark == std::string::npos)
      name += "_ratio" + ratio;
    else
      name.replace(mark, 1, ratio);
    benchmark::RegisterBenchmark(name.c_str(), BM_Drag, c.size, c.from);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    Windows windows;
    gWindows = &windows;
    benchmark::RunSpecifiedBenchmarks();
    gWindows = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
