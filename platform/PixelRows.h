// SPDX-License-Identifier: MIT
// Row routines on plain 32-bit pixel buffers that the canvas and the bitmap share: filling a
// run of pixels and copying rows that may overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>

namespace mirx {

// Stores `pixel` into dst[0 .. n), sixteen bytes at a time where there are four pixels.
inline void fillPixels(uint32_t* dst, size_t n, uint32_t pixel) {
  if (n < 4) {
    for (size_t i = 0; i < n; ++i) dst[i] = pixel;
    return;
  }
  using Quad = uint32_t __attribute__((vector_size(16)));
  const Quad quad = {pixel, pixel, pixel, pixel};
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::memcpy(dst + i, &quad, sizeof quad);
    std::memcpy(dst + i + 4, &quad, sizeof quad);
  }
  if (i + 4 <= n) {
    std::memcpy(dst + i, &quad, sizeof quad);
    i += 4;
  }
  // The last few pixels as one store of the last four, over some that are done already.
  if (i < n) std::memcpy(dst + n - 4, &quad, sizeof quad);
}

// Copies `rows` rows of `width` pixels from src to dst, each row `srcStride` or `dstStride`
// pixels after the one before. Source and destination may overlap: the rows are taken in the
// order that reads each one before anything is stored over it.
inline void copyPixelRows(uint32_t* dst, size_t dstStride, const uint32_t* src, size_t srcStride,
                          size_t width, size_t rows) {
  if (width == 0 || rows == 0 || dst == src) return;
  const size_t bytes = width * sizeof(uint32_t);
  if (dstStride == width && srcStride == width) {
    std::memmove(dst, src, bytes * rows);
    return;
  }
  if (std::less<const uint32_t*>{}(src, dst)) {
    for (size_t i = rows; i-- > 0;) std::memmove(dst + i * dstStride, src + i * srcStride, bytes);
  } else {
    for (size_t i = 0; i < rows; ++i) std::memmove(dst + i * dstStride, src + i * srcStride, bytes);
  }
}

}  // namespace mirx
