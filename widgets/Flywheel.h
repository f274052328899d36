// SPDX-License-Identifier: MIT
// Flywheel: how far a flicked wheel goes on turning after the release, on a given clock.
#pragma once

#include <cstdint>

#include <mirx/WidgetsExport.h>

namespace mirx {

// The drag's speed at its release, and the turn that follows: the speed falls by a factor of
// e every `mass` seconds, so the wheel goes on for about v * mass further, and it stops once
// it is below the given least speed. Times are milliseconds of any steady clock; the caller
// reads the clock, so a test can give any times it likes.
class MIRX_WIDGETS_EXPORT Flywheel {
 public:
  // How far back from the release the drag's movement counts for its speed.
  static constexpr int64_t kWindowMs = 100;

  // A press: a drag starts at ms, and any coasting stops.
  void press(int64_t ms);
  // The drag moved by units at ms.
  void moved(int64_t ms, int64_t units);
  // The release at ms: starts coasting when the drag was still moving (its speed over the
  // last kWindowMs, at least minSpeed units per ms) and mass is above 0. True when coasting.
  bool release(int64_t ms, double massSeconds, double minSpeed);
  // The whole units to turn by at ms since the last call, fractions carried; the coasting
  // ends once the speed is below the least one.
  int64_t advance(int64_t ms);
  bool coasting() const { return coasting_; }
  void stop() { coasting_ = false; }
  // The speed at the release, units per ms.
  double releaseSpeed() const { return v0_; }

 private:
  struct Sample {
    int64_t ms = 0;
    int64_t total = 0;  // units moved since the press
  };
  static constexpr int kSamples = 32;
  Sample samples_[kSamples];
  int count_ = 0;  // samples kept, the newest at (next_ - 1)
  int next_ = 0;
  int64_t total_ = 0;

  bool coasting_ = false;
  int64_t start_ = 0;  // the release's time
  double v0_ = 0;
  double tau_ = 0;  // ms
  double minSpeed_ = 0;
  double done_ = 0;  // units handed out since the release
};

}  // namespace mirx
