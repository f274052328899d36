// SPDX-License-Identifier: MIT
#include <mirx/platform/Controls.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

#include <mirx/platform/Limits.h>

namespace mirx {

namespace {
// Keeps the controls' bounds, state and parent links, and composes the windowless children of a
// TWinControl in its surface. Setters such as setVisible store the value, mark the area, run a
// virtual hook and then announce the change. ProcessPaints later fills the marked device
// rectangles and lets the visible children that meet them paint in list order. One child's picture
// at a time may be owed to the surface instead of stored there, until settleOwed copies it in or
// marks its area. Input and focus requests go to gInput and have no effect while none is
// installed.
TControlInput* gInput = nullptr;

// The most rectangles an invalid region keeps apart; beyond them it becomes the one
// rectangle around all, so that marking many scattered places costs no more than a few.
constexpr size_t kMaxRegionParts = 64;

// Merges r into a list of rectangles, joining any that overlap it, so that the list stays
// a set of disjoint rectangles that covers what was marked.
void addToRegion(std::vector<TRect>& region, TRect r) {
  // At the limit the list collapses: with 64 parts held, the next mark leaves one rectangle around
  // all 65, which may take in places nobody marked.
  if (region.size() >= kMaxRegionParts) {
    for (const TRect& part : region) r = r.Union(part);
    region.assign(1, r);
    return;
  }
  bool merged = true;
  // A union can reach parts that did not meet r before, so the scan starts again after each merge.
  // With {0,0,10,10} and {20,5,30,25} held, r {8,20,22,30} meets only the second; their union
  // {8,5,30,30} then meets the first, and {0,0,30,30} is left.
  while (merged) {
    merged = false;
    for (size_t i = 0; i < region.size(); ++i) {
      if (region[i].Intersects(r)) {
        r = r.Union(region[i]);
        region.erase(region.begin() + static_cast<std::ptrdiff_t>(i));
        merged = true;
        break;
      }
    }
  }
  region.push_back(r);
}

// A coordinate times scale, rounded to the nearest pixel edge and kept in int.
int scaledEdge(int v, double scale, double (*round)(double)) {
  // The clamp comes before the cast, since converting a double outside int's range is undefined.
  return static_cast<int>(std::clamp(round(v * scale), double{INT_MIN}, double{INT_MAX}));
}
// Halves go up on both sides of zero, unlike std::round: 2.5 gives 3 and -2.5 gives -2.
double nearest(double v) {
  return std::floor(v + 0.5);
}

// A scale as the fraction of smallest denominator (up to 1000) that it stands for.
TSize fractionOf(double scale) {
  // Denominators are tried from 1 up, so the first fit is in lowest terms: 1.25 gives 2.5 and 3.75
  // for 2 and 3, then 5 for 4, hence 5/4. A scale that none fits is rounded to thousandths.
  for (int den = 1; den <= 1000; ++den) {
    const double num = scale * den;
    if (std::abs(num - std::round(num)) < 1e-9 * den)
      return {static_cast<int>(std::lround(num)), den};
  }
  return {std::max(1, static_cast<int>(std::lround(scale * 1000))), 1000};
}
}  // namespace

TControlInput* SetControlInput(TControlInput* i) {
  TControlInput* const previous = gInput;
  gInput = i;
  return previous;
}

// ---- TControl ----

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // Edits by the program and fonts handed down by the parent both arrive in fontEdited;
  // settingParentFont_ tells them apart.
  font_.OnChange = method<&TControl::fontEdited>(this);
}

void TControl::fontEdited(TObject*) {
  // A font set on the control itself no longer follows the parent's.
  if (!settingParentFont_) parentFont_ = false;
  fontChanged();
}

TControl::~TControl() {
  leaveForGood();
}

