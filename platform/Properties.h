// SPDX-License-Identifier: MIT
// Published properties: a table per class of name, type, getter and setter, through which
// stored layouts read and write any component without knowing its class.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>
#include <vector>

#include <mirx/PlatformExport.h>

namespace mirx {

class TComponent;

enum class PropKind {
  Integer,  // a number in [minValue, maxValue]; idents, if any, name some values
  Boolean,
  String,
  Enum,       // one of idents
  Set,        // a set of idents, each naming one bit
  Event,      // a handler, stored by name
  Component,  // another component of the same owner, stored by name; its value is the name
  Color,      // a TColor (0x00BBGGRR) in [minValue, maxValue]; idents name the system colours
};

struct MIRX_PLATFORM_EXPORT PropIdent {
  std::string name;
  int64_t value;
};

using PropValue = std::variant<int64_t, bool, std::string>;

struct MIRX_PLATFORM_EXPORT PropInfo {
  std::string name;
  PropKind kind = PropKind::Integer;
  std::string typeName;
  int64_t minValue = 0;
  int64_t maxValue = 0;
  std::vector<PropIdent> idents;
  std::function<PropValue(const TComponent&)> get;
  std::function<void(TComponent&, const PropValue&)> set;  // empty: read-only
  // Event properties hold an event slot (a TEvent<...>) inside the std::any; setEvent
  // returns false when the handler's type does not fit the slot. eventType is the slot's
  // type, which a handler must have to fit.
  std::function<std::any(const TComponent&)> getEvent;
  std::function<bool(TComponent&, const std::any&)> setEvent;
  const std::type_info* eventType = nullptr;

  bool readOnly() const { return kind == PropKind::Event ? !setEvent : !set; }
  const PropIdent* findIdent(const std::string& ident) const;
  const PropIdent* findIdent(int64_t value) const;
};

class MIRX_PLATFORM_EXPORT PropertyTable {
 public:
  PropertyTable() = default;
  PropertyTable& add(PropInfo info);
  // Case-insensitive, as stored layouts spell names.
  const PropInfo* find(const std::string& name) const;
  auto begin() const { return props_.begin(); }
  auto end() const { return props_.end(); }
  size_t size() const { return props_.size(); }

 private:
  std::vector<PropInfo> props_;
};

// Names and identifiers compare ignoring ASCII case, whatever the locale.
MIRX_PLATFORM_EXPORT std::string asciiLowered(std::string_view s);
MIRX_PLATFORM_EXPORT bool sameIdentifier(const std::string& a, const std::string& b);

namespace propdetail {
template <class C, class G>
decltype(auto) read(const TComponent& c, const G& getter) {
  return std::invoke(getter, static_cast<const C&>(c));
}
template <class C, class G>
using ValueType = std::decay_t<std::invoke_result_t<const G&, const C&>>;
}  // namespace propdetail

// An integral property; the setter receives the value converted to the getter's type.
template <class C, class G, class S>
PropInfo intProp(std::string name, int64_t minValue, int64_t maxValue, G getter, S setter,
                 std::vector<PropIdent> idents = {}, std::string typeName = "Integer") {
  using T = propdetail::ValueType<C, G>;
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Integer;
  p.typeName = std::move(typeName);
  p.minValue = minValue;
  p.maxValue = maxValue;
  p.idents = std::move(idents);
  p.get = [getter](const TComponent& c) {
    return PropValue(static_cast<int64_t>(propdetail::read<C>(c, getter)));
  };
  if constexpr (!std::is_null_pointer_v<S>) {
    p.set = [setter](TComponent& c, const PropValue& v) {
      std::invoke(setter, static_cast<C&>(c), static_cast<T>(std::get<int64_t>(v)));
    };
  }
  return p;
}

// A colour of the platform's colour type, TColor: read as an integer or one of idents (the
// system colours), written as an ident or as $ and eight hex digits.
template <class C, class G, class S>
PropInfo colorProp(std::string name, G getter, S setter, std::vector<PropIdent> idents) {
  PropInfo p =
      intProp<C>(std::move(name), 0, UINT32_MAX, getter, setter, std::move(idents), "TColor");
  p.kind = PropKind::Color;
  return p;
}

template <class C, class G, class S>
PropInfo enumProp(std::string name, std::string typeName, std::vector<PropIdent> idents, G getter,
                  S setter) {
  PropInfo p =
      intProp<C>(std::move(name), 0, 0, getter, setter, std::move(idents), std::move(typeName));
  p.kind = PropKind::Enum;
  return p;
}

template <class C, class G, class S>
PropInfo setProp(std::string name, std::string typeName, std::vector<PropIdent> bits, G getter,
                 S setter) {
  PropInfo p =
      intProp<C>(std::move(name), 0, 0, getter, setter, std::move(bits), std::move(typeName));
  p.kind = PropKind::Set;
  return p;
}

template <class C, class G, class S>
PropInfo boolProp(std::string name, G getter, S setter) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Boolean;
  p.typeName = "Boolean";
  p.get = [getter](const TComponent& c) {
    return PropValue(static_cast<bool>(propdetail::read<C>(c, getter)));
  };
  p.set = [setter](TComponent& c, const PropValue& v) {
    std::invoke(setter, static_cast<C&>(c), std::get<bool>(v));
  };
  return p;
}

template <class C, class G, class S>
PropInfo stringProp(std::string name, G getter, S setter) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::String;
  p.typeName = "String";
  p.get = [getter](const TComponent& c) {
    return PropValue(std::string(propdetail::read<C>(c, getter)));
  };
  p.set = [setter](TComponent& c, const PropValue& v) {
    std::invoke(setter, static_cast<C&>(c), std::get<std::string>(v));
  };
  return p;
}

// A reference to another component, read and written as its name: the getter returns the
// component (or none), the setter takes the name ("" for none) and finds the component.
template <class C, class G, class S>
PropInfo componentProp(std::string name, std::string typeName, G getter, S setter) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Component;
  p.typeName = std::move(typeName);
  p.get = [getter](const TComponent& c) {
    const auto* target = propdetail::read<C>(c, getter);
    return PropValue(target ? target->Name() : std::string());
  };
  p.set = [setter](TComponent& c, const PropValue& v) {
    std::invoke(setter, static_cast<C&>(c), std::get<std::string>(v));
  };
  return p;
}

// An event slot of type E (a TEvent<...>) read and written through getter and setter.
template <class C, class E, class G, class S>
PropInfo eventProp(std::string name, std::string typeName, G getter, S setter) {
  PropInfo p;
  p.name = std::move(name);
  p.kind = PropKind::Event;
  p.typeName = std::move(typeName);
  p.eventType = &typeid(E);
  p.getEvent = [getter](const TComponent& c) {
    return std::any(E(propdetail::read<C>(c, getter)));
  };
  p.setEvent = [setter](TComponent& c, const std::any& handler) {
    const E* e = std::any_cast<E>(&handler);
    if (!e) return false;
    std::invoke(setter, static_cast<C&>(c), *e);
    return true;
  };
  return p;
}

}  // namespace mirx
