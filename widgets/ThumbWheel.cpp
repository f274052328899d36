// SPDX-License-Identifier: MIT
#include <mirx/widgets/ThumbWheel.h>

#include <QAccessible>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Accessibility.h>
#include <mirx/platform/qt/QtAccessibleEvents.h>
#include <mirx/platform/qt/QtAccessibleScheduler.h>
#include <mirx/platform/qt/QtConvert.h>
#include <mirx/widgets/AccessibleFactory.h>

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

// The widget's announcement of a new value, as Qt's event for the widget: the layer's bridge
// has no window for a hosted control and drops it.
void sendValueChange(void* context) {
  auto* wheel = static_cast<ThumbWheel*>(context);
  QAccessibleValueChangeEvent event(wheel, wheel->sliderPosition());
  backend::sendAccessibleEvent(event);
}

ThumbWheel::Clock gClock = nullptr;

qint64 now() {
  if (gClock) return gClock();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t floorMod(int64_t a, int64_t b) {
  const int64_t r = a % b;
  return r < 0 ? r + b : r;
}

// The control's offsets: its pixel ratio and maximum at their largest, so that its drag range
// (0..65279) holds every offset within a notch period, which is at most 510.
constexpr uint8_t kControlRatio = 255;
constexpr uint8_t kControlMaximum = 255;

}  // namespace

// The hosted wheel. Pointer coordinates reach it in device pixels; it measures its drag in
// its own units, unitsPerLogical of them to a logical pixel, so that pixelratio units take
// pixelRatio logical pixels of pointer movement. The units come from the exact logical point
// of the pointer event that the host is routing, so no part of a device pixel is rounded away
// on the way; dragScale (units per device pixel) converts device pixels otherwise. Its turns go
// to the widget's value model.
class ThumbWheel::Control final : public TMirxRotationBtn {
 public:
  explicit Control(ThumbWheel& owner) : TMirxRotationBtn(nullptr), owner_(owner) {}

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    const TPoint u = units(x, y);
    TMirxRotationBtn::MouseDown(button, shift, u.X, u.Y);
  }
  void MouseMove(TShiftState shift, int x, int y) override {
    const TPoint u = units(x, y);
    TMirxRotationBtn::MouseMove(shift, u.X, u.Y);
  }
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override {
    const TPoint u = units(x, y);
    TMirxRotationBtn::MouseUp(button, shift, u.X, u.Y);
  }
  // Drags and touchpad pixels, scaled by the modifiers: the widget's model takes them.
  void TurnBy(int32_t pixels) override { owner_.turnUnits(pixels); }
  // Moves the offset to target and redraws.
  void showOffset(int32_t target) { TMirxRotationBtn::TurnBy(target - FOffset()); }

  double dragScale = 1;
  int unitsPerLogical = 1;

  void announceTo(TValueAnnouncer::Sink sink, void* context) { announcer().setSink(sink, context); }

 private:
  static int whole(double v) { return static_cast<int>(std::clamp(std::floor(v), -1e9, 1e9)); }
  TPoint units(int x, int y) const {
    if (const std::optional<QPointF>& p = owner_.host_.routedPoint())
      return {whole(p->x() * unitsPerLogical), whole(p->y() * unitsPerLogical)};
    if (dragScale == 1) return {x, y};
    return {whole(x * dragScale), whole(y * dragScale)};
  }
  ThumbWheel& owner_;
};

void ThumbWheel::setFlywheelClock(Clock clock) {
  gClock = clock;
}

ThumbWheel::ThumbWheel(QWidget* parent) : ThumbWheel(Qt::Vertical, parent) {}