// The destructors of TGraphicControl and TWinControl call this before ~TControl does, so the end
// is announced while their own members still exist. gone_ turns the later call into nothing.
void TControl::leaveForGood() {
  if (gone_) return;
  gone_ = true;
  AnnounceChange(*this, ccFreed);
  if (parent_) {
    // Marked while parent_ and the bounds still tell where the control was.
    Invalidate();
    parent_->removeControl(this, true);
    parent_ = nullptr;
  }
  AnnounceChange(*this, ccDestroyed);
}

void TControl::setParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EInvalidOperation("A control cannot be its own parent");
  // Meeting this control on the way up would mean a cycle, and the walks in showing and topWindow
  // would never end.
  for (TWinControl* p = parent; p; p = p->Parent())
    if (p == this) throw EInvalidOperation("A control cannot be parented to its own child");
  TWinControl* const old = parent_;
  if (parent_) {
    // The old place is marked before the link goes, because Invalidate reaches the surface through
    // parent_.
    Invalidate();
    parent_->removeControl(this);
  }
  parent_ = parent;
  // Listeners hear this when parent_ already names the new parent but the control is not yet on
  // its list.
  if (old) AnnounceChange(*this, ccParentLeft, old);
  if (parent_) {
    // A control that moves straight from one parent to another keeps its tab order.
    if (!old) {
      // A first parent: after the tab-order members already there.
      tabOrder_ = parent_->tabMembers_;
    }
    parent_->insertControl(this);
    if (parentFont_) {
      // Without the flag, fontEdited would take the inherited font for one set on the control and
      // clear parentFont_.
      const TFlagScope setting(settingParentFont_);
      font_.Assign(parent_->Font());
    }
    Invalidate();
  }
}

void TControl::SetBounds(int left, int top, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  // Tested before anything is stored, so a refused size leaves the control as it was.
  if (!sizeWithinLimits(width, height))
    throw EInvalidOperation(sizeLimitText(Name().empty() ? ClassName() : Name(), width, height));
  // This marks the old rectangle and the call after the assignments marks the new one, so both the
  // uncovered and the newly covered area are painted.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Invalidate();
  // The hook comes before the announcement, so a window has had its chance to resize its surface
  // when listeners hear of the bounds.
  boundsChanged();
  AnnounceChange(*this, ccBounds);
}

bool TControl::showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

TRect TControl::DeviceRect() const {
  if (!parent_ || parent_->deviceScale_ == 1) return BoundsRect();
  return parent_->ToDevice(BoundsRect());
}

// A length other than zero never vanishes: at scale 0.25 a length of 1 rounds to 0 and is raised
// to 1, and -1 stays -1.
int TControl::DeviceLength(int logical) const {
  const double scale = parent_ ? parent_->deviceScale_ : 1;
  if (scale == 1 || logical == 0) return logical;
  const int v = scaledEdge(logical, scale, nearest);
  return logical > 0 ? std::max(v, 1) : std::min(v, -1);
}

// With a parent, the area is marked on the parent's surface, even for a child window. A window
// without a parent marks its own surface, and any other control without one has nowhere to mark.
void TControl::Invalidate() {
  if (parent_) {
    parent_->InvalidateRect(BoundsRect());
  } else if (windowed()) {
    static_cast<TWinControl*>(this)->InvalidateRect(ClientRect());
  }
}

void TControl::setVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  // Invalidate does not look at visible_, so hiding marks the area as well as showing does.
  Invalidate();
  visibleChanged();
  AnnounceChange(*this, v ? ccShown : ccHidden);
}

void TControl::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
  enabledChanged();
  AnnounceChange(*this, v ? ccEnabled : ccDisabled);
}

void TControl::setCursor(TCursor c) {
  if (c == cursor_) return;
  cursor_ = c;
  cursorChanged();
}

void TControl::cursorChanged() {}

TAccessibleStates TControl::accessibleStates() const {
  TAccessibleStates s = 0;
  if (showing()) s |= asVisible;
  // Only the control's own flag counts here; a disabled parent does not clear asEnabled, while a
  // hidden parent does clear asVisible.
  if (enabled_) s |= asEnabled;
  if (CanFocus()) s |= asFocusable;
  if (Focused()) s |= asFocused;
  return s;
}

