// SPDX-License-Identifier: MIT
// Pens, brushes and fonts, and the canvas: its fills, lines, rectangles, focus frames, pixels
// and bitmap copies on plain pixel buffers, and its text through the text driver.
#include <mirx/platform/Graphics.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <mirx/platform/PixelRows.h>

namespace mirx {

const std::vector<PropIdent>& ColorIdents() {
  static const std::vector<PropIdent> idents = {{"clBlack", clBlack},
                                                {"clDkGray", clDkGray},
                                                {"clGray", clGray},
                                                {"clSilver", clSilver},
                                                {"clWhite", clWhite},
                                                {"clRed", clRed},
                                                {"clLime", clLime},
                                                {"clBlue", clBlue},
                                                {"clYellow", clYellow},
                                                {"clBtnFace", clBtnFace},
                                                {"clWindowText", clWindowText}};
  return idents;
}

// ---- pen, brush, font ----

void TPen::setColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  changed();
}

void TPen::setWidth(int w) {
  w = std::max(w, 1);
  if (w == width_) return;
  width_ = w;
  changed();
}

void TPen::setStyle(TPenStyle s) {
  if (s == style_) return;
  style_ = s;
  changed();
}

void TPen::setMode(TPenMode m) {
  if (m == mode_) return;
  mode_ = m;
  changed();
}

void TBrush::setColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  changed();
}

void TBrush::setStyle(TBrushStyle s) {
  if (s == style_) return;
  style_ = s;
  changed();
}

void TFont::setName(const std::string& n) {
  if (n == name_) return;
  name_ = n;
  changed();
}

void TFont::setHeight(int h) {
  if (h == height_) return;
  height_ = h;
  changed();
}

int TFont::Size() const {
  // Points at 96 pixels per inch, rounded half away from zero.
  const int num = -height_ * 72;
  return num >= 0 ? (num + 48) / 96 : -((-num + 48) / 96);
}

void TFont::setSize(int points) {
  const int num = points * 96;
  setHeight(num >= 0 ? -((num + 36) / 72) : (-num + 36) / 72);
}

void TFont::setColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  changed();
}

void TFont::setStyle(TFontStyles s) {
  if (s == style_) return;
  style_ = s;
  changed();
}

void TFont::setCharset(TFontCharset c) {
  if (c == charset_) return;
  charset_ = c;
  changed();
}

void TFont::Assign(const TFont& other) {
  if (sameAs(other)) return;
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  style_ = other.style_;
  charset_ = other.charset_;
  changed();
}

// ---- canvas ----

namespace {

inline void plotPixel(uint32_t& dst, uint32_t pixel, TPenMode mode) {
  switch (mode) {
    case pmCopy:
      dst = pixel;
      break;
    case pmNot:
      dst = ~dst & 0xFFFFFF;
      break;
    case pmXor:
      dst = (dst ^ pixel) & 0xFFFFFF;
      break;
  }
}

// The rectangle of these edges, each held to the range of int.
TRect clampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  return {AddClamped(0, left), AddClamped(0, top), AddClamped(0, right), AddClamped(0, bottom)};
}

// Calls fn(rect) for each part of r (buffer coordinates) that the target lets us paint.
template <class Fn>
void forEachPart(const TCanvasTarget& t, const TRect& r, Fn&& fn) {
  const TRect clipped = r.Intersect(t.clip);
  if (clipped.IsEmpty()) return;
  if (!t.parts) {
    fn(clipped);
    return;
  }
  for (const TRect& part : *t.parts) {
    const TRect piece = clipped.Intersect(part);
    if (!piece.IsEmpty()) fn(piece);
  }
}

}  // namespace

TCanvas::TCanvas() {
  // The canvas starts with a black 1-pixel pen, a white solid brush and the default font.
}

TCanvas::~TCanvas() = default;

