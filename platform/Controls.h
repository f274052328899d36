// SPDX-License-Identifier: MIT
// Controls: bounds, parents and z-order, painting and messages, and what screen readers find
// of the tree. Controls announce their changes on the stream of control changes
// (ControlChanges.h); input is routed, and the keyboard focus kept, by the input core (Input.h),
// which a window's input entries and a control's focus members hand on to (TControlInput).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <mirx/PlatformExport.h>
#include <mirx/platform/Accessibility.h>
#include <mirx/platform/Classes.h>
#include <mirx/platform/ControlChanges.h>
#include <mirx/platform/Graphics.h>
#include <mirx/platform/InputTypes.h>
#include <mirx/platform/Types.h>

namespace mirx {

enum THelpType : uint8_t { htKeyword, htContext };

struct MIRX_PLATFORM_EXPORT TMessage {
  uint32_t Msg = 0;
  intptr_t WParam = 0;
  intptr_t LParam = 0;
  intptr_t Result = 0;
};

inline constexpr uint32_t CM_BASE = 0xB000;
inline constexpr uint32_t CM_MOUSEENTER = CM_BASE + 19;
inline constexpr uint32_t CM_MOUSELEAVE = CM_BASE + 20;

class TControl;
class TWinControl;

// Where a window's input entries and a control's focus members hand on to: the layer above the
// controls that routes input and keeps the keyboard focus. The input core (Input.h) puts itself
// here as the program starts; while nothing is here, input reaches no control and no control
// has the focus.
class MIRX_PLATFORM_EXPORT TControlInput {
 public:
  virtual TControl* focusedControl() const = 0;
  virtual void setFocus(TControl& c) = 0;
  virtual void mouseDown(TWinControl& window, TMouseButton button, TShiftState shift, int x,
                         int y) = 0;
  virtual void mouseMove(TWinControl& window, TShiftState shift, int x, int y) = 0;
  virtual void mouseUp(TWinControl& window, TMouseButton button, TShiftState shift, int x,
                       int y) = 0;
  virtual void cancelMode(TWinControl& window) = 0;
  virtual bool keyDown(TWinControl& window, TKey key, TShiftState shift, bool autoRepeat) = 0;
  virtual bool mouseWheel(TWinControl& window, TShiftState shift, const TWheelDelta& delta, int x,
                          int y) = 0;
  virtual bool selectNext(TWinControl& window, bool forward) = 0;

 protected:
  ~TControlInput() = default;
};

// Puts i in place (none: nothing is there) and returns the one it replaces.
MIRX_PLATFORM_EXPORT TControlInput* SetControlInput(TControlInput* i);

class MIRX_PLATFORM_EXPORT TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;
  const char* ClassName() const override { return "TControl"; }

