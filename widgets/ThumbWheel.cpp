// SPDX-License-Identifier: MIT
#include "widgets/ThumbWheel.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "control/mirxRotationBtn.h"
#include "platform/Accessibility.h"
#include "platform/qt/QtAccessibleEvents.h"
#include "platform/qt/QtAccessibleScheduler.h"
#include "platform/qt/QtConvert.h"
#include "widgets/ThumbWheelAccessible.h"

namespace mirx {

using backend::toQColor;
using backend::toTColor;

namespace {

struct Fraction {
  int num;
  int den;
};

Fraction reduced(Fraction f) {
  const int g = std::gcd(f.num, f.den);
  return g > 1 ? Fraction{f.num / g, f.den / g} : f;
}

// A device pixel ratio as the fraction of smallest denominator (up to 1000) that it stands
// for: 1.25 is 5/4, 1.5 is 3/2.
Fraction fractionOf(qreal ratio) {
  ratio = std::clamp(ratio, 0.001, 60.0);
  for (int den = 1; den <= 1000; ++den) {
    const double num = ratio * den;
    if (std::abs(num - std::round(num)) < 1e-9 * den)
      return reduced({static_cast<int>(std::lround(num)), den});
  }
  return reduced({std::max(1, static_cast<int>(std::lround(ratio * 1000))), 1000});
}

// The control's announcement of a new position, as Qt's event for the widget: the layer's
// bridge has no window for a hosted control and drops it.
void sendValueChange(void* context) {
  auto* wheel = static_cast<ThumbWheel*>(context);
  QAccessibleValueChangeEvent event(wheel, wheel->position());
  backend::sendAccessibleEvent(event);
}

}  // namespace

// The hosted wheel. Pointer coordinates reach it in device pixels; it measures its drag in
// its own units, dragScale of them to a device pixel, so that pixelratio units take
// pixelRatio logical pixels of pointer movement.
class ThumbWheel::Control final : public TMirxRotationBtn {
 public:
  Control() : TMirxRotationBtn(nullptr) {}

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    TMirxRotationBtn::MouseDown(button, shift, scaled(x), scaled(y));
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    TMirxRotationBtn::MouseMove(shift, scaled(x), scaled(y));
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    TMirxRotationBtn::MouseUp(button, shift, scaled(x), scaled(y));
  }

  double dragScale = 1;

  // Each announcement of the position goes to sink(context) as well.
  void announceTo(TValueAnnouncer::Sink sink, void* context) { announcer().setSink(sink, context); }

 private:
  int scaled(int v) const {
    return dragScale == 1 ? v : static_cast<int>(std::floor(v * dragScale));
  }
};

ThumbWheel::ThumbWheel(QWidget* parent) : ThumbWheel(Qt::Vertical, parent) {}

ThumbWheel::ThumbWheel(Qt::Orientation orientation, QWidget* parent) : QWidget(parent) {
  ThumbWheelAccessible::installFactory();
  // A drag that pauses is heard before its release.
  backend::installAccessibleScheduler();
  setFocusPolicy(Qt::FocusPolicy(style()->styleHint(QStyle::SH_Button_FocusPolicy)));
  control_ = new Control();
  host_.setControl(control_);
  host_.setResizeHandler([this] { controlResized(); });
  control_->setCursor(crHandPoint);
  setCursor(Qt::PointingHandCursor);
  control_->setOnChange(method<&ThumbWheel::wheelChanged>(this));
  control_->setOnEnter(method<&ThumbWheel::wheelEntered>(this));
  control_->setOnLeave(method<&ThumbWheel::wheelLeft>(this));
  control_->setOnDragBegin(method<&ThumbWheel::wheelDragBegan>(this));
  control_->setOnDragEnd(method<&ThumbWheel::wheelDragEnded>(this));
  control_->announceTo(&sendValueChange, this);
  control_->setFineCoarse(true);
  control_->setEscapeCancels(true);
  // The range rule of later writes from the start: maximum + 1 full bands of pixelRatio.
  control_->setMaximum(10);
  control_->setOrientation(orientation == Qt::Horizontal ? orHorizontal : orVertical);
  QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding, QSizePolicy::Slider);
  if (orientation == Qt::Horizontal) policy.transpose();
  setSizePolicy(policy);
  setAttribute(Qt::WA_WState_OwnSizePolicy, false);
  host_.syncSurface();
  applyDeviceLengths();
  readoutTimer_.setSingleShot(true);
  readoutTimer_.setInterval(readoutMilliseconds);
  connect(&readoutTimer_, &QTimer::timeout, this, [this] {
    if (readout_) readout_->hide();
  });
}

