// SPDX-License-Identifier: MIT
// ThumbWheel: the rotation button as a Qt widget, with Qt-typed properties and signals.
#pragma once

#include <QColor>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QWidget>

#include "mirx/WidgetsExport.h"
#include "widgets/ControlHost.h"

class QLabel;

namespace mirx {

class TMirxRotationBtn;
class TObject;

// A thumbwheel: a ribbed cylinder seen side-on, turned by dragging along its long axis, with
// an integer position from 0 to maximum. It draws exactly the picture of TMirxRotationBtn and
// turns by its drag rules; the widget hosts one such control and fills itself with it.
//
// Lengths (borderWidth, notchWidth, notchSpacing, pixelRatio) are logical pixels. The wheel is
// drawn in device pixels: the bevel and the notch width are multiplied by the device pixel
// ratio and rounded (a non-zero length stays at least 1 device pixel), while the notch period
// is the exact product, so at any scale every notch has the same width in device pixels, the
// gaps between them differ by one pixel at most, and the wheel has as many notches as at
// ratio 1 within one. A drag of pixelRatio logical pixels turns the wheel by one position at
// every scale.
//
// Integer properties are clamped to their range on writing; a write that changes nothing
// emits nothing.
class MIRX_WIDGETS_EXPORT ThumbWheel : public QWidget {
  Q_OBJECT
  // Vertical wheels turn up and down, horizontal ones left and right. Default Qt::Vertical.
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
  // 0..maximum. Default 0.
  Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged USER true)
  // 0..255. Default 10. Lowering it below position lowers position (and emits positionChanged).
  Q_PROPERTY(int maximum READ maximum WRITE setMaximum)
  // Logical pixels of drag per position, 1..255. Default 10.
  Q_PROPERTY(int pixelRatio READ pixelRatio WRITE setPixelRatio)
  // Bevel rings, 0..255 logical pixels. Default 2. Drawn as 0 while it is not below half the
  // widget's width.
  Q_PROPERTY(int borderWidth READ borderWidth WRITE setBorderWidth)
  // Top and left bevel colour. Default #404040.
  Q_PROPERTY(QColor borderColor1 READ borderColor1 WRITE setBorderColor1)
  // Bottom and right bevel colour. Default #808080.
  Q_PROPERTY(QColor borderColor2 READ borderColor2 WRITE setBorderColor2)
  // Default #c0c0c0.
  Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
  // Default #000000.
  Q_PROPERTY(QColor notchColor READ notchColor WRITE setNotchColor)
  // Logical pixels of arc per notch, 0..255. Default 5.
  Q_PROPERTY(int notchWidth READ notchWidth WRITE setNotchWidth)
  // Logical pixels of arc between notches, 0..255. Default 5.
  Q_PROPERTY(int notchSpacing READ notchSpacing WRITE setNotchSpacing)
  // Shows the position beside the wheel while it is turned. Default false.
  Q_PROPERTY(bool readoutEnabled READ readoutEnabled WRITE setReadoutEnabled)
  // While focused: Right and Up add a position, Left and Down take one (Ctrl: ten), Page Up
  // and Page Down a page, Home and End go to 0 and maximum. Default true.
  Q_PROPERTY(bool keysEnabled READ keysEnabled WRITE setKeysEnabled)
  // Positions per Page Up / Page Down, 0..255; 0 means maximum / 10, at least 1. Default 0.
  Q_PROPERTY(int pageStep READ pageStep WRITE setPageStep)
  // The mouse wheel and touchpad scrolling turn the wheel under the pointer: 120 eighths of a
  // degree a position, pixel deltas as a drag of that length. Default true.
  Q_PROPERTY(bool wheelEnabled READ wheelEnabled WRITE setWheelEnabled)
  // With wheelEnabled, while the wheel has the focus, wheel events over other widgets of its
  // window that none of them takes (they reach the window) turn it as well. Default true.
  Q_PROPERTY(bool wheelWhenFocused READ wheelWhenFocused WRITE setWheelWhenFocused)
  // Shift makes dragging and the mouse wheel ten times finer, Ctrl ten times coarser; a change
  // of modifier mid-drag never makes the position jump. Default true.
  Q_PROPERTY(bool fineCoarse READ fineCoarse WRITE setFineCoarse)
  // Escape during a drag ends it and restores the position of the press. Default true.
  Q_PROPERTY(bool escapeCancels READ escapeCancels WRITE setEscapeCancels)

