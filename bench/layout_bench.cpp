// SPDX-License-Identifier: MIT
// Hostile stored layouts, each read into a form, built, scaled, painted and freed in a
// process of its own, so that the peak memory of one case is its own. Each case reports
//   peak_MB    the child process's peak resident memory;
//   rejected   1 when the reader or the form refused the layout (its message is printed);
//   text_KB    the size of the layout text.
// A case gets at most 8 GB of address space and 120 s; "killed" means it hit either.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/Layout.h>

using namespace mirx;

namespace {

constexpr size_t kBudget = 1 << 20;  // the text of most cases

// Repeats line until the text would pass the budget, then closes the form's block.
std::string filled(const std::string& head, const std::function<std::string(int)>& line,
                   size_t budget = kBudget) {
  std::string text = head;
  text.reserve(budget);
  for (int i = 0;; ++i) {
    const std::string next = line(i);
    if (text.size() + next.size() + 2 > budget) break;
    text += next;
  }
  return text + "}\n";
}

// The largest text the reader takes.
std::string filledToTheLimit(const std::string& head, const std::string& line) {
  return filled(
      head, [&](int) { return line; }, kLayoutMaxText);
}

// 5000 AutoSize labels with captions of 3200 bytes, the text within the reader's limit.
std::string longCaptions(bool distinct) {
  std::string t = "F : TForm {\n";
  const std::string caption(3200, 'W');
  for (int i = 0; i < 5000; ++i) {
    const std::string own = distinct ? (std::to_string(i) + caption).substr(0, 3200) : caption;
    t += "  TLabel { Top = " + std::to_string(i % 200) + " Caption = \"" + own + "\" }\n";
  }
  return t + "}\n";
}

struct Case {
  const char* name;
  std::function<std::string()> text;
};

const std::vector<Case>& cases() {
  static const std::vector<Case> list = {
      {"form_32767x32767",
       [] { return std::string("F : TForm { Width = 32767 Height = 32767 }"); }},
      {"wheel_32767x32767",
       [] {
         return std::string(
             "F : TForm {\n  W : TMirxRotationBtn { Width = 32767 Height = 32767 }\n}");
       }},
      {"ppi_1_wheel_400x400",
       [] {
         return std::string(
             "F : TForm {\n  PixelsPerInch = 1\n"
             "  W : TMirxRotationBtn { Width = 400 Height = 400 }\n}");
       }},
      {"empty_labels_1MB",
       [] { return filled("F : TForm {\n", [](int) { return "TLabel{}\n"; }); }},
      {"named_labels_1MB",
       [] {
         return filled("F : TForm {\n", [](int i) {
           return std::string("L").append(std::to_string(i)) + " : TLabel {}\n";
         });
       }},
      {"buttons_1MB", [] { return filled("F : TForm {\n", [](int) { return "TButton{}\n"; }); }},
      {"wheels_1x1_1MB",
       [] {
         return filled("F : TForm {\n", [](int) { return "TMirxRotationBtn{Width=1 Height=1}\n"; });
       }},
      {"wheels_5792x5792_x100",
       [] {
         std::string t = "F : TForm {\n";
         for (int i = 0; i < 100; ++i) t += "  TMirxRotationBtn { Width = 5792 Height = 5792 }\n";
         return t + "}\n";
       }},
      {"one_wheel_4000x4000_rewritten_1MB",
       [] {
         return filled("F : TForm {\n W : TMirxRotationBtn { Width = 4000 Height = 4000\n",
                       [](int i) { return i % 2 ? "BGcolor = 1\n" : "BGcolor = 2\n"; }) +
                "}\n";
       }},
      {"form_8000x4000_resized_1MB",
       [] {
         return filled("F : TForm {\n Height = 4000\n",
                       [](int i) { return i % 2 ? "Width = 8000\n" : "Width = 7999\n"; });
       }},
      {"labels_64KB_captions",
       [] {
         return filled("F : TForm {\n", [](int) {
           return "TLabel { Caption = \"" + std::string(64 * 1024 - 1, 'W') + "\" }\n";
         });
       }},
      {"label_font_height_32767",
       [] {
         return std::string(
             "F : TForm {\n  Width = 2000 Height = 2000\n"
             "  TLabel { Font.Height = -32767 Caption = \"WWWW\" }\n}");
       }},
      // Text at the reader's own limit, 16 MiB: many short items, or components past their
      // limit.
      {"tags_16MB", [] { return filledToTheLimit("F : TForm {\n", "Tag=1 "); }},
      {"empty_captions_16MB", [] { return filledToTheLimit("F : TForm {\n", "Caption=\"\""); }},
      {"empty_labels_16MB", [] { return filledToTheLimit("F : TForm {\n", "TLabel{}"); }},
      {"empty_label_lines_16MB", [] { return filledToTheLimit("F : TForm {\n", "TLabel{}\n"); }},
      {"label_with_tags_16MB",
       [] {
         return filled(
                    "F : TForm {\n L : TLabel {\n", [](int) { return "Tag=1\n"; },
                    kLayoutMaxText - 2) +
                "}\n";
       }},
      // Long captions, each measured for its size: all the same, and each its own.
      {"autosize_labels_3KB_captions_x5000", [] { return longCaptions(false); }},
      {"autosize_labels_3KB_distinct_captions_x5000", [] { return longCaptions(true); }},
      // Accepted layouts at the limits.
      {"buttons_at_component_limit",
       [] {
         std::string t = "F : TForm {\n";
         for (int i = 0; i < kLayoutMaxComponents; ++i) t += "  TButton {}\n";
         return t + "}\n";
       }},
      {"named_labels_at_component_limit",
       [] {
         std::string t = "F : TForm {\n";
         for (int i = 0; i < kLayoutMaxComponents; ++i)
           t += "  L" + std::to_string(i) + " : TLabel { Caption = \"label\" }\n";
         return t + "}\n";
       }},
      {"form_at_area_limit",
       [] { return std::string("F : TForm { ClientWidth = 16384 ClientHeight = 2047 }"); }},
      {"ppi_24_wheel_scaled_to_area_limit",
       [] {
         return std::string(
             "F : TForm {\n  Width = 100 Height = 100 PixelsPerInch = 24\n"
             "  W : TMirxRotationBtn { Width = 1448 Height = 1448 }\n}");
       }},
      {"wheel_at_area_limit_rewritten_1MB",
       [] {
         return filled(
                    "F : TForm {\n Width = 100 Height = 100\n"
                    " W : TMirxRotationBtn { Width = 5790 Height = 5790\n",
                    [](int i) { return i % 2 ? "BGcolor = 1\n" : "BGcolor = 2\n"; }) +
                "}\n";
       }},
  };
  return list;
}

// The child's part: one case in this process. Prints what happened; the parent measures.
int runCase(size_t index) {
  const std::string text = cases()[index].text();
  Application->Initialize();
  RegisterComponentClass<TMirxRotationBtn>("TMirxRotationBtn");
  auto* form = new TForm(Application);
  try {
    ReadLayout(*form, form->Handlers(), text);
    form->Loaded();
    form->ProcessPaints();
    std::printf("built %d components\n", form->ComponentCount());
  } catch (const std::exception& e) {
    std::printf("rejected: %.200s\n", e.what());
    form->Free();
    return 3;
  }
  form->Free();
  return 0;
}

void BM_HostileLayout(benchmark::State& state, size_t index, const char* self) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      const rlimit as{rlim_t{8} << 30, rlim_t{8} << 30};
      setrlimit(RLIMIT_AS, &as);
      alarm(120);
      const std::string arg = "--run-case=" + std::to_string(index);
      execl(self, self, arg.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["text_KB"] = static_cast<double>(cases()[index].text().size()) / 1024.0;
    const bool exited = WIFEXITED(status);
    state.counters["rejected"] = exited && WEXITSTATUS(status) == 3 ? 1 : 0;
    if (!exited || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 3)) state.SetLabel("killed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--run-case=", 11) == 0) {
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      return runCase(std::strtoul(argv[i] + 11, nullptr, 10));
    }
  }
  static std::string self = "/proc/self/exe";
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) self.assign(path, static_cast<size_t>(n));
  for (size_t i = 0; i < cases().size(); ++i)
    benchmark::RegisterBenchmark(cases()[i].name, BM_HostileLayout, i, self.c_str())
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
