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

QBackingStore* FormSurface::readyStore(const QRect& area) const {
  if (!window_.isVisible()) return nullptr;
  QWindow* handle = window_.windowHandle();
  QBackingStore* store = window_.backingStore();
  if (!handle || !handle->isExposed() || !store || store->size() != window_.size()) return nullptr;
  for (const QObject* o : window_.children()) {
    const auto* child = qobject_cast<const QWidget*>(o);
    if (child && !child->isWindow() && child->isVisible() && child->geometry().intersects(area))
      return nullptr;
  }
  return store;
}

// A drag shows the same area move after move: its region is made once and shared.
const QRegion& FormSurface::regionOf(const QRect& area) {
  if (area != shownArea_) {
    shownRegion_ = QRegion(area);
    shownArea_ = area;
  }
  return shownRegion_;
}

QImage* FormSurface::rowImage(QBackingStore& store, double scale, const QRect& device) {
  // Valid until endPaint only: never kept.
  auto* image = dynamic_cast<QImage*>(store.paintDevice());
  if (image && image->format() == QImage::Format_RGB32 && image->devicePixelRatio() == scale &&
      image->rect().contains(device))
    return image;
  return nullptr;
}

void FormSurface::copyRows(QImage& image, const TBitmap& surface, const QRect& device) {
  // bits() once: each scanLine() would check again whether the image is shared.
  uchar* const bits = image.bits();
  const size_t line = static_cast<size_t>(image.bytesPerLine());
  const size_t bytes = static_cast<size_t>(device.width()) * 4;
  for (int y = device.top(); y <= device.bottom(); ++y)
    std::memcpy(bits + static_cast<size_t>(y) * line + static_cast<size_t>(device.left()) * 4,
                surface.ScanLine(y) + device.left(), bytes);
}

TShownRows FormSurface::beginShow(TSize surfaceSize, double scale, const TRect& r) {
  if (open_ || r.IsEmpty()) return {};
  const QRect area = toLogical(r, scale) & window_.rect();
  const QRect device = toDevice(area, scale);
  // Only where the store's pixels under the area are r's own, each stored by the caller.
  if (device != QRect(r.Left, r.Top, r.Width(), r.Height()) ||
      !QRect(0, 0, surfaceSize.cx, surfaceSize.cy).contains(device))
    return {};
  QBackingStore* store = readyStore(area);
  if (!store) return {};
  store->beginPaint(regionOf(area));
  QImage* image = rowImage(*store, scale, device);
  if (!image) {
    store->endPaint();
    return {};
  }
  open_ = Open{r, area, device, scale};
  uchar* const bits = image->bits();
  const size_t line = static_cast<size_t>(image->bytesPerLine());
  return {reinterpret_cast<uint32_t*>(bits + static_cast<size_t>(device.top()) * line +
                                      static_cast<size_t>(device.left()) * 4),
          line / 4};
}

void FormSurface::endShow(const TBitmap& surface) {
  if (!open_) return;
  const Open o = *open_;
  open_.reset();
  QBackingStore* store = window_.backingStore();
  // Whatever the caller stored or not, the store takes the area as the surface holds it.
  if (QImage* image = rowImage(*store, o.scale, o.device))
    copyRows(*image, surface, o.device & QRect(0, 0, surface.Width(), surface.Height()));
  store->endPaint();
  store->flush(regionOf(o.area), window_.windowHandle());
}

// The area is painted into the backing store between beginPaint and endPaint of that area
// alone, then flushed. A store of the surface's own format and scale takes the rows as they
// are; any other is painted through QPainter. An area opened by beginShow already holds its
// pixels there.
bool FormSurface::showOpened(const TRect& r) {
  if (!open_ || open_->rect != r) return false;
  const QRect area = open_->area;
  open_.reset();
  QBackingStore* store = window_.backingStore();
  store->endPaint();
  store->flush(regionOf(area), window_.windowHandle());
  return true;
}

bool FormSurface::showDirectly(const TBitmap& surface, double scale, const TRect& r) {
  if (showOpened(r)) return true;
  endShow(surface);
  const QRect area = toLogical(r, scale) & window_.rect();
  if (area.isEmpty()) return window_.isVisible() && readyStore(area);
  // At a fractional scale the area's last device pixels may lie past the surface's rounded
  // edge; the window's store has no more pixels than the surface there.
  const QRect device = toDevice(area, scale) & QRect(0, 0, surface.Width(), surface.Height());
  if (device.isEmpty() || (scale == 1 && device != area)) return false;
  QBackingStore* store = readyStore(area);
  if (!store) return false;
  const QRegion region = regionOf(area);  // shared, not copied
  store->beginPaint(region);
  if (QImage* image = rowImage(*store, scale, device)) {
    copyRows(*image, surface, device);
  } else {
    QPainter painter(store->paintDevice());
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
  store->flush(region, window_.windowHandle());
  return true;
}

}  // namespace backend

}  // namespace mirx
