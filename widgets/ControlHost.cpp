// SPDX-License-Identifier: MIT
// ControlHost: the surface, painting and input routing of a control hosted by a QWidget.
#include "widgets/ControlHost.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/Input.h"
#include "platform/backend/Guard.h"
#include "platform/qt/QtConvert.h"

namespace mirx {

using backend::cursorShape;
using backend::guarded;
using backend::mouseButton;
using backend::shiftState;

// The root of the hosted control: a window-like control whose surface the widget shows.
class ControlHost::Root final : public TWinControl {
 public:
  explicit Root(ControlHost& host) : TWinControl(nullptr), host_(host) {}
  const char* ClassName() const override { return "TControlHostSurface"; }

  void surfaceChanged(const TRect& r) override {
    if (painting_) return;
    // Device pixels to the logical pixels that cover them.
    const qreal s = host_.scale_;
    const int left = static_cast<int>(std::floor(r.Left / s));
    const int top = static_cast<int>(std::floor(r.Top / s));
    const int right = static_cast<int>(std::ceil(r.Right / s));
    const int bottom = static_cast<int>(std::ceil(r.Bottom / s));
    host_.widget_.update(QRect(left, top, right - left, bottom - top));
  }
  void invalidated() override {
    if (!painting_) host_.widget_.update();
  }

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
  scale_ = widget_.devicePixelRatioF();
  fitSurface();
}

void ControlHost::fitSurface() {
  const int w = static_cast<int>(std::lround(widget_.width() * scale_));
  const int h = static_cast<int>(std::lround(widget_.height() * scale_));
  root_->SetBounds(0, 0, w, h);
  control_->SetBounds(0, 0, w, h);
}

void ControlHost::syncSurface() {
  if (!control_) return;
  const qreal scale = widget_.devicePixelRatioF();
  if (scale == scale_ && std::lround(widget_.width() * scale) == control_->Width() &&
      std::lround(widget_.height() * scale) == control_->Height())
    return;
  scale_ = scale;
  guarded([&] {
    fitSurface();
    if (resized_) resized_();
  });
  widget_.update();
}

TPoint ControlHost::toSurface(QPointF p) const {
  int x = static_cast<int>(std::floor(p.x() * scale_));
  int y = static_cast<int>(std::floor(p.y() * scale_));
  const bool inside =
      p.x() >= 0 && p.y() >= 0 && p.x() < widget_.width() && p.y() < widget_.height();
  const TBitmap& s = root_->Surface();
  if (inside && s.Width() > 0 && s.Height() > 0) {
    x = std::clamp(x, 0, s.Width() - 1);
    y = std::clamp(y, 0, s.Height() - 1);
  }
  return {x, y};
}

void ControlHost::cancelPointer() {
  if (!control_ || Input().CaptureControl() != control_) return;
  guarded([&] { root_->CancelMode(); });
}

void ControlHost::updateCursor() {
  const TCursor c = control_ ? control_->Cursor() : crDefault;
  const Qt::CursorShape shape = cursorShape(c);
  if (widget_.cursor().shape() != shape) widget_.setCursor(shape);
}

void ControlHost::paintEvent(QPaintEvent* e) {
  syncSurface();
  root_->painting_ = true;
  guarded([&] { root_->ProcessPaints(); });
  root_->painting_ = false;
  TBitmap& bits = root_->Surface();
  if (bits.Width() <= 0 || bits.Height() <= 0) return;
  QImage image(reinterpret_cast<const uchar*>(bits.ScanLine(0)), bits.Width(), bits.Height(),
               bits.Stride() * 4, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale_);
  QPainter painter(&widget_);
  painter.setClipRegion(e->region());
  painter.drawImage(QPointF(0, 0), image);
}

void ControlHost::resizeEvent(QResizeEvent*) {
  syncSurface();
}

void ControlHost::press(QMouseEvent& e, TShiftState extra) {
  const std::optional<TMouseButton> b = mouseButton(e.button());
  if (!b || !control_) return;
  const TPoint p = toSurface(e.position());
  guarded([&] { root_->MouseDownAt(*b, shiftState(e) | extra, p.X, p.Y); });
  updateCursor();
}

void ControlHost::mousePressEvent(QMouseEvent* e) {
  press(*e, 0);
}

void ControlHost::mouseDoubleClickEvent(QMouseEvent* e) {
  press(*e, ssDouble);
}

void ControlHost::mouseMoveEvent(QMouseEvent* e) {
  if (!control_) return;
  const TPoint p = toSurface(e->position());
  guarded([&] { root_->MouseMoveAt(shiftState(*e), p.X, p.Y); });
  // Qt holds back enter and leave while a button is down; the layer wants them at once.
  guarded([&] { Input().CheckMouseEnterLeave(root_.get(), p); });
  updateCursor();
}

void ControlHost::mouseReleaseEvent(QMouseEvent* e) {
  const std::optional<TMouseButton> b = mouseButton(e->button());
  if (!b || !control_) return;
  const TPoint p = toSurface(e->position());
  guarded([&] { root_->MouseUpAt(*b, shiftState(*e), p.X, p.Y); });
  guarded([&] {
    const bool inside = widget_.rect().contains(e->position().toPoint());
    Input().CheckMouseEnterLeave(root_.get(), inside ? std::optional<TPoint>(p) : std::nullopt);
  });
}

void ControlHost::enterEvent(QEnterEvent* e) {
  const TPoint p = toSurface(e->position());
  guarded([&] { Input().CheckMouseEnterLeave(root_.get(), p); });
  updateCursor();
}

void ControlHost::leaveEvent(QEvent*) {
  // Another host may already have taken the pointer; then there is nothing to leave here.
  if (Input().MouseControl() && Input().MouseControl()->topWindow() != root_.get()) return;
  guarded([&] { Input().CheckMouseEnterLeave(root_.get(), std::nullopt); });
}

void ControlHost::hideEvent(QHideEvent*) {
  cancelPointer();
  if (Input().MouseControl() == control_)
    guarded([&] { Input().CheckMouseEnterLeave(root_.get(), std::nullopt); });
}

void ControlHost::focusInEvent(QFocusEvent*) {
  if (control_) guarded([&] { Input().FocusArrived(control_); });
}

void ControlHost::focusOutEvent(QFocusEvent*) {
  if (control_ && Input().FocusedControl() == control_)
    guarded([&] { Input().FocusArrived(nullptr); });
}

void ControlHost::changeEvent(QEvent* e) {
  if (e->type() == QEvent::EnabledChange && !widget_.isEnabled()) cancelPointer();
}

void ControlHost::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowDeactivate:
      cancelPointer();
      break;
    case QEvent::ToolTipChange:
      if (control_) control_->setHint(widget_.toolTip().toStdString());
      break;
    case QEvent::ScreenChangeInternal:
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    case QEvent::DevicePixelRatioChange:
#endif
      syncSurface();
      break;
    default:
      break;
  }
}

}  // namespace mirx
