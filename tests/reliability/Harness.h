// SPDX-License-Identifier: MIT
// Shared pieces of the randomized tests: the seeds, a random source with the value ranges
// that matter, and a counter of the checks made.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <iostream>
#include <random>
#include <string>

namespace reliability {

// Fixed, so a failure repeats exactly; each test runs once per seed.
inline constexpr uint32_t kSeeds[] = {1u, 2u, 3u, 20240611u, 0xC0FFEEu};
// Names a test by its seed: Seeds/WheelRandomTest.X/seed_20240611.
inline std::string SeedName(const ::testing::TestParamInfo<uint32_t>& p) {
  return "seed_" + std::to_string(p.param);
}

class Harness {
 public:
  explicit Harness(uint32_t seed) : rng_(seed), seed_(seed) {}

  std::mt19937& rng() { return rng_; }
  int uni(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
  template <class T, size_t N>
  const T& pick(const T (&values)[N]) {
    return values[static_cast<size_t>(uni(0, static_cast<int>(N) - 1))];
  }

  // An 8-bit value, weighted towards the ends of the range and the middle.
  uint8_t byte() {
    static constexpr int kEdges[] = {0, 1, 2, 3, 127, 128, 129, 254, 255};
    return static_cast<uint8_t>(chance(0.6) ? pick(kEdges) : uni(0, 255));
  }
  // A 32-bit colour value, including system colours and values with the high byte set.
  uint32_t colour() {
    static constexpr uint32_t kColours[] = {0,          0xFFFFFF,   0x0000FF,   0xC0C0C0,
                                            0xFF000000, 0x8000000F, 0x80000008, 0xFFFFFFFF};
    return chance(0.5) ? pick(kColours) : static_cast<uint32_t>(rng_());
  }
  // A coordinate: near a span of the given length most of the time, sometimes far away.
  int coord(int length) {
    switch (uni(0, 9)) {
      case 0:
        return uni(-1000000, 1000000);
      case 1:
        return chance(0.5) ? -1000000 : 1000000;
      case 2:
        return pick(kInt16Edges);
      default:
        return uni(-20, std::max(length, 0) + 20);
    }
  }

  template <class A, class B>
  void eq(const A& actual, const B& expected, const char* what) {
    ++checks_;
    EXPECT_EQ(actual, expected) << what << context();
  }
  void truth(bool condition, const char* what) {
    ++checks_;
    EXPECT_TRUE(condition) << what << context();
  }

  // What the last few steps did, shown with a failure to reproduce it.
  void note(std::string op) {
    history_.push_back(std::to_string(step_) + ": " + std::move(op));
    if (history_.size() > 12) history_.pop_front();
  }
  void nextStep() { ++step_; }
  int steps() const { return step_; }
  uint64_t checks() const { return checks_; }
  void report() const {
    std::cout << "seed " << seed_ << ": " << step_ << " steps, " << checks_ << " checks"
              << std::endl;
  }

 private:
  static constexpr int kInt16Edges[] = {-32769, -32768, -32767, 32766, 32767, 32768, 65535};

  std::string context() const {
    std::string s = "\n  seed " + std::to_string(seed_) + ", recent steps:";
    for (const std::string& h : history_) s += "\n    " + h;
    return s;
  }

  std::mt19937 rng_;
  uint32_t seed_;
  uint64_t checks_ = 0;
  int step_ = 0;
  std::deque<std::string> history_;
};

}  // namespace reliability
