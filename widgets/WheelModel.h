// SPDX-License-Identifier: MIT
// WheelModel: ThumbWheel's value over an int range, turned in drag units.
#pragma once

#include <cstdint>

#include <mirx/WidgetsExport.h>

namespace mirx {

// A value in minimum..maximum (any int range) that drags turn. Turns come in units, `ratio`
// units to one step of `step` values; the wheel stands at a unit U counted from the first unit
// of minimum, and its value is minimum + floor(U * step / ratio). So a turn of ratio units is
// one step, values between steps are passed on the way, and a value placed by a program stands
// at its first unit, as the layer's control puts a written position at position * pixelratio.
//
// Ends:
//   stop  U stays within 0..lastUnit(), the last unit of maximum: the top value also takes a
//         whole ratio of units, as the layer's control's drag range does.
//   wrap  U runs round a circle of (maximum - minimum + 1) * ratio units: turning past one end
//         goes on from the other.
//   none  endless: the value stands still and only the steps turned are counted.
//
// The picture turns with every unit the wheel moves (picture()): at the ends of `stop` it
// stops with the value, otherwise it goes on without a jump, also across a wrap.
class MIRX_WIDGETS_EXPORT WheelModel {
 public:
  enum class Ends : uint8_t { stop, wrap, none };

  // What one turn did.
  struct Turn {
    int64_t units = 0;  // units moved (less than asked at an end)
    int64_t steps = 0;  // whole steps crossed: bands of ratio units entered, signed
  };

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  // Keeps the value where it is, clamped to the new range (at the first unit of the clamped
  // value when it moved).
  void setRange(int minimum, int maximum);
  // Values per step; 0 and below count as 1, so that a drag always turns.
  int step() const { return step_; }
  void setStep(int v);
  // Units per step, at least 1. The wheel goes to the first unit of its value.
  int ratio() const { return ratio_; }
  void setRatio(int v);
  Ends ends() const { return ends_; }
  void setEnds(Ends e);

  int value() const { return value_; }
  // Stands the wheel at the first unit of v, clamped to the range; the picture goes there too.
  void place(int v);
  // Turns by units; the value follows except while endless.
  Turn turn(int64_t units);

  // Everything a cancelled drag goes back to.
  struct State {
    int value = 0;
    int64_t unit = 0;
    int64_t picture = 0;
  };
  State state() const { return {value_, unit_, picture_}; }
  // Back to a state taken under the same range, step, ratio and ends.
  void restore(const State& s) {
    value_ = s.value;
    unit_ = s.unit;
    picture_ = s.picture;
  }

  // The unit the wheel stands at, counted from minimum's first one (endless: from where the
  // wheel stood when it became endless).
  int64_t unit() const { return unit_; }
  // The last unit of maximum: (maximum - minimum + 1) * ratio - 1 values' worth, divided by
  // the step. The drag range's end, as the layer's control keeps it.
  int64_t lastUnit() const;
  // Where the notch pattern stands: the unit, except that it goes on round across a wrap and
  // while endless.
  int64_t picture() const { return picture_; }

 private:
  // The value at unit u of the circle or range.
  int valueAt(int64_t u) const;
  int64_t firstUnit(int v) const;
  int64_t span() const { return int64_t{maximum_} - minimum_ + 1; }

  int minimum_ = 0;
  int maximum_ = 99;
  int step_ = 1;
  int ratio_ = 10;
  Ends ends_ = Ends::stop;
  int value_ = 0;
  int64_t unit_ = 0;
  int64_t picture_ = 0;
};

}  // namespace mirx
