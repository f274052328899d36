// SPDX-License-Identifier: MIT
// TMirxRotationBtn: a thumbwheel, a ribbed cylinder seen side-on, turned by dragging along
// its long axis. It reports an integer position from 0 to maximum.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <mirx/ControlExport.h>
#include <mirx/control/RotationBtnPicture.h>
#include <mirx/platform/Controls.h>
#include <mirx/platform/Graphics.h>

namespace mirx {

using TRotationChange = TEvent<TObject*, uint8_t>;  // (sender, position)
using TonButtonPaint = TEvent<TObject*>;            // (sender)
using TDragEndEvent = TEvent<TObject*, bool>;       // (sender, committed)

// When the wheel listens to the mouse wheel and touchpad scrolling.
enum TWheelMode : uint8_t {
  wmNever,    // it does not: the event goes on to the parent
  wmHover,    // while the pointer is over it
  wmFocused,  // while it has the keyboard focus, wherever the pointer is in its window
};

// Every property write other than an event slot redraws the wheel at once, whether or not
// the value changed, and never raises onChange. The drag range is kept in step:
//   FMaxOffset = pixelratio * (maximum + 1) - 1 after each write of maximum or pixelratio,
//   FOffset = position * pixelratio after each write of position or pixelratio, and after
//   a write of maximum that lowers position.
// FOffset and FMaxOffset are 32-bit, so large ratios and positions do not wrap.
//
// Input beyond dragging is opt-in, one published property per feature, each off by default;
// at the defaults the wheel takes no keys, no wheel events and no modifiers. Writing one of
// these properties stores the value and does not redraw.
//   TabStop        the wheel takes the keyboard focus (Tab, Shift+Tab, a left click) and then
//                  the keys of KeyDown; it shows the focus as a dotted frame inside the bevel.
//   TabOrder       its place among the window's tab-order members.
//   pagesize       positions per Page Up / Page Down; 0 (default) means maximum div 10, at
//                  least 1.
//   wheelMode      when the mouse wheel and touchpad turn it (wmNever by default).
//   fineCoarse     Shift makes dragging and wheel turning ten times finer, Ctrl ten times
//                  coarser (Shift wins when both are held).
//   escapeCancels  Escape during a drag ends it and restores the press's offset and position.
// onDragBegin and onDragEnd are raised whatever these hold.
class MIRX_CONTROL_EXPORT TMirxRotationBtn : public TGraphicControl {
 public:
  explicit TMirxRotationBtn(TComponent* owner);
  ~TMirxRotationBtn() override;
  const char* ClassName() const override { return "TMirxRotationBtn"; }

  // The off-screen picture; none before the first Redraw.
  TBitmap* Bitmap() const { return bitmap_.get(); }
  // The bitmap is what each Redraw stores on the parent's surface.
  const TBitmap* ownPicture() const override { return bitmap_.get(); }

  Torientation orientation() const { return orientation_; }
  // Swaps Width and Height when the shape does not fit the new orientation.
  void setOrientation(Torientation v);
  uint8_t borderwidth() const { return borderwidth_; }
  // Stores v if v < Width div 2 at the time of the write, else 0.
  void setBorderwidth(uint8_t v);
  uint32_t bordercolor1() const { return bordercolor1_; }
  void setBordercolor1(uint32_t v);
  uint32_t bordercolor2() const { return bordercolor2_; }
  void setBordercolor2(uint32_t v);
  uint32_t BGcolor() const { return BGcolor_; }
  void setBGcolor(uint32_t v);
  uint32_t notchColor() const { return notchColor_; }
  void setNotchColor(uint32_t v);
  uint8_t notchwidth() const { return notchwidth_; }
  void setNotchwidth(uint8_t v);
  uint8_t notchSpacing() const { return notchSpacing_; }
  void setNotchSpacing(uint8_t v);
  uint8_t position() const { return position_; }
  // Does not clamp to maximum; the next drag step does.
  void setPosition(uint8_t v);
  uint8_t maximum() const { return maximum_; }
  // Lowers position to v when it is above it.
  void setMaximum(uint8_t v);
  uint8_t pixelratio() const { return pixelratio_; }
  // 0 stores 1.
  void setPixelratio(uint8_t v);

  TNotchScale notchScale() const { return notchScale_; }
  // Redraws. A num or den of 0 stores 1.
  void setNotchScale(TNotchScale v);
  // Opt-in: the body and the notches shaded line by line as a cylinder lit from the front
  // (TWheelLook::shaded). Redraws. Default false.
  bool shaded() const { return shaded_; }
  void setShaded(bool v);

