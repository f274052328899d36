// SPDX-License-Identifier: MIT
#include <mirx/platform/Forms.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <mirx/platform/Input.h>
#include <mirx/platform/backend/Backend.h>
#include <mirx/platform/backend/Guard.h>

namespace mirx {

namespace {

// a * b / c rounded to nearest, halves away from zero.
int mulDiv(int a, int b, int c) {
  // The product is formed in 64 bits, so two large ints cannot overflow it. Half the divisor is
  // added to the magnitude and the sign is put back afterwards: -13 * 144 / 96 gives -((1872 + 48)
  // / 96) = -20, where the exact value is -19.5. c must not be zero.
  const long long n = static_cast<long long>(a) * b;
  const long long half = std::llabs(static_cast<long long>(c)) / 2;
  const long long q = (n >= 0) == (c >= 0) ? (std::llabs(n) + half) / std::llabs(c)
                                           : -((std::llabs(n) + half) / std::llabs(c));
  return static_cast<int>(q);
}

// Registered by the TApplication constructor, which runs before Application is assigned, hence the
// null test.
void applicationError(const std::exception& e) {
  if (Application) Application->HandleException(e);
}

void applicationIdle() {
  if (Application) Application->Idle();
}

}  // namespace

// The application lives for the whole process: forms and the window system may still refer
// to it while static objects are being destroyed.
TApplication* Application = new TApplication(nullptr);

// ---- TForm ----

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // The window-system application has to exist before the first window is made. The peer in turn
  // comes before SetBounds, so that boundsChanged can hand it the starting frame.
  Application->Initialize();
  peer_ = backend::current().createFormPeer(*this);
  setVisible(false);
  SetBounds(0, 0, 320, 240);
}

TForm::~TForm() {
  if (!destroyCalled_) BeforeDestruction();
  // Set only after BeforeDestruction: visibleChanged does nothing once this flag is on, so an
  // earlier setting would keep Hide from reaching the window.
  destroying_ = true;
  if (Application) Application->formFreed(this);
  if (peer_) peer_->setVisible(false);
  // The children go while the window exists, so native child windows are released by
  // their own controls rather than with the window.
  while (ControlCount() > 0) delete Controls(ControlCount() - 1);
  peer_.reset();
}

int TForm::ClientWidth() const {
  // Width is that of the outer frame. A frame wider than the whole form gives 0, not a negative
  // client width.
  return std::max(0, Width() - (peer_ ? peer_->frameExtra().cx : 0));
}

int TForm::ClientHeight() const {
  return std::max(0, Height() - (peer_ ? peer_->frameExtra().cy : 0));
}

void TForm::setClientWidth(int w) {
  setWidth(w + (peer_ ? peer_->frameExtra().cx : 0));
}

void TForm::setClientHeight(int h) {
  setHeight(h + (peer_ ? peer_->frameExtra().cy : 0));
}

void TForm::Release() {
  // A form whose destruction has begun is not queued; it would otherwise be freed a second time
  // from the list.
  if (destroyCalled_ || destroying_ || !Application) return;
  std::vector<TForm*>& list = Application->released_;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void TForm::Close() {
  if (Application && Application->MainForm() == this) {
    // This only ends the loop. The main form is neither hidden nor freed here; Shutdown does that.
    Application->Terminate();
  } else {
    Hide();
  }
}

void TForm::Loaded() {
  // Scaling comes first so that each component's Loaded sees the final sizes. If scaling throws,
  // none of them is called.
  ScaleForDpi(backend::current().screenDpi());
  for (int i = 0; i < ComponentCount(); ++i) Components(i)->Loaded();
}

void TForm::setPixelsPerInch(int v) {
  if (v < kMinPixelsPerInch || v > kMaxPixelsPerInch)
    throw EInvalidOperation("PixelsPerInch " + std::to_string(v) + " is outside " +
                            std::to_string(kMinPixelsPerInch) + ".." +
                            std::to_string(kMaxPixelsPerInch));
  pixelsPerInch_ = v;
}

void TForm::ScaleForDpi(int dpi) {
  const int from = pixelsPerInch_;
  // Also keeps zero out of the divisor of every mulDiv below.
  if (dpi <= 0 || from <= 0 || dpi == from) return;
  // Every new size is checked before the first one is set.
  const auto scaling = [&] {
    return "Scaling from " + std::to_string(from) + " to " + std::to_string(dpi) + " dpi";
  };
  int64_t total = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    const int w = mulDiv(c->Width(), dpi, from);
    const int h = mulDiv(c->Height(), dpi, from);
    if (!sizeWithinLimits(w, h))
      throw EInvalidOperation(sizeLimitText(
          scaling() + ": " + (c->Name().empty() ? std::string(c->ClassName()) : c->Name()), w, h));
    total += int64_t{w} * h;
  }
  // Only scaling up is held to the total, so a layout already above it can still be scaled down.
  if (dpi > from && total > kMaxTotalPixels)
    throw EInvalidOperation(scaling() + " makes the controls cover " + std::to_string(total) +
                            " pixels, more than " + std::to_string(kMaxTotalPixels));
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Position and size are rounded separately. From 96 to 144 dpi, a Left of 10 becomes 15 and a
    // Width of 75 becomes 113 (112.5 rounded up).
    c->SetBounds(mulDiv(c->Left(), dpi, from), mulDiv(c->Top(), dpi, from),
                 mulDiv(c->Width(), dpi, from), mulDiv(c->Height(), dpi, from));
    // Writing a font's height makes the font the control's own, so children that follow the form's
    // font must be left out here.
    if (!c->ParentFont()) c->Font().setHeight(mulDiv(c->Font().Height(), dpi, from));
  }
  // Children that follow the form's font take the scaled one from it.
  Font().setHeight(mulDiv(Font().Height(), dpi, from));
  textHeight_ = mulDiv(textHeight_, dpi, from);
  // Recording the new resolution makes a second call with the same dpi return at once instead of
  // scaling twice.
  pixelsPerInch_ = dpi;
}