void TControl::setCaption(const std::string& c) {
  if (c == caption_) return;
  caption_ = c;
  captionChanged();
  AnnounceChange(*this, ccName);
}

void TControl::setHint(const std::string& h) {
  if (h == hint_) return;
  hint_ = h;
  AnnounceChange(*this, ccName);
}

void TControl::setColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Invalidate();
}

void TControl::setParentFont(bool v) {
  // Turning this off keeps the present font and only stops following; turning it on copies the
  // parent's font at once.
  parentFont_ = v;
  if (v && parent_) {
    const TFlagScope setting(settingParentFont_);
    font_.Assign(parent_->Font());
  }
}

void TControl::fontChanged() {
  Invalidate();
}

TWinControl* TControl::topWindow() {
  TControl* c = this;
  while (c->parent_) c = c->parent_;
  // The topmost control need not be a window: a graphic control without a parent gives null.
  return c->windowed() ? static_cast<TWinControl*>(c) : nullptr;
}

const TWinControl* TControl::topWindow() const {
  return const_cast<TControl*>(this)->topWindow();
}

void TControl::setTabStop(bool v) {
  tabStop_ = v;
  if (parent_) {
    // inTabCount_ remembers what the parent has counted, so setting true twice adds 1 only once
    // and removeControl later takes off exactly what was added.
    const bool member = inTabOrder();
    if (member != inTabCount_) parent_->tabMembers_ += member ? 1 : -1;
    inTabCount_ = member;
  }
  // Announced even when the value did not change.
  AnnounceChange(*this, ccTabStop);
}

void TControl::setTabOrder(int v) {
  tabOrder_ = v;
  tabOrderChanged();
}

bool TControl::CanFocus() const {
  // A parent is required, so a top window itself cannot take the focus by this test. Hidden
  // parents rule the control out through showing(), but disabled ones are not looked at.
  return tabStop_ && parent_ && showing() && enabled_ && topWindow();
}

bool TControl::Focused() const {
  return gInput && gInput->focusedControl() == this;
}

void TControl::SetFocus() {
  if (gInput) gInput->setFocus(*this);
}

bool TControl::DialogChar(TKey, TShiftState) {
  return false;
}

void TControl::takeFocus(TFocusReason reason) {
  // The top window's surface takes the focus on behalf of the control; for the top window itself
  // there is nothing to pass on.
  if (TWinControl* w = topWindow(); w && w != this) w->focusSurface(reason);
}

bool TControl::KeyDown(TKey, TShiftState, bool) {
  return false;
}

bool TControl::MouseWheel(TShiftState, const TWheelDelta&, TPoint) {
  return false;
}

intptr_t TControl::Perform(uint32_t msg, intptr_t wParam, intptr_t lParam) {
  // The message is handled before Perform returns, and a handler answers through Result, which
  // starts at 0.
  TMessage m{msg, wParam, lParam, 0};
  Dispatch(m);
  return m.Result;
}

