// SPDX-License-Identifier: MIT
// Redraw of the rotation button beside its floor: one fill of a bitmap of the wheel's size
// and one copy of it onto the parent's surface, done with the same canvas FillRect and Draw
// that Redraw uses. Each Redraw benchmark reports
//   ratio           Redraw time / floor time, both measured in the same run;
//   allocs/redraw   heap allocations per Redraw after the first one.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <new>

#include <mirx/control/mirxRotationBtn.h>

using namespace mirx;

namespace {
long gAllocations = 0;
}  // namespace

// Every heap allocation of the process passes through here, so the bench can count them.
// Kept out of line so that the compiler does not see malloc and free behind new and delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using Clock = std::chrono::steady_clock;

struct WheelShape {
  int width;
  int height;
  Torientation orientation;
  bool shaded = false;
};

// A window wide enough for the largest wheel, a wheel on it and, at the same place, a plain
// windowless control through whose canvas the floor copies its bitmap.
struct Scene {
  TWinControl host{nullptr};
  TMirxRotationBtn* wheel;
  TGraphicControl* plain;
  TBitmap floorBitmap;

  explicit Scene(const WheelShape& s) {
    host.SetBounds(0, 0, 1100, 400);
    wheel = new TMirxRotationBtn(&host);
    wheel->setParent(&host);
    wheel->SetBounds(10, 10, s.width, s.height);
    wheel->setOrientation(s.orientation);  // the shape fits: no swap
    wheel->setShaded(s.shaded);
    plain = new TGraphicControl(&host);
    plain->setParent(&host);
    plain->SetBounds(10, 10, s.width, s.height);
    floorBitmap.setPixelFormat(pf32bit);
    floorBitmap.SetSize(s.width, s.height);
    floorBitmap.Canvas().Brush().setColor(0xC0C0C0);
  }

  void floorStep() {
    floorBitmap.Canvas().FillRect({0, 0, floorBitmap.Width(), floorBitmap.Height()});
    plain->Canvas().Draw(0, 0, floorBitmap);
  }
};

void BM_Redraw(benchmark::State& state, WheelShape shape) {
  Scene scene(shape);
  scene.wheel->Redraw();  // creates the bitmap and the wheel's tables
  const long allocationsBefore = gAllocations;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) scene.wheel->Redraw();
  const Clock::time_point end = Clock::now();
  const long allocations = gAllocations - allocationsBefore;

  // The floor, for as many rounds, right after.
  const int64_t rounds = state.iterations();
  scene.floorStep();
  const Clock::time_point floorStart = Clock::now();
  for (int64_t i = 0; i < rounds; ++i) scene.floorStep();
  const Clock::time_point floorEnd = Clock::now();

  const double redraw = std::chrono::duration<double>(end - start).count();
  const double floor = std::chrono::duration<double>(floorEnd - floorStart).count();
  state.counters["ratio"] = redraw / floor;
  state.counters["floor_us"] = floor * 1e6 / double(rounds);
  state.counters["allocs/redraw"] = double(allocations) / double(rounds);
}

void BM_Floor(benchmark::State& state, WheelShape shape) {
  Scene scene(shape);
  for (auto _ : state) scene.floorStep();
  state.SetBytesProcessed(state.iterations() * int64_t{shape.width} * shape.height * 4 * 2);
}

constexpr WheelShape kV30x120{30, 120, orVertical};
constexpr WheelShape kH300x100{300, 100, orHorizontal};
constexpr WheelShape kV50x250{50, 250, orVertical};
constexpr WheelShape kH1000x200{1000, 200, orHorizontal};
// The shaded look of the same wheels.
constexpr WheelShape kV30x120Shaded{30, 120, orVertical, true};
constexpr WheelShape kH300x100Shaded{300, 100, orHorizontal, true};
constexpr WheelShape kV50x250Shaded{50, 250, orVertical, true};
constexpr WheelShape kH1000x200Shaded{1000, 200, orHorizontal, true};

BENCHMARK_CAPTURE(BM_Redraw, 30x120_vertical, kV30x120);
BENCHMARK_CAPTURE(BM_Floor, 30x120_vertical, kV30x120);
BENCHMARK_CAPTURE(BM_Redraw, 300x100_horizontal, kH300x100);
BENCHMARK_CAPTURE(BM_Floor, 300x100_horizontal, kH300x100);
BENCHMARK_CAPTURE(BM_Redraw, 50x250_vertical, kV50x250);
BENCHMARK_CAPTURE(BM_Floor, 50x250_vertical, kV50x250);
BENCHMARK_CAPTURE(BM_Redraw, 1000x200_horizontal, kH1000x200);
BENCHMARK_CAPTURE(BM_Floor, 1000x200_horizontal, kH1000x200);
BENCHMARK_CAPTURE(BM_Redraw, 30x120_vertical_shaded, kV30x120Shaded);
BENCHMARK_CAPTURE(BM_Redraw, 300x100_horizontal_shaded, kH300x100Shaded);
BENCHMARK_CAPTURE(BM_Redraw, 50x250_vertical_shaded, kV50x250Shaded);
BENCHMARK_CAPTURE(BM_Redraw, 1000x200_horizontal_shaded, kH1000x200Shaded);

}  // namespace

BENCHMARK_MAIN();