ThumbWheel::ThumbWheel(Qt::Orientation orientation, QWidget* parent) : QAbstractSlider(parent) {
  installThumbWheelAccessibleFactory();
  // A drag that pauses is heard before its release.
  backend::installAccessibleScheduler();
  setFocusPolicy(Qt::FocusPolicy(style()->styleHint(QStyle::SH_Button_FocusPolicy)));
  control_ = new Control(*this);
  host_.setControl(control_);
  host_.setResizeHandler([this] { controlResized(); });
  control_->setCursor(crHandPoint);
  setCursor(Qt::PointingHandCursor);
  control_->setOnEnter(method<&ThumbWheel::wheelEntered>(this));
  control_->setOnLeave(method<&ThumbWheel::wheelLeft>(this));
  control_->setOnDragBegin(method<&ThumbWheel::wheelDragBegan>(this));
  control_->setOnDragEnd(method<&ThumbWheel::wheelDragEnded>(this));
  // The widget announces its own value; the control's position is not the widget's.
  announcer_ = std::make_unique<TValueAnnouncer>(*control_);
  announcer_->setSink(&sendValueChange, this);
  control_->setFineCoarse(true);
  control_->setEscapeCancels(true);
  control_->setMaximum(kControlMaximum);
  control_->setPixelratio(kControlRatio);
  model_.setRange(minimum(), maximum());
  model_.setStep(singleStep());
  model_.place(value());
  QAbstractSlider::setOrientation(orientation);
  control_->setOrientation(orientation == Qt::Horizontal ? orHorizontal : orVertical);
  QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Expanding, QSizePolicy::Slider);
  if (orientation == Qt::Horizontal) policy.transpose();
  setSizePolicy(policy);
  setAttribute(Qt::WA_WState_OwnSizePolicy, false);
  // A wrapped or clamped step goes where it should before the value follows; connected first,
  // so every other slot of actionTriggered sees the position already there.
  connect(this, &QAbstractSlider::actionTriggered, this, [this] {
    if (pendingTarget_) setSliderPosition(*std::exchange(pendingTarget_, std::nullopt));
  });
  connect(this, &QAbstractSlider::valueChanged, this, &ThumbWheel::positionChanged);
  host_.syncSurface();
  applyColours();
  applyDeviceLengths();
  readoutTimer_.setSingleShot(true);
  readoutTimer_.setInterval(readoutMilliseconds);
  connect(&readoutTimer_, &QTimer::timeout, this, [this] {
    if (readout_) readout_->hide();
  });
}

ThumbWheel::~ThumbWheel() {
  endWarp(false);
  watchWindow(false);
  // The surface frees the control; nothing may call back into this widget meanwhile.
  control_->setOnEnter({});
  control_->setOnLeave({});
  control_->setOnDragBegin({});
  control_->setOnDragEnd({});
  announcer_->setSink(nullptr, nullptr);
}

TMirxRotationBtn* ThumbWheel::wheel() const {
  return control_;
}

// ---- the value model ----

void ThumbWheel::sliderChange(SliderChange change) {
  // QAbstractSlider's own handler only repaints the whole widget. Here the control draws every
  // change that shows and reports the pixels it changed, so a drag's step shows its new picture
  // alone.
  switch (change) {
    case SliderRangeChange:
      model_.setRange(minimum(), maximum());
      if (model_.value() != sliderPosition()) model_.place(sliderPosition());
      showPicture();
      break;
    case SliderStepsChange:
      if (model_.step() != singleStep()) {
        model_.setStep(singleStep());
        showPicture();
      }
      break;
    case SliderValueChange:
      // A program's value (or a key's): the wheel stands at its first unit.
      if (!turning_) {
        stopFlywheel();
        followSliderPosition();
      }
      if (!isSliderDown()) announcer_->changed(false);
      break;
    case SliderOrientationChange:
      syncOrientation();
      break;
  }
}

void ThumbWheel::followSliderPosition() {
  if (endless_ || model_.value() == sliderPosition()) return;
  model_.place(sliderPosition());
  showPicture();
}

void ThumbWheel::showPicture() {
  if (!control_) return;
  const int32_t period = int32_t{control_->notchwidth()} + control_->notchSpacing();
  // The pattern's shift as the control takes it from its offset: the offset for a vertical
  // wheel, what is left of the drag range for a horizontal one; the model's picture stands
  // for the offset, its last unit for the range's end. Inverted, the value runs against the
  // picture, which follows the pointer.
  const int64_t picture = invertedAppearance() ? -model_.picture() : model_.picture();
  int32_t offset = 0;
  if (period > 0) {
    if (control_->orientation() == orVertical) {
      offset = static_cast<int32_t>(floorMod(picture, period));
    } else {
      const int64_t shift = model_.lastUnit() - picture;
      offset = static_cast<int32_t>(floorMod(control_->FMaxOffset() - shift, period));
    }
  }
  control_->showOffset(offset);
}

