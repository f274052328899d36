// SPDX-License-Identifier: MIT
// ControlHost: a QWidget that shows one windowless control of the layer and feeds it Qt input.
#pragma once

#include <QWidget>
#include <memory>

#include "mirx/WidgetsExport.h"
#include "platform/Controls.h"

namespace mirx {

// The hosted control fills the widget. It lives on an in-memory surface of the widget's size
// in device pixels (logical size times the device pixel ratio, rounded), so the control draws
// every device pixel itself and the surface is shown at that ratio, one surface pixel per
// device pixel. When the ratio changes (the window moved to another screen, or the scale
// factor changed) the surface is rebuilt and controlResized() runs before the next paint.
//
// Pointer input is routed through the layer's rules (capture for the left button, enter and
// leave, cancel when the window loses activation), in device pixels. Moves while no button is
// held reach the control too, as the layer expects. The control holds the layer's keyboard
// focus exactly while the widget has Qt's.
class MIRX_WIDGETS_EXPORT ControlHost : public QWidget {
  Q_OBJECT

 public:
  explicit ControlHost(QWidget* parent = nullptr);
  ~ControlHost() override;

  // The hosted control, or none before setControl.
  TGraphicControl* control() const { return control_; }
  // The device pixel ratio the surface is drawn at.
  qreal deviceScale() const { return scale_; }
  // The surface in device pixels; the control's picture lies at (0, 0).
  const TBitmap& surface() const;

  // A length in logical pixels as device pixels: rounded, at least 1 when the length is not
  // 0, and at most cap.
  int toDevice(int logical, int cap) const;

 protected:
  // Takes the control (created with no owner) into the host's surface and sizes it to the
  // widget. Call it once, from the constructor of the derived widget.
  void setControl(TGraphicControl* control);

  // Runs after the control was resized to the widget or the ratio changed.
  virtual void controlResized() {}

  // Converts a logical point of the widget to device pixels of the surface. A point inside the
  // widget always lands inside the surface.
  TPoint toSurface(QPointF p) const;
  // Ends a left-button drag through the layer's cancel path when the control holds the capture.
  void cancelPointer();
  // Checks the ratio and resizes the surface and control when it or the widget size changed.
  void syncSurface();

  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool event(QEvent* e) override;

 private:
  class Root;
  void press(QMouseEvent& e, TShiftState extra);
  // Sizes the surface and the control to the widget at the current ratio.
  void fitSurface();
  void updateCursor();

  std::unique_ptr<Root> root_;
  TGraphicControl* control_ = nullptr;
  qreal scale_ = 1;
};

}  // namespace mirx
