// SPDX-License-Identifier: MIT
// Standard controls: labels drawn on their form's surface and native push buttons.
#pragma once

#include <memory>
#include <string>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Controls.h>

namespace mirx {

namespace backend {
class ButtonPeer;
}

// A caption drawn in the label's font on its parent's colour. With AutoSize (the default)
// the label takes the size of its caption's text whenever the caption or font changes, and
// keeps its top-left corner.
//
// With ShowAccelChar (the default) an ampersand marks the next character as the label's
// accelerator and is not drawn ("&&" draws one ampersand). FocusControl names the control
// the label stands for: Alt and the accelerator give that control the focus, and screen
// readers hear the label's text as the control's name (unless the control has a Hint) and
// learn that one labels the other. Freeing that control clears FocusControl.
class MIRX_PLATFORM_EXPORT TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  ~TLabel() override;
  const char* ClassName() const override { return "TLabel"; }

  TControl* FocusControl() const { return focusControl_; }
  void setFocusControl(TControl* c);
  // The FocusControl a stored layout names: a component of the label's owner ("" for none).
  // Throws EInvalidOperation when the owner has no control of that name.
  void setFocusControlName(const std::string& name);
  bool ShowAccelChar() const { return showAccelChar_; }
  void setShowAccelChar(bool v);
  // The caption as drawn: without the accelerator's marks while ShowAccelChar is on.
  std::string DisplayText() const;
  // The accelerator's character in upper case, or 0 when the caption marks none.
  char Accelerator() const;

  bool AutoSize() const { return autoSize_; }
  void setAutoSize(bool v);
  // Sizes the label to its caption now, when AutoSize is on.
  void AdjustBounds();
  // Sizes the label to its caption in the font the layout and the form's scaling gave it.
  void Loaded() override { AdjustBounds(); }

  // A label is read as the text it draws.
  TAccessibleRole accessibleRole() const override { return arLabel; }
  std::string accessibleName() const override { return DisplayText(); }
  std::string accessibleText() const override { return DisplayText(); }
  TControl* accessibleLabelFor() const override { return focusControl_; }
  // Alt and the accelerator: the FocusControl takes the focus, when it can.
  bool DialogChar(TKey key, TShiftState shift) override;
  void Notification(TComponent* component, TOperation operation) override;

  const PropertyTable& publishedProperties() const override { return classProperties(); }
  static const PropertyTable& classProperties();

 protected:
  void Paint() override;
  void captionChanged() override;
  void fontChanged() override;
  void loadingEnded() override;

 private:
  // The control's name comes from this label while it has no hint: it changed.
  void tellNameOf(TControl* c);
  bool autoSize_ = true;
  // The caption's extent in the font it was measured in, so that AdjustBounds measures each
  // caption once for each font, however often it runs. A caption wider than a control may be
  // has some width past that.
  struct Measured {
    bool valid = false;
    std::string fontName;
    int fontHeight = 0;
    TFontStyles fontStyle = 0;
    TFontCharset fontCharset = 0;
    TSize extent;
  } measured_;
  bool showAccelChar_ = true;
  TControl* focusControl_ = nullptr;
};

// A push button: a native window of its own above the form's windowless controls, with
// keyboard focus and activation by the space key. Its font follows the form's unless set.
class MIRX_PLATFORM_EXPORT TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  ~TButton() override;
  const char* ClassName() const override { return "TButton"; }

  void setParent(TWinControl* parent) override;

  TNotifyEvent OnClick() const { return onClick_; }
  void setOnClick(TNotifyEvent e) { onClick_ = e; }
  // Does what a click does: calls OnClick.
  virtual void Click();

  // Whether the window system's keyboard focus is on the button.
  bool Focused() const override;

  TAccessibleRole accessibleRole() const override { return arButton; }

  backend::ButtonPeer* peer() const { return peer_.get(); }

  const PropertyTable& publishedProperties() const override { return classProperties(); }
  static const PropertyTable& classProperties();

 protected:
  void boundsChanged() override;
  void visibleChanged() override;
  void enabledChanged() override;
  void captionChanged() override;
  void fontChanged() override;
  void tabOrderChanged() override;
  void takeFocus(TFocusReason reason) override;

 private:
  std::unique_ptr<backend::ButtonPeer> peer_;
  TNotifyEvent onClick_;
};

// Registers TForm, TLabel and TButton in the class registry. The start object of
// Mirx::platform calls it before main; calling it again does no harm.
MIRX_PLATFORM_EXPORT void RegisterStandardClasses();

}  // namespace mirx