void TCanvas::fill(const TCanvasTarget& t, const TRect& r, uint32_t pixel) {
  forEachPart(t, r, [&](const TRect& p) {
    const size_t w = static_cast<size_t>(p.Width());
    const size_t stride = static_cast<size_t>(t.stride);
    const size_t rows = static_cast<size_t>(p.Height());
    uint32_t* const row = t.bits + static_cast<size_t>(p.Top) * stride + p.Left;
    if (w == stride) {
      // Whole rows lie one after another: one fill.
      fillPixels(row, w * rows, pixel);
    } else if (w == 1) {
      // A column, as vertical lines draw it: one store per row.
      for (size_t i = 0; i < rows; ++i) row[i * stride] = pixel;
    } else {
      for (size_t i = 0; i < rows; ++i) fillPixels(row + i * stride, w, pixel);
    }
  });
}

void TCanvas::FillRect(const TRect& r) {
  if (brush_.Style() == bsClear) return;
  const TCanvasTarget t = target();
  const TRect dev = r.Offset(t.origin.X, t.origin.Y);
  fill(t, dev, ColorToPixel(brush_.Color()));
  changed(dev.Intersect(t.clip));
}

// The one line routine: Bresenham's rule from (x0, y0) towards (x1, y1), painting the start
// and stopping before the end. Coordinates are in buffer space, where a point of the canvas
// plus the canvas origin can lie beyond the range of int.
void TCanvas::line(const TCanvasTarget& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                   uint32_t pixel) {
  const TPenMode mode = pen_.Mode();
  const int w = pen_.Width();
  if (w == 1 && mode == pmCopy && (y0 == y1 || x0 == x1)) {
    // Straight lines are spans; they are most of what gets drawn.
    TRect span;
    if (y0 == y1) {
      if (x0 == x1) return;
      span = x0 < x1 ? clampedRect(x0, y0, x1, y0 + 1) : clampedRect(x1 + 1, y0, x0 + 1, y0 + 1);
    } else {
      span = y0 < y1 ? clampedRect(x0, y0, x0 + 1, y1) : clampedRect(x0, y1 + 1, x0 + 1, y0 + 1);
    }
    fill(t, span, pixel);
    return;
  }
  // Pixel n of the line, for n = 0 up to but not including the end point, lies n along its
  // major axis and, along the minor one, at Bresenham's rounding of the ideal line:
  // floor((major + 2 n minor) / (2 major)). Only the steps whose pen square can meet the clip
  // are visited, so a line far beyond the target costs next to nothing.
  const int64_t adx = x1 > x0 ? x1 - x0 : x0 - x1;
  const int64_t ady = y1 > y0 ? y1 - y0 : y0 - y1;
  const int64_t steps = std::max(adx, ady);
  if (steps == 0) return;
  const bool xMajor = adx >= ady;
  const int64_t major = xMajor ? adx : ady;
  const int64_t minor = xMajor ? ady : adx;
  const int64_t majorFrom = xMajor ? x0 : y0;
  const int64_t minorFrom = xMajor ? y0 : x0;
  const int majorStep = (xMajor ? x0 < x1 : y0 < y1) ? 1 : -1;
  const int minorStep = (xMajor ? y0 < y1 : x0 < x1) ? 1 : -1;
  const int64_t half = (w - 1) / 2;
  // A pen square at c covers c - half .. c - half + w - 1; these are the c that meet the clip.
  const int64_t majorLo = int64_t{xMajor ? t.clip.Left : t.clip.Top} + half - w + 1;
  const int64_t majorHi = int64_t{xMajor ? t.clip.Right : t.clip.Bottom} + half;
  const int64_t minorLo = int64_t{xMajor ? t.clip.Top : t.clip.Left} + half - w + 1;
  const int64_t minorHi = int64_t{xMajor ? t.clip.Bottom : t.clip.Right} + half;
  int64_t first = majorStep > 0 ? majorLo - majorFrom : majorFrom - majorHi + 1;
  int64_t last = majorStep > 0 ? majorHi - majorFrom : majorFrom - majorLo + 1;
  first = std::max<int64_t>(first, 0);
  last = std::min(last, steps);
  if (first >= last) return;
  // The rounding as a quotient and remainder by 2 major, carried from step to step. Major and
  // minor can come near 2^33, so the first step's numerator needs more than 64 bits.
  __extension__ using Wide = __int128;
  const int64_t den = 2 * major;
  const Wide num = Wide{major} + Wide{2} * first * minor;
  int64_t q = static_cast<int64_t>(num / den);
  int64_t rem = static_cast<int64_t>(num % den);
  for (int64_t n = first; n < last; ++n) {
    const int64_t a = majorFrom + majorStep * n;
    const int64_t b = minorFrom + minorStep * q;
    rem += 2 * minor;
    if (rem >= den) {
      rem -= den;
      ++q;
    }
    if (b < minorLo || b >= minorHi) continue;
    const int64_t x = xMajor ? a : b;
    const int64_t y = xMajor ? b : a;
    forEachPart(t, clampedRect(x - half, y - half, x - half + w, y - half + w),
                [&](const TRect& p) {
                  for (int py = p.Top; py < p.Bottom; ++py)
                    for (int px = p.Left; px < p.Right; ++px)
                      plotPixel(t.bits[static_cast<size_t>(py) * t.stride + px], pixel, mode);
                });
  }
}