void TControl::Dispatch(TMessage& message) {
  switch (message.Msg) {
    case CM_MOUSEENTER:
      CMMouseEnter(message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(message);
      break;
    default:
      DefaultHandler(message);
      break;
  }
}

void TControl::DefaultHandler(TMessage& message) {
  // Enter and leave messages that get here go on to the parent. LParam carries the control where
  // they began: the first step fills it in, and later steps pass it on unchanged.
  if ((message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) && parent_) {
    parent_->Perform(message.Msg, 0,
                     message.LParam ? message.LParam : reinterpret_cast<intptr_t>(this));
  }
}

void TControl::MouseDown(TMouseButton, TShiftState, int, int) {}
void TControl::MouseMove(TShiftState, int, int) {}
void TControl::MouseUp(TMouseButton, TShiftState, int, int) {}

const PropertyTable& TControl::classProperties() {
  static const PropertyTable table = [] {
    PropertyTable t(TComponent::classProperties());
    t.add(intProp<TControl>("Left", INT16_MIN, INT16_MAX, &TControl::Left, &TControl::setLeft));
    t.add(intProp<TControl>("Top", INT16_MIN, INT16_MAX, &TControl::Top, &TControl::setTop));
    t.add(intProp<TControl>("Width", 0, kMaxControlExtent, &TControl::Width, &TControl::setWidth));
    t.add(
        intProp<TControl>("Height", 0, kMaxControlExtent, &TControl::Height, &TControl::setHeight));
    t.add(intProp<TControl>("Cursor", INT16_MIN, INT16_MAX, &TControl::Cursor, &TControl::setCursor,
                            {{"crDefault", crDefault},
                             {"crNone", crNone},
                             {"crArrow", crArrow},
                             {"crCross", crCross},
                             {"crIBeam", crIBeam},
                             {"crHourGlass", crHourGlass},
                             {"crHandPoint", crHandPoint},
                             {"crSizeAll", crSizeAll}},
                            "TCursor"));
    t.add(stringProp<TControl>("Hint", &TControl::Hint, &TControl::setHint));
    t.add(enumProp<TControl>("HelpType", "THelpType",
                             {{"htKeyword", htKeyword}, {"htContext", htContext}},
                             &TControl::HelpType, &TControl::setHelpType));
    t.add(stringProp<TControl>("HelpKeyword", &TControl::HelpKeyword, &TControl::setHelpKeyword));
    t.add(intProp<TControl>("HelpContext", INT32_MIN, INT32_MAX, &TControl::HelpContext,
                            &TControl::setHelpContext));
    return t;
  }();
  return table;
}

// ---- canvas and graphic control ----

TCanvasTarget TControlCanvas::target() {
  TWinControl* parent = control_.Parent();
  if (!parent) throw EInvalidOperation("Control '" + control_.Name() + "' has no parent window");
  return targetOn(parent->Surface());
}

TCanvasTarget TControlCanvas::targetOn(TBitmap& surface) {
  TCanvasTarget t;
  t.width = surface.Width();
  t.height = surface.Height();
  t.stride = surface.Stride();
  t.bits = t.width > 0 ? surface.ScanLine(0) : nullptr;
  const TRect at = control_.DeviceRect();
  // The origin may lie outside the surface, while the clip is cut to it: coordinates still count
  // from the control's corner, but only pixels that exist are in the clip.
  t.origin = {at.Left, at.Top};
  t.clip = at.Intersect({0, 0, t.width, t.height});
  t.parts = paintParts_;
  t.textScale = control_.Parent()->DeviceScale();
  return t;
}

TCanvasTarget TControlCanvas::pictureTarget(const TBitmap& picture, int x, int y, int width,
                                            int height) {
  TWinControl* parent = control_.Parent();
  // The direct way to surface_ is only for a control drawing its own picture outside a paint,
  // while it is the one the surface is owed by.
  if (!parent || paintParts_ || parent->owedBy_ != &control_ || &picture != control_.ownPicture())
    return target();
  // What the surface owes of the picture may stay owed where the operation stores the picture
  // over all of it: it either pays it or leaves it owed again.
  const TRect at = control_.DeviceRect();
  const TSize size = parent->SurfaceSize();
  // x and y are device pixels from the control's corner.
  const int left = AddClamped(at.Left, x);
  const int top = AddClamped(at.Top, y);
  const TRect area =
      TRect{left, top, AddClamped(left, width), AddClamped(top, height)}.Intersect(at).Intersect(
          {0, 0, size.cx, size.cy});
  if (!parent->owesOnlyWithin(control_, area)) return target();
  return targetOn(parent->surface_);
}

void TControlCanvas::mayLeaveBuffer(const TBitmap& picture, TShownRows& shown) {
  TWinControl* parent = control_.Parent();
  if (!parent || paintParts_ || &picture != control_.ownPicture()) return;
  shown.leavesBuffer = true;
  // The picture can stand for the control's whole area only if no visible windowless sibling
  // overlaps it.
  shown.showsPicture = parent->aloneIn(control_);
}

void TControlCanvas::pictureStored(const TRect& r, const TBitmap& picture, bool left) {
  TWinControl* parent = control_.Parent();
  // Stored over the surface, with nothing owed there: nothing to settle.
  if (!parent || (!left && parent->owedBy_ != &control_) || &picture != control_.ownPicture())
    return;
  // A picture left out of the surface makes its area owed; one that was stored may clear what is
  // owed.
  if (left)
    parent->owe(control_, r);
  else
    parent->paid(control_, r);
}

void TControlCanvas::changed(const TRect& r) {
  TWinControl* parent = control_.Parent();
  // Drawing during a paint is not reported piece by piece, as ProcessPaints returns the painted
  // area.
  if (parent && !parent->painting() && !r.IsEmpty()) parent->surfaceChanged(r);
}

TShownRows TControlCanvas::beginShown(const TRect& r) {
  TWinControl* parent = control_.Parent();
  if (!parent || parent->painting() || r.IsEmpty()) return {};
  return parent->beginShow(r);
}

void TControlCanvas::endShown() {
  if (TWinControl* parent = control_.Parent()) parent->endShow();
}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner), canvas_(*this) {}
TGraphicControl::~TGraphicControl() {
  leaveForGood();
}

