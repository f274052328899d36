// SPDX-License-Identifier: MIT
// The Qt backend object, for the backend's own sources. Each part of it is defined in the
// source of that part: the application and loop in QtApp.cpp, text in QtText.cpp, the form's
// window in QtFormWindow.cpp, push buttons in QtButton.cpp.
#pragma once

#include <memory>
#include <string>

#include <mirx/platform/backend/Backend.h>

class QWidget;

namespace mirx {

namespace backend {

class QtBackend final : public Backend {
 public:
  void ensureApplication(bool offscreenByDefault) override;
  void runLoop() override;
  void quitLoop() override;
  void processEvents() override;
  void setIdleHandler(void (*handler)()) override;
  void messageBox(const std::string& text, bool error) override;
  int screenDpi() override;
  TSize textExtent(const TFont& font, const std::string& text) override;
  TTextPainted drawText(const TCanvasTarget& target, int x, int y, const TFont& font,
                        const std::string& text, bool opaque, TColor background) override;
  TSize textExtentWithin(const TFont& font, const std::string& text, int maxWidth) override;
  TTextPainted drawTextInClip(const TCanvasTarget& target, int x, int y, const TFont& font,
                              const std::string& text) override;
  std::unique_ptr<FormPeer> createFormPeer(TForm& form) override;
  std::unique_ptr<ButtonPeer> createButtonPeer(TButton& button) override;
};

// Makes sure the QApplication exists (see Backend::ensureApplication).
void ensureQtApplication(bool offscreenByDefault);

// The top-level widget of a form's window peer made by this backend.
QWidget* windowWidget(FormPeer& window);

}  // namespace backend

}  // namespace mirx