  TWinControl* Parent() const { return parent_; }
  // Takes the control off its old parent's list and puts it on top of the new one's.
  virtual void setParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void setLeft(int v) { SetBounds(v, top_, width_, height_); }
  void setTop(int v) { SetBounds(left_, v, width_, height_); }
  void setWidth(int v) { SetBounds(left_, top_, v, height_); }
  void setHeight(int v) { SetBounds(left_, top_, width_, v); }
  // Marks the old and the new rectangle of the parent for repainting; draws nothing itself.
  // Negative sizes count as 0; a size beyond kMaxControlExtent a side or kMaxSurfacePixels in
  // all throws EInvalidOperation and changes nothing.
  virtual void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  TRect ClientRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }

  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  TCursor Cursor() const { return cursor_; }
  void setCursor(TCursor c);
  const std::string& Hint() const { return hint_; }
  // Screen readers hear a change of the hint as a change of name (wheels are named by it).
  void setHint(const std::string& h);
  THelpType HelpType() const { return helpType_; }
  void setHelpType(THelpType t) { helpType_ = t; }
  const std::string& HelpKeyword() const { return helpKeyword_; }
  void setHelpKeyword(const std::string& k) { helpKeyword_ = k; }
  int HelpContext() const { return helpContext_; }
  void setHelpContext(int c) { helpContext_ = c; }

  const std::string& Caption() const { return caption_; }
  void setCaption(const std::string& c);
  TColor Color() const { return color_; }
  void setColor(TColor c);
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  bool ParentFont() const { return parentFont_; }
  void setParentFont(bool v);

  // True for controls that are windows of their own (buttons, forms).
  virtual bool windowed() const { return false; }
  // A bitmap that holds the control's whole picture as the control last stored it on its
  // parent's surface, its top-left pixel at the control's device rectangle's; none by default.
  // The parent's surface may owe such a picture's pixels while the window shows them
  // (TShownRows::leavesBuffer), and copies them from here when they are needed.
  virtual const TBitmap* ownPicture() const { return nullptr; }
  // Is the control and every parent up to the top shown?
  bool showing() const;

  // Marks the control's rectangle of the parent for repainting.
  void Invalidate();

  // Messages go through Dispatch, which calls the handler for the message number.
  intptr_t Perform(uint32_t msg, intptr_t wParam = 0, intptr_t lParam = 0);
  virtual void Dispatch(TMessage& message);

  // Pointer entry points, in the control's own coordinates. The base ones do nothing.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);

  TPoint ClientToParent(TPoint p) const { return {p.X + left_, p.Y + top_}; }
  // The control's rectangle on its parent's surface, in the surface's device pixels: the
  // bounds' edges times the parent's DeviceScale(), each rounded to the nearest pixel edge.
  // The bounds themselves when the scale is 1 or the control has no parent.
  TRect DeviceRect() const;
  // A length in logical pixels as device pixels of the parent's surface: rounded, and at least
  // 1 when the length is not 0.
  int DeviceLength(int logical) const;
  // The window-like control at the top of the parent chain, or none.
  TWinControl* topWindow();
  const TWinControl* topWindow() const;

  // Keyboard focus, which the input core keeps (Input.h). A control can take it while TabStop
  // is set and it is showing, enabled and inside a window (push buttons are always tab stops).
  // Clearing TabStop, hiding, disabling or unparenting the focused control moves the focus on
  // along the tab order.
  bool TabStop() const { return tabStop_; }
  void setTabStop(bool v);
  // Position in the tab order of the window's children, lowest first; a control gets one
  // past the tab-order members already there when it is first parented.
  int TabOrder() const { return tabOrder_; }
  void setTabOrder(int v);
  virtual bool CanFocus() const;
  virtual bool Focused() const;
  // Takes the keyboard focus if CanFocus().
  virtual void SetFocus();

  // Key and wheel entry points, called by the input core; true when the control used the
  // event. The base ones use nothing.
  virtual bool KeyDown(TKey key, TShiftState shift, bool autoRepeat);
  // p is the pointer in the control's coordinates.
  virtual bool MouseWheel(TShiftState shift, const TWheelDelta& delta, TPoint p);

  // What screen readers are told of the control (see platform/Accessibility.h). The base
  // has no role, is named by its caption and holds no value.
  virtual TAccessibleRole accessibleRole() const { return arNone; }
  virtual std::string accessibleName() const { return caption_; }
  virtual std::string accessibleText() const { return caption_; }
  // Visible, enabled and focus states; range controls add their orientation.
  virtual TAccessibleStates accessibleStates() const;
  virtual std::optional<TAccessibleValue> accessibleValue() const { return std::nullopt; }
  // Sets the value as a user would; false when the control holds no value.
  virtual bool setAccessibleValue(int) { return false; }
  // The control this one labels for screen readers (a label's FocusControl), or none.
  virtual TControl* accessibleLabelFor() const { return nullptr; }

  // A key pressed with Alt that no focused control used, offered to each child of the
  // window until one takes it (a label whose accelerator it is). The base takes none.
  virtual bool DialogChar(TKey key, TShiftState shift);

  const PropertyTable& publishedProperties() const override { return classProperties(); }
  static const PropertyTable& classProperties();

 protected:
  // Default handling: passes the enter and leave messages on to the parent, with this
  // control as the message's LParam.
  virtual void DefaultHandler(TMessage& message);
  virtual void CMMouseEnter(TMessage& message) { DefaultHandler(message); }
  virtual void CMMouseLeave(TMessage& message) { DefaultHandler(message); }
  virtual void boundsChanged() {}
  virtual void visibleChanged() {}
  virtual void captionChanged() {}
  virtual void fontChanged();
  virtual void enabledChanged() {}
  virtual void cursorChanged();
  virtual void tabOrderChanged() {}
  // The control gained or lost the keyboard focus.
  virtual void focusChanged() {}
  // Puts the window system's keyboard focus where this control's keys arrive.
  virtual void takeFocus(TFocusReason reason);
  // Announces that the control is freed (the input core forgets it), takes it off its parent
  // (announcing the removal) and announces its end, once. Destructors call it before their
  // class's part goes, while the control still answers as what it is (windowed or not, its
  // role): a push button first thing, TWinControl and TGraphicControl for the classes below
  // them, ~TControl for a control that is neither.
  void leaveForGood();

 private:
  friend class TWinControl;
  friend class TInput;
  void fontEdited(TObject*);
  // Paints the control on its parent's surface, clipped to parts: what windowless controls
  // that draw do. A plain control draws nothing.
  virtual void paintOnParent(const std::vector<TRect>&) {}
  bool gone_ = false;  // leaveForGood has run
  // Windowed children are always in their parent's tab order, windowless ones when tab stops.
  bool inTabOrder() const { return windowed() || tabStop_; }
  TWinControl* parent_ = nullptr;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool parentFont_ = true;
  bool settingParentFont_ = false;
  bool tabStop_ = false;
  bool inTabCount_ = false;  // counted in the parent's tabMembers_
  int tabOrder_ = 0;
  TCursor cursor_ = crDefault;
  std::string hint_;
  THelpType helpType_ = htContext;
  std::string helpKeyword_;
  int helpContext_ = 0;
  std::string caption_;
  TColor color_ = clBtnFace;
  TFont font_;
};