ThumbWheel::~ThumbWheel() {
  watchWindow(false);
  // The surface frees the control; nothing may call back into this widget meanwhile.
  control_->setOnChange({});
  control_->setOnEnter({});
  control_->setOnLeave({});
  control_->setOnDragBegin({});
  control_->setOnDragEnd({});
  control_->announceTo(nullptr, nullptr);
}

TMirxRotationBtn* ThumbWheel::wheel() const {
  return control_;
}

// ---- properties ----

Qt::Orientation ThumbWheel::orientation() const {
  return control_->orientation() == orHorizontal ? Qt::Horizontal : Qt::Vertical;
}

void ThumbWheel::setOrientation(Qt::Orientation v) {
  const Torientation o = v == Qt::Horizontal ? orHorizontal : orVertical;
  if (o == control_->orientation()) return;
  // The control swaps its sides to fit; the widget's size decides, so it is sized back.
  control_->setOrientation(o);
  if (!testAttribute(Qt::WA_WState_OwnSizePolicy)) {
    QSizePolicy policy = sizePolicy();
    policy.transpose();
    setSizePolicy(policy);
    setAttribute(Qt::WA_WState_OwnSizePolicy, false);
  }
  host_.syncSurface();
  updateGeometry();
}

int ThumbWheel::position() const {
  return control_->position();
}

void ThumbWheel::setPosition(int v) {
  v = std::clamp(v, 0, maximum());
  if (v == position()) return;
  control_->setPosition(static_cast<uint8_t>(v));
  notifyPosition(false);
}

void ThumbWheel::turnTo(int v) {
  control_->setAccessibleValue(v);
}

int ThumbWheel::maximum() const {
  return control_->maximum();
}

void ThumbWheel::setMaximum(int v) {
  v = std::clamp(v, 0, 255);
  if (v == maximum()) return;
  const int before = position();
  control_->setMaximum(static_cast<uint8_t>(v));
  if (position() != before) notifyPosition(false);
}

void ThumbWheel::setPixelRatio(int v) {
  v = std::clamp(v, 1, 255);
  if (v == pixelRatio_) return;
  pixelRatio_ = v;
  applyDeviceLengths();
}

void ThumbWheel::setBorderWidth(int v) {
  v = std::clamp(v, 0, 255);
  if (v == borderWidth_) return;
  borderWidth_ = v;
  applyDeviceLengths();
  updateGeometry();
}

void ThumbWheel::setNotchWidth(int v) {
  v = std::clamp(v, 0, 255);
  if (v == notchWidth_) return;
  notchWidth_ = v;
  applyDeviceLengths();
}

void ThumbWheel::setNotchSpacing(int v) {
  v = std::clamp(v, 0, 255);
  if (v == notchSpacing_) return;
  notchSpacing_ = v;
  applyDeviceLengths();
}

QColor ThumbWheel::borderColor1() const {
  return toQColor(control_->bordercolor1());
}
void ThumbWheel::setBorderColor1(const QColor& c) {
  if (toTColor(c) != control_->bordercolor1()) control_->setBordercolor1(toTColor(c));
}
QColor ThumbWheel::borderColor2() const {
  return toQColor(control_->bordercolor2());
}
void ThumbWheel::setBorderColor2(const QColor& c) {
  if (toTColor(c) != control_->bordercolor2()) control_->setBordercolor2(toTColor(c));
}
QColor ThumbWheel::backgroundColor() const {
  return toQColor(control_->BGcolor());
}
void ThumbWheel::setBackgroundColor(const QColor& c) {
  if (toTColor(c) != control_->BGcolor()) control_->setBGcolor(toTColor(c));
}
QColor ThumbWheel::notchColor() const {
  return toQColor(control_->notchColor());
}
void ThumbWheel::setNotchColor(const QColor& c) {
  if (toTColor(c) != control_->notchColor()) control_->setNotchColor(toTColor(c));
}

void ThumbWheel::setReadoutEnabled(bool v) {
  if (v == readoutEnabled_) return;
  readoutEnabled_ = v;
  if (v) {
    readout_ = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    readout_->setObjectName(QStringLiteral("readout"));
    readout_->setAttribute(Qt::WA_ShowWithoutActivating);
    readout_->setAttribute(Qt::WA_TransparentForMouseEvents);
    readout_->setAlignment(Qt::AlignCenter);
    readout_->setMargin(2);
    readout_->setFrameShape(QFrame::Box);
    readout_->setAutoFillBackground(true);
  } else {
    readoutTimer_.stop();
    delete readout_;
    readout_ = nullptr;
  }
}