 public:
  explicit ThumbWheel(QWidget* parent = nullptr);
  explicit ThumbWheel(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~ThumbWheel() override;

  Qt::Orientation orientation() const;
  void setOrientation(Qt::Orientation v);
  int position() const;
  int maximum() const;
  void setMaximum(int v);
  int pixelRatio() const { return pixelRatio_; }
  void setPixelRatio(int v);
  int borderWidth() const { return borderWidth_; }
  void setBorderWidth(int v);
  QColor borderColor1() const;
  void setBorderColor1(const QColor& c);
  QColor borderColor2() const;
  void setBorderColor2(const QColor& c);
  QColor backgroundColor() const;
  void setBackgroundColor(const QColor& c);
  QColor notchColor() const;
  void setNotchColor(const QColor& c);
  int notchWidth() const { return notchWidth_; }
  void setNotchWidth(int v);
  int notchSpacing() const { return notchSpacing_; }
  void setNotchSpacing(int v);
  bool readoutEnabled() const { return readoutEnabled_; }
  void setReadoutEnabled(bool v);
  bool keysEnabled() const { return keysEnabled_; }
  void setKeysEnabled(bool v) { keysEnabled_ = v; }
  int pageStep() const;
  void setPageStep(int v);
  bool wheelEnabled() const { return wheelEnabled_; }
  void setWheelEnabled(bool v) { wheelEnabled_ = v; }
  bool wheelWhenFocused() const { return wheelWhenFocused_; }
  void setWheelWhenFocused(bool v) { wheelWhenFocused_ = v; }
  bool fineCoarse() const;
  void setFineCoarse(bool v);
  bool escapeCancels() const;
  void setEscapeCancels(bool v);

  // Turns the wheel to v, clamped to 0..maximum, as a user would: through the control's turn
  // step, emitting positionChanged when the position changes. Screen readers set the value so.
  void turnTo(int v);

  // True from the press that starts a drag to its end.
  bool isDragging() const;
  // The hosted control, for programs that use the layer's own interface.
  TMirxRotationBtn* wheel() const;
  // The host of the control: its surface in device pixels and the ratio it is drawn at.
  const ControlHost& host() const { return host_; }
  qreal deviceScale() const { return host_.deviceScale(); }
  const TBitmap& surface() const { return host_.surface(); }
  // The readout window (hidden while not shown), or none while the readout is off.
  QLabel* readout() const { return readout_; }
  // How long the readout stays after the last change.
  static constexpr int readoutMilliseconds = 800;

  // 30 x 120 for a vertical wheel, 120 x 30 for a horizontal one.
  QSize sizeHint() const override;
  // Room for the bevel and a few notch rows: 2 * borderWidth + 8 across, 2 * borderWidth + 16
  // along.
  QSize minimumSizeHint() const override;

 public slots:
  // Clamped to 0..maximum. Emits positionChanged once when the position changes.
  void setPosition(int v);

 signals:
  // The position changed, by a drag, a key, the mouse wheel, a program or accessibility. Screen
  // readers hear each change too; during a drag at most one each 100 ms, and the last one at
  // its end.
  void positionChanged(int position);
  // A press on the wheel started a drag.
  void dragStarted();
  // The drag ended: committed by releasing the button, or not (cancelled, position restored).
  void dragFinished(bool committed);
  // The pointer entered or left the wheel (also during a drag of it).
  void entered();
  void left();

 protected:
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
  // Wheel events that reach the window while the wheel has the focus.
  bool eventFilter(QObject* watched, QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  class Control;
  // After the control was resized to the widget or the ratio changed.
  void controlResized();
  void applyDeviceLengths();
  // Turns the wheel by a wheel event; true when it took the event.
  bool turnByWheel(const QWheelEvent& e);
  // Watches the wheel's window for wheel events, or stops.
  void watchWindow(bool on);
  // After each change of position, which the control has announced: the readout for a turn,
  // then positionChanged.
  void notifyPosition(bool turned);
  void showReadout();
  void placeReadout();
  void wheelChanged(TObject* sender, uint8_t position);
  void wheelEntered(TObject* sender);
  void wheelLeft(TObject* sender);
  void wheelDragBegan(TObject* sender);
  void wheelDragEnded(TObject* sender, bool committed);

  ControlHost host_{*this};
  Control* control_ = nullptr;
  int pixelRatio_ = 10;
  int borderWidth_ = 2;
  int notchWidth_ = 5;
  int notchSpacing_ = 5;
  bool readoutEnabled_ = false;
  bool keysEnabled_ = true;
  bool wheelEnabled_ = true;
  bool wheelWhenFocused_ = true;
  QPointer<QWidget> watched_;  // the window watched while focused
  QPointF pixelCarry_;         // touchpad pixels not yet turned, in the control's drag units
  QLabel* readout_ = nullptr;
  QTimer readoutTimer_;
};

}  // namespace mirx
