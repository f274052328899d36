// SPDX-License-Identifier: MIT
#include "control/mirxRotationBtn.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/Registry.h"

namespace mirx {

namespace {
// The wheel draws the low 24 bits of its colour values.
constexpr TColor rgb(uint32_t c) {
  return c & 0xFFFFFF;
}

// Stored layouts can make wheels: any program that uses the class links this file.
const bool registered = [] {
  RegisterComponentClass<TMirxRotationBtn>("TMirxRotationBtn");
  return true;
}();
}  // namespace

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
  if (turned) NotifyAccessible(*this, acState);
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

// ---- drawing ----

int16_t TMirxRotationBtn::arcPosition(int r, int i) {
  double angle;
  if (i == r) {
    angle = std::numbers::pi / 2;
  } else {
    const int64_t d = int64_t{r} - i;
    const double s = std::sqrt(static_cast<double>(int64_t{r} * r - d * d));
    angle = std::atan(s / static_cast<double>(d));
    if (d < 0) angle += std::numbers::pi;
  }
  // nearbyint rounds to nearest with ties to even in the default rounding mode.
  return static_cast<int16_t>(static_cast<long>(std::nearbyint(r * angle)));
}

const TMirxRotationBtn::ArcCache& TMirxRotationBtn::arcCache(int r, int length, int P) {
  ArcCache& a = arcs_;
  if (r != a.radius || length != a.length) {
    a.arcs.resize(static_cast<size_t>(length));
    for (int i = 0; i < length; ++i) a.arcs[static_cast<size_t>(i)] = arcPosition(r, i);
    a.radius = r;
    a.length = length;
    a.period = 0;
  }
  if (P != a.period) {
    a.mods.resize(a.arcs.size());
    for (size_t i = 0; i < a.arcs.size(); ++i)
      a.mods[i] = static_cast<int16_t>(a.arcs[i] >= 0 ? a.arcs[i] % P : -1);
    a.period = P;
  }
  return a;
}

void TMirxRotationBtn::Redraw() {
  // A property written from inside the hook is stored and shows from the next redraw; the
  // redraw under way goes on to its copy.
  if (inHook_) return;

  // 1-2. The bitmap, created once and resized only in a dimension that changed.
  if (!bitmap_) {
    bitmap_ = std::make_unique<TBitmap>();
    bitmap_->setPixelFormat(pf32bit);
  }
  if (bitmap_->Width() != Width()) bitmap_->setWidth(Width());
  if (bitmap_->Height() != Height()) bitmap_->setHeight(Height());
  const int W = bitmap_->Width();
  const int H = bitmap_->Height();
  TCanvas& c = bitmap_->Canvas();

  const int P = notchSpacing_ + notchwidth_;
  const int a = borderwidth_;
  // A horizontal wheel's notches are whole columns of the notch area, which holds nothing but
  // background while the rings do not cross. Every row from a to H - a - 1 then comes out the
  // same across the whole width, rings' sides included (each pixel there is touched by one
  // line, whatever the pen mode), so row a is drawn and copied down over the rows below it,
  // which are not filled first.
  const bool copyRows = orientation_ == orHorizontal && P > 0 && a < W - a && a + 1 < H - a;

  // 3. Background.
  c.Brush().setColor(rgb(BGcolor_));
  c.Brush().setStyle(bsSolid);
  if (copyRows) {
    c.FillRect({0, 0, W, a + 1});
    c.FillRect({0, H - a, W, H});
  } else {
    c.FillRect({0, 0, W, H});
  }

  // 4-5. Bevel rings, outermost first.
  c.Pen().setWidth(1);
  for (int i = 0; i < borderwidth_; ++i) {
    c.Pen().setColor(rgb(bordercolor1_));
    c.MoveTo(W - i - 1, i);
    c.LineTo(i, i);
    c.LineTo(i, H - i - 1);
    c.Pen().setColor(rgb(bordercolor2_));
    c.LineTo(W - i - 1, H - i - 1);
    c.LineTo(W - i - 1, i);
  }

  // 6-8. Notches, projected from the circumference onto the long axis.
  c.Pen().setColor(rgb(notchColor_));
  if (P > 0) {
    if (orientation_ == orVertical) {
      const ArcCache& arcs = arcCache(H / 2, H, P);
      const int32_t shiftMod = FOffset_ >= 0 ? FOffset_ % P : -1;
      // A copying solid pen paints row y from a to W - a - 1: store those pixels directly.
      const TPen& pen = c.Pen();
      const bool plain = pen.Mode() == pmCopy && pen.Style() == psSolid && a < W - a;
      int last = -1;
      for (int y = a; y <= H - a - 1; ++y) {
        if (arcs.phase(static_cast<size_t>(y), FOffset_, shiftMod) < notchwidth_) {
          if (plain) {
            bitmap_->FillSpan(y, a, W - a, pen.Color());
            last = y;
          } else {
            c.MoveTo(a, y);
            c.LineTo(W - a, y);
          }
        }
      }
      if (last >= 0) c.MoveTo(W - a, last);
    } else {
      const ArcCache& arcs = arcCache(W / 2, W, P);
      const int32_t b = FMaxOffset_ - FOffset_;
      if (copyRows) {
        drawNotchRow(c, arcs, b, a, W, H);
      } else {
        const int32_t shiftMod = b >= 0 ? b % P : -1;
        for (int x = a; x <= W - a - 1; ++x) {
          if (arcs.phase(static_cast<size_t>(x), b, shiftMod) < notchwidth_) {
            c.MoveTo(x, a);
            c.LineTo(x, H - a);
          }
        }
      }
    }
  }

  // 9. The host's hook.
  if (onButtonPaint_) {
    struct HookScope {
      bool& flag;
      ~HookScope() { flag = false; }
    } scope{inHook_};
    inHook_ = true;
    onButtonPaint_(this);
  }

  // 10. One copy onto the parent's surface.
  if (Parent() && visible()) Canvas().Draw(0, 0, *bitmap_);
}

// The notch columns of a horizontal wheel whose notch area is plain background: row a is
// painted as the column lines would paint it, one span per band of notched columns, then
// copied to rows a + 1 to H - a - 1. The pen ends where the last column's line would leave it.
void TMirxRotationBtn::drawNotchRow(TCanvas& c, const ArcCache& arcs, int32_t b, int a, int W,
                                    int H) {
  TPen& pen = c.Pen();
  const bool plain = pen.Mode() == pmCopy && pen.Style() == psSolid;
  int last = -1;
  int bandStart = -1;  // first column of the band of notched columns under way
  const int32_t shiftMod = b >= 0 ? b % arcs.period : -1;
  for (int x = a; x <= W - a - 1; ++x) {
    if (arcs.phase(static_cast<size_t>(x), b, shiftMod) < notchwidth_) {
      if (!plain) {
        c.MoveTo(x, a);
        c.LineTo(x, a + 1);
      } else if (bandStart < 0) {
        bandStart = x;
      }
      last = x;
    } else if (bandStart >= 0) {
      bitmap_->FillSpan(a, bandStart, x, pen.Color());
      bandStart = -1;
    }
  }
  if (bandStart >= 0) bitmap_->FillSpan(a, bandStart, W - a, pen.Color());
  bitmap_->RepeatRow(a, a + 1, H - a);
  if (last >= 0) c.MoveTo(last, H - a);
}

// ---- pointer ----

void TMirxRotationBtn::MouseDown(TMouseButton, TShiftState, int x, int y) {
  FDragging_ = true;
  FLastX_ = static_cast<int16_t>(x);
  FLastY_ = static_cast<int16_t>(y);
}

void TMirxRotationBtn::MouseUp(TMouseButton, TShiftState, int, int) {
  FDragging_ = false;
  announcer_.gestureEnded();
}

void TMirxRotationBtn::MouseMove(TShiftState, int x, int y) {
  if (!FDragging_) return;
  const int16_t nx = static_cast<int16_t>(x);
  const int16_t ny = static_cast<int16_t>(y);
  // The points are 16-bit and so is their difference: a one-pixel move across 32767/32768
  // is a step of one, not of -65535.
  const int16_t dx = static_cast<int16_t>(nx - FLastX_);
  const int16_t dy = static_cast<int16_t>(ny - FLastY_);
  FLastX_ = nx;
  FLastY_ = ny;
  TurnBy(orientation_ == orHorizontal ? int32_t{dx} : -int32_t{dy});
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
  const int32_t p = FOffset_ / (pixelratio_ == 0 ? 1 : pixelratio_);
  const uint8_t low = static_cast<uint8_t>(p & 0xFF);
  if (low != position_) {
    position_ = low;
    positionChanged();
    if (onChange_) onChange_(this, position_);
  }
  Redraw();
}

void TMirxRotationBtn::positionChanged() {
  announcer_.changed(FDragging_);
}

// ---- accessibility ----

std::string TMirxRotationBtn::accessibleName() const {
  return Hint().empty() ? Name() : Hint();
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
  const int32_t target = std::clamp(v, 0, int{maximum_});
  // From the current offset to the first offset of the target position, so that a later
  // drag goes on from there.
  TurnBy(target * int32_t{pixelratio_} - FOffset_);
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
    return t;
  }();
  return table;
}

}  // namespace mirx
