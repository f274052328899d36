// SPDX-License-Identifier: MIT
// Pens, brushes, fonts, canvases and 32-bit bitmaps. Fills, lines, rectangles and bitmap
// copies are ours, on plain pixel buffers (Graphics.cpp); text is rendered by the text driver
// (TTextDriver) that the backend provides. The bitmap's storage is in Bitmap.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Classes.h>
#include <mirx/platform/Limits.h>
#include <mirx/platform/Types.h>

namespace mirx {

// The colour names that stored layouts may use for TColor properties.
MIRX_PLATFORM_EXPORT const std::vector<PropIdent>& ColorIdents();

enum TPenStyle : uint8_t { psSolid, psClear };
// pmCopy paints the pen colour; pmNot inverts what is there; pmXor combines with it.
enum TPenMode : uint8_t { pmCopy, pmNot, pmXor };
enum TBrushStyle : uint8_t { bsSolid, bsClear };

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
using TFontCharset = uint8_t;
inline constexpr TFontCharset ANSI_CHARSET = 0;
inline constexpr TFontCharset DEFAULT_CHARSET = 1;

// Pen, brush and font report each change through OnChange.
class MIRX_PLATFORM_EXPORT TGraphicsObject : public TObject {
 public:
  TNotifyEvent OnChange;

 protected:
  void changed() { OnChange(this); }
};

class MIRX_PLATFORM_EXPORT TPen : public TGraphicsObject {
 public:
  const char* ClassName() const override { return "TPen"; }
  TColor Color() const { return color_; }
  void setColor(TColor c);
  int Width() const { return width_; }
  // Widths below 1 draw as 1.
  void setWidth(int w);
  TPenStyle Style() const { return style_; }
  void setStyle(TPenStyle s);
  TPenMode Mode() const { return mode_; }
  void setMode(TPenMode m);

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
};

class MIRX_PLATFORM_EXPORT TBrush : public TGraphicsObject {
 public:
  const char* ClassName() const override { return "TBrush"; }
  TColor Color() const { return color_; }
  void setColor(TColor c);
  TBrushStyle Style() const { return style_; }
  void setStyle(TBrushStyle s);

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

// Height < 0 is the character height in pixels without internal leading; height > 0 is
// the cell height, internal leading included. Size is in points at 96 pixels per inch.
class MIRX_PLATFORM_EXPORT TFont : public TGraphicsObject {
 public:
  const char* ClassName() const override { return "TFont"; }
  const std::string& Name() const { return name_; }
  void setName(const std::string& n);
  int Height() const { return height_; }
  void setHeight(int h);
  int Size() const;
  void setSize(int points);
  TColor Color() const { return color_; }
  void setColor(TColor c);
  TFontStyles Style() const { return style_; }
  void setStyle(TFontStyles s);
  TFontCharset Charset() const { return charset_; }
  void setCharset(TFontCharset c);
  // Copies every attribute and reports one change.
  void Assign(const TFont& other);
  bool sameAs(const TFont& o) const {
    return name_ == o.name_ && height_ == o.height_ && color_ == o.color_ && style_ == o.style_ &&
           charset_ == o.charset_;
  }