void TGraphicControl::PaintIn(const std::vector<TRect>& parts) {
  // Paint may run handlers that free the control.
  TFreeWatch watch(*this);
  // Clears the parts also when Paint throws, since the list belongs to the caller. If the control
  // was freed, canvas_ went with it and is left alone. reset is declared after watch, so it ends
  // first and can still ask it.
  struct Reset {
    TFreeWatch& watch;
    TControlCanvas& c;
    ~Reset() {
      if (!watch.freed()) c.setPaintParts(nullptr);
    }
  } reset{watch, canvas_};
  canvas_.setPaintParts(&parts);
  Paint();
}

// ---- TWinControl ----

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {
  surface_.setPixelFormat(pf32bit);
}

// The children are freed whoever owns them, last first. Each takes itself off controls_ through
// removeControl, which is what ends the loop, so the list must still be intact here.
TWinControl::~TWinControl() {
  while (!controls_.empty()) delete controls_.back();
  leaveForGood();
}

void TWinControl::insertControl(TControl* c) {
  controls_.push_back(c);
  c->inTabCount_ = c->inTabOrder();
  tabMembers_ += c->inTabCount_;
  // A child that left during the paint and comes back is painted in its old turn; a new
  // control that took the place of a freed one waits for the next paint.
  if (paintDepth_ > 0 && !freedWhilePainting_.count(c)) leftWhilePainting_.erase(c);
  AnnounceChange(*c, ccAdded);
}

void TWinControl::removeControl(TControl* c, bool freed) {
  const auto it = findFromBothEnds(controls_, c);
  if (it == controls_.end()) return;
  // The picture goes with its control (a freed one's already went): the area is repainted.
  if (owedBy_ == c) {
    owedBy_ = nullptr;
    const TRect owed =
        std::exchange(owed_, TRect{}).Intersect({0, 0, surface_.Width(), surface_.Height()});
    // The surface still holds older pixels where the picture was owed, and nothing is left to copy
    // from.
    if (!owed.IsEmpty()) {
      addToRegion(invalid_, owed);
      invalidated();
    }
  }
  // The control is still on the list while listeners hear this. The iterator is used again
  // afterwards, so a listener must not change controls_ during the call.
  AnnounceChange(*c, ccRemoved);
  controls_.erase(it);
  tabMembers_ -= c->inTabCount_;
  c->inTabCount_ = false;
  if (paintDepth_ > 0) {
    // ProcessPaints walks a snapshot and compares addresses with this set, so it never has to read
    // a control that may be gone. Freed ones are noted separately because a new control can get
    // the same address.
    leftWhilePainting_.insert(c);
    if (freed) freedWhilePainting_.insert(c);
  }
}

