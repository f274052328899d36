// SPDX-License-Identifier: MIT
#include <mirx/platform/StdCtrls.h>

#include <algorithm>
#include <climits>

#include <mirx/platform/Forms.h>
#include <mirx/platform/backend/Backend.h>

namespace mirx {

// ---- TLabel ----

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
}

TLabel::~TLabel() {
  // The control's name no longer comes from this label.
  setFocusControl(nullptr);
}

void TLabel::setFocusControl(TControl* c) {
  if (c == this) c = nullptr;
  if (c == focusControl_) return;
  TControl* old = focusControl_;
  if (old) RemoveFreeNotification(old);
  focusControl_ = c;
  if (c) FreeNotification(c);
  tellNameOf(old);
  tellNameOf(c);
}

void TLabel::setFocusControlName(const std::string& name) {
  if (name.empty()) {
    setFocusControl(nullptr);
    return;
  }
  TComponent* found = Owner() ? Owner()->FindComponent(name) : nullptr;
  auto* c = dynamic_cast<TControl*>(found);
  if (!c) throw EInvalidOperation("FocusControl: no control named " + name);
  setFocusControl(c);
}

void TLabel::Notification(TComponent* component, TOperation operation) {
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TLabel::tellNameOf(TControl* c) {
  if (c && c->Hint().empty()) AnnounceChange(*c, ccName);
}

void TLabel::setShowAccelChar(bool v) {
  if (v == showAccelChar_) return;
  showAccelChar_ = v;
  captionChanged();
  AnnounceChange(*this, ccName);
}

std::string TLabel::DisplayText() const {
  const std::string& caption = Caption();
  if (!showAccelChar_ || caption.find('&') == std::string::npos) return caption;
  std::string out;
  out.reserve(caption.size());
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    out += caption[i];
  }
  return out;
}

char TLabel::Accelerator() const {
  if (!showAccelChar_) return 0;
  const std::string& caption = Caption();
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') {
      const char a = caption[i + 1];
      return a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a;
    }
    ++i;  // "&&" is an ampersand
  }
  return 0;
}

bool TLabel::DialogChar(TKey key, TShiftState shift) {
  if ((shift & ssAlt) == 0 || !focusControl_ || !showing() || !enabled()) return false;
  const char a = Accelerator();
  if (a == 0 || static_cast<TKey>(static_cast<unsigned char>(a)) != key) return false;
  if (!focusControl_->CanFocus()) return false;
  focusControl_->SetFocus();
  return true;
}

void TLabel::setAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  if (!autoSize_) return;
  const TFont& font = Font();
  Measured& m = measured_;
  // The colour draws no differently wide.
  if (!m.valid || m.fontName != font.Name() || m.fontHeight != font.Height() ||
      m.fontStyle != font.Style() || m.fontCharset != font.Charset()) {
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(font);
    // An empty caption keeps the height of a line of text. No label is wider than a control
    // may be, so a caption is measured only until it is known to be wider.
    const std::string text = DisplayText();
    m.extent = canvas.TextExtentWithin(text.empty() ? std::string(" ") : text, kMaxControlExtent);
    m.fontName = font.Name();
    m.fontHeight = font.Height();
    m.fontStyle = font.Style();
    m.fontCharset = font.Charset();
    m.valid = true;
  }
  const TSize size = m.extent;
  // A caption wider or taller than a control may be is cut to the largest size allowed.
  const int h = std::min(size.cy, kMaxControlExtent);
  const int w = static_cast<int>(
      std::min<int64_t>({size.cx, kMaxControlExtent, h > 0 ? kMaxSurfacePixels / h : size.cx}));
  SetBounds(Left(), Top(), w, h);
}

void TLabel::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().setStyle(bsSolid);
  canvas.Brush().setColor(Parent() ? Parent()->Color() : Color());
  const TRect device = DeviceRect();
  canvas.FillRect({0, 0, device.Width(), device.Height()});
  canvas.Font().Assign(Font());
  canvas.Brush().setStyle(bsClear);
  // Inside the label alone, where its canvas draws anyway: a caption that runs past it is
  // drawn without its whole advance being known.
  canvas.TextRect({0, 0, device.Width(), device.Height()}, 0, 0, DisplayText());
}