  uint8_t pagesize() const { return pagesize_; }
  void setPagesize(uint8_t v) { pagesize_ = v; }
  // The positions a page key moves: pagesize, or max(1, maximum div 10) while that is 0.
  int pageStep() const;
  TWheelMode wheelMode() const { return wheelMode_; }
  void setWheelMode(TWheelMode v) { wheelMode_ = v; }
  bool fineCoarse() const { return fineCoarse_; }
  void setFineCoarse(bool v) { fineCoarse_ = v; }
  bool escapeCancels() const { return escapeCancels_; }
  void setEscapeCancels(bool v) { escapeCancels_ = v; }

  TNotifyEvent OnEnter() const { return OnEnter_; }
  void setOnEnter(TNotifyEvent e) { OnEnter_ = e; }
  TNotifyEvent OnLeave() const { return OnLeave_; }
  void setOnLeave(TNotifyEvent e) { OnLeave_ = e; }
  // Raised by a drag step that changes position, before that step's redraw.
  TRotationChange onChange() const { return onChange_; }
  void setOnChange(TRotationChange e) { onChange_ = e; }
  // Called inside every Redraw after the notches and before the copy to the screen; it may
  // draw on Bitmap(). A property write from inside it is stored but does not redraw again.
  TonButtonPaint onButtonPaint() const { return onButtonPaint_; }
  void setOnButtonPaint(TonButtonPaint e) { onButtonPaint_ = e; }
  // A press that starts a drag (not a second press during one), after the press is recorded.
  TNotifyEvent onDragBegin() const { return onDragBegin_; }
  void setOnDragBegin(TNotifyEvent e) { onDragBegin_ = e; }
  // The end of a drag: committed true for a release of any button that reaches the wheel,
  // the window's cancel mode included (the offset reached stands); false for Escape with
  // escapeCancels, which restores the press's offset and position before this is raised.
  TDragEndEvent onDragEnd() const { return onDragEnd_; }
  void setOnDragEnd(TDragEndEvent e) { onDragEnd_ = e; }

  bool FDragging() const { return FDragging_; }
  int16_t FLastX() const { return FLastX_; }
  int16_t FLastY() const { return FLastY_; }
  int32_t FOffset() const { return FOffset_; }
  int32_t FMaxOffset() const { return FMaxOffset_; }

  // The one turn step of every kind of input: adds pixels to FOffset (a wide sum), clamps it
  // to 0..FMaxOffset, sets position to FOffset div pixelratio and, when that changed the
  // position, raises onChange; then redraws, changed or not. Drags and touchpad pixels reach
  // it after their fine and coarse scaling, so a host with a value model of its own (the Qt
  // widget's int range) overrides it to take each turn and calls it to show the result.
  virtual void TurnBy(int32_t pixels);

  // Screen readers see a slider named by Hint, else by the label whose FocusControl it is,
  // else by Name, with the
  // value 0..maximum in steps of 1 at position; its text is the position in decimal. Each
  // change of position is announced (acValue), during a drag at most once every
  // AccessibleValueInterval and always at the release.
  TAccessibleRole accessibleRole() const override { return arSlider; }
  std::string accessibleName() const override;
  std::string accessibleText() const override;
  TAccessibleStates accessibleStates() const override;
  std::optional<TAccessibleValue> accessibleValue() const override;
  // Turns the wheel to position v, clamped to 0..maximum, as a drag would: onChange when the
  // position changes, then a redraw.
  bool setAccessibleValue(int v) override;

  // Composes the picture in Bitmap(), runs the hook and copies the bitmap onto the wheel's
  // rectangle of the parent. Without a parent, or while hidden, the copy is skipped. While
  // a stored layout is being read into the wheel it does nothing; the first paint after
  // loading draws the wheel.
  void Redraw();

  // The arc position of row or column i on a cylinder of radius r: r times the angle from
  // the wheel's near edge, rounded to the nearest integer with ties to even.
  static int16_t arcPosition(int r, int i) { return WheelArcPosition(r, i); }

  const PropertyTable& publishedProperties() const override { return classProperties(); }
  static const PropertyTable& classProperties();

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  // With fineCoarse, the movement is scaled by the move's own modifiers, in tenths of a
  // pixel with the remainder carried to the next move: changing a modifier mid-drag changes
  // the scale of later movement only, so the position never jumps.
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