void TWinControl::boundsChanged() {
  resizeSurface();
}

void TWinControl::setDeviceScale(double scale) {
  // The negated test also catches NaN. NaN, infinity, zero and negative scales become 1; the
  // others are held between 0.01 and 16.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  scale = std::clamp(scale, 0.01, 16.0);
  if (scale == deviceScale_) return;
  deviceScale_ = scale;
  scaleFraction_ = fractionOf(scale);
  if (loading()) return;
  resizeSurface();
  // resizeSurface marks nothing when the pixel size comes out the same: a window 10 wide stays 10
  // pixels wide at scale 1.01, yet its children must be painted at the new scale.
  InvalidateRect(ClientRect());
}

// Edges are scaled rather than sizes, so neighbours that share an edge share it in pixels too. At
// scale 1.5, a control from 0 to 1 covers pixels 0 to 2, and the next one, from 1 to 2, covers 2
// to 3.
TRect TWinControl::ToDevice(const TRect& r) const {
  if (deviceScale_ == 1) return r;
  return {scaledEdge(r.Left, deviceScale_, nearest), scaledEdge(r.Top, deviceScale_, nearest),
          scaledEdge(r.Right, deviceScale_, nearest), scaledEdge(r.Bottom, deviceScale_, nearest)};
}

void TWinControl::resizeSurface() {
  if (loading()) return;
  const TRect device = ToDevice(ClientRect());
  int w = device.Width();
  int h = device.Height();
  // The logical size is within the limits; its device pixels may not be.
  cutToLimits(w, h);
  if (w == surface_.Width() && h == surface_.Height()) return;
  surface_.SetSize(w, h);
  // Repainted whole: nothing is owed any more.
  owedBy_ = nullptr;
  owed_ = {};
  // Marks made for the old size are dropped, and the whole new surface is marked instead.
  invalid_.clear();
  InvalidateRect(ClientRect());
}

void TWinControl::fontChanged() {
  TControl::fontChanged();
  // Each child that follows gets the font through its own fontEdited, so a child window hands it
  // on to its children in turn; a control with a font of its own stops it.
  for (TControl* c : controls_) {
    if (!c->parentFont_) continue;
    const TFlagScope setting(c->settingParentFont_);
    c->font_.Assign(Font());
  }
}

void TWinControl::InvalidateRect(const TRect& r) {
  // Left and top are rounded down, right and bottom up, so pixels only partly covered are marked
  // too: at scale 1.5, the span 1 to 3 is 1.5 to 4.5 and marks 1 to 5.
  const TRect device = deviceScale_ == 1 ? r
                                         : TRect{scaledEdge(r.Left, deviceScale_, std::floor),
                                                 scaledEdge(r.Top, deviceScale_, std::floor),
                                                 scaledEdge(r.Right, deviceScale_, std::ceil),
                                                 scaledEdge(r.Bottom, deviceScale_, std::ceil)};
  const TRect clipped = device.Intersect({0, 0, surface_.Width(), surface_.Height()});
  if (clipped.IsEmpty()) return;
  addToRegion(invalid_, clipped);
  invalidated();
}

bool TWinControl::aloneIn(const TControl& c) const {
  const TRect at = c.DeviceRect();
  return std::none_of(controls_.begin(), controls_.end(), [&](const TControl* o) {
    // Child windows do not count, since they are not painted in this surface. A sibling counts
    // whether it lies above or below.
    return o != &c && !o->windowed() && o->visible() && o->DeviceRect().Intersects(at);
  });
}