// While a layout is read the label is sized once, when loading ends: the caption and each
// part of the font arrive one by one, and measuring every font on the way would load fonts
// that are never drawn.
void TLabel::captionChanged() {
  measured_.valid = false;
  if (!loading()) AdjustBounds();
  Invalidate();
  tellNameOf(focusControl_);
}

void TLabel::fontChanged() {
  if (!loading()) AdjustBounds();
  TGraphicControl::fontChanged();
}

void TLabel::loadingEnded() {
  AdjustBounds();
}

const PropertyTable& TLabel::classProperties() {
  static const PropertyTable table = [] {
    PropertyTable t(TControl::classProperties());
    t.add(stringProp<TLabel>("Caption", &TLabel::Caption, &TLabel::setCaption));
    addFontProperties<TLabel>(t);
    t.add(boolProp<TLabel>("ParentFont", &TLabel::ParentFont, &TLabel::setParentFont));
    t.add(boolProp<TLabel>("AutoSize", &TLabel::AutoSize, &TLabel::setAutoSize));
    t.add(componentProp<TLabel>("FocusControl", "TControl", &TLabel::FocusControl,
                                &TLabel::setFocusControlName));
    t.add(boolProp<TLabel>("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::setShowAccelChar));
    t.add(boolProp<TLabel>("Visible", &TLabel::visible, &TLabel::setVisible));
    t.add(boolProp<TLabel>("Enabled", &TLabel::enabled, &TLabel::setEnabled));
    return t;
  }();
  return table;
}

// ---- TButton ----

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  peer_ = backend::current().createButtonPeer(*this);
  setTabStop(true);
  SetBounds(0, 0, 75, 25);
  peer_->setFont(Font());
}

TButton::~TButton() {
  // The button leaves while it is still whole, then the native window goes, so no signal from
  // it reaches a half-destroyed button.
  leaveForGood();
  peer_.reset();
}

void TButton::setParent(TWinControl* parent) {
  TForm* oldForm = dynamic_cast<TForm*>(Parent());
  TWinControl::setParent(parent);
  TForm* form = dynamic_cast<TForm*>(Parent());
  peer_->setWindow(form ? form->peer() : nullptr);
  peer_->setBounds(BoundsRect());
  peer_->setVisible(visible());
  if (oldForm && oldForm != form) oldForm->tabOrderChanged();
  if (form) form->tabOrderChanged();
}

void TButton::tabOrderChanged() {
  if (auto* form = dynamic_cast<TForm*>(Parent())) form->tabOrderChanged();
}

void TButton::Click() {
  if (onClick_) onClick_(this);
}

void TButton::takeFocus(TFocusReason reason) {
  peer_->setFocus(reason);
}

bool TButton::Focused() const {
  return peer_->focused();
}

void TButton::boundsChanged() {
  TWinControl::boundsChanged();
  if (peer_) peer_->setBounds(BoundsRect());
}

void TButton::visibleChanged() {
  if (peer_) peer_->setVisible(visible());
}

void TButton::enabledChanged() {
  if (peer_) peer_->setEnabled(enabled());
}

void TButton::captionChanged() {
  if (peer_) peer_->setCaption(Caption());
}

void TButton::fontChanged() {
  TWinControl::fontChanged();
  if (peer_) peer_->setFont(Font());
}

const PropertyTable& TButton::classProperties() {
  static const PropertyTable table = [] {
    PropertyTable t(TControl::classProperties());
    t.add(stringProp<TButton>("Caption", &TButton::Caption, &TButton::setCaption));
    t.add(intProp<TButton>("TabOrder", -1, INT16_MAX, &TButton::TabOrder, &TButton::setTabOrder));
    t.add(eventProp<TButton, TNotifyEvent>("OnClick", "TNotifyEvent", &TButton::OnClick,
                                           &TButton::setOnClick));
    addFontProperties<TButton>(t);
    t.add(boolProp<TButton>("ParentFont", &TButton::ParentFont, &TButton::setParentFont));
    t.add(boolProp<TButton>("Visible", &TButton::visible, &TButton::setVisible));
    t.add(boolProp<TButton>("Enabled", &TButton::enabled, &TButton::setEnabled));
    return t;
  }();
  return table;
}

void RegisterStandardClasses() {
  RegisterComponentClass<TForm>("TForm");
  RegisterComponentClass<TLabel>("TLabel");
  RegisterComponentClass<TButton>("TButton");
}

}  // namespace mirx
