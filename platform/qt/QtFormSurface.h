// SPDX-License-Identifier: MIT
// The backing-store path of a form's window: how the form's surface reaches the screen.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <mirx/platform/Graphics.h>
#include <mirx/platform/Types.h>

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

 private:
  QWidget& window_;
  QRect shownArea_;      // the last logical area showDirectly had to show
  QRegion shownRegion_;  // that area as a region, made once for the moves that show it again
};

}  // namespace backend

}  // namespace mirx
