// SPDX-License-Identifier: MIT
// The consumer's own thumbwheel, at the same path as the package's widget header.
#pragma once

class ThumbWheel {
 public:
  int turns() const { return 7; }
};
