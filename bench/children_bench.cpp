// SPDX-License-Identifier: MIT
// Long child lists: creating, naming, painting and freeing 10^5 children of one window,
// reading a layout of the most named labels a layout may hold, and adding push buttons to
// a form. Each benchmark's time is the whole operation once; the argument is the number of
// children.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/StdCtrls.h>

using namespace mirx;

namespace {

// A hidden form: no window-system paint gets in the way of the measured ones.
struct Scene {
  TForm* form;
  Scene() {
    Application->Initialize();
    form = new TForm(Application);
    form->SetBounds(0, 0, 800, 600);
  }
  ~Scene() {
    if (form) form->Free();
  }
  // Frees the form outside the measured time.
  void freeUntimed(benchmark::State& state) {
    state.PauseTiming();
    form->Free();
    form = nullptr;
    state.ResumeTiming();
  }
};

template <class T>
void addChildren(TForm& form, int count) {
  for (int i = 0; i < count; ++i) {
    auto* c = new T(&form);
    c->setParent(&form);
    c->SetBounds(i % 800, (i / 800) % 600, 1, 1);
  }
}

template <class T>
void BM_Free(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    addChildren<T>(*s.form, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    s.form->Free();
    s.form = nullptr;
  }
}

// Freeing the children first to last, the order a program that keeps them in a list uses.
void BM_FreeLabelsFirstToLast(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    addChildren<TLabel>(*s.form, static_cast<int>(state.range(0)));
    std::vector<TControl*> list;
    for (int i = 0; i < s.form->ControlCount(); ++i) list.push_back(s.form->Controls(i));
    state.ResumeTiming();
    for (TControl* c : list) delete c;
  }
}

void BM_PaintLabels(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    addChildren<TLabel>(*s.form, static_cast<int>(state.range(0)));
    state.ResumeTiming();
    s.form->ProcessPaints();
    s.freeUntimed(state);
  }
}

void BM_NameSiblings(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    const int n = static_cast<int>(state.range(0));
    std::vector<TComponent*> list;
    for (int i = 0; i < n; ++i) list.push_back(new TComponent(s.form));
    state.ResumeTiming();
    for (int i = 0; i < n; ++i)
      list[static_cast<size_t>(i)]->setName(std::string("C").append(std::to_string(i)));
    s.freeUntimed(state);
  }
}

// The lines of the i-th child of a stored layout.
std::string namedLabel(int i) {
  return "  L" + std::to_string(i) + " : TLabel {}\n";
}
std::string unnamedButton(int) {
  return "  TButton {}\n";
}

// Reads a form of state.range(0) children, each written by `child`.
void BM_Read(benchmark::State& state, std::string (*child)(int)) {
  std::string text = "F : TForm {\n";
  for (int i = 0; i < state.range(0); ++i) text += child(i);
  text += "}\n";
  for (auto _ : state) {
    Scene s;
    ReadLayout(*s.form, s.form->Handlers(), text);
    s.freeUntimed(state);
  }
}

void BM_AddButtons(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Scene s;
    state.ResumeTiming();
    addChildren<TButton>(*s.form, static_cast<int>(state.range(0)));
    s.freeUntimed(state);
  }
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Free, TLabel)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeLabelsFirstToLast)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Free, TMirxRotationBtn)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintLabels)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSiblings)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, NamedLabels, namedLabel)
    ->Arg(kLayoutMaxComponents)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, Buttons, unnamedButton)
    ->Arg(kLayoutMaxComponents)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddButtons)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