int ThumbWheel::pageStep() const {
  return control_->pagesize();
}
void ThumbWheel::setPageStep(int v) {
  control_->setPagesize(static_cast<uint8_t>(std::clamp(v, 0, 255)));
}
bool ThumbWheel::fineCoarse() const {
  return control_->fineCoarse();
}
void ThumbWheel::setFineCoarse(bool v) {
  control_->setFineCoarse(v);
}
bool ThumbWheel::escapeCancels() const {
  return control_->escapeCancels();
}
void ThumbWheel::setEscapeCancels(bool v) {
  control_->setEscapeCancels(v);
}

bool ThumbWheel::isDragging() const {
  return control_->FDragging();
}

QSize ThumbWheel::sizeHint() const {
  return orientation() == Qt::Vertical ? QSize(30, 120) : QSize(120, 30);
}

QSize ThumbWheel::minimumSizeHint() const {
  const int across = 2 * borderWidth_ + 8;
  const int along = 2 * borderWidth_ + 16;
  return orientation() == Qt::Vertical ? QSize(across, along) : QSize(along, across);
}

// ---- device pixels ----

void ThumbWheel::applyDeviceLengths() {
  const int border = host_.toDevice(borderWidth_, 255);
  // The control measures notches and drags in units of 1/m logical pixel, m the ratio rounded
  // up (as far as the 8-bit lengths allow), so a unit is at most one device pixel: the notches
  // move with every device pixel of drag. The ratio as a fraction makes the notch period
  // exact in device pixels.
  const Fraction s = fractionOf(deviceScale());
  int m = std::max(1, static_cast<int>(std::ceil(static_cast<double>(s.num) / s.den)));
  while (m > 1 && std::max({pixelRatio_, notchWidth_, notchSpacing_}) * m > 255) --m;
  const int ratio = pixelRatio_ * m;
  const int notch = notchWidth_ * m;
  const int spacing = notchSpacing_ * m;
  const Fraction unit = reduced({s.num, s.den * m});  // device pixels per unit
  // A notch is the notch width in device pixels, rounded, leaving at least one pixel of gap;
  // without spacing the notches join.
  const int64_t period = int64_t{notch + spacing} * unit.num;  // device pixels times unit.den
  const int periodCeil = static_cast<int>((period + unit.den - 1) / unit.den);
  int width = 0;
  if (notchWidth_ > 0 && notchSpacing_ == 0)
    width = periodCeil;
  else if (notchWidth_ > 0)
    width = std::clamp(static_cast<int>(std::lround(notchWidth_ * deviceScale())), 1,
                       std::max(1, periodCeil - 1));
  const TNotchScale scale{static_cast<uint16_t>(unit.num), static_cast<uint16_t>(unit.den),
                          static_cast<int16_t>(std::min(width, 32767))};
  control_->dragScale = m / deviceScale();
  if (control_->notchScale() != scale) control_->setNotchScale(scale);
  if (control_->notchwidth() != notch) control_->setNotchwidth(static_cast<uint8_t>(notch));
  if (control_->notchSpacing() != spacing) control_->setNotchSpacing(static_cast<uint8_t>(spacing));
  if (control_->pixelratio() != ratio) control_->setPixelratio(static_cast<uint8_t>(ratio));
  // The control tests the bevel against its width at the time of the write.
  if (control_->borderwidth() != border) control_->setBorderwidth(static_cast<uint8_t>(border));
}

void ThumbWheel::controlResized() {
  applyDeviceLengths();
}

// ---- notifications ----

void ThumbWheel::notifyPosition(bool turned) {
  const int p = position();
  if (turned) showReadout();
  emit positionChanged(p);
}

void ThumbWheel::wheelChanged(TObject*, uint8_t) {
  notifyPosition(true);
}

void ThumbWheel::wheelEntered(TObject*) {
  emit entered();
}

void ThumbWheel::wheelLeft(TObject*) {
  emit left();
}

void ThumbWheel::wheelDragBegan(TObject*) {
  emit dragStarted();
}

void ThumbWheel::wheelDragEnded(TObject*, bool committed) {
  pixelCarry_ = {};
  emit dragFinished(committed);
}

// ---- events the host takes ----

void ThumbWheel::paintEvent(QPaintEvent* e) {
  host_.paintEvent(e);
}

void ThumbWheel::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  host_.resizeEvent(e);
}

void ThumbWheel::mousePressEvent(QMouseEvent* e) {
  host_.mousePressEvent(e);
}

void ThumbWheel::mouseDoubleClickEvent(QMouseEvent* e) {
  host_.mouseDoubleClickEvent(e);
}

void ThumbWheel::mouseMoveEvent(QMouseEvent* e) {
  host_.mouseMoveEvent(e);
}

void ThumbWheel::mouseReleaseEvent(QMouseEvent* e) {
  host_.mouseReleaseEvent(e);
}

void ThumbWheel::enterEvent(QEnterEvent* e) {
  QWidget::enterEvent(e);
  host_.enterEvent(e);
}

