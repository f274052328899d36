// SPDX-License-Identifier: MIT
// The drag path of the demo's two wheels, from a pointer event to the window's screen, beside
// Redraw alone in the same run. Three paths per wheel:
//   screen     a Qt mouse move and whatever paint it asks for: backend, routing, drag step,
//              Redraw, copy, and the changed pixels in the window's backing store, shown;
//   qt_event   the same without running the paints that Qt has been asked for;
//   routing    the window's MouseMoveAt and all that follows from it.
// "Redraw alone" is the Redraw of a twin wheel (same shape, settings and hook) on a window that
// is not shown, whose surface goes nowhere. BM_Hook sets wheel 1's twin with the demo's hook
// beside the same wheel without it. Each reports moves (or redraws) per second, heap
// allocations per call (every malloc of the process is counted, Qt's included) and the ratio
// of its time to that of the plain Redraw measured in the same benchmark.
//
// With --form-scale=F the process runs at Qt's scale factor F (QT_SCALE_FACTOR, read once, at
// start), so the demo's window has device pixel ratio F; the benchmarks' names end in @F, and
// "Redraw alone" is then the Redraw of a wheel F times as large on a window of ratio 1: the
// device pixels the form's wheel covers.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "demo/Unit1.h"
#include <mirx/platform/qt/QtPeers.h>

using namespace mirx;

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

namespace {
long gMallocs = 0;
}  // namespace

// Every allocation of the process, C++ and C alike, passes through these.
extern "C" void* malloc(size_t n) {
  ++gMallocs;
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  ++gMallocs;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  ++gMallocs;
  return __libc_realloc(p, n);
}
extern "C" void free(void* p) {
  __libc_free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

double gScale = 1;
int scaled(int v) {
  return static_cast<int>(std::lround(v * gScale));
}

enum class Path { Screen, QtEvent, Routing };

// The demo's window with both wheels created as its buttons create them, wheel 1 with its
// caption-box hook, each pressed near its middle and set half-way along its range.
struct Demo {
  Demo() {
    const char* config = MIRX_OFFSCREEN_CONFIG;
    setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + config).c_str(), 1);
    Application->Initialize();
    Form1 = new TForm1(Application);
    Form1->Show();
    QApplication::processEvents();
    Form1->Button1Click(nullptr);
    Form1->Button3Click(nullptr);
    QApplication::processEvents();
    Form1->ProcessPaints();
    offscreen.SetBounds(0, 0, scaled(Form1->ClientWidth()), scaled(Form1->ClientHeight()));
  }
  TMirxRotationBtn* wheel(int n) const { return n == 1 ? rotBtn1 : rotBtn2; }
  // A wheel like demo wheel n, hook included, on a window that is not shown: its Redraw
  // composes, runs the hook and copies onto a surface that goes nowhere, which is what
  // "Redraw alone" is measured on.
  TMirxRotationBtn* twin(int n) {
    TMirxRotationBtn* w = wheel(n);
    TMirxRotationBtn*& t = n == 1 ? twin1 : twin2;
    if (!t) {
      t = new TMirxRotationBtn(&offscreen);
      t->setParent(&offscreen);
      t->SetBounds(scaled(w->Left()), scaled(w->Top()), scaled(w->Width()), scaled(w->Height()));
      t->setOrientation(w->orientation());
      t->setMaximum(w->maximum());
      t->setPixelratio(w->pixelratio());
      t->setOnButtonPaint(w->onButtonPaint());
    }
    return t;
  }
  TWinControl offscreen{nullptr};
  TMirxRotationBtn* twin1 = nullptr;
  TMirxRotationBtn* twin2 = nullptr;
  // A point inside wheel n, in window coordinates, clear of the caption box.
  static QPoint centre(int n) { return n == 1 ? QPoint(150, 20) : QPoint(525, 135); }
};

Demo& demo() {
  static Demo d;
  return d;
}