void TWinControl::owe(TControl& c, const TRect& r) {
  if (r.IsEmpty()) return;
  // The surface is owed by one control at a time, so another's debt is settled before this one is
  // noted.
  if (owedBy_ && owedBy_ != &c) settleOwed();
  // Areas of the same control join into one bounding rectangle, which may take in pixels that were
  // not owed.
  owed_ = owedBy_ ? owed_.Union(r) : r;
  owedBy_ = &c;
}

void TWinControl::paid(const TControl& c, const TRect& r) {
  // The debt is cleared whole or not at all: with rows 0 to 10 owed, storing rows 0 to 5 leaves
  // all ten owed.
  if (owedBy_ != &c || r.Intersect(owed_) != owed_) return;
  owedBy_ = nullptr;
  owed_ = {};
}

void TWinControl::settleOwed() {
  // Both fields are emptied first, so invalidated() further down runs with no debt standing.
  const TControl* c = std::exchange(owedBy_, nullptr);
  const TRect owed =
      std::exchange(owed_, TRect{}).Intersect({0, 0, surface_.Width(), surface_.Height()});
  if (!c || owed.IsEmpty()) return;
  const TBitmap* picture = c->ownPicture();
  const TRect at = c->DeviceRect();
  if (picture && picture->Width() > 0 && picture->Height() > 0) {
    const TRect covered{at.Left, at.Top, AddClamped(at.Left, picture->Width()),
                        AddClamped(at.Top, picture->Height())};
    // The picture lies unscaled at the control's device corner and must cover all that is owed, or
    // the copy would read outside it.
    if (covered.Intersect(owed) == owed) {
      // Owed columns are surface columns: with the control at 20 and owed_ starting at 30, the
      // copy starts at column 10 of the picture.
      const size_t bytes = static_cast<size_t>(owed.Width()) * sizeof(uint32_t);
      for (int y = owed.Top; y < owed.Bottom; ++y)
        std::memcpy(surface_.ScanLine(y) + owed.Left,
                    picture->ScanLine(y - at.Top) + (owed.Left - at.Left), bytes);
      return;
    }
  }
  // The picture moved or changed its size meanwhile: the area is painted anew.
  addToRegion(invalid_, owed);
  invalidated();
}

TRect TWinControl::ProcessPaints() {
  // This may add to invalid_, so it comes before the test for an empty region. It also puts the
  // picture in place first, so that the new painting goes over it.
  if (owedBy_) settleOwed();
  if (invalid_.empty()) return {};
  // A paint handler may free this window too: from then on nothing of it is touched.
  TFreeWatch watch(*this);
  // Restores the state also when a handler throws. Paints can nest, and the sets of departed
  // children are kept until the outermost one ends, because its walk still needs them.
  struct Guard {
    TFreeWatch& watch;
    TWinControl& w;
    ~Guard() {
      if (watch.freed()) return;
      w.painting_ = false;
      if (--w.paintDepth_ > 0) return;
      w.leftWhilePainting_.clear();
      w.freedWhilePainting_.clear();
    }
  } guard{watch, *this};
  painting_ = true;
  ++paintDepth_;
  // From here on, whatever the handlers mark collects in invalid_ for the next paint instead of
  // changing the parts being painted.
  paintParts_.swap(invalid_);
  // The swap brought back the list of an earlier paint; its contents go, its memory is used again.
  invalid_.clear();
  TRect painted;
  TCanvas& canvas = surface_.Canvas();
  canvas.Brush().setStyle(bsSolid);
  canvas.Brush().setColor(Color());
  for (const TRect& part : paintParts_) {
    canvas.FillRect(part);
    painted = painted.Union(part);
  }
  // A paint handler may free controls; walk a snapshot and skip those that left since.
  const std::vector<TControl*> children = controls_;
  for (TControl* c : children) {
    // Tested before anything is read through c, which may point to a freed control.
    if (!leftWhilePainting_.empty() && leftWhilePainting_.count(c)) continue;
    if (c->windowed() || !c->visible()) continue;
    const TRect bounds = c->DeviceRect();
    // Meeting one part is enough, and the child is then given the whole list.
    const bool meets = std::any_of(paintParts_.begin(), paintParts_.end(),
                                   [&](const TRect& p) { return p.Intersects(bounds); });
    if (meets) c->paintOnParent(paintParts_);
    // Once the window is freed only locals may be used; the snapshot and painted are both locals.
    if (watch.freed()) break;
  }
  return painted;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled) const {
  // Children paint in list order, so the last one lies on top and is tried first.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    // A disabled control is passed over unless asked for, so an enabled one beneath it can be
    // found.
    if (c->windowed() || !c->visible() || (!c->enabled() && !allowDisabled)) continue;
    if (c->BoundsRect().Contains(p)) return c;
  }
  return nullptr;
}

