// SPDX-License-Identifier: MIT
// Bitmaps and a guarded surface for the canvas tests, and the pixels that changed on them.
#pragma once

#include <set>
#include <utility>

#include "tests/support/Probes.h"
#include <mirx/platform/Controls.h>
#include <mirx/platform/Graphics.h>

namespace mirx::probes {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

constexpr TColor kPaper = 0xE0D0C0;
constexpr TColor kInk = 0x2040F0;
constexpr TColor kFill = 0x10A050;

// A bitmap of the given size painted with one colour.
struct Sheet {
  TBitmap bmp;
  Sheet(int w, int h, TColor c = kPaper) {
    bmp.setPixelFormat(pf32bit);
    bmp.SetSize(w, h);
    fill(bmp, c);
  }
  TCanvas& canvas() { return bmp.Canvas(); }
};

// Every pixel whose colour differs from `background`.
inline PointSet changed(const TBitmap& b, TColor background) {
  PointSet s;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.pixel(x, y) != background) s.insert({x, y});
  return s;
}

inline PointSet rectCells(int l, int t, int r, int b) {
  PointSet s;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) s.insert({x, y});
  return s;
}

// A host window whose surface starts as a guard colour, with one windowless control on it.
struct GuardedControl {
  TWinControl host{nullptr};
  TGraphicControl* control;
  explicit GuardedControl(TRect bounds) {
    host.SetBounds(0, 0, 40, 30);
    control = new TGraphicControl(&host);
    control->setParent(&host);
    control->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    fill(host.Surface(), kGuard);
  }
};

}  // namespace mirx::probes
