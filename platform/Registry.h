// SPDX-License-Identifier: MIT
// Registries that stored layouts use: component classes by name, and a form's event
// handlers by name.
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Classes.h>
#include <mirx/platform/Types.h>

namespace mirx {

using TComponentFactory = TComponent* (*)(TComponent* owner);

// Registers a class under its name; registering a name again replaces the factory.
MIRX_PLATFORM_EXPORT void RegisterComponentClass(const std::string& className,
                                                 TComponentFactory factory);
template <class T>
void RegisterComponentClass(const std::string& className) {
  RegisterComponentClass(className, [](TComponent* owner) -> TComponent* { return new T(owner); });
}
// The factory for a class name (case-insensitive), or none.
MIRX_PLATFORM_EXPORT TComponentFactory FindComponentClass(const std::string& className);

// A form's handlers, each an event slot bound to the form and registered under its name.
class MIRX_PLATFORM_EXPORT THandlerRegistry {
 public:
  template <auto M, class C>
  void add(const std::string& name, C* object) {
    addEvent(name, method<M>(object));
  }
  template <class E>
  void addEvent(const std::string& name, E event) {
    entries_.push_back({name, std::any(event), [event](const std::any& other) {
                          const E* e = std::any_cast<E>(&other);
                          return e && *e == event;
                        }});
  }
  // The handler registered under name (case-insensitive), or none.
  const std::any* find(const std::string& name) const;
  // The name under which an event slot's current handler is registered, or "" when the
  // slot is empty or holds a handler that is not registered.
  std::string nameOf(const std::any& event) const;
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string name;
    std::any event;
    std::function<bool(const std::any&)> matches;
  };
  std::vector<Entry> entries_;
};

}  // namespace mirx