// Child windows win over windowless children whatever their place in the list, and disabled
// controls are found too.
TControl* TWinControl::ChildAtPos(TPoint p) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->windowed() && c->visible() && c->BoundsRect().Contains(p)) return c;
  }
  return ControlAtPos(p, true);
}

TPoint TWinControl::toControl(const TControl* c, int x, int y) const {
  // Takes off the position of c and of each parent below this window: for c at (5,5) in a panel at
  // (10,20), the window point (40,50) becomes (25,25).
  for (const TControl* p = c; p && p != this; p = p->Parent()) {
    x -= p->Left();
    y -= p->Top();
  }
  return {x, y};
}

void TWinControl::MouseDownAt(TMouseButton button, TShiftState shift, int x, int y) {
  if (gInput) gInput->mouseDown(*this, button, shift, x, y);
}

void TWinControl::MouseMoveAt(TShiftState shift, int x, int y) {
  if (gInput) gInput->mouseMove(*this, shift, x, y);
}

void TWinControl::MouseUpAt(TMouseButton button, TShiftState shift, int x, int y) {
  if (gInput) gInput->mouseUp(*this, button, shift, x, y);
}

void TWinControl::CancelMode() {
  if (gInput) gInput->cancelMode(*this);
}

bool TWinControl::KeyDownAt(TKey key, TShiftState shift, bool autoRepeat) {
  // With no input installed the key counts as not handled; the wheel and SelectNext answer the
  // same way.
  return gInput && gInput->keyDown(*this, key, shift, autoRepeat);
}

bool TWinControl::MouseWheelAt(TShiftState shift, const TWheelDelta& delta, int x, int y) {
  return gInput && gInput->mouseWheel(*this, shift, delta, x, y);
}

bool TWinControl::SelectNext(bool forward) {
  return gInput && gInput->selectNext(*this, forward);
}

// ---- the tree a screen reader sees ----

std::vector<TControl*> AccessibleChildren(const TWinControl& window) {
  std::vector<TControl*> children;
  const int count = window.ControlCount();
  children.reserve(static_cast<size_t>(count));
  // Two passes put windowless children before child windows, each group in list order; hidden ones
  // are left out.
  for (const bool windowed : {false, true}) {
    for (int i = 0; i < count; ++i) {
      TControl* c = window.Controls(i);
      if (c->windowed() == windowed && c->visible()) children.push_back(c);
    }
  }
  return children;
}

TControl* AccessibleChildAt(const TWinControl& window, TPoint p) {
  return window.ChildAtPos(p);
}

TControl* AccessibleLabelOf(const TControl& control) {
  const TWinControl* parent = control.Parent();
  if (!parent) return nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    // Only siblings are searched, and the first in list order that names the control wins, shown
    // or not.
    if (c != &control && c->accessibleLabelFor() == &control) return c;
  }
  return nullptr;
}

TRect AccessibleRect(const TControl& control) {
  TRect r = control.ClientRect();
  // The walk stops at the topmost control without adding its position, so the result is in that
  // control's logical coordinates: (5,5) in a panel at (10,20) is offset by (15,25).
  for (const TControl* c = &control; c->Parent(); c = c->Parent())
    r = r.Offset(c->Left(), c->Top());
  return r;
}

}  // namespace mirx
