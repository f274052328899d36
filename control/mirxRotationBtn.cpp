// SPDX-License-Identifier: MIT
#include <mirx/control/mirxRotationBtn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <string>

#include <mirx/platform/Input.h>
#include <mirx/platform/Limits.h>
#include <mirx/platform/Registry.h>

namespace mirx {

namespace {
// The wheel draws the low 24 bits of its colour values.
constexpr TColor rgb(uint32_t c) {
  return c & 0xFFFFFF;
}

}  // namespace

void RegisterRotationBtn() {
  RegisterComponentClass<TMirxRotationBtn>("TMirxRotationBtn");
}

TMirxRotationBtn::TMirxRotationBtn(TComponent* owner) : TGraphicControl(owner) {
  setWidth(30);
  setHeight(120);
}

TMirxRotationBtn::~TMirxRotationBtn() {
  bitmap_.reset();
}

// ---- property writes ----

void TMirxRotationBtn::setOrientation(Torientation v) {
  if ((v == orHorizontal && Width() < Height()) || (v == orVertical && Height() < Width())) {
    const int oldHeight = Height();
    setHeight(Width());
    setWidth(oldHeight);
  }
  const bool turned = v != orientation_;
  orientation_ = v;
  if (turned) AnnounceChange(*this, ccState);
  Redraw();
}

void TMirxRotationBtn::setBorderwidth(uint8_t v) {
  borderwidth_ = v < static_cast<unsigned>(Width()) / 2 ? v : 0;
  Redraw();
}

void TMirxRotationBtn::setBordercolor1(uint32_t v) {
  bordercolor1_ = v;
  Redraw();
}

void TMirxRotationBtn::setBordercolor2(uint32_t v) {
  bordercolor2_ = v;
  Redraw();
}

void TMirxRotationBtn::setBGcolor(uint32_t v) {
  BGcolor_ = v;
  Redraw();
}

void TMirxRotationBtn::setNotchColor(uint32_t v) {
  notchColor_ = v;
  Redraw();
}

void TMirxRotationBtn::setNotchwidth(uint8_t v) {
  notchwidth_ = v;
  Redraw();
}

void TMirxRotationBtn::setNotchSpacing(uint8_t v) {
  notchSpacing_ = v;
  Redraw();
}

void TMirxRotationBtn::setPosition(uint8_t v) {
  const bool changed = v != position_;
  position_ = v;
  FOffset_ = int32_t{v} * pixelratio_;
  if (changed) positionChanged();
  Redraw();
}

void TMirxRotationBtn::setMaximum(uint8_t v) {
  maximum_ = v;
  if (v < position_) {
    position_ = v;
    FOffset_ = int32_t{v} * pixelratio_;
    positionChanged();
  }
  FMaxOffset_ = int32_t{pixelratio_} * (int32_t{v} + 1) - 1;
  Redraw();
}

void TMirxRotationBtn::setPixelratio(uint8_t v) {
  // A ratio of 0 would leave the drag step without a divisor.
  pixelratio_ = v == 0 ? 1 : v;
  FOffset_ = int32_t{position_} * pixelratio_;
  FMaxOffset_ = int32_t{pixelratio_} * (int32_t{maximum_} + 1) - 1;
  Redraw();
}

void TMirxRotationBtn::setNotchScale(TNotchScale v) {
  if (v.num == 0) v.num = 1;
  if (v.den == 0) v.den = 1;
  notchScale_ = v;
  Redraw();
}

void TMirxRotationBtn::setShaded(bool v) {
  shaded_ = v;
  Redraw();
}

// ---- drawing ----

// On a window drawn at a device scale other than 1 the picture covers the wheel's device
// pixels: the bevel is the border width in device pixels (rounded, at least one ring, and
// still less than half the width), the notch period is exact in device pixels, as the scale
// fraction makes it, and a notch is the notch width in device pixels, rounded, leaving at
// least one pixel of gap (without spacing the notches join). The offsets stay logical, so a
// drag of pixelratio logical pixels still turns one position.
TWheelLook TMirxRotationBtn::look() const {
  TWheelLook l;
  l.orientation = orientation_;
  l.border = borderwidth_;
  l.background = rgb(BGcolor_);
  l.light = rgb(bordercolor1_);
  l.shade = rgb(bordercolor2_);
  l.notch = rgb(notchColor_);
  l.notchwidth = notchwidth_;
  l.notchSpacing = notchSpacing_;
  l.scale = notchScale_;
  l.offset = FOffset_;
  l.maxOffset = FMaxOffset_;
  l.shaded = shaded_;
  const TWinControl* parent = Parent();
  if (!parent || parent->DeviceScale() == 1) return l;
  const int across = std::max(0, bitmap_ ? bitmap_->Width() / 2 - 1 : 0);
  l.border = std::min(DeviceLength(borderwidth_), across);
  const double scale = parent->DeviceScale();
  const TSize f = parent->DeviceScaleFraction();
  int64_t num = int64_t{notchScale_.num} * f.cx;
  int64_t den = int64_t{notchScale_.den} * f.cy;
  const int64_t g = std::gcd(num, den);
  num /= g;
  den /= g;
  while (num > UINT16_MAX || den > UINT16_MAX) {
    num = (num + 1) / 2;
    den = std::max<int64_t>(1, (den + 1) / 2);
  }
  const int64_t period = int64_t{notchwidth_} + notchSpacing_;  // in units
  const int periodCeil = static_cast<int>((period * num + den - 1) / den);
  int width = 0;
  if (notchScale_.width >= 0)
    width = static_cast<int>(std::lround(notchScale_.width * scale));
  else if (notchwidth_ > 0 && notchSpacing_ == 0)
    width = periodCeil;
  else if (notchwidth_ > 0)
    width = std::clamp(static_cast<int>(std::lround(notchwidth_ * scale)), 1,
                       std::max(1, periodCeil - 1));
  l.scale = {static_cast<uint16_t>(num), static_cast<uint16_t>(den),
             static_cast<int16_t>(std::min(width, 32767))};
  return l;
}

void TMirxRotationBtn::Redraw() {
  // A property written from inside the hook is stored and shows from the next redraw; the
  // redraw under way goes on to its copy.
  if (inHook_ || loading()) return;

  // 1-2. The bitmap, created once and resized when its size changed, in one step so that no
  // size between the old and the new one is ever allocated.
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->setPixelFormat(pf32bit);
  }
  // The wheel's device pixels on its parent's surface (its bounds at device scale 1).
  const TRect device = DeviceRect();
  int bw = device.Width();
  int bh = device.Height();
  // Bounds within the limits may pass them in device pixels: the picture is cut to them.
  cutToLimits(bw, bh);
  if (bitmap_->Width() != bw || bitmap_->Height() != bh) bitmap_->SetSize(bw, bh);
  // Whether the bitmap still holds the picture last stored on the parent: nothing wrote it
  // since, nor gave it a new size.
  const bool holdsStored = storedChanges_ == bitmap_->Changes();
  const int W = bitmap_->Width();
  const int H = bitmap_->Height();
  // 3-8. Background, bevel rings and notches. With no hook and no focus frame to draw on the
  // bitmap after them, the painter may store the rows on the parent's surface as it goes,
  // which is then what the copy would have given.
  const bool copies = Parent() && visible();
  const TWheelLook& picture = look();
  // Where the painter stores the rows, the window may take them straight as well.
  TCanvasRows screen =
      copies && !onButtonPaint_ && !Focused()
          ? Canvas().DirectRows(0, 0, W, H, TWheelPainter::storesScreenRows(*bitmap_, picture),
                                bitmap_.get())
          : TCanvasRows{};
  // The window shows what the bitmap holds only while it holds what was stored last.
  screen.shown.showsPicture = screen.shown.showsPicture && holdsStored;
  bool shown = false;
  {
    struct Drop {
      TCanvas& canvas;
      const TCanvasRows& rows;
      const bool& stored;
      ~Drop() {
        if (!stored) canvas.RowsDropped(rows);
      }
    } drop{Canvas(), screen, shown};
    shown = painter_.paint(*bitmap_, picture, screen);
  }