void ThumbWheel::turnUnits(int64_t units) {
  if (!endless_ && model_.value() != sliderPosition()) model_.place(sliderPosition());
  const bool dragging = control_->FDragging() && !pixelTurn_;
  if (dragging) flywheel_.moved(now(), units);
  const WheelModel::Turn t = model_.turn(invertedAppearance() ? -units : units);
  showPicture();
  if (t.units == 0 && units != 0 && isCoasting()) stopFlywheel();  // at an end
  const QPointer<ThumbWheel> alive(this);
  if (endless_) {
    const int64_t signedUnits = invertedAppearance() ? -t.units : t.units;
    const int64_t steps = invertedAppearance() ? -t.steps : t.steps;
    reportTurned(static_cast<double>(signedUnits) / model_.ratio(), steps);
    return;
  }
  if (model_.value() == sliderPosition()) return;
  turning_ = true;
  if (isSliderDown() && dragging) {
    // As QSlider's drag: the position moves (sliderMoved), the value follows while tracking.
    setSliderPosition(model_.value());
    if (alive && isSliderDown()) announcer_->changed(true);
  } else {
    act(SliderMove, model_.value());
  }
  if (alive) turning_ = false;
  if (alive) showReadout();
}

void ThumbWheel::act(SliderAction action, int64_t target) {
  const int64_t lo = minimum(), hi = maximum();
  if (wrapping_) {
    target = lo + floorMod(target - lo, hi - lo + 1);
  } else {
    target = std::clamp(target, lo, hi);
  }
  const int before = sliderPosition();
  pendingTarget_ = static_cast<int>(target);
  const QPointer<ThumbWheel> alive(this);
  triggerAction(action);
  if (!alive) return;
  pendingTarget_.reset();
  if (sliderPosition() != before) showReadout();
}

void ThumbWheel::turnSteps(int64_t steps, SliderAction action) {
  if (steps == 0) return;
  if (endless_) {
    model_.turn(steps * model_.ratio());
    showPicture();
    reportTurned(static_cast<double>(steps), steps);
    return;
  }
  const int64_t step = action == SliderPageStepAdd || action == SliderPageStepSub
                           ? pageStep()
                           : std::max(1, singleStep());
  act(action, int64_t{sliderPosition()} + steps * step);
}

void ThumbWheel::reportTurned(double exact, int64_t steps) {
  const QPointer<ThumbWheel> alive(this);
  if (exact != 0) emit turnedExactly(exact);
  if (alive && steps != 0)
    emit turned(static_cast<int>(std::clamp<int64_t>(steps, INT_MIN, INT_MAX)));
}

void ThumbWheel::turnTo(int v) {
  stopFlywheel();
  act(SliderMove, v);
}

void ThumbWheel::setWrapping(bool v) {
  if (v == wrapping_) return;
  wrapping_ = v;
  if (!endless_) model_.setEnds(v ? WheelModel::Ends::wrap : WheelModel::Ends::stop);
  showPicture();
}

void ThumbWheel::setEndless(bool v) {
  if (v == endless_) return;
  endless_ = v;
  model_.setEnds(v ? WheelModel::Ends::none
                   : (wrapping_ ? WheelModel::Ends::wrap : WheelModel::Ends::stop));
  if (!v) model_.place(sliderPosition());
  showPicture();
}

void ThumbWheel::setMass(double v) {
  mass_ = std::isnan(v) ? 0 : std::clamp(v, 0.0, 100.0);
  if (mass_ == 0) stopFlywheel();
}

// ---- the flywheel ----

void ThumbWheel::stopFlywheel() {
  flywheel_.stop();
  flyTimer_.stop();
}

void ThumbWheel::timerEvent(QTimerEvent* e) {
  if (e->timerId() != flyTimer_.timerId()) {
    QAbstractSlider::timerEvent(e);
    return;
  }
  flywheelTick();
}

void ThumbWheel::flywheelTick() {
  const int64_t units = flywheel_.advance(now());
  if (!flywheel_.coasting()) flyTimer_.stop();
  if (units != 0) turnUnits(units);
}

// ---- properties ----

