// SPDX-License-Identifier: MIT
// A window-system backend without a window system, for tests of the core that draw or measure
// text: fixed-advance text whose pixels a test can work out, and windows and buttons that only
// keep what they are told. It knows the layer only through the backend's interface, the canvas
// and the input vocabulary.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <mirx/platform/Graphics.h>
#include <mirx/platform/InputTypes.h>
#include <mirx/platform/Types.h>
#include <mirx/platform/backend/Backend.h>
#include <mirx/platform/backend/ButtonPeer.h>
#include <mirx/platform/backend/FormPeer.h>

namespace mirx::headless {

// The text of a font, in logical pixels. Every code point of UTF-8 text is a glyph of the
// same advance, its cell as high as the font's height: a glyph is a box of the font's colour
// that leaves the last column of its advance and the first and last rows of the cell
// unpainted, and a space is no box. Drawn at a text scale s, each length is s times as long,
// rounded, and the margins are s pixels, rounded (at least one).
struct TextMetrics {
  int advance = 0;  // per glyph: half the height rounded up, one more in bold
  int height = 0;   // the height's size, whichever its sign; at least 1
};
TextMetrics metricsOf(const TFont& font);
// The number of glyphs of the text: its UTF-8 code points.
int glyphCount(const std::string& text);

class Backend;

// A top-level window that keeps its bounds, caption and visibility, and records the areas it
// was asked to paint and to flush. Frameless; it has no pointer over it and no work area.
// Focusing it takes the focus from the buttons.
class Window final : public backend::FormPeer {
 public:
  explicit Window(Backend& backend) : backend_(backend) {}
  void setBounds(int left, int top, int width, int height) override;
  TSize frameExtra() const override { return {}; }
  void setCaption(const std::string& c) override { caption = c; }
  void setVisible(bool v) override { visible = v; }
  void update(const TRect& r) override { updates.push_back(r); }
  void flush(const TRect& r) override { flushes.push_back(r); }
  std::optional<TPoint> pointer() const override { return std::nullopt; }
  void updateCursor(std::optional<TPoint>) override {}
  void focusSurface(TFocusReason) override;
  void updateTabOrder() override {}

  TRect bounds;
  std::string caption;
  bool visible = false;
  std::vector<TRect> updates;
  std::vector<TRect> flushes;
  int surfaceFocused = 0;

 private:
  Backend& backend_;
};

// A push button that keeps what it is told. One button at a time has the focus: the last
// given it, until a window takes it or the button goes.
class Button final : public backend::ButtonPeer {
 public:
  explicit Button(Backend& backend) : backend_(backend) {}
  ~Button() override;
  void setWindow(backend::FormPeer* w) override { window = w; }
  void setBounds(const TRect& r) override { bounds = r; }
  void setCaption(const std::string& c) override { caption = c; }
  void setFont(const TFont& f) override { font.Assign(f); }
  void setVisible(bool v) override { visible = v; }
  void setEnabled(bool e) override { enabled = e; }
  void setFocus(TFocusReason) override;
  bool focused() const override;

  backend::FormPeer* window = nullptr;
  TRect bounds;
  std::string caption;
  TFont font;
  bool visible = false;
  bool enabled = true;

 private:
  Backend& backend_;
};

class Backend final : public backend::Backend {
 public:
  // There is no application to make, and no event ever comes: a loop runs the idle handler
  // once, as a loop does when its queue is empty, and returns.
  void ensureApplication(bool) override {}
  void runLoop() override;
  void quitLoop() override {}
  void processEvents() override {}
  void setIdleHandler(void (*handler)()) override { idle_ = handler; }

  // Message boxes are recorded, not shown.
  void messageBox(const std::string& text, bool error) override;
  int screenDpi() override { return dpi; }

  TSize textExtent(const TFont& font, const std::string& text) override;
  TTextPainted drawText(const TCanvasTarget& target, int x, int y, const TFont& font,
                        const std::string& text, bool opaque, TColor background) override;

  std::unique_ptr<backend::FormPeer> createFormPeer(TForm&) override;
  std::unique_ptr<backend::ButtonPeer> createButtonPeer(TButton&) override;

  int dpi = 96;
  std::vector<std::string> messages;  // "error: text" or "info: text"
  int textExtents = 0;                // textExtent calls so far
  const Button* focusedButton = nullptr;

 private:
  void (*idle_)() = nullptr;
};

// The process's headless backend, installed the first time this is called.
Backend& Install();

}  // namespace mirx::headless
