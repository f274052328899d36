// SPDX-License-Identifier: MIT
#include <mirx/platform/Classes.h>

#include <algorithm>
#include <cctype>
#include <climits>

namespace mirx {

// Keeps components in an ownership tree and makes their end known to whoever refers to them. An
// owner lists its components and indexes the named ones by lower-case name, so FindComponent needs
// no search of the list. Freeing a component marks its watches, then tells its notification
// partners, then frees what it owns and last leaves its owner's list. Notification links are held
// on both sides, so whichever partner goes first can take itself off the other.
TComponent::TComponent(TComponent* owner) {
  if (owner) owner->insert(this);
}

TFreeWatch::TFreeWatch(TComponent& c) : component_(&c), next_(c.watches_) {
  c.watches_ = this;
}

TFreeWatch::~TFreeWatch() {
  if (!component_) return;
  // Watches normally end in the reverse order of their making, which finds this one at the head;
  // walking by pointer to link unlinks the head and a later entry alike.
  for (TFreeWatch** w = &component_->watches_; *w; w = &(*w)->next_) {
    if (*w == this) {
      *w = next_;
      return;
    }
  }
}

TComponent::~TComponent() {
  // The watches are marked before any notification runs, so code further up the stack already sees
  // freed() whatever happens below.
  for (TFreeWatch* w = watches_; w; w = w->next_) w->component_ = nullptr;
  watches_ = nullptr;
  state_ |= csDestroying;
  // Each one told forgets this component first, so a notification cannot reach it again.
  while (!freeNotifies_.empty()) {
    TComponent* c = freeNotifies_.back();
    freeNotifies_.pop_back();
    const auto it = findFromBothEnds(c->freeNotifies_, this);
    if (it != c->freeNotifies_.end()) c->freeNotifies_.erase(it);
    c->Notification(this, opRemove);
  }
  while (!components_.empty()) delete components_.back();  // each one leaves the list itself
  if (owner_) owner_->remove(this);
}

void TComponent::FreeNotification(TComponent* c) {
  if (!c || c == this) return;
  if (findFromBothEnds(freeNotifies_, c) == freeNotifies_.end()) freeNotifies_.push_back(c);
  if (findFromBothEnds(c->freeNotifies_, this) == c->freeNotifies_.end())
    c->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* c) {
  if (!c) return;
  const auto mine = findFromBothEnds(freeNotifies_, c);
  if (mine != freeNotifies_.end()) freeNotifies_.erase(mine);
  const auto theirs = findFromBothEnds(c->freeNotifies_, this);
  if (theirs != c->freeNotifies_.end()) c->freeNotifies_.erase(theirs);
}

void TComponent::Notification(TComponent*, TOperation) {}

void TComponent::insert(TComponent* c) {
  components_.push_back(c);
  if (!c->name_.empty()) names_.emplace(asciiLowered(c->name_), c);
  c->owner_ = this;
  // A component made under an owner that is being designed starts in that state too.
  if (designing()) c->setDesigning(true);
}

void TComponent::remove(TComponent* c) {
  const auto it = findFromBothEnds(components_, c);
  if (it != components_.end()) components_.erase(it);
  unindexName(c);
  c->owner_ = nullptr;
}

void TComponent::unindexName(const TComponent* c) {
  if (c->name_.empty()) return;
  const auto named = names_.find(asciiLowered(c->name_));
  if (named != names_.end() && named->second == c) names_.erase(named);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty()) return nullptr;
  const auto it = names_.find(asciiLowered(name));
  return it == names_.end() ? nullptr : it->second;
}

void TComponent::setName(const std::string& name) {
  if (name == name_) return;
  if (owner_ && !name.empty()) {
    // The lookup ignores case, so changing "ok" to "OK" finds this component itself and is
    // allowed.
    TComponent* other = owner_->FindComponent(name);
    if (other && other != this)
      throw EInvalidOperation("A component named " + name + " already exists");
  }
  if (owner_) {
    // The old entry must go while name_ still holds the old name, because unindexName looks it up
    // by that.
    owner_->unindexName(this);
    if (!name.empty()) owner_->names_[asciiLowered(name)] = this;
  }
  name_ = name;
}

void TComponent::setDesigning(bool on) {
  setStateFlag(csDesigning, on);
  for (TComponent* c : components_) c->setDesigning(on);
}

void TComponent::setLoading(bool on) {
  // Only the step from set to clear runs loadingEnded; clearing a flag that was not set does
  // nothing more.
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