 private:
  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_ = 0;
  TFontCharset charset_ = DEFAULT_CHARSET;
};

class TBitmap;

// Where a canvas draws: a pixel buffer (0x00RRGGBB), the canvas origin in it and the
// rectangles, in buffer coordinates, outside which nothing is painted.
struct MIRX_PLATFORM_EXPORT TCanvasTarget {
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // pixels per row
  TPoint origin;
  TRect clip;                                 // always within the buffer
  const std::vector<TRect>* parts = nullptr;  // if set, paint only inside these (and clip)
  // Device pixels per logical pixel of text: the font is laid out at its size and drawn that
  // many times larger, from the point given, the advance and painted area in buffer pixels.
  double textScale = 1;
};

// What drawing text reports back to the canvas: the text's advance width, and the part of the
// buffer the drawing may have painted before clipping (the cell and any glyph ink beyond it).
struct TTextPainted {
  int advance = 0;
  TRect painted;
};

// Where a canvas's text comes from: the window system's backend provides it (backend::Backend
// is one, and installing a backend makes it the canvas's text driver).
class MIRX_PLATFORM_EXPORT TTextDriver {
 public:
  virtual ~TTextDriver() = default;
  // The cell size of text in the font: its advance width and the font's ascent plus descent.
  virtual TSize textExtent(const TFont& font, const std::string& text) = 0;
  // Renders text with the top-left of its cell at (x, y) in buffer coordinates, inside the
  // target's clip. When opaque, the cell is first filled with background.
  virtual TTextPainted drawText(const TCanvasTarget& target, int x, int y, const TFont& font,
                                const std::string& text, bool opaque, TColor background) = 0;
  // The cell size as textExtent gives it while the text's advance is at most maxWidth; a text
  // wider than that may be measured only until that is sure, and then reports some width
  // above maxWidth (how far above is the driver's). By default the whole text is measured.
  virtual TSize textExtentWithin(const TFont& font, const std::string& text, int maxWidth) {
    (void)maxWidth;
    return textExtent(font, text);
  }
  // Renders text as drawText does with no fill, for a caller that keeps no pen position: the
  // advance reported is exact while the text ends left of the clip's right edge; a text that
  // runs past that edge may report any advance that runs past it too. The pixels painted and
  // the part of the buffer reported, once clipped, are drawText's.
  virtual TTextPainted drawTextInClip(const TCanvasTarget& target, int x, int y, const TFont& font,
                                      const std::string& text) {
    return drawText(target, x, y, font, text, false, 0);
  }
};

// Makes d the text driver of every canvas (nullptr removes it); backend::install does so.
MIRX_PLATFORM_EXPORT void SetTextDriver(TTextDriver* d);
// The error of drawing or measuring text, as of everything else that needs a window-system
// backend, while none is installed.
MIRX_PLATFORM_EXPORT extern const char* const kNoBackendMessage;

// The pixels a canvas's window shows on screen for an area of its buffer, where the window
// takes them straight from whoever stores the buffer's rows: `bits` is the area's top-left
// pixel there, rows lie `stride` pixels apart. None when bits is null.
// With leavesBuffer (set by the canvas, for a caller that stores the rows from a picture its
// control keeps), the caller stores each row here and in its picture alone and leaves the
// buffer's rows as they are: the canvas fills them from the picture before anything else
// reads or draws there. A row whose pixels are here already may be left alone; with
// showsPicture as well (nothing else draws in the area), so may a row the picture holds
// already, as the window shows the picture as it was last stored.
struct TShownRows {
  uint32_t* bits = nullptr;
  size_t stride = 0;
  bool leavesBuffer = false;
  bool showsPicture = false;
};

// Rows of a canvas's buffer that a caller stores pixels in itself: `bits` is the top-left
// pixel of `area` (buffer coordinates), rows lie `stride` pixels apart. None when bits is null.
// With `shown`, each row the caller stores goes there too, and a row whose pixels the buffer
// already holds may be left alone in both: the window shows what the buffer holds.
struct TCanvasRows {
  uint32_t* bits = nullptr;
  size_t stride = 0;
  TRect area;
  TShownRows shown;
  const TBitmap* picture = nullptr;  // the bitmap the caller stores the same rows in, if any
};

// Lines paint their start point and not their end point, whichever way they run. Fill and
// rectangle exclude the right and bottom edges. Every operation clips to its target.
class MIRX_PLATFORM_EXPORT TCanvas : public TObject {
 public:
  TCanvas();
  ~TCanvas() override;
  const char* ClassName() const override { return "TCanvas"; }

  TPen& Pen() { return pen_; }
  TBrush& Brush() { return brush_; }
  TFont& Font() { return font_; }
  TPoint PenPos() const { return penPos_; }
  void setPenPos(TPoint p) { penPos_ = p; }

  void FillRect(const TRect& r);
  void MoveTo(int x, int y) { penPos_ = {x, y}; }
  void LineTo(int x, int y);
  void Rectangle(int x1, int y1, int x2, int y2);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  // The keyboard focus frame: every other pixel of r's 1-pixel outline, starting with the
  // top-left corner, inverted (xor $FFFFFF). Drawing it twice restores the pixels.
  void DrawFocusRect(const TRect& r);
  // Puts the top-left of the text cell at (x, y); paints the cell with the brush first
  // unless the brush is clear. Leaves the pen at (x + text width, y).
  void TextOut(int x, int y, const std::string& text);
  TSize TextExtent(const std::string& text);
  // TextExtent for a caller that can use no width above maxWidth: the same extent while the
  // text's width is at most maxWidth; a wider text reports some width above maxWidth, found
  // without measuring all of it.
  TSize TextExtentWithin(const std::string& text, int maxWidth);
  // Puts the top-left of the text cell at (x, y) and paints inside r alone (and the canvas's
  // clip); paints r with the brush first unless the brush is clear. Leaves the pen where it is.
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }
  // Copies the whole bitmap, pixel for pixel, with its top-left corner at (x, y).
  void Draw(int x, int y, const TBitmap& bitmap);
  // Where Draw(x, y, b) of a width x height bitmap would store its pixels, when it would
  // store every one of them, none clipped and all in parts the canvas keeps to; else none.
  // A caller that stores its rows there reports it with RowsStored, as Draw reports its copy.
  // With show, the rows come with the window's shown pixels for the area (TCanvasRows::shown)
  // where the window can take them so; those stay open until RowsStored or RowsDropped.
  // picture, when given, is the bitmap the caller stores the same rows in, all of it at
  // (x, y): where it is the picture the canvas's control keeps of itself, the shown rows may
  // let the caller leave the buffer's rows (TShownRows::leavesBuffer).
  TCanvasRows DirectRows(int x, int y, int width, int height, bool show = false,
                         const TBitmap* picture = nullptr);
  void RowsStored(const TCanvasRows& rows) {
    if (!rows.bits) return;
    if (rows.picture) pictureStored(rows.area, *rows.picture, rows.shown.leavesBuffer);
    changed(rows.area);
  }
  // The caller stored none of the rows after all (or not all that it meant to): the window
  // shows the area as the buffer holds it.
  void RowsDropped(const TCanvasRows& rows) {
    if (rows.shown.bits) endShown();
  }
  TColor Pixels(int x, int y);
  void setPixels(int x, int y, TColor c);

