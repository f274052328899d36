// SPDX-License-Identifier: MIT
// The component model: objects, components with owners and names, and errors.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Properties.h>

namespace mirx {

class MIRX_PLATFORM_EXPORT TObject {
 public:
  virtual ~TObject() = default;
  // The class name as stored layouts and error messages spell it.
  virtual const char* ClassName() const { return "TObject"; }
};

// The layer's error type; its message is what the error box shows.
class MIRX_PLATFORM_EXPORT Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MIRX_PLATFORM_EXPORT EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// Where p is in list, looked for from both ends at once, or list.end(): members mostly
// leave a list from one end or the other (an owner frees its last component first, a
// program may free its own list first to last).
template <class T>
typename std::vector<T*>::iterator findFromBothEnds(std::vector<T*>& list, const T* p) {
  auto front = list.begin();
  auto back = list.end();
  while (front != back) {
    if (*front == p) return front;
    --back;
    if (*back == p) return back;
    ++front;
  }
  return list.end();
}

class TComponent;

// Tells code that calls out to a handler whether the component was freed meanwhile: make
// one on the stack before the call, and touch the component afterwards only while freed()
// is false.
class MIRX_PLATFORM_EXPORT TFreeWatch {
 public:
  explicit TFreeWatch(TComponent& c);
  ~TFreeWatch();
  TFreeWatch(const TFreeWatch&) = delete;
  TFreeWatch& operator=(const TFreeWatch&) = delete;
  bool freed() const { return component_ == nullptr; }

 private:
  friend class TComponent;
  TComponent* component_;
  TFreeWatch* next_;
};

// Sets a flag for the rest of a scope: true from here, false again at the end, also when the
// scope is left by an exception. With a watch, the flag belongs to the watched component and
// is left alone if the component, and the flag with it, was freed meanwhile; without one, the
// flag's owner outlives the scope.
class TFlagScope {
 public:
  TFlagScope(const TFreeWatch& watch, bool& flag) : watch_(&watch), flag_(flag) { flag_ = true; }
  explicit TFlagScope(bool& flag) : watch_(nullptr), flag_(flag) { flag_ = true; }
  ~TFlagScope() {
    if (!watch_ || !watch_->freed()) flag_ = false;
  }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  const TFreeWatch* watch_;
  bool& flag_;
};

enum TOperation : uint8_t { opInsert, opRemove };

enum TComponentStateFlag : uint32_t {
  csLoading = 1u << 0,
  csDesigning = 1u << 1,
  csDestroying = 1u << 2,
};

// A component belongs to its owner, which frees it unless it is freed first. Freeing a
// component frees the components it owns, last first, and takes it off its owner's list.
class MIRX_PLATFORM_EXPORT TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const char* ClassName() const override { return "TComponent"; }

  TComponent* Owner() const { return owner_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
  TComponent* FindComponent(const std::string& name) const;

  const std::string& Name() const { return name_; }
  // Throws when another component of the same owner already has this name.
  void setName(const std::string& name);
  intptr_t Tag() const { return tag_; }
  void setTag(intptr_t tag) { tag_ = tag; }

  uint32_t ComponentState() const { return state_; }
  bool designing() const { return (state_ & csDesigning) != 0; }
  // Sets or clears the designing flag here and in every component this one owns.
  void setDesigning(bool on);
  // Clearing the loading flag runs loadingEnded.
  void setLoading(bool on);

  // Called once a stored layout has been read into this component's owner, after every
  // property is set; the owner's Loaded calls it. The base does nothing.
  virtual void Loaded() {}

  // The published properties of this component's class, base class first.
  virtual const PropertyTable& publishedProperties() const;
  static const PropertyTable& classProperties();

  // Asks c to be told when this component is freed (and this one when c is): the one freed
  // first calls the other's Notification(freed, opRemove) as it goes. Asking again adds
  // nothing; RemoveFreeNotification takes the request back on both sides.
  void FreeNotification(TComponent* c);
  void RemoveFreeNotification(TComponent* c);
  // Another component that this one refers to is being freed (opRemove): drop the
  // reference. It runs from the base destructor of that component, whose address is all
  // that may be used. The base does nothing.
  virtual void Notification(TComponent* component, TOperation operation);

 protected:
  void setStateFlag(uint32_t flag, bool on) { state_ = on ? (state_ | flag) : (state_ & ~flag); }
  bool loading() const { return (state_ & csLoading) != 0; }
  // Called when the loading flag is cleared, for the work setters put off while it was set.
  virtual void loadingEnded() {}

 private:
  void insert(TComponent* c);
  void remove(TComponent* c);
  // Drops c's name from this owner's index, if the index holds c under it.
  void unindexName(const TComponent* c);

  friend class TFreeWatch;
  TComponent* owner_ = nullptr;
  TFreeWatch* watches_ = nullptr;          // the watches on the stack, newest first
  std::vector<TComponent*> freeNotifies_;  // told of each other's freeing
  std::vector<TComponent*> components_;
  // The named components of components_, by their name in lower case.
  std::unordered_map<std::string, TComponent*> names_;
  std::string name_;
  intptr_t tag_ = 0;
  uint32_t state_ = 0;
};

}  // namespace mirx
