// SPDX-License-Identifier: MIT
// The backing-store path of a form's window: the surface painted for Qt's paint events, and
// pixels drawn outside painting shown straight through the backing store.
#include <mirx/platform/qt/QtFormSurface.h>

#include <QBackingStore>
#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace mirx {

namespace backend {

namespace {

// The surface as an image, sharing its pixels: only for reading, while the surface stays.
QImage surfaceImage(const TBitmap& surface) {
  return QImage(reinterpret_cast<const uchar*>(surface.ScanLine(0)), surface.Width(),
                surface.Height(), surface.Stride() * 4, QImage::Format_RGB32);
}

int toInt(double v) {
  return static_cast<int>(std::clamp(v, double{INT_MIN}, double{INT_MAX}));
}

}  // namespace

QRect FormSurface::toLogical(const TRect& r, double scale) {
  if (scale == 1) return QRect(r.Left, r.Top, r.Width(), r.Height());
  const int left = toInt(std::floor(r.Left / scale));
  const int top = toInt(std::floor(r.Top / scale));
  const int right = toInt(std::ceil(r.Right / scale));
  const int bottom = toInt(std::ceil(r.Bottom / scale));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect FormSurface::toDevice(const QRect& r, double scale) {
  if (scale == 1) return r;
  const int left = toInt(std::floor(r.left() * scale));
  const int top = toInt(std::floor(r.top() * scale));
  const int right = toInt(std::ceil((r.right() + 1) * scale));
  const int bottom = toInt(std::ceil((r.bottom() + 1) * scale));
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void FormSurface::paint(const TBitmap& surface, double scale, const QRegion& region) {
  if (surface.Width() <= 0 || surface.Height() <= 0) return;
  QPainter painter(&window_);
  const QImage image = surfaceImage(surface);
  if (scale == 1) {
    for (const QRect& r : region) painter.drawImage(r.topLeft(), image, r);
    return;
  }
  // The painter's device transform scales logical pixels by the widget's ratio; where that is
  // the surface's scale, the surface goes on one to one, in device pixels.
  const QTransform d = painter.deviceTransform();
  const bool exact = d.type() <= QTransform::TxScale && qFuzzyCompare(d.m11(), scale) &&
                     qFuzzyCompare(d.m22(), scale);
  painter.setClipRegion(region);
  if (!exact) {
    QImage scaled = image;
    scaled.setDevicePixelRatio(scale);
    painter.drawImage(QPointF(0, 0), scaled);
    return;
  }
  painter.setWorldTransform(d.inverted());
  const QRect all = image.rect();
  for (const QRect& r : region) {
    const QRect device = toDevice(r, scale) & all;
    if (!device.isEmpty()) painter.drawImage(device.topLeft(), image, device);
  }
}

// The area is painted into the backing store between beginPaint and endPaint of that area
// alone, then flushed. A store of the surface's own format and scale takes the rows as they
// are; any other is painted through QPainter.
bool FormSurface::showDirectly(const TBitmap& surface, double scale, const TRect& r) {
  if (!window_.isVisible()) return false;
  QWindow* handle = window_.windowHandle();
  QBackingStore* store = window_.backingStore();
  if (!handle || !handle->isExposed() || !store || store->size() != window_.size()) return false;
  const QRect area = toLogical(r, scale) & window_.rect();
  if (area.isEmpty()) return true;
  // At a fractional scale the area's last device pixels may lie past the surface's rounded
  // edge; the window's store has no more pixels than the surface there.
  const QRect device = toDevice(area, scale) & QRect(0, 0, surface.Width(), surface.Height());
  if (device.isEmpty() || (scale == 1 && device != area)) return false;
  for (const QObject* o : window_.children()) {
    const auto* child = qobject_cast<const QWidget*>(o);
    if (child && !child->isWindow() && child->isVisible() && child->geometry().intersects(area))
      return false;
  }
  // A drag shows the same area move after move: its region is made once and shared.
  if (area != shownArea_) {
    shownRegion_ = QRegion(area);
    shownArea_ = area;
  }
  const QRegion region = shownRegion_;  // shared, not copied
  store->beginPaint(region);
  // Valid until endPaint only: never kept.
  QPaintDevice* paintDevice = store->paintDevice();
  auto* image = dynamic_cast<QImage*>(paintDevice);
  if (image && image->format() == QImage::Format_RGB32 && image->devicePixelRatio() == scale &&
      image->rect().contains(device)) {
    // bits() once: each scanLine() would check again whether the image is shared.
    uchar* const bits = image->bits();
    const size_t line = static_cast<size_t>(image->bytesPerLine());
    const size_t bytes = static_cast<size_t>(device.width()) * 4;
    for (int y = device.top(); y <= device.bottom(); ++y)
      std::memcpy(bits + static_cast<size_t>(y) * line + static_cast<size_t>(device.left()) * 4,
                  surface.ScanLine(y) + device.left(), bytes);
  } else {
    QPainter painter(paintDevice);
    QImage pixels = surfaceImage(surface);
    if (scale == 1) {
      painter.drawImage(area.topLeft(), pixels, area);
    } else {
      pixels.setDevicePixelRatio(scale);
      painter.setClipRect(area);
      painter.drawImage(QPointF(0, 0), pixels);
    }
  }
  store->endPaint();
  store->flush(region, handle);
  return true;
}

}  // namespace backend

}  // namespace mirx