void ThumbWheel::syncOrientation() {
  const Torientation o = orientation() == Qt::Horizontal ? orHorizontal : orVertical;
  if (o == control_->orientation()) return;
  // The control swaps its sides to fit; the widget's size decides, so it is sized back.
  control_->setOrientation(o);
  host_.syncSurface();
  showPicture();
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

namespace {
constexpr QPalette::ColorRole kRoles[4] = {QPalette::Dark, QPalette::Light, QPalette::Button,
                                           QPalette::ButtonText};
enum Colour { kBorder1, kBorder2, kBody, kNotch };

QColor halfway(const QColor& a, const QColor& b) {
  return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}
}  // namespace

QColor ThumbWheel::borderColor1() const {
  return colours_[kBorder1].isValid() ? colours_[kBorder1] : palette().color(kRoles[kBorder1]);
}
QColor ThumbWheel::borderColor2() const {
  return colours_[kBorder2].isValid() ? colours_[kBorder2] : palette().color(kRoles[kBorder2]);
}
QColor ThumbWheel::backgroundColor() const {
  return colours_[kBody].isValid() ? colours_[kBody] : palette().color(kRoles[kBody]);
}
QColor ThumbWheel::notchColor() const {
  return colours_[kNotch].isValid() ? colours_[kNotch] : palette().color(kRoles[kNotch]);
}

void ThumbWheel::setBorderColor1(const QColor& c) {
  colours_[kBorder1] = c;
  applyColours();
}
void ThumbWheel::setBorderColor2(const QColor& c) {
  colours_[kBorder2] = c;
  applyColours();
}
void ThumbWheel::setBackgroundColor(const QColor& c) {
  colours_[kBody] = c;
  applyColours();
}
void ThumbWheel::setNotchColor(const QColor& c) {
  colours_[kNotch] = c;
  applyColours();
}

void ThumbWheel::applyColours() {
  const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
  QColor c[4];
  for (int i = 0; i < 4; ++i)
    c[i] = colours_[i].isValid() ? colours_[i] : palette().color(group, kRoles[i]);
  // Disabled, set notches fade halfway into the body, as the palette's disabled text does.
  if (!isEnabled() && colours_[kNotch].isValid()) c[kNotch] = halfway(c[kNotch], c[kBody]);
  const uint32_t b1 = toTColor(c[kBorder1]), b2 = toTColor(c[kBorder2]);
  const uint32_t body = toTColor(c[kBody]), notch = toTColor(c[kNotch]);
  if (b1 != control_->bordercolor1()) control_->setBordercolor1(b1);
  if (b2 != control_->bordercolor2()) control_->setBordercolor2(b2);
  if (body != control_->BGcolor()) control_->setBGcolor(body);
  if (notch != control_->notchColor()) control_->setNotchColor(notch);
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
    // A label without an accessible name of its own tells screen readers of each new text;
    // the readout is decoration (ThumbWheelAccessible.h), which says nothing.
    readout_->setAccessibleName(QStringLiteral("readout"));
  } else {
    readoutTimer_.stop();
    delete readout_;
    readout_ = nullptr;
  }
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
bool ThumbWheel::shaded() const {
  return control_->shaded();
}
void ThumbWheel::setShaded(bool v) {
  if (v == control_->shaded()) return;
  control_->setShaded(v);
}

void ThumbWheel::setContinuousDrag(bool v) {
  if (v == continuousDrag_) return;
  continuousDrag_ = v;
  if (!v) endWarp(false);
}

// ---- dragging past the screen's edge ----

bool ThumbWheel::pointerWarpAvailable() {
  const QString name = QGuiApplication::platformName();
  return name == QLatin1String("xcb") || name == QLatin1String("windows") ||
         name == QLatin1String("cocoa");
}

QMouseEvent ThumbWheel::shifted(const QMouseEvent& e) const {
  return QMouseEvent(e.type(), e.position() + dragShift_, e.scenePosition() + dragShift_,
                     e.globalPosition() + dragShift_, e.button(), e.buttons(), e.modifiers(),
                     e.pointingDevice());
}

void ThumbWheel::warpFromEdge(QPointF global) {
  const QScreen* s = screen();
  if (!s) return;
  const bool horizontal = orientation() == Qt::Horizontal;
  const QRect g = s->geometry();
  const auto nearEdge = [&](QPointF p) {
    const qreal a = horizontal ? p.x() : p.y();
    const int lo = horizontal ? g.left() : g.top();
    const int hi = horizontal ? g.right() : g.bottom();
    return a - lo < edgeMargin || hi - a < edgeMargin;
  };
  if (!nearEdge(global)) return;
  // Back to the wheel's centre on its axis, where the drag has the most room both ways; across
  // the axis the pointer stays where it is.
  const QPoint centre = mapToGlobal(rect().center());
  const QPoint target =
      horizontal ? QPoint(centre.x(), qRound(global.y())) : QPoint(qRound(global.x()), centre.y());
  // A wheel at the very edge of its screen has nowhere to move the pointer to.
  if (!g.contains(target) || nearEdge(target)) return;
  QCursor::setPos(screen(), target);
  if (QCursor::pos(screen()) != target) {
    // The window system kept the pointer where it was: the drag goes on as without the option,
    // the pointer shown again.
    refused_ = true;
    if (std::exchange(hidden_, false)) QGuiApplication::restoreOverrideCursor();
    return;
  }
  warped_ = true;
  warpFrom_ = global;
  warpTo_ = target;
  pendingShift_ = dragShift_ + (global - QPointF(target));
}

void ThumbWheel::endWarp(bool putBack) {
  if (!warping_) return;
  warping_ = false;
  refused_ = false;
  if (std::exchange(hidden_, false)) QGuiApplication::restoreOverrideCursor();
  if (putBack && warped_) QCursor::setPos(screen(), pressGlobal_);
  warped_ = false;
  dragShift_ = {};
  pendingShift_.reset();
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
  control_->unitsPerLogical = m;
  if (control_->notchScale() != scale) control_->setNotchScale(scale);
  if (control_->notchwidth() != notch) control_->setNotchwidth(static_cast<uint8_t>(notch));
  if (control_->notchSpacing() != spacing) control_->setNotchSpacing(static_cast<uint8_t>(spacing));
  // The control tests the bevel against its width at the time of the write.
  if (control_->borderwidth() != border) control_->setBorderwidth(static_cast<uint8_t>(border));
  // A step of the value is pixelRatio logical pixels of drag, in the control's units.
  if (model_.ratio() != ratio) model_.setRatio(ratio);
  // The period may have changed: the control's offset is the picture's within it.
  showPicture();
}

void ThumbWheel::controlResized() {
  applyDeviceLengths();
}

// ---- notifications ----

void ThumbWheel::wheelEntered(TObject*) {
  emit entered();
}

void ThumbWheel::wheelLeft(TObject*) {
  emit left();
}

void ThumbWheel::wheelDragBegan(TObject*) {
  if (continuousDrag_ && pointerWarpAvailable() && !warping_) {
    warping_ = true;
    warped_ = false;
    dragShift_ = {};
    pendingShift_.reset();
    const std::optional<QPointF>& at = host_.routedPoint();
    pressGlobal_ = at ? mapToGlobal(at->toPoint()) : QCursor::pos(screen());
    QGuiApplication::setOverrideCursor(Qt::BlankCursor);
    hidden_ = true;
  }
  stopFlywheel();
  followSliderPosition();
  pressState_ = model_.state();
  flywheel_.press(now());
  const QPointer<ThumbWheel> alive(this);
  setSliderDown(true);
  if (alive) emit dragStarted();
}

void ThumbWheel::wheelDragEnded(TObject*, bool committed) {
  endWarp(true);
  pixelCarry_ = {};
  const QPointer<ThumbWheel> alive(this);
  if (!committed) {
    // Back to the press: its value, its place within the value and its picture.
    model_.restore(pressState_);
    showPicture();
    turning_ = true;
    setSliderPosition(pressState_.value);
    if (!alive) return;
    turning_ = false;
  }
  const bool flick = committed && flywheel_.release(now(), mass_, 0.01 * model_.ratio());
  setSliderDown(false);
  if (!alive) return;
  announcer_->gestureEnded();
  if (flick) flyTimer_.start(flywheelMilliseconds, this);
  emit dragFinished(committed);
}

// ---- events the host takes ----

void ThumbWheel::paintEvent(QPaintEvent* e) {
  syncOrientation();
  followSliderPosition();
  host_.paintEvent(e);
}

void ThumbWheel::resizeEvent(QResizeEvent* e) {
  QAbstractSlider::resizeEvent(e);
  host_.resizeEvent(e);
}

void ThumbWheel::mousePressEvent(QMouseEvent* e) {
  stopFlywheel();
  syncOrientation();
  host_.mousePressEvent(e);
}

void ThumbWheel::mouseDoubleClickEvent(QMouseEvent* e) {
  stopFlywheel();
  host_.mouseDoubleClickEvent(e);
}

void ThumbWheel::mouseMoveEvent(QMouseEvent* e) {
  if (!warping_) {
    host_.mouseMoveEvent(e);
    return;
  }
  if (pendingShift_) {
    // Moves from before the pointer went back still come from near the edge; the first from
    // nearer its new place takes the new shift, so that the move back turns nothing.
    const bool horizontal = orientation() == Qt::Horizontal;
    const QPointF g = e->globalPosition();
    const qreal toNew = horizontal ? g.x() - warpTo_.x() : g.y() - warpTo_.y();
    const qreal toOld = horizontal ? g.x() - warpFrom_.x() : g.y() - warpFrom_.y();
    if (std::abs(toNew) < std::abs(toOld)) dragShift_ = *std::exchange(pendingShift_, {});
  }
  QMouseEvent moved = shifted(*e);
  moved.setTimestamp(e->timestamp());
  if (!host_.mouseMoveEvent(&moved)) return;  // the wheel is gone
  if (warping_ && !refused_ && !pendingShift_ && control_->FDragging())
    warpFromEdge(e->globalPosition());
}

void ThumbWheel::mouseReleaseEvent(QMouseEvent* e) {
  if (!warping_) {
    host_.mouseReleaseEvent(e);
    return;
  }
  QMouseEvent moved = shifted(*e);
  moved.setTimestamp(e->timestamp());
  host_.mouseReleaseEvent(&moved);
}

void ThumbWheel::enterEvent(QEnterEvent* e) {
  QAbstractSlider::enterEvent(e);
  host_.enterEvent(e);
}

void ThumbWheel::leaveEvent(QEvent* e) {
  QAbstractSlider::leaveEvent(e);
  host_.leaveEvent(e);
}

void ThumbWheel::changeEvent(QEvent* e) {
  QAbstractSlider::changeEvent(e);
  switch (e->type()) {
    case QEvent::EnabledChange:
      if (!isEnabled()) stopFlywheel();
      applyColours();
      break;
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
      applyColours();
      break;
    default:
      break;
  }
  host_.changeEvent(e);
}

bool ThumbWheel::event(QEvent* e) {
  if (!host_.event(e)) return true;  // the wheel is gone
  const bool taken = QAbstractSlider::event(e);
  // Styles polish sliders as painting only part of themselves, and as hovered to highlight the
  // part under the pointer; the host paints every pixel and takes the pointer from its moves,
  // so hover events would only cost each move a second event.
  if (e->type() == QEvent::Polish) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_Hover, false);
  }
  return taken;
}

