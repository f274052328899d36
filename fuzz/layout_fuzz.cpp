// SPDX-License-Identifier: MIT
// Feeds arbitrary text to the layout reader. The reader must either build the layout or
// throw ELayoutError leaving nothing behind, or, built, throw the error of the work put off
// while loading (here only the missing backend's); a built layout must write, read back and
// write again to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/platform/LayoutTestClasses.h"
#include <mirx/platform/Controls.h>
#include <mirx/platform/Layout.h>
#include <mirx/platform/Registry.h>

using namespace mirx;

namespace {

using layout_classes::Counted;
using layout_classes::gLive;
using layout_classes::TTestContainer;
using layout_classes::TTestControl;

[[noreturn]] void fault(const char* what, const std::string& detail) {
  std::fprintf(stderr, "layout fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

enum TKind : uint8_t { kA, kB, kC };

// Containers keep no surface, so that any size a layout asks for costs no memory.
template <const char* kClassName>
class TFuzzContainer : public TTestContainer<kClassName> {
 public:
  using TTestContainer<kClassName>::TTestContainer;

 protected:
  void boundsChanged() override {}
};

constexpr char kFuzzFormName[] = "TFuzzForm";
constexpr char kFuzzPanelName[] = "TFuzzPanel";
using TFuzzForm = TFuzzContainer<kFuzzFormName>;
using TFuzzPanel = TFuzzContainer<kFuzzPanelName>;

using TValueEvent = TEvent<TObject*, uint8_t>;

class TFuzzLabel : public TTestControl<TGraphicControl> {
 public:
  using TTestControl::TTestControl;
  const char* ClassName() const override { return "TFuzzLabel"; }
  TValueEvent OnValue() const { return onValue_; }
  void setOnValue(TValueEvent e) { onValue_ = e; }
  TKind Kind() const { return kind_; }
  void setKind(TKind k) { kind_ = k; }
  int Length() const { return static_cast<int>(Caption().size()); }
  const PropertyTable& publishedProperties() const override {
    static const PropertyTable table = [] {
      using L = TFuzzLabel;
      PropertyTable t(TControl::classProperties());
      layout_classes::addTestControlProperties<L>(t);
      t.add(enumProp<L>("Kind", "TKind", {{"kA", kA}, {"kB", kB}, {"kC", kC}}, &L::Kind,
                        &L::setKind));
      t.add(intProp<L>("Length", 0, INT32_MAX, &L::Length, nullptr));
      t.add(eventProp<L, TValueEvent>("OnValue", "TValueEvent", &L::OnValue, &L::setOnValue));
      return t;
    }();
    return table;
  }

 private:
  TValueEvent onValue_;
  TKind kind_ = kA;
};

// Not a control. Its Limit setter refuses 13, so that building can fail part-way.
class TFuzzData : public TComponent, Counted {
 public:
  using TComponent::TComponent;
  const char* ClassName() const override { return "TFuzzData"; }
  int64_t Big() const { return big_; }
  void setBig(int64_t v) { big_ = v; }
  int Limit() const { return limit_; }
  void setLimit(int v) {
    if (v == 13) throw Exception("13 is not a limit");
    limit_ = v;
  }
  uint8_t Flags() const { return flags_; }
  void setFlags(uint8_t v) { flags_ = v; }
  const std::string& Text() const { return text_; }
  void setText(const std::string& s) { text_ = s; }
  const PropertyTable& publishedProperties() const override {
    static const PropertyTable table = [] {
      using D = TFuzzData;
      PropertyTable t(TComponent::classProperties());
      t.add(intProp<D>("Big", INT64_MIN, INT64_MAX, &D::Big, &D::setBig));
      t.add(intProp<D>("Limit", -1000, 1000, &D::Limit, &D::setLimit));
      t.add(setProp<D>("Flags", "TFlags", {{"fxAB", 3}, {"fxA", 1}, {"fxB", 2}, {"fxH", 128}},
                       &D::Flags, &D::setFlags));
      t.add(stringProp<D>("Text", &D::Text, &D::setText));
      return t;
    }();
    return table;
  }

 private:
  int64_t big_ = 0;
  int limit_ = 0;
  uint8_t flags_ = 0;
  std::string text_;
};

struct Host {
  void Click(TObject*) {}
  void Other(TObject*) {}
  void Value(TObject*, uint8_t) {}
};

struct Setup {
  Host host;
  THandlerRegistry handlers;
  Setup() {
    RegisterComponentClass<TFuzzForm>("TFuzzForm");
    RegisterComponentClass<TFuzzPanel>("TFuzzPanel");
    RegisterComponentClass<TFuzzLabel>("TFuzzLabel");
    RegisterComponentClass<TFuzzData>("TFuzzData");
    handlers.add<&Host::Click>("Click", &host);
    handlers.add<&Host::Other>("Other", &host);
    handlers.add<&Host::Value>("Value", &host);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string written;
  {
    TFuzzForm root(nullptr);
    try {
      ReadLayout(root, setup.handlers, text);
    } catch (const ELayoutError& e) {
      if (root.ComponentCount() != 0 || root.ControlCount() != 0)
        fault("a rejected layout left components behind", e.what());
      if (e.line() < 1 || e.column() < 1) fault("an error without its place", e.what());
      return 0;
    } catch (const Exception& e) {
      // Work put off while loading is done as loading ends, and an error there is thrown with
      // the components built: here, with no window-system backend, a label that measures its
      // caption. Any other error is a fault.
      if (std::string_view(e.what()) != kNoBackendMessage)
        fault("an error that is not a layout error", e.what());
      return 0;
    }
    written = WriteLayout(root, setup.handlers);
  }
  if (gLive != 0) fault("components outlived their root", written);
  {
    TFuzzForm copy(nullptr);
    try {
      ReadLayout(copy, setup.handlers, written);
    } catch (const ELayoutError& e) {
      fault("the written layout does not read back", std::string(e.what()) + "\n" + written);
    }
    const std::string again = WriteLayout(copy, setup.handlers);
    if (again != written) fault("writing the read-back layout changed the text", written + again);
  }
  if (gLive != 0) fault("components outlived their root", written);
  return 0;
}
