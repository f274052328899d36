// SPDX-License-Identifier: MIT
#include <mirx/platform/Registry.h>

#include <map>

#include <mirx/platform/Properties.h>

namespace mirx {

namespace {
// Keeps component classes in one process-wide list and looks up a form's handlers, both by linear
// search.
struct ClassEntry {
  std::string name;
  TComponentFactory factory;
};
// Built on first use, so classes can register during static initialization, whatever order the
// objects start in.
std::vector<ClassEntry>& classes() {
  static std::vector<ClassEntry> list;
  return list;
}
}  // namespace

void RegisterComponentClass(const std::string& className, TComponentFactory factory) {
  for (ClassEntry& e : classes()) {
    if (sameIdentifier(e.name, className)) {
      e.factory = factory;
      return;
    }
  }
  classes().push_back({className, factory});
}

TComponentFactory FindComponentClass(const std::string& className) {
  for (const ClassEntry& e : classes())
    if (sameIdentifier(e.name, className)) return e.factory;
  return nullptr;
}

const std::any* THandlerRegistry::find(const std::string& name) const {
  for (const Entry& e : entries_)
    if (sameIdentifier(e.name, name)) return &e.event;
  return nullptr;
}

// Two std::any values cannot be compared directly, so each entry's matches casts to its own
// handler type; another type is no match.
std::string THandlerRegistry::nameOf(const std::any& event) const {
  for (const Entry& e : entries_)
    if (e.matches(event)) return e.name;
  return {};
}

}  // namespace mirx
