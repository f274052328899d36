// SPDX-License-Identifier: MIT
// Sizes no real window reaches. Setters refuse values beyond them with EInvalidOperation
// before anything changes or is allocated, and the stored-layout reader refuses layouts
// that would pass them (see Layout.h for the limits of the text itself).
#pragma once

#include <cstdint>
#include <string>

namespace mirx {

// The width and the height of a control or bitmap, in pixels: more than an 8K screen's
// width twice over.
inline constexpr int kMaxControlExtent = 16384;
// Width x height of one control or bitmap: 2^25 pixels, 128 MiB at 32 bits, which holds a
// full 8K screen (7680 x 4320).
inline constexpr int64_t kMaxSurfacePixels = int64_t{1} << 25;
// The controls one stored layout builds, and the children of a form scaled to a higher
// resolution, cover at most this many pixels together (the sum of width x height).
inline constexpr int64_t kMaxTotalPixels = int64_t{1} << 25;
// The design resolution a form's stored layout may give (PixelsPerInch).
inline constexpr int kMinPixelsPerInch = 24;
inline constexpr int kMaxPixelsPerInch = 2400;

// Whether w x h (each at least 0) is a size a control or bitmap may have.
constexpr bool sizeWithinLimits(int64_t w, int64_t h) {
  return w <= kMaxControlExtent && h <= kMaxControlExtent && w * h <= kMaxSurfacePixels;
}

// The error message for a size beyond those limits.
// Cuts a size to the limits: at most kMaxControlExtent a side, and where w x h would pass
// kMaxSurfacePixels the longer side is cut. Surfaces in device pixels, whose logical size is
// within the limits, take it at a device scale above 1.
inline void cutToLimits(int& w, int& h) {
  if (w > kMaxControlExtent) w = kMaxControlExtent;
  if (h > kMaxControlExtent) h = kMaxControlExtent;
  if (int64_t{w} * h <= kMaxSurfacePixels) return;
  if (w >= h)
    w = static_cast<int>(kMaxSurfacePixels / h);
  else
    h = static_cast<int>(kMaxSurfacePixels / w);
}

inline std::string sizeLimitText(const std::string& what, int64_t w, int64_t h) {
  return what + " size " + std::to_string(w) + " x " + std::to_string(h) +
         " is beyond the limits of " + std::to_string(kMaxControlExtent) + " pixels a side and " +
         std::to_string(kMaxSurfacePixels) + " pixels in all";
}

}  // namespace mirx