void ThumbWheel::leaveEvent(QEvent* e) {
  QWidget::leaveEvent(e);
  host_.leaveEvent(e);
}

void ThumbWheel::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  host_.changeEvent(e);
}

bool ThumbWheel::event(QEvent* e) {
  host_.event(e);
  return QWidget::event(e);
}

// ---- keys and the mouse wheel ----

void ThumbWheel::keyPressEvent(QKeyEvent* e) {
  const TKey key = backend::keyCode(e->key());
  // Escape belongs to a drag, whether or not keys turn the wheel.
  const bool mine = key == VK_ESCAPE ? control_->FDragging() : keysEnabled_ && key != 0;
  if (mine && control_->HandleKey(key, backend::shiftState(e->modifiers()))) {
    e->accept();
    return;
  }
  QWidget::keyPressEvent(e);
}

void ThumbWheel::wheelEvent(QWheelEvent* e) {
  e->setAccepted(turnByWheel(*e));
}

bool ThumbWheel::turnByWheel(const QWheelEvent& e) {
  if (!wheelEnabled_ || !isEnabled()) return false;
  TWheelDelta delta = backend::wheelDelta(e);
  // Touchpad pixels are logical pixels of drag: the control measures them as a drag.
  const QPointF pixels =
      QPointF(e.pixelDelta()) * (control_->dragScale * host_.deviceScale()) + pixelCarry_;
  // Only the fraction is carried; whole units past the int range turn no further than the
  // range's end does.
  const QPointF truncated(std::trunc(pixels.x()), std::trunc(pixels.y()));
  pixelCarry_ = pixels - truncated;
  const auto toInt = [](qreal v) {
    return static_cast<int>(
        std::clamp<qreal>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  };
  const QPoint whole(toInt(truncated.x()), toInt(truncated.y()));
  // Less than one unit of drag so far: kept for the next event, not taken as an angle.
  if (!e.pixelDelta().isNull() && whole.isNull()) return true;
  delta.pixels = {whole.x(), whole.y()};
  if (e.pixelDelta().isNull()) pixelCarry_ = {};
  return control_->HandleWheel(backend::shiftState(e.modifiers()), delta);
}

void ThumbWheel::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  host_.focusInEvent(e);
  watchWindow(true);
}

void ThumbWheel::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  host_.focusOutEvent(e);
  watchWindow(false);
}

void ThumbWheel::watchWindow(bool on) {
  QWidget* const target = on && !isWindow() ? window() : nullptr;
  if (watched_ == target) return;
  if (watched_) watched_->removeEventFilter(this);
  watched_ = target;
  if (watched_) watched_->installEventFilter(this);
}

// Qt passes a wheel event that a widget ignores on to its parent, up to the window; so the
// window's filter sees exactly the events that no widget under the pointer took, the wheel
// included (an event the wheel ignored it ignores here too).
bool ThumbWheel::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::Wheel || watched != watched_ || watched_ != window() ||
      !wheelWhenFocused_ || !hasFocus())
    return QWidget::eventFilter(watched, e);
  auto* wheel = static_cast<QWheelEvent*>(e);
  if (!turnByWheel(*wheel)) return false;
  wheel->accept();
  return true;
}

// ---- readout ----

void ThumbWheel::showReadout() {
  if (!readout_) return;
  readout_->setText(QString::number(position()));
  readout_->adjustSize();
  placeReadout();
  readout_->show();
  readoutTimer_.start();
}

void ThumbWheel::placeReadout() {
  if (!readout_) return;
  const QSize size = readout_->size();
  const QRect wheel(mapToGlobal(QPoint(0, 0)), this->size());
  const int gap = 4;
  QPoint at;
  QRect room;
  if (const QScreen* s = screen()) room = s->availableGeometry();
  if (orientation() == Qt::Vertical) {
    // To the right of the wheel, level with its middle; to the left when there is no room.
    at = QPoint(wheel.right() + 1 + gap, wheel.center().y() - size.height() / 2);
    if (!room.isNull() && at.x() + size.width() > room.right() + 1)
      at.setX(wheel.left() - gap - size.width());
  } else {
    // Above the wheel, over its middle; below it when there is no room.
    at = QPoint(wheel.center().x() - size.width() / 2, wheel.top() - gap - size.height());
    if (!room.isNull() && at.y() < room.top()) at.setY(wheel.bottom() + 1 + gap);
  }
  readout_->move(at);
}

void ThumbWheel::moveEvent(QMoveEvent* e) {
  QWidget::moveEvent(e);
  if (readout_ && readout_->isVisible()) placeReadout();
}

void ThumbWheel::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  host_.hideEvent(e);
  readoutTimer_.stop();
  if (readout_) readout_->hide();
}

}  // namespace mirx