// ---- keys and the mouse wheel ----

void ThumbWheel::keyPressEvent(QKeyEvent* e) {
  stopFlywheel();
  if (e->key() == Qt::Key_Escape) {
    // Escape belongs to a drag, whether or not keys turn the wheel.
    if (control_->FDragging() && control_->CancelDrag()) {
      e->accept();
      return;
    }
    e->ignore();
    return;
  }
  if (!keysEnabled_) {
    e->ignore();
    return;
  }
  // Qt's sliders' keys: Up and Right add, Down and Left take away (right to left, Left and
  // Right swap), inverted controls the other way round; Ctrl makes an arrow ten steps.
  const bool inverted = invertedControls();
  const int sign = inverted ? -1 : 1;
  const int arrow = (e->modifiers() & Qt::ControlModifier) ? 10 : 1;
  const int rtl = isRightToLeft() ? -1 : 1;
  const auto single = [&](int direction) {
    turnSteps(int64_t{direction} * arrow,
              direction > 0 ? SliderSingleStepAdd : SliderSingleStepSub);
  };
  const auto page = [&](int direction) {
    if (endless_) {
      turnSteps(int64_t{direction} * std::max(1, pageStep() / std::max(1, singleStep())),
                SliderPageStepAdd);
      return;
    }
    turnSteps(direction, direction > 0 ? SliderPageStepAdd : SliderPageStepSub);
  };
  switch (e->key()) {
    case Qt::Key_Up:
      single(sign);
      break;
    case Qt::Key_Down:
      single(-sign);
      break;
    case Qt::Key_Right:
      single(sign * rtl);
      break;
    case Qt::Key_Left:
      single(-sign * rtl);
      break;
    case Qt::Key_PageUp:
      page(sign);
      break;
    case Qt::Key_PageDown:
      page(-sign);
      break;
    case Qt::Key_Home:
      if (!endless_) act(SliderToMinimum, minimum());
      break;
    case Qt::Key_End:
      if (!endless_) act(SliderToMaximum, maximum());
      break;
    default:
      e->ignore();
      return;
  }
  e->accept();
}