void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPos_;
  penPos_ = {x, y};
  if (pen_.Style() == psClear) return;
  const TCanvasTarget t = target();
  const int64_t ox = t.origin.X;
  const int64_t oy = t.origin.Y;
  line(t, from.X + ox, from.Y + oy, x + ox, y + oy, ColorToPixel(pen_.Color()));
  const int64_t w = pen_.Width();
  const TRect touched =
      clampedRect(std::min(from.X, x) + ox - w, std::min(from.Y, y) + oy - w,
                  std::max(from.X, x) + ox + w + 1, std::max(from.Y, y) + oy + w + 1);
  changed(touched.Intersect(t.clip));
}

void TCanvas::DrawFocusRect(const TRect& r) {
  if (r.IsEmpty()) return;
  const TCanvasTarget t = target();
  const TRect dev = r.Offset(t.origin.X, t.origin.Y);
  // The outline as disjoint bands, so that no pixel is inverted twice.
  const TRect bands[4] = {{dev.Left, dev.Top, dev.Right, dev.Top + 1},
                          {dev.Left, dev.Bottom - 1, dev.Right, dev.Bottom},
                          {dev.Left, dev.Top + 1, dev.Left + 1, dev.Bottom - 1},
                          {dev.Right - 1, dev.Top + 1, dev.Right, dev.Bottom - 1}};
  for (int b = 0; b < 4; ++b) {
    // A one-pixel-wide or -high rectangle is its top band (and left band) alone.
    if ((b == 1 && dev.Height() == 1) || (b == 3 && dev.Width() == 1)) continue;
    forEachPart(t, bands[b], [&](const TRect& p) {
      for (int y = p.Top; y < p.Bottom; ++y) {
        uint32_t* row = t.bits + static_cast<size_t>(y) * static_cast<size_t>(t.stride);
        for (int x = p.Left; x < p.Right; ++x)
          if (((x - dev.Left) + (y - dev.Top)) % 2 == 0) row[x] ^= 0xFFFFFF;
      }
    });
  }
  changed(dev.Intersect(t.clip));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  if (x2 == x1 || y2 == y1) return;
  const TCanvasTarget t = target();
  // The edges in buffer space, where they may lie beyond the range of int.
  const int64_t left = int64_t{x1} + t.origin.X;
  const int64_t top = int64_t{y1} + t.origin.Y;
  const int64_t right = int64_t{x2} + t.origin.X;
  const int64_t bottom = int64_t{y2} + t.origin.Y;
  if (pen_.Style() == psClear) {
    // Without an outline the inside grows to the outline's place on the top and left.
    if (brush_.Style() != bsClear)
      fill(t, clampedRect(left, top, right - 1, bottom - 1), ColorToPixel(brush_.Color()));
  } else {
    const int64_t w = pen_.Width();
    if (brush_.Style() != bsClear)
      fill(t, clampedRect(left + w, top + w, right - w, bottom - w), ColorToPixel(brush_.Color()));
    // The outline as four disjoint bands, so that every mode touches each pixel once.
    const uint32_t pen = ColorToPixel(pen_.Color());
    const int64_t innerTop = std::min(top + w, bottom);
    const int64_t innerBottom = std::max(bottom - w, innerTop);
    const int64_t innerLeft = std::min(left + w, right);
    const TRect bands[4] = {
        clampedRect(left, top, right, innerTop), clampedRect(left, innerBottom, right, bottom),
        clampedRect(left, innerTop, innerLeft, innerBottom),
        clampedRect(std::max(right - w, innerLeft), innerTop, right, innerBottom)};
    const TPenMode mode = pen_.Mode();
    for (const TRect& band : bands) {
      if (mode == pmCopy) {
        fill(t, band, pen);
        continue;
      }
      forEachPart(t, band, [&](const TRect& p) {
        for (int py = p.Top; py < p.Bottom; ++py)
          for (int px = p.Left; px < p.Right; ++px)
            plotPixel(t.bits[static_cast<size_t>(py) * t.stride + px], pen, mode);
      });
    }
  }
  changed(clampedRect(left, top, right, bottom).Intersect(t.clip));
}

