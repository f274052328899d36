// SPDX-License-Identifier: MIT
// The window-system backend: one object, installed when the program starts, through which the
// layer reaches text, windows, push buttons, message boxes, the event loop and the screen.
#pragma once

#include <memory>
#include <string>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Graphics.h>
#include <mirx/platform/Types.h>
#include <mirx/platform/backend/ButtonPeer.h>
#include <mirx/platform/backend/FormPeer.h>

namespace mirx {

class TForm;
class TButton;

namespace backend {

class MIRX_PLATFORM_EXPORT Backend : public TTextDriver {
 public:
  virtual ~Backend() = default;

  // ---- application and event loop ----
  // Makes sure the window-system application exists, with one layout pixel per device pixel.
  // When offscreenByDefault and the backend has an offscreen mode, it runs offscreen unless
  // the environment names another platform. An application the program made itself is
  // joined when the backend can work with it, else this throws Exception saying what to do.
  virtual void ensureApplication(bool offscreenByDefault) = 0;
  // Runs an event loop until quitLoop(); the idle handler runs each time its queue runs empty.
  virtual void runLoop() = 0;
  virtual void quitLoop() = 0;
  // Handles the pending events and returns.
  virtual void processEvents() = 0;
  // Called each time the outermost event loop is about to wait for events.
  virtual void setIdleHandler(void (*handler)()) = 0;

  // ---- message box and screen ----
  // A modal message box with the text; error boxes carry the error icon.
  virtual void messageBox(const std::string& text, bool error) = 0;
  // The primary screen's logical resolution in dots per inch.
  virtual int screenDpi() = 0;

  // ---- text: textExtent and drawText of TTextDriver, the canvas's seam ----

  // ---- native windows ----
  virtual std::unique_ptr<FormPeer> createFormPeer(TForm& form) = 0;
  virtual std::unique_ptr<ButtonPeer> createButtonPeer(TButton& button) = 0;
};

// Makes b the backend of the layer and the canvas's text driver (nullptr removes it). The backend
// must stay alive for as long as anything may use it; installing is done once, at start, before any
// form exists.
MIRX_PLATFORM_EXPORT void install(Backend* b);
// Whether a backend is installed.
MIRX_PLATFORM_EXPORT bool installed();
// The installed backend. Throws Exception when there is none: the program links no backend
// (with CMake, link Mirx::qt).
MIRX_PLATFORM_EXPORT Backend& current();

}  // namespace backend

}  // namespace mirx