  // 9. The host's hook.
  // The hook may free the wheel; then the redraw ends there.
  if (onButtonPaint_) {
    TFreeWatch watch(*this);
    const TFlagScope hook(watch, inHook_);
    onButtonPaint_(this);
    if (watch.freed()) return;
  }

  // The keyboard focus, inside the bevel, over the hook's drawing.
  if (Focused()) {
    const int a = look().border;
    bitmap_->Canvas().DrawFocusRect({a, a, W - a, H - a});
  }

  // 10. One copy onto the parent's surface, unless the painter stored the rows there.
  if (shown)
    Canvas().RowsStored(screen);
  else if (copies)
    Canvas().Draw(0, 0, *bitmap_);
  storedChanges_ = copies ? std::optional<uint64_t>(bitmap_->Changes()) : std::nullopt;
}

// ---- pointer ----

void TMirxRotationBtn::MouseDown(TMouseButton, TShiftState, int x, int y) {
  const bool begins = !FDragging_;
  FDragging_ = true;
  FLastX_ = static_cast<int16_t>(x);
  FLastY_ = static_cast<int16_t>(y);
  if (begins) {
    pressOffset_ = FOffset_;
    pressPosition_ = position_;
    dragTenths_ = 0;
    if (onDragBegin_) onDragBegin_(this);
  }
}