const char* const kNoBackendMessage =
    "No window-system backend is installed: link the program with the Qt backend (Mirx::qt)";

namespace {
TTextDriver* gTextDriver = nullptr;

TTextDriver& textDriver() {
  if (!gTextDriver) throw Exception(kNoBackendMessage);
  return *gTextDriver;
}
}  // namespace

void SetTextDriver(TTextDriver* d) {
  gTextDriver = d;
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  const TCanvasTarget t = target();
  const bool opaque = brush_.Style() != bsClear;
  const TTextPainted done = textDriver().drawText(
      t, AddClamped(x, t.origin.X), AddClamped(y, t.origin.Y), font_, text, opaque, brush_.Color());
  penPos_ = {AddClamped(x, done.advance), y};
  changed(done.painted.Intersect(t.clip));
}

TSize TCanvas::TextExtent(const std::string& text) {
  return textDriver().textExtent(font_, text);
}

TSize TCanvas::TextExtentWithin(const std::string& text, int maxWidth) {
  return textDriver().textExtentWithin(font_, text, maxWidth);
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  TTextDriver& driver = textDriver();
  TCanvasTarget t = target();
  const TRect dev = r.Offset(t.origin.X, t.origin.Y);
  if (brush_.Style() != bsClear) {
    fill(t, dev, ColorToPixel(brush_.Color()));
    changed(dev.Intersect(t.clip));
  }
  t.clip = t.clip.Intersect(dev);
  if (t.clip.IsEmpty()) return;
  const TTextPainted done =
      driver.drawTextInClip(t, AddClamped(x, t.origin.X), AddClamped(y, t.origin.Y), font_, text);
  changed(done.painted.Intersect(t.clip));
}

