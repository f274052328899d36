// SPDX-License-Identifier: MIT
// Forms and the application object: top-level windows, the message loop, idle work and the
// error box.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Controls.h>
#include <mirx/platform/Properties.h>
#include <mirx/platform/Registry.h>
#include <mirx/platform/Types.h>

namespace mirx {

namespace backend {
class FormPeer;
}

// Publishes Font.Name, Font.Height, Font.Color, Font.Style and Font.Charset of a control
// class. Writing any of them makes the control's font its own (ParentFont false).
template <class C>
void addFontProperties(PropertyTable& t) {
  t.add(stringProp<C>(
      "Font.Name", [](const C& c) { return c.Font().Name(); },
      [](C& c, const std::string& v) { c.Font().setName(v); }));
  t.add(intProp<C>(
      "Font.Height", INT16_MIN, INT16_MAX, [](const C& c) { return c.Font().Height(); },
      [](C& c, int v) { c.Font().setHeight(v); }));
  t.add(colorProp<C>(
      "Font.Color", [](const C& c) { return c.Font().Color(); },
      [](C& c, TColor v) { c.Font().setColor(v); }, ColorIdents()));
  t.add(setProp<C>(
      "Font.Style", "TFontStyles",
      {{"fsBold", fsBold},
       {"fsItalic", fsItalic},
       {"fsUnderline", fsUnderline},
       {"fsStrikeOut", fsStrikeOut}},
      [](const C& c) { return c.Font().Style(); },
      [](C& c, TFontStyles v) { c.Font().setStyle(v); }));
  t.add(intProp<C>(
      "Font.Charset", 0, 255, [](const C& c) { return c.Font().Charset(); },
      [](C& c, TFontCharset v) { c.Font().setCharset(v); },
      {{"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET}}, "TFontCharset"));
}

// A top-level window. Left, Top, Width and Height are those of the outer frame; the client
// area (ClientWidth x ClientHeight) shows Surface(), on which the windowless children are
// drawn, and the windowed children (buttons) lie above it. A new form is hidden.
//
// Free a form through its owner (the application at shutdown), Free(), or, from inside
// one of its own events or its controls' events, Release(). Each runs BeforeDestruction
// while the derived class still exists: it hides the window, then calls OnDestroy with
// every component still alive. The destructor then destroys the remaining children and the
// window. A form destroyed without them (a form on the stack going out of scope, or a plain
// delete) runs OnDestroy from ~TForm, when the derived class's members are already gone:
// a handler that reaches them then works on a half-destroyed object.
class MIRX_PLATFORM_EXPORT TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);
  ~TForm() override;
  const char* ClassName() const override { return "TForm"; }

  int ClientWidth() const override;
  int ClientHeight() const override;
  void setClientWidth(int w);
  void setClientHeight(int h);

  // The resolution the stored layout was designed at, and its window-font text height.
  // The setter takes kMinPixelsPerInch..kMaxPixelsPerInch and throws EInvalidOperation
  // for anything else.
  int PixelsPerInch() const { return pixelsPerInch_; }
  void setPixelsPerInch(int v);
  int TextHeight() const { return textHeight_; }
  void setTextHeight(int v) { textHeight_ = v; }

  TNotifyEvent OnDestroy() const { return onDestroy_; }
  void setOnDestroy(TNotifyEvent e) { onDestroy_ = e; }

  // Handlers registered by name, for stored layouts to bind event properties to.
  THandlerRegistry& Handlers() { return handlers_; }
  const THandlerRegistry& Handlers() const { return handlers_; }

  // Off by default: the window opens exactly at its bounds. On, a form being shown whose
  // frame passes the right or bottom edge of the work area of the screen under its top-left
  // corner moves left or up just far enough to end at that edge, and no further than the
  // area's left or top edge; a frame inside the area, or past its left or top edge, stays.
  bool KeepOnScreen() const { return keepOnScreen_; }
  void setKeepOnScreen(bool v) { keepOnScreen_ = v; }
  void Show() { setVisible(true); }
  void Hide() { setVisible(false); }
  // Closing the application's main form ends its message loop; other forms are hidden.
  void Close();

  // Called once a stored layout has been read into the form: scales the children from
  // PixelsPerInch to the screen's resolution, then calls Loaded of every component the
  // form owns.
  void Loaded() override;
  // Scales the children's positions, sizes and own fonts, and the form's font, by dpi/96
  // (by dpi/PixelsPerInch in general), rounding to nearest; the form's own bounds stay.
  // Throws EInvalidOperation and changes nothing when a child would pass the size limits,
  // or when scaling up would make the children cover more than kMaxTotalPixels.
  void ScaleForDpi(int dpi);

  // Hides the window and runs OnDestroy, once. Errors escaping OnDestroy are reported and
  // destruction goes on.
  void BeforeDestruction();
  void Free() {
    BeforeDestruction();
    delete this;
  }
  // Frees the form once the event being handled is done: the next time the application's
  // loop waits for events, or at the next ProcessMessages() or Idle() called outside every
  // event. The safe way for a form's handlers to free it: code still running for the
  // current event finds the form alive. Releasing again, or freeing it meanwhile, is fine.
  void Release();

  backend::FormPeer* peer() const { return peer_.get(); }

  TAccessibleRole accessibleRole() const override { return arWindow; }

  const PropertyTable& publishedProperties() const override { return classProperties(); }
  static const PropertyTable& classProperties();

  // Backend hooks.
  void surfaceChanged(const TRect& r) override;
  TShownRows beginShow(const TRect& r) override;
  void endShow() override;
  void invalidated() override;
  void focusSurface(TFocusReason reason) override;
  // The window system moved or resized the frame; takes the new bounds without sending them
  // back.
  void peerBoundsChanged(int left, int top, int width, int height);
  // The frame around the client area changed size: the client area and the surface follow.
  void frameChanged() { resizeSurface(); }
  // A windowed child was added, moved in the tab order or removed. A hidden form puts the
  // window system's focus order off until it is shown.
  void tabOrderChanged() override;

 protected:
  void boundsChanged() override;
  void visibleChanged() override;
  void captionChanged() override;
  void cursorChanged() override;

 private:
  std::unique_ptr<backend::FormPeer> peer_;
  THandlerRegistry handlers_;
  TNotifyEvent onDestroy_;
  int pixelsPerInch_ = 96;
  int textHeight_ = 13;
  bool keepOnScreen_ = false;
  bool destroyCalled_ = false;
  bool destroying_ = false;
  bool fromPeer_ = false;
};

// The application object: forms it owns, the message loop and the error handling of
// everything that comes in from the window system.
class MIRX_PLATFORM_EXPORT TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;
  const char* ClassName() const override { return "TApplication"; }

  // Creates the window-system application (one layout pixel is one device pixel) and
  // registers the standard classes. Calling it again does nothing.
  void Initialize();

  // Constructs a T owned by the application and stores it in ref; the first form created
  // becomes MainForm().
  template <class T>
  void CreateForm(T*& ref) {
    Initialize();
    T* form = new T(this);
    ref = form;
    formCreated(form);
  }
  TForm* MainForm() const { return mainForm_; }

  // Shows the main form and runs the message loop until the main form is closed or
  // Terminate() is called. Returns at once when there is no main form.
  void Run();
  // Ends the running loop, or the next Run() before it starts.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Handles every pending event and returns; does not run Idle(). Called outside every
  // event, it then frees the released forms.
  void ProcessMessages();
  // The work done each time the message queue runs empty: frees the released forms, then
  // decides which control the pointer is over (sending enter and leave messages) and sets
  // the cursor shown.
  void Idle();

  // After Run: frees every form, last created first, each hidden and its OnDestroy run
  // before anything of it is destroyed. The application can then create forms anew.
  void Shutdown();

  // Handles an error that came up through an entry from the window system: cancels any
  // pointer capture, then calls OnException if set, else shows the message in a box.
  void HandleException(const std::exception& e);
  TEvent<TObject*, const std::exception&> OnException;

 private:
  friend class TForm;
  void formCreated(TForm* form);
  void formFreed(TForm* form);
  // Frees the released forms, unless an event is being handled.
  void freeReleased();
  std::vector<TForm*> released_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  bool running_ = false;
  bool initialized_ = false;
};

MIRX_PLATFORM_EXPORT extern TApplication* Application;

}  // namespace mirx