void sendMove(QWidget* w, QPoint p) {
  QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

void BM_Drag(benchmark::State& state, int n, Path path) {
  Demo& d = demo();
  TMirxRotationBtn* wheel = d.wheel(n);
  QWidget* w = backend::widgetOf(*Form1);
  const QPoint c = Demo::centre(n);
  // Offsets 505 and 506 by turns, inside position 50's band: every move steps and redraws,
  // and onChange (the demo's label update) does not run.
  wheel->setPosition(50);
  Form1->MouseDownAt(mbLeft, ssLeft, c.x(), c.y());
  const QPoint forward = wheel->orientation() == orHorizontal ? QPoint(1, 0) : QPoint(0, -1);
  const QPoint p0 = c + forward * 5;
  const QPoint p1 = c + forward * 6;
  Form1->MouseMoveAt(ssLeft, p0.x(), p0.y());
  TMirxRotationBtn* alone = d.twin(n);
  alone->setPosition(50);
  constexpr int kBatch = 64;
  double moveTime = 0;
  double redrawTime = 0;
  long moveMallocs = 0;
  long moves = 0;
  for (auto _ : state) {
    const long before = gMallocs;
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      const QPoint p = (i & 1) ? p0 : p1;
      if (path == Path::Screen) {
        sendMove(w, p);
        // The update the move asked for, painted into the window's backing store now.
        QCoreApplication::sendPostedEvents(w, QEvent::UpdateRequest);
      } else if (path == Path::QtEvent) {
        sendMove(w, p);
      } else {
        Form1->MouseMoveAt(ssLeft, p.x(), p.y());
      }
    }
    const auto t1 = Clock::now();
    moveMallocs += gMallocs - before;
    for (int i = 0; i < kBatch; ++i) alone->Redraw();
    const auto t2 = Clock::now();
    moveTime += std::chrono::duration<double>(t1 - t0).count();
    redrawTime += std::chrono::duration<double>(t2 - t1).count();
    moves += kBatch;
    // Let Qt take the pending updates now and then, as the loop would between moves.
    QApplication::processEvents();
  }
  Form1->MouseUpAt(mbLeft, 0, p0.x(), p0.y());
  if (wheel->position() != 50) state.SkipWithError("the drag left position 50's band");
  state.SetItemsProcessed(moves);
  state.counters["moves/s"] = double(moves) / moveTime;
  state.counters["redraws/s"] = double(moves) / redrawTime;
  state.counters["ratio"] = moveTime / redrawTime;
  state.counters["allocs/move"] = double(moveMallocs) / double(moves);
  if (path != Path::Routing) {
    // What Qt itself allocates to make and free one such event, before any of our code runs.
    const long before = gMallocs;
    {
      QMouseEvent e(QEvent::MouseMove, QPointF(p0), QPointF(w->mapToGlobal(p0)), Qt::NoButton,
                    Qt::LeftButton, Qt::NoModifier);
      benchmark::DoNotOptimize(e);
    }
    state.counters["allocs/event"] = double(gMallocs - before);
  }
}

void BM_Redraw(benchmark::State& state, int n) {
  TMirxRotationBtn* wheel = demo().twin(n);
  wheel->Redraw();
  const long before = gMallocs;
  long redraws = 0;
  for (auto _ : state) {
    wheel->Redraw();
    ++redraws;
  }
  state.SetItemsProcessed(redraws);
  state.counters["allocs/redraw"] = double(gMallocs - before) / double(redraws);
}

// Wheel 1's Redraw with the demo's caption-box hook beside the same Redraw without it, in
// rounds of both: ratio is the time with the hook over the time without.
void BM_Hook(benchmark::State& state) {
  TMirxRotationBtn* wheel = demo().twin(1);
  const TonButtonPaint hook = wheel->onButtonPaint();
  wheel->Redraw();
  constexpr int kBatch = 64;
  double withHook = 0;
  double without = 0;
  long mallocs = 0;
  long redraws = 0;
  for (auto _ : state) {
    const long before = gMallocs;
    const auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) wheel->Redraw();
    const auto t1 = Clock::now();
    mallocs += gMallocs - before;
    wheel->setOnButtonPaint({});
    const auto t2 = Clock::now();
    for (int i = 0; i < kBatch; ++i) wheel->Redraw();
    const auto t3 = Clock::now();
    wheel->setOnButtonPaint(hook);
    withHook += std::chrono::duration<double>(t1 - t0).count();
    without += std::chrono::duration<double>(t3 - t2).count();
    redraws += kBatch;
  }
  state.SetItemsProcessed(redraws);
  state.counters["us/redraw"] = withHook * 1e6 / double(redraws);
  state.counters["ratio"] = withHook / without;
  state.counters["allocs/redraw"] = double(mallocs) / double(redraws);
}

}  // namespace

int main(int argc, char** argv) {
  std::string suffix;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--form-scale=", 0) != 0) continue;
    const std::string factor = arg.substr(13);
    gScale = std::strtod(factor.c_str(), nullptr);
    if (!(gScale > 0)) gScale = 1;
    setenv("QT_SCALE_FACTOR", factor.c_str(), 1);
    suffix = "@" + factor;
    for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
    --argc;
    --i;
  }
  const auto name = [&](const char* base) { return std::string(base) + suffix; };
  benchmark::RegisterBenchmark(name("BM_Hook").c_str(), BM_Hook);
  for (int n = 1; n <= 2; ++n) {
    const std::string wheel = n == 1 ? "wheel1_300x100" : "wheel2_50x250";
    const std::pair<const char*, Path> paths[] = {
        {"_screen", Path::Screen}, {"_qt_event", Path::QtEvent}, {"_routing", Path::Routing}};
    for (const auto& [tail, path] : paths)
      benchmark::RegisterBenchmark(name(("BM_Drag/" + wheel + tail).c_str()).c_str(), BM_Drag, n,
                                   path);
    benchmark::RegisterBenchmark(name(("BM_Redraw/" + wheel).c_str()).c_str(), BM_Redraw, n);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