// The canvas of a windowless control: it draws on the parent's surface within the
// control's rectangle. It works outside painting too, needs a parent and ignores the
// visible flag.
class MIRX_PLATFORM_EXPORT TControlCanvas : public TCanvas {
 public:
  explicit TControlCanvas(TControl& control) : control_(control) {}
  const char* ClassName() const override { return "TControlCanvas"; }
  // While painting, the canvas keeps to these parts of the parent's surface.
  void setPaintParts(const std::vector<TRect>* parts) { paintParts_ = parts; }

 protected:
  TCanvasTarget target() override;
  TCanvasTarget pictureTarget(const TBitmap& picture, int x, int y, int width, int height) override;
  void mayLeaveBuffer(const TBitmap& picture, TShownRows& shown) override;
  void pictureStored(const TRect& r, const TBitmap& picture, bool left) override;
  void changed(const TRect& r) override;
  TShownRows beginShown(const TRect& r) override;
  void endShown() override;

 private:
  TCanvasTarget targetOn(TBitmap& surface);
  TControl& control_;
  const std::vector<TRect>* paintParts_ = nullptr;
};

// The base of windowless controls.
class MIRX_PLATFORM_EXPORT TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;
  const char* ClassName() const override { return "TGraphicControl"; }
  TCanvas& Canvas() { return canvas_; }

  // Called by the parent with the canvas bound to the control's rectangle and clipped to
  // the parts being repainted.
  void PaintIn(const std::vector<TRect>& parts);

 protected:
  virtual void Paint() {}

 private:
  void paintOnParent(const std::vector<TRect>& parts) final { PaintIn(parts); }
  TControlCanvas canvas_;
};

