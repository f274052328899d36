// SPDX-License-Identifier: MIT
// The gallery window's handlers.
#include "examples/gallery/Gallery.h"

#include <string>

#include "demo/Program.h"
#include <mirx/platform/Input.h>
#include <mirx/platform/Layout.h>

namespace {
// Reports in labels what two wheels and the keyboard focus are doing. Unlike the demo's, these
// wheels come from the stored layout, so the constructor finds them by name after reading it. The
// handlers pass their sender through nameOf, which turns a component pointer into the word shown.
// The focus hook belongs to Input() and not to the window, so the constructor sets it and
// FormDestroy clears it.
template <class T>
T* field(TComponent& form, const char* name) {
  return program::Field<T>(form, name, "The gallery's layout");
}
}  // namespace

TGalleryForm::TGalleryForm(TComponent* owner) : TForm(owner) {
  THandlerRegistry& h = Handlers();
  h.add<&TGalleryForm::ResetButtonClick>("ResetButtonClick", this);
  h.add<&TGalleryForm::WheelChange>("WheelChange", this);
  h.add<&TGalleryForm::WheelDragBegin>("WheelDragBegin", this);
  h.add<&TGalleryForm::WheelDragEnd>("WheelDragEnd", this);
  h.add<&TGalleryForm::FormDestroy>("FormDestroy", this);
  ReadLayout(*this, h, GalleryLayout);
  Loaded();
  ResetButton = field<TButton>(*this, "ResetButton");
  WheelH = field<TMirxRotationBtn>(*this, "WheelH");
  WheelV = field<TMirxRotationBtn>(*this, "WheelV");
  PositionH = field<TLabel>(*this, "PositionH");
  PositionV = field<TLabel>(*this, "PositionV");
  DragLabel = field<TLabel>(*this, "DragLabel");
  FocusLabel = field<TLabel>(*this, "FocusLabel");
  // Hooked last because FocusChange writes to FocusLabel, which is null until the lookups above
  // are done.
  Input().OnFocusChange = method<&TGalleryForm::FocusChange>(this);
}

// Compares addresses only. Once the constructor has filled the fields none of them is null, so a
// null pointer, like any other component, gives "none".
const char* TGalleryForm::nameOf(const TObject* c) const {
  if (c == WheelH) return "horizontal";
  if (c == WheelV) return "vertical";
  if (c == ResetButton) return "reset";
  return "none";
}

void TGalleryForm::ResetButtonClick(TObject*) {
  WheelH->setPosition(0);
  WheelV->setPosition(0);
  // Written here directly, so the labels read 0 whether or not setting the position raises
  // WheelChange.
  PositionH->setCaption("horizontal 0");
  PositionV->setCaption("vertical 0");
}

void TGalleryForm::WheelChange(TObject* sender, uint8_t position) {
  // Any sender but WheelH lands in PositionV. Position 42 from WheelH gives "horizontal 42" in
  // PositionH.
  TLabel* label = sender == WheelH ? PositionH : PositionV;
  label->setCaption(std::string(nameOf(sender)) + " " + std::to_string(position));
}

void TGalleryForm::WheelDragBegin(TObject* sender) {
  DragLabel->setCaption(std::string("begin ") + nameOf(sender));
}

void TGalleryForm::WheelDragEnd(TObject* sender, bool committed) {
  DragLabel->setCaption(std::string("end ") + nameOf(sender) +
                        (committed ? " committed" : " cancelled"));
}

void TGalleryForm::FocusChange(TControl* focused) {
  FocusLabel->setCaption(std::string("focus ") + nameOf(focused));
}

void TGalleryForm::FormDestroy(TObject*) {
  // The labels go with the window; the focus hook must not reach them afterwards.
  Input().OnFocusChange = {};
}