  // The key map, whoever owns the focus (a host widget may call it directly). Right and Up
  // add one position, Left and Down take one away (Ctrl: ten), Page Up and Page Down a
  // page, Home and End go to 0 and maximum, each through the turn step with the offset
  // going to position * pixelratio; Escape is CancelDrag(). So each key that changes the
  // position raises onChange once and a key that changes nothing raises nothing. True when
  // the key is one of these.
  bool HandleKey(TKey key, TShiftState shift);
  // From the input core: the key map while focused, and Escape while dragging (the capture
  // brings it). Auto-repeated presses step again.
  bool KeyDown(TKey key, TShiftState shift, bool autoRepeat) override;
  // With escapeCancels, during a drag: restores the offset and position of the press
  // (onChange when the position differs), redraws, then ends the drag through the window's
  // cancel mode when the wheel holds the capture (else directly); onDragEnd reports false.
  // False, doing nothing, otherwise.
  bool CancelDrag();

  // One mouse-wheel or touchpad event, whoever decided the wheel takes it. Angle deltas add
  // up in eighths of a degree: 120 make one position (1200 with Shift, 12 with Ctrl under
  // fineCoarse), each step going through the turn step as a key's does; the remainder is
  // kept and dropped when the direction changes. Pixel deltas turn the offset by that many
  // pixels, as a drag of that length would (with fineCoarse scaling and carry). Away from
  // the user, or to the right on the horizontal axis, turns forward; inverted deltas are
  // turned back so that the wheel follows the fingers. A horizontal wheel takes the
  // horizontal axis when it moved, else the vertical one; a vertical wheel the vertical one.
  // False, turning nothing, when the event has no movement along an axis the wheel takes.
  // Deltas of any int size are summed without overflow and turn no further than the ends.
  bool HandleWheel(TShiftState shift, const TWheelDelta& delta);
  // From the input core: HandleWheel when wheelMode lets the wheel take the event.
  bool MouseWheel(TShiftState shift, const TWheelDelta& delta, TPoint p) override;

 protected:
  // The announcer of the position's changes, for a host that hears them through a sink.
  TValueAnnouncer& announcer() { return announcer_; }
  void Paint() override { Redraw(); }
  void CMMouseEnter(TMessage& message) override;
  void CMMouseLeave(TMessage& message) override;
  void focusChanged() override;

 private:
  // What the picture shows now.
  TWheelLook look() const;
  void positionChanged();
  // After a turn or a cancel moved position: tells the screen reader, then raises onChange.
  // False when the handler freed the wheel.
  bool reportTurn();

  // Turns to position target (clamped to 0..maximum) through the turn step.
  void stepTo(int target);
  // Ten times finer with Shift, ten times coarser with Ctrl, when fineCoarse is on.
  int scaleTenths(TShiftState shift) const;
  // Turns by pixels scaled by the modifiers, carrying tenths of a pixel.
  void turnScaled(int32_t pixels, TShiftState shift);
  void endDrag(bool committed);

  std::unique_ptr<TBitmap> bitmap_;
  // The bitmap's Changes() when the last Redraw stored it on the parent; none when it did not.
  std::optional<uint64_t> storedChanges_;
  bool FDragging_ = false;
  int16_t FLastX_ = 0;
  int16_t FLastY_ = 0;
  Torientation orientation_ = orVertical;
  TNotifyEvent OnEnter_;
  TNotifyEvent OnLeave_;
  TRotationChange onChange_;
  TonButtonPaint onButtonPaint_;
  uint8_t borderwidth_ = 2;
  uint32_t bordercolor1_ = 0x404040;
  uint32_t bordercolor2_ = 0x808080;
  uint32_t BGcolor_ = 0xC0C0C0;
  uint32_t notchColor_ = 0;
  uint8_t notchwidth_ = 5;
  uint8_t notchSpacing_ = 5;
  uint8_t pixelratio_ = 10;
  int32_t FOffset_ = 0;
  int32_t FMaxOffset_ = 105;
  uint8_t position_ = 0;
  uint8_t maximum_ = 10;
  bool shaded_ = false;

  TNotchScale notchScale_;

  uint8_t pagesize_ = 0;
  TWheelMode wheelMode_ = wmNever;
  bool fineCoarse_ = false;
  bool escapeCancels_ = false;
  TNotifyEvent onDragBegin_;
  TDragEndEvent onDragEnd_;
  int32_t pressOffset_ = 0;
  uint8_t pressPosition_ = 0;
  int32_t dragTenths_ = 0;   // tenths of a pixel of drag not yet turned
  int32_t wheelAngle_ = 0;   // wheel units (scaled by ten) not yet turned
  bool cancelling_ = false;  // Escape is ending the drag

  bool inHook_ = false;
  TValueAnnouncer announcer_{*this};
  TWheelPainter painter_;
};

// Registers TMirxRotationBtn with the class registry, so that stored layouts can make wheels.
// Programs linked with Mirx::control have it done before main runs; calling it again does
// nothing.
MIRX_CONTROL_EXPORT void RegisterRotationBtn();

}  // namespace mirx
