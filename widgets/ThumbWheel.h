// SPDX-License-Identifier: MIT
// ThumbWheel: the rotation button as a Qt slider (QAbstractSlider), with Qt-typed properties.
#pragma once

#include <QAbstractSlider>
#include <QBasicTimer>
#include <QColor>
#include <QMouseEvent>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <optional>

#include <mirx/WidgetsExport.h>
#include <mirx/widgets/ControlHost.h>
#include <mirx/widgets/Flywheel.h>
#include <mirx/widgets/WheelModel.h>

class QLabel;

namespace mirx {

class TMirxRotationBtn;
class TObject;
class TValueAnnouncer;

// A thumbwheel: a ribbed cylinder seen side-on, turned by dragging along its long axis. It is a
// QAbstractSlider: value, minimum and maximum over the whole int range (default 0..99, as every
// Qt slider), singleStep, pageStep, tracking with sliderPosition, sliderPressed, sliderMoved,
// sliderReleased, actionTriggered, invertedControls, invertedAppearance and orientation keep
// Qt's meaning, and QSlider code works with it (docs/reference.md lists what differs). It
// draws exactly the picture of TMirxRotationBtn and turns by its drag rules; the widget hosts
// one such control and fills itself with it.
//
// A drag of pixelRatio logical pixels is one singleStep, at every scale and every value: the
// value is minimum + (the drag's pixels / pixelRatio) * singleStep, passing the values between
// steps on the way, and the top value takes a whole pixelRatio as the others do. The notches
// move with the pointer; the picture at any value is the control's picture at the same offset
// within one notch period, so a wheel at 1,000,000 draws exactly as crisply and as fast as one
// at 0. Shift makes drags and the mouse wheel ten times finer and Ctrl ten times coarser
// (fineCoarse); Escape during a drag restores the value of the press (escapeCancels).
//
// Lengths (borderWidth, notchWidth, notchSpacing, pixelRatio) are logical pixels. The wheel is
// drawn in device pixels: the bevel and the notch width are multiplied by the device pixel
// ratio and rounded (a non-zero length stays at least 1 device pixel), while the notch period
// is the exact product, so at any scale every notch has the same width in device pixels, the
// gaps between them differ by one pixel at most, and the wheel has as many notches as at
// ratio 1 within one.
//
// Colours follow the palette (bevel Dark and Light, body Button, notches ButtonText) until one
// is set; a colour set wins, and an invalid QColor (or the reset) goes back to the palette. A
// disabled wheel takes the palette's Disabled group, and a set notch colour halfway to the
// body.
//
// Integer properties of its own are clamped to their range on writing; a write that changes
// nothing emits nothing.
class MIRX_WIDGETS_EXPORT ThumbWheel : public QAbstractSlider {
  Q_OBJECT
  // Turning past one end goes on from the other (for angles: 0..359 turns from 359 to 0); the
  // value stays in range. Keys, the mouse wheel and drags wrap; setValue clamps. Default false.
  Q_PROPERTY(bool wrapping READ wrapping WRITE setWrapping)
  // No ends: the value stands still and turned() reports every turn, for navigation (rotate,
  // zoom, jog). Default false.
  Q_PROPERTY(bool endless READ endless WRITE setEndless)
  // The flywheel: a drag released while moving goes on turning, its speed falling by a factor
  // of e every `mass` seconds, until it is slow (or at an end). A press, a key or Escape stops
  // it. 0 (the default) switches it off; at most 100.
  Q_PROPERTY(double mass READ mass WRITE setMass)
  // The value, as the older name: value, setValue and valueChanged under another name.
  Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)
  // Logical pixels of drag per singleStep, 1..255. Default 10.
  Q_PROPERTY(int pixelRatio READ pixelRatio WRITE setPixelRatio)
  // Bevel rings, 0..255 logical pixels. Default 2. Drawn as 0 while it is not below half the
  // widget's width.
  Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
  // Top and left bevel colour. Default: the palette's Dark.
  Q_PROPERTY(QColor borderColor1 READ borderColor1 WRITE setBorderColor1 RESET resetBorderColor1)
  // Bottom and right bevel colour. Default: the palette's Light.
  Q_PROPERTY(QColor borderColor2 READ borderColor2 WRITE setBorderColor2 RESET resetBorderColor2)
  // Default: the palette's Button.
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor RESET
                 resetBackgroundColor)
  // Default: the palette's ButtonText.
  Q_PROPERTY(QColor notchColor READ notchColor WRITE setNotchColor RESET resetNotchColor)
  // Logical pixels of arc per notch, 0..255. Default 5.
  Q_PROPERTY(int notchWidth READ notchWidth WRITE setNotchWidth)
  // Logical pixels of arc between notches, 0..255. Default 5.
  Q_PROPERTY(int notchSpacing READ notchSpacing WRITE setNotchSpacing)
  // Shows the value beside the wheel while it is turned. Default false.
  Q_PROPERTY(bool readoutEnabled READ readoutEnabled WRITE setReadoutEnabled)
  // While focused: Up and Right add a singleStep, Down and Left take one (Ctrl: ten), Page Up
  // and Page Down a pageStep, Home and End go to minimum and maximum (invertedControls swaps
  // the directions). Default true.
  Q_PROPERTY(bool keysEnabled READ keysEnabled WRITE setKeysEnabled)
  // The mouse wheel and touchpad scrolling turn the wheel under the pointer: 120 eighths of a
  // degree a singleStep, pixel deltas as a drag of that length. Default true.
  Q_PROPERTY(bool wheelEnabled READ wheelEnabled WRITE setWheelEnabled)
  // With wheelEnabled, while the wheel has the focus, wheel events over other widgets of its
  // window that none of them takes (they reach the window) turn it as well. Default true.
  Q_PROPERTY(bool wheelWhenFocused READ wheelWhenFocused WRITE setWheelWhenFocused)
  // Shift makes dragging and the mouse wheel ten times finer, Ctrl ten times coarser; a change
  // of modifier mid-drag never makes the value jump. Default true.
  Q_PROPERTY(bool fineCoarse READ fineCoarse WRITE setFineCoarse)
  // Escape during a drag ends it and restores the value of the press. Default true.
  Q_PROPERTY(bool escapeCancels READ escapeCancels WRITE setEscapeCancels)
  // A drag goes on past the edge of the screen: while it lasts the pointer is hidden, and
  // each time it comes within edgeMargin pixels of the screen's edge along the wheel's axis it
  // is moved back to the wheel's centre, the drag taking up from there without a jump. After a
  // drag that moved it, the pointer is put back at the press point. Only where the platform
  // lets a program move the pointer (pointerWarpAvailable(): X11, Windows, macOS); elsewhere
  // (Wayland, offscreen) drags stop at the screen's edge as they do without it. Default false.
  Q_PROPERTY(bool continuousDrag READ continuousDrag WRITE setContinuousDrag)
  // The body and notches shaded row by row (vertical) or column by column (horizontal) as a
  // cylinder lit from the front; each line stays one flat colour, so notch edges stay sharp.
  // Default false.
  Q_PROPERTY(bool shaded READ shaded WRITE setShaded)

 public:
  explicit ThumbWheel(QWidget* parent = nullptr);
  explicit ThumbWheel(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~ThumbWheel() override;

  bool wrapping() const { return wrapping_; }
  void setWrapping(bool v);
  bool endless() const { return endless_; }
  void setEndless(bool v);
  double mass() const { return mass_; }
  void setMass(double v);

  // The older names of value and setValue.
  int position() const { return value(); }
  void setPosition(int v) { setValue(v); }

  int pixelRatio() const { return pixelRatio_; }
  void setPixelRatio(int v);
  int borderWidth() const { return borderWidth_; }
  void setBorderWidth(int v);
  QColor borderColor1() const;
  void setBorderColor1(const QColor& c);
  void resetBorderColor1() { setBorderColor1(QColor()); }
  QColor borderColor2() const;
  void setBorderColor2(const QColor& c);
  void resetBorderColor2() { setBorderColor2(QColor()); }
  QColor backgroundColor() const;
  void setBackgroundColor(const QColor& c);
  void resetBackgroundColor() { setBackgroundColor(QColor()); }
  QColor notchColor() const;
  void setNotchColor(const QColor& c);
  void resetNotchColor() { setNotchColor(QColor()); }
  int notchWidth() const { return notchWidth_; }
  void setNotchWidth(int v);
  int notchSpacing() const { return notchSpacing_; }
  void setNotchSpacing(int v);
  bool readoutEnabled() const { return readoutEnabled_; }
  void setReadoutEnabled(bool v);
  bool keysEnabled() const { return keysEnabled_; }
  void setKeysEnabled(bool v) { keysEnabled_ = v; }
  bool wheelEnabled() const { return wheelEnabled_; }
  void setWheelEnabled(bool v) { wheelEnabled_ = v; }
  bool wheelWhenFocused() const { return wheelWhenFocused_; }
  void setWheelWhenFocused(bool v) { wheelWhenFocused_ = v; }
  bool fineCoarse() const;
  void setFineCoarse(bool v);
  bool escapeCancels() const;
  void setEscapeCancels(bool v);
  bool continuousDrag() const { return continuousDrag_; }
  void setContinuousDrag(bool v);
  // Whether this platform lets a program move the pointer, which continuousDrag needs: true on
  // X11 (xcb), Windows and macOS. A platform that says so but leaves the pointer where it was
  // (an X server that refuses the move) is found out at the first move, and the drag then goes
  // on as without continuousDrag.
  static bool pointerWarpAvailable();
  // Logical pixels from the screen's edge within which continuousDrag moves the pointer back.
  static constexpr int edgeMargin = 8;
  bool shaded() const;
  void setShaded(bool v);

  // Turns the wheel to v, clamped to the range, as a user would: through triggerAction
  // (SliderMove), so valueChanged follows once when the value changes. Screen readers set the
  // value so.
  void turnTo(int v);

  // True from the press that starts a drag to its end (isSliderDown() for a left-button drag
  // as well as for the other buttons).
  bool isDragging() const;
  // True while the flywheel turns the wheel on after a release.
  bool isCoasting() const { return flywheel_.coasting(); }
  // The hosted control, for programs that use the layer's own interface. Its picture is the
  // widget's; its offset is the widget's offset reduced to one notch period, and its own
  // position and maximum are not the widget's value and range.
  TMirxRotationBtn* wheel() const;
  // The host of the control: its surface in device pixels and the ratio it is drawn at.
  const ControlHost& host() const { return host_; }
  qreal deviceScale() const { return host_.deviceScale(); }
  const TBitmap& surface() const { return host_.surface(); }
  // The value model: where the wheel stands in drag units, and the picture's offset.
  const WheelModel& model() const { return model_; }
  // The readout window (hidden while not shown), or none while the readout is off.
  QLabel* readout() const { return readout_; }
  // How long the readout stays after the last change.
  static constexpr int readoutMilliseconds = 800;
  // How often the flywheel turns the wheel while it coasts.
  static constexpr int flywheelMilliseconds = 16;
  // The clock of the flywheel, in milliseconds; none for the steady clock. For tests.
  using Clock = qint64 (*)();
  static void setFlywheelClock(Clock clock);

  // 30 x 120 for a vertical wheel, 120 x 30 for a horizontal one.
  QSize sizeHint() const override;
  // Room for the bevel and a few notch rows: 2 * borderWidth + 8 across, 2 * borderWidth + 16
  // along.
  QSize minimumSizeHint() const override;

 signals:
  // Emitted with valueChanged, the older name of that signal.
  void positionChanged(int position);
  // While endless: the wheel was turned by steps whole singleSteps (one for each pixelRatio
  // pixels of drag, each key press and each notch of the mouse wheel; Page keys count
  // pageStep / singleStep), negative backwards, after turnedExactly.
  void turned(int steps);
  // While endless: every turn, in singleSteps with the fraction that drags, touchpads and the
  // flywheel bring (a drag of 5 pixels at pixelRatio 10 is 0.5).
  void turnedExactly(double steps);
  // A press on the wheel started a drag (with sliderPressed).
  void dragStarted();
  // The drag ended (after sliderReleased): committed by releasing the button, or not
  // (cancelled with Escape: the value of the press is back).
  void dragFinished(bool committed);
  // The pointer entered or left the wheel (also during a drag of it).
  void entered();
  void left();

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  // Wheel events that reach the window while the wheel has the focus.
  bool eventFilter(QObject* watched, QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  class Control;
  friend class Control;
  // After the control was resized to the widget or the ratio changed.
  void controlResized();
  void applyDeviceLengths();
  void applyColours();
  void syncOrientation();
  // Puts the control's offset where the model's picture stands, and redraws it.
  void showPicture();
  // The model follows a sliderPosition that a program set.
  void followSliderPosition();
  // A turn from the control (a drag step, touchpad pixels) or the flywheel, in control units.
  void turnUnits(int64_t units);
  // A turn of whole steps (keys, the mouse wheel): wraps, clamps, or counts while endless.
  void turnSteps(int64_t steps, SliderAction action);
  // To target (wrapped or clamped) through triggerAction(action), as Qt's sliders do.
  void act(SliderAction action, int64_t target);
  void reportTurned(double exact, int64_t steps);
  void stopFlywheel();
  void flywheelTick();
  // Turns the wheel by a wheel event; true when it took the event.
  bool turnByWheel(const QWheelEvent& e);
  // Watches the wheel's window for wheel events, or stops.
  void watchWindow(bool on);
  void showReadout();
  void placeReadout();
  void wheelEntered(TObject* sender);
  void wheelLeft(TObject* sender);
  void wheelDragBegan(TObject* sender);
  void wheelDragEnded(TObject* sender, bool committed);
  // The pointer of a drag with continuousDrag: the event as the drag sees it (shifted by the
  // pointer moves so far), and the move back from the screen's edge.
  QMouseEvent shifted(const QMouseEvent& e) const;
  void warpFromEdge(QPointF global);
  // Ends the hiding and moving of the pointer; puts it back at the press when it was moved.
  void endWarp(bool putBack);

  ControlHost host_{*this};
  Control* control_ = nullptr;
  std::unique_ptr<TValueAnnouncer> announcer_;
  WheelModel model_;
  WheelModel::State pressState_;
  Flywheel flywheel_;
  QBasicTimer flyTimer_;
  std::optional<int> pendingTarget_;  // where the action under way goes, wrapped or clamped
  bool turning_ = false;              // the value changes by a turn of the wheel itself
  bool wrapping_ = false;
  bool endless_ = false;
  double mass_ = 0;
  int pixelRatio_ = 10;
  int borderWidth_ = 2;
  int notchWidth_ = 5;
  int notchSpacing_ = 5;
  QColor colours_[4];  // set colours: bevel top-left, bevel bottom-right, body, notches
  bool readoutEnabled_ = false;
  bool keysEnabled_ = true;
  bool wheelEnabled_ = true;
  bool wheelWhenFocused_ = true;
  bool pixelTurn_ = false;     // the control is turning by touchpad pixels
  int64_t wheelAngle_ = 0;     // mouse-wheel units (tenths of eighths of a degree) not yet turned
  QPointer<QWidget> watched_;  // the window watched while focused
  QPointF pixelCarry_;         // touchpad pixels not yet turned, in the control's drag units
  QLabel* readout_ = nullptr;
  QTimer readoutTimer_;
  bool continuousDrag_ = false;
  // During a drag with continuousDrag where the pointer can be moved: the pointer is hidden.
  bool warping_ = false;
  bool hidden_ = false;   // the pointer is hidden (an override cursor of the application)
  bool refused_ = false;  // the window system did not move the pointer: no further tries
  bool warped_ = false;   // the pointer was moved back at least once in this drag
  QPoint pressGlobal_;    // where the drag was pressed, on the screen
  QPointF dragShift_;     // logical pixels added to the pointer's place, one move back each
  // After a move back, until the pointer's events show it there: the shift then, and where
  // the pointer was moved from and to (events from before the move still come from the edge).
  std::optional<QPointF> pendingShift_;
  QPointF warpFrom_, warpTo_;
};

}  // namespace mirx