void TForm::BeforeDestruction() {
  if (destroyCalled_) return;
  // Set before any handler runs, so a nested call from Hide or OnDestroy returns above and
  // OnDestroy runs once.
  destroyCalled_ = true;
  // Hiding and OnDestroy are guarded separately: an error while hiding does not skip the handler.
  backend::guarded([this] { Hide(); });
  backend::guarded([this] {
    if (onDestroy_) onDestroy_(this);
  });
}

void TForm::surfaceChanged(const TRect& r) {
  if (peer_ && !destroying_) peer_->flush(r);
}

TShownRows TForm::beginShow(const TRect& r) {
  if (!peer_ || destroying_) return {};
  return peer_->beginShow(r);
}

void TForm::endShow() {
  if (peer_) peer_->endShow();
}

void TForm::invalidated() {
  if (!peer_ || destroying_) return;
  for (const TRect& r : invalidRegion()) peer_->update(r);
}

void TForm::tabOrderChanged() {
  // Showing the form sets the order; until then the changes would only be redone.
  if (peer_ && !destroying_ && visible()) peer_->updateTabOrder();
}

void TForm::peerBoundsChanged(int left, int top, int width, int height) {
  // While the flag is set, boundsChanged resizes the surface but does not send the bounds back to
  // the window they came from.
  const TFlagScope fromPeer(fromPeer_);
  SetBounds(left, top, width, height);
}

void TForm::boundsChanged() {
  if (peer_ && !fromPeer_) peer_->setBounds(Left(), Top(), Width(), Height());
  resizeSurface();
}

void TForm::visibleChanged() {
  if (!peer_ || destroying_) return;
  if (visible() && keepOnScreen_) {
    if (const std::optional<TRect> area = peer_->workArea({Left(), Top()})) {
      int left = Left();
      int top = Top();
      // In a work area from 0 to 1920, a form 320 wide at 1800 moves to 1600. One 2000 wide would
      // need -80 and is held at 0.
      if (BoundsRect().Right > area->Right) left = std::max(area->Left, area->Right - Width());
      if (BoundsRect().Bottom > area->Bottom) top = std::max(area->Top, area->Bottom - Height());
      // The smaller value wins, so the form never moves right or down: one already at -50 stays
      // there even when the lines above computed 0.
      if (left < Left() || top < Top())
        SetBounds(std::min(left, Left()), std::min(top, Top()), Width(), Height());
    }
  }
  // The window is shown only after the move, so it opens at its final place. Tab order and first
  // focus follow once it is visible.
  peer_->setVisible(visible());
  if (visible()) {
    peer_->updateTabOrder();
    Input().FocusFirst(*this);
  }
}

void TForm::focusSurface(TFocusReason reason) {
  if (peer_ && !destroying_) peer_->focusSurface(reason);
}

void TForm::captionChanged() {
  if (peer_) peer_->setCaption(Caption());
}

void TForm::cursorChanged() {
  if (peer_) peer_->updateCursor(peer_->pointer());
}

