// SPDX-License-Identifier: MIT
// The window-system side of a push button.
#pragma once

#include <string>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Graphics.h>
#include <mirx/platform/InputTypes.h>
#include <mirx/platform/Types.h>

namespace mirx {

namespace backend {

class FormPeer;

// A push button: a native child window of its form's window.
class MIRX_PLATFORM_EXPORT ButtonPeer {
 public:
  virtual ~ButtonPeer() = default;
  // The window to live in, or none (the button is then not shown).
  virtual void setWindow(FormPeer* window) = 0;
  // Bounds in the client coordinates of the window.
  virtual void setBounds(const TRect& r) = 0;
  virtual void setCaption(const std::string& caption) = 0;
  virtual void setFont(const TFont& font) = 0;
  virtual void setVisible(bool visible) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setFocus(TFocusReason reason) = 0;
  virtual bool focused() const = 0;
};

}  // namespace backend

}  // namespace mirx