void ThumbWheel::wheelEvent(QWheelEvent* e) {
  e->setAccepted(turnByWheel(*e));
}

bool ThumbWheel::turnByWheel(const QWheelEvent& e) {
  if (!wheelEnabled_ || !isEnabled()) return false;
  stopFlywheel();
  const bool horizontal = orientation() == Qt::Horizontal;
  const int sign = (e.inverted() ? -1 : 1) * (invertedControls() ? -1 : 1);
  if (!e.pixelDelta().isNull()) {
    // Touchpad pixels are logical pixels of drag: the control measures them as a drag.
    TWheelDelta delta = backend::wheelDelta(e);
    const QPointF pixels =
        QPointF(e.pixelDelta()) * (control_->dragScale * host_.deviceScale()) + pixelCarry_;
    // Only the fraction is carried; whole units past the int range turn no further than the
    // range's end does (symmetric, so that inverting one stays in range).
    const QPointF truncated(std::trunc(pixels.x()), std::trunc(pixels.y()));
    pixelCarry_ = pixels - truncated;
    const auto toInt = [](qreal v) {
      return static_cast<int>(
          std::clamp<qreal>(v, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    };
    const QPoint whole(toInt(truncated.x()), toInt(truncated.y()));
    // Less than one unit of drag so far: kept for the next event.
    if (whole.isNull()) return true;
    delta.pixels = {whole.x() * (invertedControls() ? -1 : 1),
                    whole.y() * (invertedControls() ? -1 : 1)};
    pixelTurn_ = true;
    const QPointer<ThumbWheel> alive(this);
    const bool taken = control_->HandleWheel(backend::shiftState(e.modifiers()), delta);
    if (alive) pixelTurn_ = false;
    return taken;
  }
  pixelCarry_ = {};
  // Forward: away from the user on the vertical axis, to the right on the horizontal one
  // (whose deltas are positive to the left); a horizontal wheel takes the horizontal axis when
  // it moved, else the vertical one.
  // In 64 bits: Qt's deltas are any int, and the modifiers scale them by up to 100.
  const QPoint a = e.angleDelta();
  const int64_t forward = int64_t{horizontal && a.x() != 0 ? -int64_t{a.x()} : a.y()} * sign;
  if (forward == 0) return false;
  int tenths = 10;
  if (fineCoarse()) {
    if (e.modifiers() & Qt::ShiftModifier)
      tenths = 1;
    else if (e.modifiers() & Qt::ControlModifier)
      tenths = 100;
  }
  const int64_t units = forward * tenths;
  // A change of direction drops what was left over.
  if (wheelAngle_ != 0 && (units > 0) != (wheelAngle_ > 0)) wheelAngle_ = 0;
  wheelAngle_ += units;
  const int64_t steps = wheelAngle_ / 1200;
  wheelAngle_ -= steps * 1200;
  if (steps != 0) turnSteps(steps, SliderMove);
  return true;
}

void ThumbWheel::focusInEvent(QFocusEvent* e) {
  QAbstractSlider::focusInEvent(e);
  if (host_.focusInEvent(e)) watchWindow(true);
}

void ThumbWheel::focusOutEvent(QFocusEvent* e) {
  QAbstractSlider::focusOutEvent(e);
  if (host_.focusOutEvent(e)) watchWindow(false);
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
    return QAbstractSlider::eventFilter(watched, e);
  auto* wheel = static_cast<QWheelEvent*>(e);
  if (!turnByWheel(*wheel)) return false;
  wheel->accept();
  return true;
}

// ---- readout ----

void ThumbWheel::showReadout() {
  if (!readout_) return;
  readout_->setText(QString::number(sliderPosition()));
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
  QAbstractSlider::moveEvent(e);
  if (readout_ && readout_->isVisible()) placeReadout();
}

void ThumbWheel::hideEvent(QHideEvent* e) {
  QAbstractSlider::hideEvent(e);
  if (!host_.hideEvent(e)) return;
  stopFlywheel();
  readoutTimer_.stop();
  if (readout_) readout_->hide();
}

}  // namespace mirx
