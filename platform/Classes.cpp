// SPDX-License-Identifier: MIT
#include "platform/Classes.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace mirx {

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->insert(this);
}

TComponent::~TComponent() {
  state_ |= csDestroying;
  while (!components_.empty()) delete components_.back();  // each one leaves the list itself
  if (owner_) owner_->remove(this);
}

void TComponent::insert(TComponent* c) {
  components_.push_back(c);
  c->owner_ = this;
  if (designing()) c->setDesigning(true);
}

void TComponent::remove(TComponent* c) {
  auto it = std::find(components_.begin(), components_.end(), c);
  if (it != components_.end()) components_.erase(it);
  c->owner_ = nullptr;
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_) {
    if (c->name_.size() == name.size() &&
        std::equal(name.begin(), name.end(), c->name_.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      return c;
  }
  return nullptr;
}

void TComponent::setName(const std::string& name) {
  if (name == name_) return;
  if (owner_ && !name.empty()) {
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this)
      throw EInvalidOperation("A component named " + name + " already exists");
  }
  name_ = name;
}

void TComponent::setDesigning(bool on) {
  setStateFlag(csDesigning, on);
  for (TComponent* c : components_) c->setDesigning(on);
}

void TComponent::setLoading(bool on) {
  const bool was = loading();
  setStateFlag(csLoading, on);
  if (was && !on) loadingEnded();
}

const PropertyTable& TComponent::classProperties() {
  static const PropertyTable table = [] {
    PropertyTable t;
    t.add(stringProp<TComponent>("Name", &TComponent::Name, &TComponent::setName));
    t.add(intProp<TComponent>("Tag", INT32_MIN, INT32_MAX, &TComponent::Tag, &TComponent::setTag));
    return t;
  }();
  return table;
}

const PropertyTable& TComponent::publishedProperties() const {
  return classProperties();
}

}  // namespace mirx
