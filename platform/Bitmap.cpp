// SPDX-License-Identifier: MIT
// The 32-bit bitmap's storage: its size within the layer's limits, its pixel rows and the row
// operations of pictures composed row by row, and the canvas that draws in it.
#include <mirx/platform/Graphics.h>

#include <algorithm>
#include <cstring>

#include <mirx/platform/PixelRows.h>

namespace mirx {

class TBitmap::BitmapCanvas : public TCanvas {
 public:
  explicit BitmapCanvas(TBitmap& owner) : owner_(owner) {}

 protected:
  TCanvasTarget target() override {
    ++owner_.changes_;
    TCanvasTarget t;
    t.bits = owner_.bits_;
    t.width = owner_.width_;
    t.height = owner_.height_;
    t.stride = owner_.width_;
    t.clip = {0, 0, owner_.width_, owner_.height_};
    return t;
  }

 private:
  TBitmap& owner_;
};

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width_ && h == height_) return;
  if (!sizeWithinLimits(w, h)) throw EInvalidOperation(sizeLimitText("Bitmap", w, h));
  ++changes_;
  width_ = w;
  height_ = h;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // A bitmap made much smaller gives its memory back.
  if (n < pixels_.capacity() / 2)
    std::vector<uint32_t>(n).swap(pixels_);
  else
    pixels_.resize(n);
  bits_ = pixels_.data();
}

void TBitmap::FillSpan(int y, int x0, int x1, TColor c) {
  if (y < 0 || y >= height_) return;
  x0 = std::max(x0, 0);
  x1 = std::min(x1, width_);
  if (x1 <= x0) return;
  fillPixels(ScanLine(y) + x0, static_cast<size_t>(x1 - x0), ColorToPixel(c));
}

void TBitmap::RepeatRow(int from, int y0, int y1) {
  if (from < 0 || from >= height_ || width_ == 0) return;
  const size_t w = static_cast<size_t>(width_);
  y0 = std::max(y0, 0);
  y1 = std::min(y1, height_);
  // Rows lo .. hi - 1 from row `from`: the first one copied, then the rows made so far copied
  // on after them in one piece, doubling each time.
  const auto run = [&](int lo, int hi) {
    if (hi <= lo) return;
    uint32_t* first = ScanLine(lo);
    std::memcpy(first, ScanLine(from), w * sizeof(uint32_t));
    const size_t rows = static_cast<size_t>(hi - lo);
    for (size_t done = 1; done < rows;) {
      const size_t n = std::min(done, rows - done);
      std::memcpy(first + done * w, first, n * w * sizeof(uint32_t));
      done += n;
    }
  };
  if (from >= y0 && from < y1) {
    run(y0, from);
    run(from + 1, y1);
  } else {
    run(y0, y1);
  }
}

void TBitmap::CopyRows(int y, const TBitmap& source, int sourceY, int count) {
  // Row i of the copy, 0 <= i < count, must lie inside both bitmaps.
  const int64_t first = std::max({int64_t{0}, -int64_t{y}, -int64_t{sourceY}});
  const int64_t last =
      std::min({int64_t{count}, int64_t{height_} - y, int64_t{source.height_} - sourceY});
  const int width = std::min(width_, source.width_);
  if (last <= first || width <= 0) return;
  copyPixelRows(ScanLine(static_cast<int>(y + first)), static_cast<size_t>(width_),
                source.ScanLine(static_cast<int>(sourceY + first)),
                static_cast<size_t>(source.width_), static_cast<size_t>(width),
                static_cast<size_t>(last - first));
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<BitmapCanvas>(*this);
  return *canvas_;
}

}  // namespace mirx
