// SPDX-License-Identifier: MIT
// The gallery window: two wheels with keys, the mouse wheel, fine and coarse turning and
// Escape on, and labels that report what they do.
#pragma once

#include <cstdint>

#include <mirx/control/mirxRotationBtn.h>
#include <mirx/platform/Forms.h>
#include <mirx/platform/StdCtrls.h>

using namespace mirx;

class TGalleryForm : public TForm {
 public:
  // Builds the window from its stored layout and follows the keyboard focus in FocusLabel.
  explicit TGalleryForm(TComponent* owner);
  const char* ClassName() const override { return "TGalleryForm"; }

  TButton* ResetButton = nullptr;
  TMirxRotationBtn* WheelH = nullptr;
  TMirxRotationBtn* WheelV = nullptr;
  TLabel* PositionH = nullptr;   // "horizontal N"
  TLabel* PositionV = nullptr;   // "vertical N"
  TLabel* DragLabel = nullptr;   // "begin horizontal", "end vertical cancelled", ...
  TLabel* FocusLabel = nullptr;  // "focus reset", "focus horizontal", "focus none", ...

  void ResetButtonClick(TObject* sender);
  void WheelChange(TObject* sender, uint8_t position);
  void WheelDragBegin(TObject* sender);
  void WheelDragEnd(TObject* sender, bool committed);
  void FocusChange(TControl* focused);
  void FormDestroy(TObject* sender);

 private:
  const char* nameOf(const TObject* c) const;
};

// The stored layout of the window, compiled into the program.
extern const char* const GalleryLayout;
