// SPDX-License-Identifier: MIT
#include "platform/StdCtrls.h"

#include <algorithm>
#include <climits>

#include "platform/backend/Backend.h"

namespace mirx {

// ---- TLabel ----

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 65, 17);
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
    // An empty caption keeps the height of a line of text.
    m.extent = canvas.TextExtent(Caption().empty() ? std::string(" ") : Caption());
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
  canvas.FillRect(ClientRect());
  canvas.Font().Assign(Font());
  canvas.Brush().setStyle(bsClear);
  canvas.TextOut(0, 0, Caption());
}

// While a layout is read the label is sized once, when loading ends: the caption and each
// part of the font arrive one by one, and measuring every font on the way would load fonts
// that are never drawn.
void TLabel::captionChanged() {
  measured_.valid = false;
  if (!loading()) AdjustBounds();
  Invalidate();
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
  // The native window goes first, so no signal from it reaches a half-destroyed button.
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
