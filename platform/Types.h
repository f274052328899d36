// SPDX-License-Identifier: MIT
// Basic value types shared by the whole widget layer: colours, geometry and event slots.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#include <mirx/PlatformExport.h>

namespace mirx {

// Colour values are laid out 0x00BBGGRR, red in the low byte. Values with the high bit set
// name a system colour (see ColorToRGB).
using TColor = uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clDkGray = 0x404040;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clYellow = 0x00FFFF;

inline constexpr TColor clSystemColor = 0x80000000;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clBtnFace = clSystemColor | 15;

// Resolves system colours to their values and keeps the low 24 bits of any other colour.
constexpr TColor ColorToRGB(TColor c) {
  if (c == clBtnFace) return 0xF0F0F0;
  if (c == clWindowText) return 0x000000;
  return c & 0xFFFFFF;
}

// A colour as the pixel buffers hold it: 0x00RRGGBB (the layout of a 32-bit RGB image).
constexpr uint32_t ColorToPixel(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

constexpr TColor PixelToColor(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// a + b, held to the range of int: coordinates far beyond any buffer stay far beyond it
// instead of wrapping round onto it.
constexpr int AddClamped(int a, int64_t b) {
  const int64_t sum = int64_t{a} + b;
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(sum);
}

struct MIRX_PLATFORM_EXPORT TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct MIRX_PLATFORM_EXPORT TSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

// A rectangle whose right and bottom edges are exclusive. Arithmetic on its edges stops at
// the ends of the range of int.
struct MIRX_PLATFORM_EXPORT TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return AddClamped(Right, -int64_t{Left}); }
  int Height() const { return AddClamped(Bottom, -int64_t{Top}); }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool Intersects(const TRect& o) const {
    return !IsEmpty() && !o.IsEmpty() && Left < o.Right && o.Left < Right && Top < o.Bottom &&
           o.Top < Bottom;
  }
  TRect Intersect(const TRect& o) const {
    TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
            std::min(Bottom, o.Bottom)};
    if (r.IsEmpty()) return {};
    return r;
  }
  TRect Union(const TRect& o) const {
    if (IsEmpty()) return o;
    if (o.IsEmpty()) return *this;
    return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right),
            std::max(Bottom, o.Bottom)};
  }
  TRect Offset(int dx, int dy) const {
    return {AddClamped(Left, dx), AddClamped(Top, dy), AddClamped(Right, dx),
            AddClamped(Bottom, dy)};
  }
  friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, AddClamped(left, width), AddClamped(top, height)};
}

// An event slot: empty, an object and one of its methods (method<&C::Handler>(obj)), or any
// callable taking the event's arguments (a lambda, a std::function). Calling an empty slot
// does nothing; callers test it first where the call has other effects. Copies of a slot
// made from a callable share that callable and compare equal to each other; a slot made from
// another callable, even an identical one, does not. A callable is kept alive while it runs,
// so a handler may free the component whose slot holds it.
template <class... Args>
class TEvent {
 public:
  using Thunk = void (*)(void*, Args...);

  TEvent() = default;
  TEvent(void* object, Thunk thunk) : object_(object), thunk_(thunk) {}
  // From a callable; an empty std::function or a null function pointer makes an empty slot.
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, TEvent> &&
           std::is_invocable_v<std::remove_cvref_t<F>&, Args...>)
      TEvent(F&& f) {  // NOLINT(google-explicit-constructor): a lambda is a handler as it stands
    if constexpr (std::is_constructible_v<bool, const std::remove_cvref_t<F>&>) {
      if (!static_cast<bool>(f)) return;
    }
    callable_ = std::make_shared<const std::function<void(Args...)>>(std::forward<F>(f));
  }

  explicit operator bool() const { return thunk_ != nullptr || callable_ != nullptr; }
  void operator()(Args... args) const {
    if (thunk_) {
      thunk_(object_, args...);
    } else if (callable_) {
      // The handler may free the slot's owner, and the slot with it.
      const std::shared_ptr<const std::function<void(Args...)>> keep = callable_;
      (*keep)(args...);
    }
  }
  // The bound object of a method slot, else null.
  void* object() const { return object_; }
  friend bool operator==(const TEvent& a, const TEvent& b) {
    return a.object_ == b.object_ && a.thunk_ == b.thunk_ && a.callable_ == b.callable_;
  }

 private:
  void* object_ = nullptr;
  Thunk thunk_ = nullptr;
  std::shared_ptr<const std::function<void(Args...)>> callable_;
};

namespace detail {
template <auto M, class C, class D, class... Args>
TEvent<Args...> makeEvent(C* object, void (D::*)(Args...)) {
  return TEvent<Args...>(static_cast<void*>(object), [](void* o, Args... args) {
    (static_cast<D*>(static_cast<C*>(o))->*M)(args...);
  });
}
}  // namespace detail

// Binds a method to an object: method<&TForm1::Button1Click>(form).
template <auto M, class C>
auto method(C* object) {
  return detail::makeEvent<M>(object, M);
}

class TObject;
using TNotifyEvent = TEvent<TObject*>;

}  // namespace mirx