TCanvasRows TCanvas::DirectRows(int x, int y, int width, int height, bool show,
                                const TBitmap* picture) {
  if (width <= 0 || height <= 0) return {};
  // Only a picture stored whole is one the buffer may owe.
  if (picture && (picture->Width() != width || picture->Height() != height)) picture = nullptr;
  const TCanvasTarget t = picture ? pictureTarget(*picture, x, y, width, height) : target();
  const int64_t ox = int64_t{x} + t.origin.X;
  const int64_t oy = int64_t{y} + t.origin.Y;
  const TRect dev = clampedRect(ox, oy, ox + width, oy + height);
  if (!t.bits || dev.Left != ox || dev.Top != oy || dev.Width() != width ||
      dev.Height() != height || dev.Intersect(t.clip) != dev)
    return {};
  if (t.parts && std::none_of(t.parts->begin(), t.parts->end(),
                              [&](const TRect& p) { return p.Intersect(dev) == dev; }))
    return {};
  const size_t stride = static_cast<size_t>(t.stride);
  TShownRows shown = show ? beginShown(dev) : TShownRows{};
  if (shown.bits && picture) mayLeaveBuffer(*picture, shown);
  return {t.bits + static_cast<size_t>(dev.Top) * stride + static_cast<size_t>(dev.Left), stride,
          dev, shown, picture};
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  const TCanvasTarget t = pictureTarget(bitmap, x, y, bitmap.Width(), bitmap.Height());
  const int64_t ox = int64_t{x} + t.origin.X;
  const int64_t oy = int64_t{y} + t.origin.Y;
  const TRect dev = clampedRect(ox, oy, ox + bitmap.Width(), oy + bitmap.Height());
  const size_t stride = static_cast<size_t>(t.stride);
  const size_t srcStride = static_cast<size_t>(bitmap.Stride());
  const uint32_t* source = bitmap.Width() > 0 ? bitmap.ScanLine(0) : nullptr;
  // A bitmap drawn onto the buffer it lives in, in several parts: a part copied early could
  // store over pixels that a later part still has to read, so those read from a copy.
  std::vector<uint32_t> before;
  const uint32_t* bufferEnd = t.bits + stride * static_cast<size_t>(t.height);
  const std::less<const uint32_t*> below;
  if (t.parts && t.parts->size() > 1 && source && below(source, bufferEnd) &&
      below(t.bits, source + srcStride * static_cast<size_t>(bitmap.Height()))) {
    before.assign(source, source + srcStride * static_cast<size_t>(bitmap.Height()));
    source = before.data();
  }
  // Drawn whole, from a bitmap of its own, where the window shows the area from pixels kept
  // beside the buffer: each row goes to both in one pass, and rows the buffer already holds
  // go to neither.
  if (!t.parts && source && dev.Left == ox && dev.Top == oy && dev.Width() == bitmap.Width() &&
      dev.Height() == bitmap.Height() && dev.Intersect(t.clip) == dev &&
      (!below(t.bits, source + srcStride * static_cast<size_t>(bitmap.Height())) ||
       !below(source, bufferEnd))) {
    TShownRows shown = beginShown(dev);
    if (shown.bits) {
      const size_t bytes = static_cast<size_t>(dev.Width()) * sizeof(uint32_t);
      uint32_t* out = shown.bits;
      mayLeaveBuffer(bitmap, shown);
      const bool leave = shown.leavesBuffer;
      if (leave) {
        // The window alone takes the rows it does not show yet; the buffer owes them.
        for (int i = 0; i < dev.Height(); ++i, out += shown.stride, source += srcStride)
          if (std::memcmp(out, source, bytes) != 0) std::memcpy(out, source, bytes);
      } else {
        uint32_t* row =
            t.bits + static_cast<size_t>(dev.Top) * stride + static_cast<size_t>(dev.Left);
        for (int i = 0; i < dev.Height();
             ++i, row += stride, out += shown.stride, source += srcStride) {
          if (std::memcmp(row, source, bytes) == 0) continue;
          std::memcpy(row, source, bytes);
          std::memcpy(out, source, bytes);
        }
      }
      pictureStored(dev, bitmap, leave);
      changed(dev);
      return;
    }
  }
  forEachPart(t, dev, [&](const TRect& p) {
    copyPixelRows(t.bits + static_cast<size_t>(p.Top) * stride + p.Left, stride,
                  source + static_cast<size_t>(p.Top - oy) * srcStride + (p.Left - ox), srcStride,
                  static_cast<size_t>(p.Width()), static_cast<size_t>(p.Height()));
  });
  if (!t.parts && source) pictureStored(dev.Intersect(t.clip), bitmap, false);
  changed(dev.Intersect(t.clip));
}

TColor TCanvas::Pixels(int x, int y) {
  const TCanvasTarget t = target();
  const int64_t px = int64_t{x} + t.origin.X;
  const int64_t py = int64_t{y} + t.origin.Y;
  // Outside: no colour, as the platform reports it.
  if (px < t.clip.Left || px >= t.clip.Right || py < t.clip.Top || py >= t.clip.Bottom)
    return 0xFFFFFFFF;
  return PixelToColor(t.bits[static_cast<size_t>(py) * t.stride + static_cast<size_t>(px)]);
}

void TCanvas::setPixels(int x, int y, TColor c) {
  const TCanvasTarget t = target();
  const int64_t px = int64_t{x} + t.origin.X;
  const int64_t py = int64_t{y} + t.origin.Y;
  const TRect dev = clampedRect(px, py, px + 1, py + 1);
  fill(t, dev, ColorToPixel(c));
  changed(dev.Intersect(t.clip));
}

}  // namespace mirx