const PropertyTable& TForm::classProperties() {
  // Built on the first call and shared by all forms. It starts as a copy of TControl's table, to
  // which the form's own entries are added.
  static const PropertyTable table = [] {
    PropertyTable t(TControl::classProperties());
    t.add(stringProp<TForm>("Caption", &TForm::Caption, &TForm::setCaption));
    t.add(colorProp<TForm>("Color", &TForm::Color, &TForm::setColor, ColorIdents()));
    t.add(intProp<TForm>("ClientWidth", 0, kMaxControlExtent, &TForm::ClientWidth,
                         &TForm::setClientWidth));
    t.add(intProp<TForm>("ClientHeight", 0, kMaxControlExtent, &TForm::ClientHeight,
                         &TForm::setClientHeight));
    addFontProperties<TForm>(t);
    t.add(intProp<TForm>("PixelsPerInch", kMinPixelsPerInch, kMaxPixelsPerInch,
                         &TForm::PixelsPerInch, &TForm::setPixelsPerInch));
    t.add(intProp<TForm>("TextHeight", 0, INT16_MAX, &TForm::TextHeight, &TForm::setTextHeight));
    t.add(eventProp<TForm, TNotifyEvent>("OnDestroy", "TNotifyEvent", &TForm::OnDestroy,
                                         &TForm::setOnDestroy));
    t.add(boolProp<TForm>("Visible", &TForm::visible, &TForm::setVisible));
    return t;
  }();
  return table;
}

// ---- TApplication ----

TApplication::TApplication(TComponent* owner) : TComponent(owner) {
  backend::setErrorHandler(&applicationError);
}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (initialized_) return;
  backend::Backend& b = backend::current();
  b.ensureApplication(false);
  b.setIdleHandler(&applicationIdle);
  // Set last, so that an exception in the steps above leaves the next call free to try again.
  initialized_ = true;
}

void TApplication::formCreated(TForm* form) {
  // Only forms made through CreateForm get here. Once the main form has been freed, the next one
  // created takes its place.
  if (!mainForm_) mainForm_ = form;
}

void TApplication::Run() {
  Initialize();
  if (!mainForm_ || terminated_) return;
  backend::guarded([this] { mainForm_->Show(); });
  // Showing the form can run handlers that call Terminate. The loop is not running yet, so there
  // is nothing to quit and the flag must be tested again here.
  if (terminated_) return;
  running_ = true;
  backend::current().runLoop();
  running_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (running_) backend::current().quitLoop();
}

void TApplication::ProcessMessages() {
  backend::current().processEvents();
  freeReleased();
}

void TApplication::freeReleased() {
  // Inside an event, code of the released form may still be on the call stack. The list is kept
  // for a later call.
  if (backend::entryDepth() > 0) return;
  // Each form leaves the list as it is freed, also when OnDestroy releases or frees others.
  while (!released_.empty()) released_.back()->Free();
}

void TApplication::formFreed(TForm* form) {
  // Called from ~TForm. Taking the form off the list is what lets the loop in freeReleased end,
  // and it leaves no stale pointer when a released form is deleted some other way.
  released_.erase(std::remove(released_.begin(), released_.end(), form), released_.end());
  if (form == mainForm_) {
    mainForm_ = nullptr;
    // The loop would wait for a window that is gone.
    if (running_) Terminate();
  }
}

void TApplication::Idle() {
  // Done before the search below, so that no form waiting to be freed is picked as the one under
  // the pointer.
  freeReleased();
  backend::guarded([this] {
    TForm* under = nullptr;
    std::optional<TPoint> p;
    // Goes from the last component to the first and stops at the first visible form that reports a
    // pointer position.
    for (int i = ComponentCount() - 1; i >= 0 && !under; --i) {
      auto* form = dynamic_cast<TForm*>(Components(i));
      if (!form || !form->peer() || !form->visible()) continue;
      p = form->peer()->pointer();
      if (p) under = form;
    }
    // The enter and leave handlers may free the form.
    std::optional<TFreeWatch> watch;
    if (under) watch.emplace(*under);
    Input().CheckMouseEnterLeave(under ? under : mainForm_, under ? p : std::nullopt);
    // The watch is set exactly when a form was found, so testing under first keeps an empty watch
    // from being read.
    if (under && !watch->freed() && under->peer()) under->peer()->updateCursor(p);
  });
}

void TApplication::Shutdown() {
  while (ComponentCount() > 0) {
    TComponent* c = Components(ComponentCount() - 1);
    // Called here because delete would reach it only from ~TForm, after the derived class's
    // members are gone.
    if (auto* form = dynamic_cast<TForm*>(c)) form->BeforeDestruction();
    delete c;
  }
  mainForm_ = nullptr;
  // Lets a later Run start again. The window-system application stays initialized.
  terminated_ = false;
}

void TApplication::HandleException(const std::exception& e) {
  // Comes first, so that neither the handler nor the message box starts with a drag still in
  // progress.
  Input().CancelCapture();
  if (OnException) {
    OnException(this, e);
  } else {
    backend::current().messageBox(e.what(), true);
  }
}

}  // namespace mirx
