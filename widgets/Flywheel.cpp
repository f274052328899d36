// SPDX-License-Identifier: MIT
#include <mirx/widgets/Flywheel.h>

#include <cmath>

namespace mirx {

void Flywheel::press(int64_t ms) {
  coasting_ = false;
  total_ = 0;
  count_ = 0;
  next_ = 0;
  moved(ms, 0);
}

void Flywheel::moved(int64_t ms, int64_t units) {
  total_ += units;
  samples_[next_] = {ms, total_};
  next_ = (next_ + 1) % kSamples;
  if (count_ < kSamples) ++count_;
}

bool Flywheel::release(int64_t ms, double massSeconds, double minSpeed) {
  coasting_ = false;
  v0_ = 0;
  if (count_ == 0 || !(massSeconds > 0)) return false;
  // The newest sample, and the newest one at least the window before the release (else the
  // oldest kept): the speed between the two.
  const Sample& last = samples_[(next_ + kSamples - 1) % kSamples];
  Sample base = last;
  for (int i = 1; i <= count_; ++i) {
    base = samples_[(next_ + kSamples - i) % kSamples];
    if (base.ms <= ms - kWindowMs) break;
  }
  // A pointer that stopped before the release flicks nothing.
  if (ms - last.ms > kWindowMs / 2 || last.ms <= base.ms) return false;
  const double v = static_cast<double>(last.total - base.total) / static_cast<double>(ms - base.ms);
  if (!(std::abs(v) >= minSpeed) || minSpeed <= 0) return false;
  v0_ = v;
  tau_ = massSeconds * 1000;
  minSpeed_ = minSpeed;
  start_ = ms;
  done_ = 0;
  coasting_ = true;
  return true;
}

int64_t Flywheel::advance(int64_t ms) {
  if (!coasting_) return 0;
  const double t = static_cast<double>(ms - start_);
  if (t <= 0) return 0;
  const double decay = std::exp(-t / tau_);
  // The distance so far, v0 * tau * (1 - e^(-t / tau)); the whole units not yet handed out.
  const double distance = v0_ * tau_ * (1 - decay);
  const int64_t whole = static_cast<int64_t>(std::trunc(distance - done_));
  done_ += static_cast<double>(whole);
  if (std::abs(v0_) * decay < minSpeed_) coasting_ = false;
  return whole;
}

}  // namespace mirx
