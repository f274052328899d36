// SPDX-License-Identifier: MIT
// The backing-store path of a form's window: how the form's surface reaches the screen.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <optional>

#include <mirx/platform/Graphics.h>
#include <mirx/platform/Types.h>

class QBackingStore;
class QPaintEvent;
class QWidget;

namespace mirx {

namespace backend {

// Shows a form's surface on its top-level widget. The surface is in device pixels, scale of
// them to a logical pixel of the widget; it is shown one surface pixel on one device pixel
// wherever the widget's device pixel ratio is that scale.
class FormSurface {
 public:
  explicit FormSurface(QWidget& window) : window_(window) {}

  // The logical rectangle of the widget that covers every device pixel of r.
  static QRect toLogical(const TRect& r, double scale);
  // The device pixels of the surface under the logical rectangle r.
  static QRect toDevice(const QRect& r, double scale);

  // Paints region (logical, from a paint event of the widget) from the surface.
  void paint(const TBitmap& surface, double scale, const QRegion& region);

  // Shows r (device pixels of the surface) at once, through the backing store, for pixels
  // drawn outside painting. False when the area must go the ordinary way, as a paint asked of
  // Qt: the window is not exposed or hidden, its store does not have the window's size yet, or
  // a child widget lies over the area.
  bool showDirectly(const TBitmap& surface, double scale, const TRect& r);

  // Opens the backing store's paint of r (device pixels of the surface) for a caller that
  // stores r's rows in the surface and there at once: the store's pixels under r, or none
  // where showDirectly would not show r straight through the store, or would show more
  // pixels than r's (a fractional scale's edge). The next showDirectly of r ends the paint
  // and flushes it; endShow ends it and shows r as the surface holds it.
  TShownRows beginShow(TSize surfaceSize, double scale, const TRect& r);
  void endShow(const TBitmap& surface);
  // Ends the paint beginShow opened and flushes it, as showDirectly of r would, when r is its
  // area; false, and nothing done, otherwise.
  bool showOpened(const TRect& r);
  bool showing() const { return open_.has_value(); }

 private:
  // Whether the store can take the device pixels of area (logical) now, and where it is.
  QBackingStore* readyStore(const QRect& area) const;
  const QRegion& regionOf(const QRect& area);
  // The store's image between beginPaint and endPaint, where it takes the surface's rows as
  // they are; else null.
  static QImage* rowImage(QBackingStore& store, double scale, const QRect& device);
  static void copyRows(QImage& image, const TBitmap& surface, const QRect& device);

  struct Open {
    TRect rect;    // device pixels
    QRect area;    // logical
    QRect device;  // rect, as a QRect
    double scale;
  };
  QWidget& window_;
  std::optional<Open> open_;
  QRect shownArea_;      // the last logical area showDirectly had to show
  QRegion shownRegion_;  // that area as a region, made once for the moves that show it again
};

}  // namespace backend

}  // namespace mirx