// A control that is a window: it parents other controls. Its surface is an in-memory
// 32-bit image of its client area on which the windowless children are drawn; the backend
// puts it on the screen.
class MIRX_PLATFORM_EXPORT TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;  // frees the controls it parents, last first
  const char* ClassName() const override { return "TWinControl"; }
  bool windowed() const override { return true; }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int index) const { return controls_.at(static_cast<size_t>(index)); }

  // The surface, every pixel of it as drawn.
  TBitmap& Surface() {
    if (owedBy_) settleOwed();
    return surface_;
  }
  // The surface's size in device pixels.
  TSize SurfaceSize() const { return {surface_.Width(), surface_.Height()}; }
  // The device pixels per logical pixel of the surface (1 by default). Bounds, client
  // coordinates and pointer input stay in logical pixels; the surface, its invalid region and
  // what the windowless children draw on it are in device pixels: the client area times the
  // scale, rounded. A new scale resizes the surface and repaints it whole.
  double DeviceScale() const { return deviceScale_; }
  void setDeviceScale(double scale);
  // The scale as a fraction of smallest denominator (up to 1000): 1.25 is 5/4, 1.5 is 3/2.
  TSize DeviceScaleFraction() const { return scaleFraction_; }
  // A rectangle in client coordinates in device pixels of the surface, its edges rounded to
  // the nearest pixel edge.
  TRect ToDevice(const TRect& r) const;
  // Marks r (client coordinates) for repainting: every device pixel it touches.
  void InvalidateRect(const TRect& r);
  // In device pixels of the surface.
  const std::vector<TRect>& invalidRegion() const { return invalid_; }
  // Fills the invalid region with the control's colour, then paints the windowless children
  // that meet it, lowest first. Returns the part of the surface that was painted (device
  // pixels).
  TRect ProcessPaints();
  bool painting() const { return painting_; }

  // The topmost visible windowless child at p (client coordinates), enabled ones only
  // unless allowDisabled.
  TControl* ControlAtPos(TPoint p, bool allowDisabled) const;
  // The topmost visible child at p (client coordinates), disabled ones included: windowed
  // children lie above the windowless ones.
  TControl* ChildAtPos(TPoint p) const;

  // The window's entries for pointer input, in client coordinates, handed on to the input core
  // (Input().MouseDown and the others), which routes them.
  void MouseDownAt(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMoveAt(TShiftState shift, int x, int y);
  void MouseUpAt(TMouseButton button, TShiftState shift, int x, int y);
  void CancelMode();
  // The window's entries for keys, the mouse wheel (at x, y in client coordinates) and Tab
  // or Shift+Tab, handed on to the input core; true when it used the event.
  bool KeyDownAt(TKey key, TShiftState shift, bool autoRepeat);
  bool MouseWheelAt(TShiftState shift, const TWheelDelta& delta, int x, int y);
  bool SelectNext(bool forward);

  // (x, y) in client coordinates, in the coordinates of c, a control inside this one.
  TPoint toControl(const TControl* c, int x, int y) const;

  // Hooks for the backend.
  // Drawn outside painting (r in device pixels of the surface): show it.
  virtual void surfaceChanged(const TRect&) {}
  // Where the window shows r (device pixels of the surface) from pixels that a caller about
  // to draw r whole outside painting may store beside the surface's: open until
  // surfaceChanged(r) or endShow. None by default.
  virtual TShownRows beginShow(const TRect&) { return {}; }
  virtual void endShow() {}
  virtual void invalidated() {}  // a paint is pending
  // A windowless child took the keyboard focus: the window takes it from the window system.
  virtual void focusSurface(TFocusReason) {}

 protected:
  void boundsChanged() override;
  void fontChanged() override;
  void loadingEnded() override { resizeSurface(); }
  // Gives the surface the client area's size; while loading, the last size set is taken
  // when loading ends.
  void resizeSurface();

 private:
  friend class TControl;
  friend class TControlCanvas;
  void insertControl(TControl* c);
  // freed: the control is being destroyed.
  void removeControl(TControl* c, bool freed = false);
  // The pixels of r (device pixels) went to the window alone, from c's ownPicture(): the
  // surface owes them until settleOwed. One control owes at a time.
  void owe(TControl& c, const TRect& r);
  // c stored its picture over r on the surface: what it owed there is paid.
  void paid(const TControl& c, const TRect& r);
  // Copies what the surface owes from the picture; where the picture no longer lies over it,
  // the area is repainted instead.
  void settleOwed();
  // Whether c is the only windowless control that draws in its rectangle: no other shown one
  // lies over any part of it, above or below.
  bool aloneIn(const TControl& c) const;
  // Whether the surface owes exactly the pixels of c's picture within r, and no others.
  bool owesOnlyWithin(const TControl& c, const TRect& r) const {
    return owedBy_ == &c && r.Intersect(owed_) == owed_;
  }

  std::vector<TControl*> controls_;
  TBitmap surface_;
  TControl* owedBy_ = nullptr;  // the control whose picture the surface owes in owed_
  TRect owed_;
  double deviceScale_ = 1;
  TSize scaleFraction_{1, 1};
  std::vector<TRect> invalid_;
  std::vector<TRect> paintParts_;
  bool painting_ = false;
  int paintDepth_ = 0;  // ProcessPaints calls under way
  int tabMembers_ = 0;  // children that are windows or tab stops
  // Children that left the list while painting and have not come back, and the places of
  // those that were freed.
  std::unordered_set<const TControl*> leftWhilePainting_;
  std::unordered_set<const TControl*> freedWhilePainting_;
};

// ---- the tree a screen reader sees (platform/Accessibility.h) ----
// The controls a screen reader finds in window, bottom of the stacking first: the windowless
// ones in painting order, then the windowed ones (which lie above them) in theirs. Hidden
// controls are left out.
MIRX_PLATFORM_EXPORT std::vector<TControl*> AccessibleChildren(const TWinControl& window);
// The topmost of AccessibleChildren(window) whose rectangle holds p (client coordinates).
MIRX_PLATFORM_EXPORT TControl* AccessibleChildAt(const TWinControl& window, TPoint p);
// The first label among control's siblings that names it (accessibleLabelFor), or none.
MIRX_PLATFORM_EXPORT TControl* AccessibleLabelOf(const TControl& control);
// The control's rectangle in the client coordinates of its top window. The backend adds the
// window's place on the screen.
MIRX_PLATFORM_EXPORT TRect AccessibleRect(const TControl& control);

}  // namespace mirx
