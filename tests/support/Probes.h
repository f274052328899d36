// SPDX-License-Identifier: MIT
// Probes the tests share: a window that records what it reports, and readers and printers
// of pixels and of notched lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <mirx/platform/Controls.h>
#include <mirx/platform/Graphics.h>

namespace mirx::probes {

// Painted over a surface before the paint under test: what still shows it was not drawn.
constexpr TColor kGuard = 0x5A5A5A;

// A window that records what it reports to the backend: the rectangles drawn outside
// painting, and how many times a paint became pending.
class RecordingWindow : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<TRect> shown;
  int pending = 0;
  void surfaceChanged(const TRect& r) override { shown.push_back(r); }
  void invalidated() override { ++pending; }
};

// Fills the whole bitmap with one colour; the canvas's brush is left as it was.
inline void fill(TBitmap& b, TColor c) {
  TCanvas& cv = b.Canvas();
  const TBrushStyle style = cv.Brush().Style();
  const TColor colour = cv.Brush().Color();
  cv.Brush().setStyle(bsSolid);
  cv.Brush().setColor(c);
  cv.FillRect({0, 0, b.Width(), b.Height()});
  cv.Brush().setStyle(style);
  cv.Brush().setColor(colour);
}

// The pixels of r, row by row.
inline std::vector<TColor> pixelsIn(const TBitmap& b, const TRect& r) {
  std::vector<TColor> v;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) v.push_back(b.pixel(x, y));
  return v;
}

inline std::vector<TColor> pixelsOf(const TBitmap& b) {
  return pixelsIn(b, {0, 0, b.Width(), b.Height()});
}

// Empty when the two pictures are the same, else where they first differ.
inline std::string difference(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) {
        std::ostringstream out;
        out << "first difference at (" << x << "," << y << "): " << std::hex << a.pixel(x, y)
            << " vs " << b.pixel(x, y);
        return out.str();
      }
  return "";
}

// "4, 8-9, 13-15" for the sorted numbers {4, 8, 9, 13, 14, 15}.
inline std::string bands(const std::vector<int>& v) {
  std::ostringstream out;
  for (size_t i = 0; i < v.size();) {
    size_t j = i;
    while (j + 1 < v.size() && v[j + 1] == v[j] + 1) ++j;
    if (i) out << ", ";
    out << v[i];
    if (j > i) out << "-" << v[j];
    i = j + 1;
  }
  return out.str();
}

}  // namespace mirx::probes
