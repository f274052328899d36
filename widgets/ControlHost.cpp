// SPDX-License-Identifier: MIT
// ControlHost: the surface, painting and input routing of a control hosted by a QWidget.
#include <mirx/widgets/ControlHost.h>

#include <QBackingStore>
#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>

#include <mirx/platform/Input.h>
#include <mirx/platform/Limits.h>
#include <mirx/platform/backend/Guard.h>
#include <mirx/platform/qt/QtConvert.h>

namespace mirx {

using backend::cursorShape;
using backend::guarded;
using backend::mouseButton;
using backend::shiftState;

namespace {

int floorToInt(double v) {
  return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9));
}

// Where a device coordinate falls: the pixel edge nearest to it, as Qt's painter rounds the
// edges of a widget's area in the backing store.
int edge(double device) {
  return floorToInt(device + 0.5);
}

// Copies a row of the surface into a backing store's row as the widget's paint puts it there:
// as it is into a 32-bit RGB store, opaque into a premultiplied one.
void copyRow(uint32_t* to, const uint32_t* from, int width, bool opaque) {
  if (!opaque) {
    std::memcpy(to, from, static_cast<size_t>(width) * 4);
    return;
  }
  int x = 0;
  // Four at a time, all read before any is written, so that the compiler may do them at once.
  for (; x + 4 <= width; x += 4) {
    const uint32_t a = from[x], b = from[x + 1], c = from[x + 2], d = from[x + 3];
    to[x] = a | 0xFF000000u;
    to[x + 1] = b | 0xFF000000u;
    to[x + 2] = c | 0xFF000000u;
    to[x + 3] = d | 0xFF000000u;
  }
  for (; x < width; ++x) to[x] = from[x] | 0xFF000000u;
}

}  // namespace

// The root of the hosted control: a window-like control whose surface the widget shows.
class ControlHost::Root final : public TWinControl {
 public:
  explicit Root(ControlHost& host) : TWinControl(nullptr), host_(host) {}
  const char* ClassName() const override { return "TControlHostSurface"; }

