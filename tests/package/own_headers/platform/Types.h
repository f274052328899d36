// SPDX-License-Identifier: MIT
// The consumer's own types, at the same path as one of the package's headers.
#pragma once

struct TColor {
  const char* name;
};
inline constexpr int kConsumerTypes = 1;