void TMirxRotationBtn::MouseUp(TMouseButton, TShiftState, int, int) {
  const bool ends = FDragging_;
  FDragging_ = false;
  announcer_.gestureEnded();
  if (ends) endDrag(!cancelling_);
}

void TMirxRotationBtn::endDrag(bool committed) {
  dragTenths_ = 0;
  if (onDragEnd_) onDragEnd_(this, committed);
}

int TMirxRotationBtn::scaleTenths(TShiftState shift) const {
  if (!fineCoarse_) return 10;
  if (shift & ssShift) return 1;
  if (shift & ssCtrl) return 100;
  return 10;
}

void TMirxRotationBtn::MouseMove(TShiftState shift, int x, int y) {
  if (!FDragging_) return;
  const int16_t nx = static_cast<int16_t>(x);
  const int16_t ny = static_cast<int16_t>(y);
  // The points are 16-bit and so is their difference: a one-pixel move across 32767/32768
  // is a step of one, not of -65535.
  const int16_t dx = static_cast<int16_t>(nx - FLastX_);
  const int16_t dy = static_cast<int16_t>(ny - FLastY_);
  FLastX_ = nx;
  FLastY_ = ny;
  turnScaled(orientation_ == orHorizontal ? int32_t{dx} : -int32_t{dy}, shift);
}

