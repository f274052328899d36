// SPDX-License-Identifier: MIT
#include <mirx/widgets/WheelModel.h>

#include <algorithm>

namespace mirx {

namespace {

int64_t floorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t floorMod(int64_t a, int64_t b) {
  return a - floorDiv(a, b) * b;
}

}  // namespace

void WheelModel::setRange(int minimum, int maximum) {
  const bool sameStart = minimum == minimum_;
  minimum_ = minimum;
  maximum_ = std::max(minimum, maximum);
  const int v = std::clamp(value_, minimum_, maximum_);
  if (v != value_ || !sameStart || ends_ == Ends::none) {
    place(v);
    return;
  }
  // The same value on the same first unit: the drag keeps its place within the value.
  if (ends_ == Ends::stop) {
    const int64_t kept = std::min(unit_, lastUnit());
    picture_ += kept - unit_;
    unit_ = kept;
  } else {
    place(v);
  }
}

void WheelModel::setStep(int v) {
  step_ = std::max(1, v);
  place(value_);
}

void WheelModel::setRatio(int v) {
  // Up to 16 bits, so that a unit count of the whole int range fits in 48 bits.
  ratio_ = std::clamp(v, 1, 65535);
  place(value_);
}

void WheelModel::setEnds(Ends e) {
  if (e == ends_) return;
  const Ends before = ends_;
  ends_ = e;
  // From stop to wrap the unit is already on the circle, and endless the wheel stays where it
  // is; otherwise it goes to the value's first unit.
  if (before == Ends::none || (before == Ends::wrap && e == Ends::stop)) place(value_);
}

int64_t WheelModel::lastUnit() const {
  return (span() * ratio_ - 1) / step_;
}

int64_t WheelModel::firstUnit(int v) const {
  // The smallest unit whose value is v: ceil((v - minimum) * ratio / step).
  const int64_t n = (int64_t{v} - minimum_) * ratio_;
  return (n + step_ - 1) / step_;
}

int WheelModel::valueAt(int64_t u) const {
  if (ends_ != Ends::wrap) return static_cast<int>(minimum_ + u * step_ / ratio_);
  // floor(u * step / ratio) rem span, in parts that fit 64 bits: u / ratio is below the span
  // (at most 2^32), and so is step rem span.
  const uint64_t s = static_cast<uint64_t>(span());
  const uint64_t q = static_cast<uint64_t>(u / ratio_);
  const uint64_t r = static_cast<uint64_t>(u % ratio_);
  const uint64_t whole = q * (static_cast<uint64_t>(step_) % s) % s;
  const uint64_t part = r * static_cast<uint64_t>(step_) / static_cast<uint64_t>(ratio_) % s;
  return static_cast<int>(minimum_ + static_cast<int64_t>((whole + part) % s));
}

void WheelModel::place(int v) {
  value_ = std::clamp(v, minimum_, maximum_);
  // Endless, the value is not where the wheel stands: the wheel stays.
  if (ends_ == Ends::none) return;
  unit_ = firstUnit(value_);
  picture_ = unit_;
}

WheelModel::Turn WheelModel::turn(int64_t units) {
  Turn t;
  int64_t next = unit_ + units;
  if (ends_ == Ends::stop) next = std::clamp<int64_t>(next, 0, lastUnit());
  t.units = next - unit_;
  t.steps = floorDiv(next, ratio_) - floorDiv(unit_, ratio_);
  picture_ += t.units;
  switch (ends_) {
    case Ends::stop:
      unit_ = next;
      value_ = valueAt(unit_);
      break;
    case Ends::wrap:
      unit_ = floorMod(next, span() * ratio_);
      value_ = valueAt(unit_);
      break;
    case Ends::none:
      unit_ = next;
      break;
  }
  return t;
}

}  // namespace mirx
