// SPDX-License-Identifier: MIT
// The window-system application: creation, the event loop, idle work, message boxes and the
// error handling of entries from the window system. Nothing here exposes Qt types.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace mirx {

namespace backend {

// Makes sure the application object exists, with one layout pixel per device pixel. When
// offscreenByDefault and QT_QPA_PLATFORM is unset, it runs on the offscreen platform.
void ensureApplication(bool offscreenByDefault);

// Runs an event loop until quitLoop(); idle work runs each time its queue runs empty.
void runLoop();
void quitLoop();
// Handles the pending events and returns.
void processEvents();
// Called each time an event loop is about to wait for events.
void setIdleHandler(void (*handler)());
// Receives the errors that guarded() catches.
void setErrorHandler(void (*handler)(const std::exception&));

// A modal message box with the text; error boxes carry the error icon.
void messageBox(const std::string& text, bool error);
// The primary screen's logical resolution in dots per inch.
int screenDpi();

// Passes an error to the error handler; errors escaping the handler go to standard error.
void reportError(const std::exception& e) noexcept;

// Runs f, stopping any error before it reaches the window system's code.
template <class F>
void guarded(F&& f) noexcept {
  try {
    f();
  } catch (const std::exception& e) {
    reportError(e);
  } catch (...) {
    reportError(std::runtime_error("Unknown error"));
  }
}

}  // namespace backend

}  // namespace mirx