namespace {

// A wide amount of turning narrowed for the turn step. Anything past 32 bits is far beyond
// any drag range, so the turn clamps just as it would for the exact amount.
int32_t saturated(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void TMirxRotationBtn::turnScaled(int32_t pixels, TShiftState shift) {
  if (!fineCoarse_) {
    TurnBy(pixels);
    return;
  }
  // Tenths of a pixel, summed in 64 bits: a full 32-bit movement times the coarse scale plus
  // the carry fits. The part short of a whole pixel (0 to 9 tenths) waits for the next
  // movement.
  const int64_t tenths = int64_t{dragTenths_} + int64_t{pixels} * scaleTenths(shift);
  const int64_t whole = (tenths >= 0 ? tenths : tenths - 9) / 10;
  dragTenths_ = static_cast<int32_t>(tenths - whole * 10);
  TurnBy(saturated(whole));
}

void TMirxRotationBtn::stepTo(int target) {
  target = std::clamp(target, 0, int{maximum_});
  TurnBy(int32_t{target} * pixelratio_ - FOffset_);
}

int TMirxRotationBtn::pageStep() const {
  return pagesize_ ? pagesize_ : std::max(1, maximum_ / 10);
}

bool TMirxRotationBtn::CancelDrag() {
  if (!escapeCancels_ || !FDragging_) return false;
  // Back to the press, exactly, then out of the drag through the cancel path.
  const bool changed = position_ != pressPosition_;
  FOffset_ = pressOffset_;
  position_ = pressPosition_;
  // Every handler on the way may free the wheel; it stops where that happens.
  TFreeWatch watch(*this);
  if (changed && !reportTurn()) return true;
  Redraw();
  if (watch.freed()) return true;
  const TFlagScope cancelling(watch, cancelling_);
  TWinControl* window = topWindow();
  if (Input().CaptureControl() == this && window) Input().CancelMode(*window);
  // A drag without the capture (right or middle button) ends here.
  if (!watch.freed() && FDragging_) MouseUp(mbLeft, 0, FLastX_, FLastY_);
  return true;
}

bool TMirxRotationBtn::HandleKey(TKey key, TShiftState shift) {
  const int arrow = (shift & ssCtrl) ? 10 : 1;
  switch (key) {
    case VK_ESCAPE:
      return CancelDrag();
    case VK_RIGHT:
    case VK_UP:
      stepTo(position_ + arrow);
      return true;
    case VK_LEFT:
    case VK_DOWN:
      stepTo(position_ - arrow);
      return true;
    case VK_PRIOR:
      stepTo(position_ + pageStep());
      return true;
    case VK_NEXT:
      stepTo(position_ - pageStep());
      return true;
    case VK_HOME:
      stepTo(0);
      return true;
    case VK_END:
      stepTo(maximum_);
      return true;
    default:
      return false;
  }
}

bool TMirxRotationBtn::KeyDown(TKey key, TShiftState shift, bool) {
  // Escape reaches a dragged wheel through the capture, focused or not.
  if (key != VK_ESCAPE && !Focused()) return false;
  return HandleKey(key, shift);
}

bool TMirxRotationBtn::MouseWheel(TShiftState shift, const TWheelDelta& delta, TPoint p) {
  switch (wheelMode_) {
    case wmNever:
      return false;
    case wmHover:
      if (!ClientRect().Contains(p)) return false;
      break;
    case wmFocused:
      if (!Focused()) return false;
      break;
  }
  return HandleWheel(shift, delta);
}

bool TMirxRotationBtn::HandleWheel(TShiftState shift, const TWheelDelta& delta) {
  const int64_t sign = delta.inverted ? -1 : 1;
  // Forward: away from the user on the vertical axis, to the right on the horizontal one
  // (whose deltas are positive to the left). In 64 bits, where negating or scaling any
  // 32-bit delta cannot overflow.
  const auto forward = [&](TPoint d) -> int64_t {
    if (orientation_ == orHorizontal && d.X != 0) return -int64_t{d.X} * sign;
    return int64_t{d.Y} * sign;
  };
  if (delta.pixels.X != 0 || delta.pixels.Y != 0) {
    const int64_t pixels = forward(delta.pixels);
    if (pixels == 0) return false;
    turnScaled(saturated(pixels), shift);
    return true;
  }
  const int64_t units = forward(delta.angle) * scaleTenths(shift);
  if (units == 0) return false;
  // A change of direction drops what was left over.
  if (wheelAngle_ != 0 && (units > 0) != (wheelAngle_ > 0)) wheelAngle_ = 0;
  // What is left over stays below one step, so only the sum needs the wide type.
  const int64_t sum = wheelAngle_ + units;
  const int64_t steps = sum / 1200;
  wheelAngle_ = static_cast<int32_t>(sum - steps * 1200);
  if (steps != 0) stepTo(static_cast<int>(std::clamp<int64_t>(position_ + steps, 0, maximum_)));
  return true;
}

void TMirxRotationBtn::focusChanged() {
  Redraw();
}

void TMirxRotationBtn::TurnBy(int32_t pixels) {
  // A wide sum, clamped to the drag range: a large step never wraps round.
  int64_t offset = int64_t{FOffset_} + pixels;
  if (offset < 0) {
    offset = 0;
  } else if (offset > FMaxOffset_) {
    offset = FMaxOffset_;
  }
  FOffset_ = static_cast<int32_t>(offset);
  const int32_t p = FOffset_ / pixelratio_;
  const uint8_t low = static_cast<uint8_t>(p);
  if (low != position_) {
    position_ = low;
    // The handler may free the wheel; then there is nothing left to redraw.
    if (!reportTurn()) return;
  }
  Redraw();
}

void TMirxRotationBtn::positionChanged() {
  announcer_.changed(FDragging_);
}

bool TMirxRotationBtn::reportTurn() {
  positionChanged();
  if (!onChange_) return true;
  TFreeWatch watch(*this);
  onChange_(this, position_);
  return !watch.freed();
}

// ---- accessibility ----

std::string TMirxRotationBtn::accessibleName() const {
  if (!Hint().empty()) return Hint();
  if (const TControl* label = AccessibleLabelOf(*this)) return label->accessibleName();
  return Name();
}

std::string TMirxRotationBtn::accessibleText() const {
  return std::to_string(position_);
}

TAccessibleStates TMirxRotationBtn::accessibleStates() const {
  return TGraphicControl::accessibleStates() |
         (orientation_ == orHorizontal ? asHorizontal : asVertical);
}

std::optional<TAccessibleValue> TMirxRotationBtn::accessibleValue() const {
  return TAccessibleValue{0, maximum_, 1, position_};
}

bool TMirxRotationBtn::setAccessibleValue(int v) {
  // As a key does: to the first offset of the position, so that a later drag goes on from
  // there.
  stepTo(v);
  return true;
}

void TMirxRotationBtn::CMMouseEnter(TMessage&) {
  if (!designing() && OnEnter_) OnEnter_(this);
}

void TMirxRotationBtn::CMMouseLeave(TMessage&) {
  if (!designing() && OnLeave_) OnLeave_(this);
}

// ---- published properties ----

const PropertyTable& TMirxRotationBtn::classProperties() {
  using W = TMirxRotationBtn;
  static const PropertyTable table = [] {
    PropertyTable t(TControl::classProperties());
    t.add(enumProp<W>("orientation", "Torientation",
                      {{"orHorizontal", orHorizontal}, {"orVertical", orVertical}}, &W::orientation,
                      &W::setOrientation));
    t.add(eventProp<W, TNotifyEvent>("OnEnter", "TNotifyEvent", &W::OnEnter, &W::setOnEnter));
    t.add(eventProp<W, TNotifyEvent>("OnLeave", "TNotifyEvent", &W::OnLeave, &W::setOnLeave));
    t.add(eventProp<W, TRotationChange>("onChange", "TRotationChange", &W::onChange,
                                        &W::setOnChange));
    t.add(eventProp<W, TonButtonPaint>("onButtonPaint", "TonButtonPaint", &W::onButtonPaint,
                                       &W::setOnButtonPaint));
    t.add(boolProp<W>("visible", &W::visible, &W::setVisible));
    t.add(boolProp<W>("enabled", &W::enabled, &W::setEnabled));
    const auto colour = [&t](const char* name, uint32_t (W::*get)() const,
                             void (W::*set)(uint32_t)) {
      t.add(intProp<W>(name, 0, UINT32_MAX, get, set, {}, "Cardinal"));
    };
    const auto byte = [&t](const char* name, uint8_t (W::*get)() const, void (W::*set)(uint8_t)) {
      t.add(intProp<W>(name, 0, 255, get, set, {}, "Byte"));
    };
    colour("bordercolor1", &W::bordercolor1, &W::setBordercolor1);
    colour("bordercolor2", &W::bordercolor2, &W::setBordercolor2);
    colour("BGcolor", &W::BGcolor, &W::setBGcolor);
    byte("borderwidth", &W::borderwidth, &W::setBorderwidth);
    byte("notchwidth", &W::notchwidth, &W::setNotchwidth);
    byte("notchSpacing", &W::notchSpacing, &W::setNotchSpacing);
    colour("notchColor", &W::notchColor, &W::setNotchColor);
    byte("position", &W::position, &W::setPosition);
    byte("maximum", &W::maximum, &W::setMaximum);
    byte("pixelratio", &W::pixelratio, &W::setPixelratio);
    // Opt-in input, after the described properties.
    t.add(boolProp<W>("TabStop", &W::TabStop, &W::setTabStop));
    t.add(intProp<W>("TabOrder", -1, INT16_MAX, &W::TabOrder, &W::setTabOrder));
    byte("pagesize", &W::pagesize, &W::setPagesize);
    t.add(enumProp<W>("wheelMode", "TWheelMode",
                      {{"wmNever", wmNever}, {"wmHover", wmHover}, {"wmFocused", wmFocused}},
                      &W::wheelMode, &W::setWheelMode));
    t.add(boolProp<W>("fineCoarse", &W::fineCoarse, &W::setFineCoarse));
    t.add(boolProp<W>("escapeCancels", &W::escapeCancels, &W::setEscapeCancels));
    t.add(eventProp<W, TNotifyEvent>("onDragBegin", "TNotifyEvent", &W::onDragBegin,
                                     &W::setOnDragBegin));
    t.add(
        eventProp<W, TDragEndEvent>("onDragEnd", "TDragEndEvent", &W::onDragEnd, &W::setOnDragEnd));
    // The opt-in look.
    t.add(boolProp<W>("shaded", &W::shaded, &W::setShaded));
    return t;
  }();
  return table;
}

}  // namespace mirx
