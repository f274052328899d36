// SPDX-License-Identifier: MIT
// Event slots: a method of an object, or any callable, called alike; what compares equal;
// and a callable kept alive while it runs, so that it may free the slot that holds it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <mirx/platform/Types.h>

using namespace mirx;

namespace {

using TValueEvent = TEvent<TObject*, uint8_t>;

struct Listener {
  std::vector<std::string> heard;
  void Changed(TObject*, uint8_t v) { heard.push_back("method " + std::to_string(v)); }
};

void freeFunction(TObject*, uint8_t) {}

}  // namespace

TEST(EventSlot, MethodsLambdasAndFunctionsAreCalledAlike) {
  Listener listener;
  std::vector<std::string> heard;
  const std::vector<TValueEvent> slots = {
      method<&Listener::Changed>(&listener),
      [&heard](TObject*, uint8_t v) { heard.push_back("lambda " + std::to_string(v)); },
      std::function<void(TObject*, uint8_t)>(
          [&heard](TObject*, int v) { heard.push_back("function " + std::to_string(v)); }),
      &freeFunction,
  };
  for (const TValueEvent& slot : slots) slot(nullptr, 7);
  EXPECT_EQ(listener.heard, std::vector<std::string>{"method 7"});
  EXPECT_EQ(heard, (std::vector<std::string>{"lambda 7", "function 7"}));
  EXPECT_TRUE(slots[0] && slots[1] && slots[2] && slots[3]);
  EXPECT_EQ(slots[0].object(), &listener);
  EXPECT_EQ(slots[1].object(), nullptr);
}

TEST(EventSlot, EmptyCallablesMakeEmptySlots) {
  const TValueEvent none;
  const TValueEvent emptyFunction = std::function<void(TObject*, uint8_t)>();
  void (*nullPointer)(TObject*, uint8_t) = nullptr;
  const TValueEvent fromNull = nullPointer;
  for (const TValueEvent& e : {none, emptyFunction, fromNull}) {
    EXPECT_FALSE(e);
    EXPECT_EQ(e, none);
    e(nullptr, 1);  // does nothing
  }
}

// A stored layout finds a handler's name by comparing slots: a copy of a slot is the same
// handler, another slot made from an identical lambda is not, and methods compare by object
// and method.
TEST(EventSlot, CopiesOfASlotAreTheSameHandlerAndOthersAreNot) {
  auto lambda = [](TObject*, uint8_t) {};
  const TValueEvent a = lambda;
  const TValueEvent copy = a;
  const TValueEvent b = lambda;
  EXPECT_EQ(a, copy);
  EXPECT_NE(a, b);
  Listener one;
  Listener two;
  EXPECT_EQ(method<&Listener::Changed>(&one), method<&Listener::Changed>(&one));
  EXPECT_NE(method<&Listener::Changed>(&one), method<&Listener::Changed>(&two));
  EXPECT_NE(a, method<&Listener::Changed>(&one));
}

// The handler frees the only slot that holds it, then goes on using what it captured.
TEST(EventSlot, ACallableOutlivesItsSlotUntilItReturns) {
  auto holder = std::make_unique<TNotifyEvent>();
  auto state = std::make_shared<std::string>(100, 's');
  std::weak_ptr<std::string> watch = state;
  bool aliveAfterFree = false;
  *holder = [&holder, &aliveAfterFree, &watch, state = std::move(state)](TObject*) {
    holder.reset();
    aliveAfterFree = !watch.expired() && state->size() == 100;
  };
  (*holder)(nullptr);
  EXPECT_EQ(holder, nullptr);
  EXPECT_TRUE(aliveAfterFree) << "the lambda went with its slot while it ran";
  EXPECT_TRUE(watch.expired()) << "the lambda outlived the call";
}