 protected:
  // The buffer to draw on; throws when there is none.
  virtual TCanvasTarget target() = 0;
  // target(), for an operation that stores picture, width x height pixels of it, at (x, y)
  // and nothing else: buffer rows the picture is still owed to there may stay owed.
  virtual TCanvasTarget pictureTarget(const TBitmap& /*picture*/, int /*x*/, int /*y*/,
                                      int /*width*/, int /*height*/) {
    return target();
  }
  // For an operation that stores picture's rows where the window shows them: whether it may
  // leave the buffer's rows behind, and whether the window shows only the picture there
  // (TShownRows::leavesBuffer and showsPicture). Neither by default.
  virtual void mayLeaveBuffer(const TBitmap& /*picture*/, TShownRows& /*shown*/) {}
  // After an operation stored picture over area r (buffer coordinates): in the window's
  // shown pixels alone when left, so that the buffer still owes it, or in the buffer.
  virtual void pictureStored(const TRect& /*r*/, const TBitmap& /*picture*/, bool /*left*/) {}
  // Called after an operation has painted inside r (buffer coordinates).
  virtual void changed(const TRect&) {}
  // Where the canvas's window shows r (buffer coordinates) from pixels stored beside the
  // buffer's: open from here until the report of exactly r through changed, or endShown.
  // None by default, and wherever the window cannot take r so.
  virtual TShownRows beginShown(const TRect&) { return {}; }
  // Closes what beginShown opened, showing r as the buffer holds it.
  virtual void endShown() {}

 private:
  void line(const TCanvasTarget& t, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint32_t pixel);
  void fill(const TCanvasTarget& t, const TRect& deviceRect, uint32_t pixel);

  TPen pen_;
  TBrush brush_;
  TFont font_;
  TPoint penPos_;
};

enum TPixelFormat : uint8_t { pfDevice, pf24bit, pf32bit };

// A 32-bit bitmap with one canvas for its whole life (its storage is in Bitmap.cpp). Resizing
// keeps the buffer's allocation unless the bitmap grows past it or shrinks below half of it;
// the content after a resize is unspecified. A size beyond kMaxControlExtent a side or
// kMaxSurfacePixels in all throws EInvalidOperation and leaves the bitmap as it was.
class MIRX_PLATFORM_EXPORT TBitmap : public TObject {
 public:
  TBitmap();
  ~TBitmap() override;
  const char* ClassName() const override { return "TBitmap"; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  void setWidth(int w) { SetSize(w, height_); }
  void setHeight(int h) { SetSize(width_, h); }
  void SetSize(int w, int h);
  TPixelFormat PixelFormat() const { return format_; }
  void setPixelFormat(TPixelFormat f) { format_ = f; }
  TCanvas& Canvas();

  // Row operations for pictures composed row by row. They store pixels as a copying solid
  // brush does, clip to the bitmap, and leave the canvas (pen, brush, pen position) alone.

  // Paints pixels x0 .. x1 - 1 of row y with c; nothing where x1 <= x0.
  void FillSpan(int y, int x0, int x1, TColor c);
  // Copies row `from` onto each of the rows y0 .. y1 - 1; row `from` itself stays as it is.
  void RepeatRow(int from, int y0, int y1);
  // Copies `count` rows of `source`, from its row sourceY on, onto this bitmap's rows from y
  // on, over the width the two share. The source may be this bitmap: overlapping rows come
  // out as they were before the copy.
  void CopyRows(int y, const TBitmap& source, int sourceY, int count);

  // Rows lie Stride() pixels apart, one after another: Stride() is Width().
  uint32_t* ScanLine(int y) {
    ++changes_;
    return bits_ + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  const uint32_t* ScanLine(int y) const {
    return bits_ + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  int Stride() const { return width_; }
  // The colour at (x, y), 0x00BBGGRR; callers keep to the bitmap.
  TColor pixel(int x, int y) const { return PixelToColor(ScanLine(y)[x]); }
  // A count that moves on whenever the pixels may have been written since: a new size, a
  // drawing on the canvas, a row operation or a row handed out for writing (ScanLine).
  uint64_t Changes() const { return changes_; }

 private:
  class BitmapCanvas;
  std::vector<uint32_t> pixels_;
  uint32_t* bits_ = nullptr;  // pixels_.data()
  int width_ = 0;
  int height_ = 0;
  TPixelFormat format_ = pfDevice;
  uint64_t changes_ = 0;
  std::unique_ptr<BitmapCanvas> canvas_;
};

}  // namespace mirx