  void surfaceChanged(const TRect& r) override {
    if (painting_) return;
    const QRect device(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    // Stored in the window's store as on the surface, while drawn: shown now.
    if (host_.shownChanged(device)) return;
    if (host_.collecting_) {
      host_.changed_ |= device;
      return;
    }
    host_.widget_.update(host_.toLogical(device));
  }
  void invalidated() override {
    if (!painting_) host_.widget_.update();
  }
  TShownRows beginShow(const TRect& r) override {
    if (painting_ || r.IsEmpty()) return {};
    return host_.beginShow(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
  }
  void endShow() override { host_.endShow(); }

  bool painting_ = false;

 private:
  ControlHost& host_;
};

ControlHost::ControlHost(QWidget& widget) : widget_(widget), root_(std::make_unique<Root>(*this)) {
  // Every pixel comes from the surface.
  widget_.setAttribute(Qt::WA_OpaquePaintEvent);
  widget_.setMouseTracking(true);
}

ControlHost::~ControlHost() {
  endShow();
  // The surface frees the control it parents.
  control_ = nullptr;
  root_.reset();
}

const TBitmap& ControlHost::surface() const {
  return root_->Surface();
}

int ControlHost::toDevice(int logical, int cap) const {
  if (logical <= 0) return 0;
  const long v = std::lround(logical * scale_);
  return static_cast<int>(std::clamp<long>(v, 1, cap));
}

void ControlHost::setControl(TGraphicControl* control) {
  control_ = control;
  control_->setParent(root_.get());
  place(widget_.devicePixelRatioF(), geometricOrigin(widget_.devicePixelRatioF()));
}

QPointF ControlHost::geometricOrigin(qreal scale) const {
  const QPoint at = widget_.isWindow() ? QPoint() : widget_.mapTo(widget_.window(), QPoint());
  return QPointF(at) * scale;
}

bool ControlHost::place(qreal scale, QPointF origin) {
  const int left = edge(origin.x()), top = edge(origin.y());
  int w = edge(origin.x() + widget_.width() * scale) - left;
  int h = edge(origin.y() + widget_.height() * scale) - top;
  // Within the layer's size limits: a widget larger than they allow in device pixels shows the
  // part at its top left that fits, the longer side cut first, and its window colour beyond.
  w = std::min(w, kMaxControlExtent);
  h = std::min(h, kMaxControlExtent);
  if (int64_t{w} * h > kMaxSurfacePixels) {
    if (w >= h)
      w = static_cast<int>(kMaxSurfacePixels / h);
    else
      h = static_cast<int>(kMaxSurfacePixels / w);
  }
  scale_ = scale;
  shift_ = origin - QPointF(left, top);
  // Until the widget is shown, painted or given a size, its size is only Qt's default (640 x
  // 480 for a window, 100 x 30 for a child): the control and its surface stay empty until
  // the size it is shown at is known.
  if (!painting_ && !widget_.isVisible() && !widget_.testAttribute(Qt::WA_Resized)) return false;
  // The control may have been sized meanwhile on its own (an orientation swaps its sides),
  // while the surface is still empty.
  if (!control_ || (w == control_->Width() && h == control_->Height() && w == root_->Width() &&
                    h == root_->Height()))
    return false;
  root_->SetBounds(0, 0, w, h);
  control_->SetBounds(0, 0, w, h);
  return true;
}

bool ControlHost::syncTo(qreal scale, QPointF origin) {
  if (!control_) return true;
  const qreal before = scale_;
  bool changed = false;
  if (!run([&] { changed = place(scale, origin); })) return false;
  if (!changed && scale == before) return true;
  if (!run([&] {
        if (resized_) resized_();
      }))
    return false;
  widget_.update();
  return true;
}

bool ControlHost::syncSurface() {
  const qreal scale = widget_.devicePixelRatioF();
  return syncTo(scale, geometricOrigin(scale));
}

TPoint ControlHost::toSurface(QPointF p) const {
  int x = floorToInt(p.x() * scale_ + shift_.x());
  int y = floorToInt(p.y() * scale_ + shift_.y());
  const bool inside =
      p.x() >= 0 && p.y() >= 0 && p.x() < widget_.width() && p.y() < widget_.height();
  const TSize s = root_->SurfaceSize();
  if (inside && s.cx > 0 && s.cy > 0) {
    x = std::clamp(x, 0, s.cx - 1);
    y = std::clamp(y, 0, s.cy - 1);
  }
  return {x, y};
}

bool ControlHost::cancelPointer() {
  if (!control_ || Input().CaptureControl() != control_) return true;
  return run([&] { root_->CancelMode(); });
}

template <class F>
bool ControlHost::run(F&& f) {
  const TFreeWatch watch(*root_);
  guarded(f);
  return !watch.freed();
}

QRect ControlHost::toLogical(const QRect& device) const {
  // Device pixels to the logical pixels that cover them.
  const qreal s = scale_;
  const QPointF d = shift_;
  const int left = floorToInt((device.left() - d.x()) / s);
  const int top = floorToInt((device.top() - d.y()) / s);
  const int right = static_cast<int>(std::ceil((device.left() + device.width() - d.x()) / s));
  const int bottom = static_cast<int>(std::ceil((device.top() + device.height() - d.y()) / s));
  return QRect(left, top, right - left, bottom - top);
}

template <class F>
bool ControlHost::route(QPointF at, F&& f) {
  routed_ = at;
  // What the control draws meanwhile (a drag's turn) is shown once its handlers are done.
  const bool outer = !collecting_;
  collecting_ = true;
  if (!run(std::forward<F>(f))) return false;
  routed_.reset();
  if (outer) {
    collecting_ = false;
    const QRect changed = std::exchange(changed_, QRect());
    if (!changed.isEmpty() && !showDirectly(changed)) widget_.update(toLogical(changed));
  }
  return true;
}

bool ControlHost::visibleIn(QRect& r) const {
  for (const QObject* o : widget_.children()) {
    const auto* child = qobject_cast<const QWidget*>(o);
    if (child && !child->isWindow() && child->isVisible() && child->geometry().intersects(r))
      return false;
  }
  const QWidget* w = &widget_;
  QRect area = r;
  while (!w->isWindow()) {
    if (w->graphicsEffect() || w->internalWinId()) return false;
    const QWidget* parent = w->parentWidget();
    if (!parent) return false;
    area = area.translated(w->pos()) & parent->rect();
    if (area.isEmpty()) {
      r = QRect();
      return true;
    }
    // Siblings later in the list lie above.
    const QObjectList& siblings = parent->children();
    auto it = std::find(siblings.begin(), siblings.end(), w);
    for (++it; it < siblings.end(); ++it) {
      const auto* s = qobject_cast<const QWidget*>(*it);
      if (s && !s->isWindow() && s->isVisible() && s->geometry().intersects(area)) return false;
    }
    w = parent;
  }
  if (w->graphicsEffect() || w->graphicsProxyWidget()) return false;
  // Back in the widget's own coordinates: what its ancestors leave of r.
  r = area.translated(-widget_.mapTo(w, QPoint()));
  return true;
}

// Qt's repaint manager paints a widget into the backing store its whole window shares, then
// flushes what it painted. A drag changes only the control's pixels, so those go into the
// store just where the widget's paint would put them, between the store's beginPaint and
// endPaint of that area, and the area is flushed: no paint event, no painter, no other widget
// painted. Any later paint of the area draws the same surface. Where the widget's paint is not
// all that shows there (something lies above it, an effect or a native window lies between,
// the window is not exposed, its store has another size, format or scale, or composes
// textures), the widget is updated the ordinary way instead.
ControlHost::Opened ControlHost::openStore(const QRect& changed, Shown& shown) {
  if (!widget_.isVisible() || !widget_.updatesEnabled()) return Opened::No;
  QWidget* window = widget_.window();
  QWindow* handle = window->windowHandle();
  QBackingStore* store = window->backingStore();
  if (!handle || !store || !handle->isExposed() || handle->surfaceType() != QSurface::RasterSurface)
    return Opened::No;
  // A translucent window's store clears what beginPaint names; the widget's paint may not
  // cover all of that.
  if (handle->format().hasAlpha()) return Opened::No;
  if (store->size() != window->size()) return Opened::No;
  // The surface must still lie where the last paint placed it, at the window's ratio.
  const qreal scale = widget_.devicePixelRatioF();
  if (scale != scale_ || handle->devicePixelRatio() != scale) return Opened::No;
  const QPointF origin = geometricOrigin(scale);
  const QPoint at(edge(origin.x()), edge(origin.y()));
  const QPointF shift = origin - QPointF(at);
  if (!qFuzzyCompare(1 + shift.x(), 1 + shift_.x()) ||
      !qFuzzyCompare(1 + shift.y(), 1 + shift_.y()))
    return Opened::No;
  QRect logical = toLogical(changed) & widget_.rect();
  if (!visibleIn(logical)) return Opened::No;
  if (logical.isEmpty()) return Opened::Nothing;
  // The area in the window, and the device pixels of the surface it covers: all of them go
  // into the store, so that everything flushed is the surface's.
  const QPoint offset = widget_.isWindow() ? QPoint() : widget_.mapTo(window, QPoint());
  const QRect inWindow = logical.translated(offset);
  const int left = static_cast<int>(std::floor(inWindow.left() * scale)) - at.x();
  const int top = static_cast<int>(std::floor(inWindow.top() * scale)) - at.y();
  const int right =
      static_cast<int>(std::ceil((inWindow.left() + inWindow.width()) * scale)) - at.x();
  const int bottom =
      static_cast<int>(std::ceil((inWindow.top() + inWindow.height()) * scale)) - at.y();
  const TSize size = root_->SurfaceSize();
  const QRect device = QRect(left, top, right - left, bottom - top) & QRect(0, 0, size.cx, size.cy);
  if (device.isEmpty()) return Opened::Nothing;
  // A drag shows the same area move after move: its region is made once and shared.
  if (inWindow != shownArea_) {
    shownRegion_ = QRegion(inWindow);
    shownArea_ = inWindow;
  }
  store->beginPaint(shownRegion_);
  // Valid until endPaint only: never kept.
  auto* image = dynamic_cast<QImage*>(store->paintDevice());
  const QRect target = device.translated(at);
  if (!image ||
      (image->format() != QImage::Format_RGB32 &&
       image->format() != QImage::Format_ARGB32_Premultiplied) ||
      image->devicePixelRatio() != scale || !image->rect().contains(target)) {
    // Nothing was painted: the store holds what it held, and Qt paints the area instead.
    store->endPaint();
    return Opened::No;
  }
  // bits() once: each scanLine() would check again whether the image is shared.
  const size_t line = static_cast<size_t>(image->bytesPerLine());
  shown = {store,
           handle,
           device,
           reinterpret_cast<uint32_t*>(image->bits() + static_cast<size_t>(target.top()) * line +
                                       static_cast<size_t>(target.left()) * 4),
           line / 4,
           image->format() == QImage::Format_ARGB32_Premultiplied};
  return Opened::Yes;
}

void ControlHost::copyToStore(const Shown& shown) const {
  const TBitmap& bits = root_->Surface();
  uint32_t* to = shown.bits;
  const uint32_t* from = bits.ScanLine(shown.device.top()) + shown.device.left();
  for (int y = 0; y < shown.device.height(); ++y, to += shown.stride, from += bits.Stride())
    copyRow(to, from, shown.device.width(), shown.opaque);
}

void ControlHost::closeStore(const Shown& shown) {
  shown.store->endPaint();
  shown.store->flush(shownRegion_, shown.window);
}

bool ControlHost::showDirectly(const QRect& changed) {
  Shown shown;
  switch (openStore(changed, shown)) {
    case Opened::No:
      return false;
    case Opened::Nothing:
      return true;
    case Opened::Yes:
      break;
  }
  copyToStore(shown);
  closeStore(shown);
  return true;
}

TShownRows ControlHost::beginShow(const QRect& device) {
  // Only for what a routed pointer event draws, which is shown once the event's work is done.
  if (!collecting_ || open_) return {};
  Shown shown;
  if (openStore(device, shown) != Opened::Yes) return {};
  // The caller stores the surface's pixels as they are: only a store that holds them so, and
  // only where every pixel flushed is one the caller stores.
  if (shown.opaque || shown.device != device) {
    shown.store->endPaint();
    return {};
  }
  open_ = shown;
  return {shown.bits, shown.stride};
}

void ControlHost::endShow() {
  if (!open_) return;
  const Shown shown = *std::exchange(open_, std::nullopt);
  copyToStore(shown);
  closeStore(shown);
}

bool ControlHost::shownChanged(const QRect& device) {
  if (!open_) return false;
  const Shown shown = *std::exchange(open_, std::nullopt);
  closeStore(shown);
  return device == shown.device;
}

void ControlHost::updateCursor() {
  const TCursor c = control_ ? control_->Cursor() : crDefault;
  const Qt::CursorShape shape = cursorShape(c);
  if (widget_.cursor().shape() != shape) widget_.setCursor(shape);
}

bool ControlHost::paintEvent(QPaintEvent* e) {
  QPainter painter(&widget_);
  // The painter knows where the widget's logical origin falls in device pixels; the surface
  // covers exactly the device pixels whose edges it rounds to. A painter that also scales or
  // turns (a widget rendered into a scaled picture) gets the surface at its ratio.
  const QTransform d = painter.deviceTransform();
  const qreal scale = widget_.devicePixelRatioF();
  const bool exact = d.type() <= QTransform::TxScale && d.m11() > 0 &&
                     qFuzzyCompare(d.m11(), scale) && qFuzzyCompare(d.m22(), scale);
  painting_ = true;
  if (!(exact ? syncTo(scale, QPointF(d.dx(), d.dy())) : syncSurface())) return false;
  painting_ = false;
  root_->painting_ = true;
  if (!run([&] { root_->ProcessPaints(); })) return false;
  root_->painting_ = false;
  TBitmap& bits = root_->Surface();
  if (bits.Width() <= 0 || bits.Height() <= 0) return true;
  QImage image(reinterpret_cast<const uchar*>(bits.ScanLine(0)), bits.Width(), bits.Height(),
               bits.Stride() * 4, QImage::Format_RGB32);
  painter.setClipRegion(e->region());
  // Beyond a surface cut at the size limits, the window colour.
  const QRectF covered(-shift_ / scale_, QSizeF(bits.Width(), bits.Height()) / scale_);
  if (covered.right() < widget_.width() || covered.bottom() < widget_.height()) {
    const QRegion rest =
        QRegion(widget_.rect()) - QRegion(covered.toAlignedRect().adjusted(0, 0, -1, -1));
    for (const QRect& r : rest) painter.fillRect(r, widget_.palette().window());
  }
  if (exact) {
    // One surface pixel on one device pixel, from the edge the widget's area starts at.
    const QPointF at = QPointF(d.dx(), d.dy()) - shift_;
    painter.setWorldTransform(QTransform::fromTranslate(at.x(), at.y()) * d.inverted());
    painter.drawImage(QPoint(0, 0), image);
  } else {
    image.setDevicePixelRatio(scale_);
    painter.drawImage(QPointF(0, 0), image);
  }
  return true;
}

bool ControlHost::resizeEvent(QResizeEvent*) {
  return syncSurface();
}

bool ControlHost::press(QMouseEvent& e, TShiftState extra) {
  const std::optional<TMouseButton> b = mouseButton(e.button());
  if (!b || !control_) return true;
  const TPoint p = toSurface(e.position());
  if (!route(e.position(), [&] { root_->MouseDownAt(*b, shiftState(e) | extra, p.X, p.Y); }))
    return false;
  updateCursor();
  return true;
}

bool ControlHost::mousePressEvent(QMouseEvent* e) {
  return press(*e, 0);
}

bool ControlHost::mouseDoubleClickEvent(QMouseEvent* e) {
  return press(*e, ssDouble);
}

bool ControlHost::mouseMoveEvent(QMouseEvent* e) {
  if (!control_) return true;
  const TPoint p = toSurface(e->position());
  pointer_ = e->position();
  if (!route(e->position(), [&] { root_->MouseMoveAt(shiftState(*e), p.X, p.Y); })) return false;
  // Qt holds back enter and leave while a button is down; the layer wants them at once.
  if (!run([&] { Input().CheckMouseEnterLeave(root_.get(), p); })) return false;
  updateCursor();
  return true;
}

bool ControlHost::mouseReleaseEvent(QMouseEvent* e) {
  const std::optional<TMouseButton> b = mouseButton(e->button());
  if (!b || !control_) return true;
  const TPoint p = toSurface(e->position());
  const bool inside = widget_.rect().contains(e->position().toPoint());
  if (!route(e->position(), [&] { root_->MouseUpAt(*b, shiftState(*e), p.X, p.Y); })) return false;
  return run([&] {
    Input().CheckMouseEnterLeave(root_.get(), inside ? std::optional<TPoint>(p) : std::nullopt);
  });
}

// Qt goes on with the widget after its enter, leave and hide events (it sends the move that
// entered it, enters the widget under the pointer next, hides the widget's children), so the
// layer's work for them, whose handlers may delete the widget, runs once they are done: the
// check of enter and leave by the pointer and the visibility, and the end of a drag of a
// hidden widget. A move or a release checks enter and leave at once, as before.
bool ControlHost::enterEvent(QEnterEvent* e) {
  pointer_ = e->position();
  checkPointerLater();
  return true;
}

bool ControlHost::leaveEvent(QEvent*) {
  checkPointerLater();
  return true;
}

bool ControlHost::hideEvent(QHideEvent*) {
  checkPointerLater();
  return true;
}

void ControlHost::checkPointerLater() {
  if (checkPending_) return;
  checkPending_ = true;
  // Queued to the widget: dropped when the widget goes first.
  QMetaObject::invokeMethod(
      &widget_, [this] { checkPointer(); }, Qt::QueuedConnection);
}

void ControlHost::checkPointer() {
  checkPending_ = false;
  if (!control_) return;
  if (!widget_.isVisible()) {
    if (!cancelPointer()) return;
    if (Input().MouseControl() == control_)
      run([&] { Input().CheckMouseEnterLeave(root_.get(), std::nullopt); });
    return;
  }
  if (widget_.underMouse()) {
    const TPoint p = toSurface(pointer_);
    if (!run([&] { Input().CheckMouseEnterLeave(root_.get(), p); })) return;
    updateCursor();
    return;
  }
  // Another host may already have taken the pointer; then there is nothing to leave here.
  if (Input().MouseControl() && Input().MouseControl()->topWindow() != root_.get()) return;
  run([&] { Input().CheckMouseEnterLeave(root_.get(), std::nullopt); });
}

bool ControlHost::focusInEvent(QFocusEvent*) {
  if (!control_) return true;
  return run([&] { Input().FocusArrived(control_); });
}

bool ControlHost::focusOutEvent(QFocusEvent*) {
  if (!control_ || Input().FocusedControl() != control_) return true;
  return run([&] { Input().FocusArrived(nullptr); });
}

bool ControlHost::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange && !widget_.isEnabled()) return cancelPointer();
  return true;
}

bool ControlHost::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowDeactivate:
      return cancelPointer();
    case QEvent::ToolTipChange:
      if (control_) control_->setHint(widget_.toolTip().toStdString());
      return true;
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
      return syncSurface();
    default:
      return true;
  }
}

}  // namespace mirx
