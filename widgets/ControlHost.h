// SPDX-License-Identifier: MIT
// ControlHost: shows one windowless control of the layer on a QWidget and feeds it Qt input.
#pragma once

#include <QPointF>
#include <QRect>
#include <QRegion>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <mirx/WidgetsExport.h>
#include <mirx/platform/Controls.h>

class QBackingStore;
class QEnterEvent;
class QEvent;
class QFocusEvent;
class QHideEvent;
class QMouseEvent;
class QPaintEvent;
class QResizeEvent;
class QWidget;
class QWindow;

namespace mirx {

// The hosting of one windowless control by a QWidget of any class (QWidget itself,
// QAbstractSlider, ...). The widget owns the host, usually as a member, and forwards its events
// to the host's entries of the same names; the host is no QObject and adds no base class.
//
// The hosted control fills the widget. It lives on an in-memory surface that covers exactly the
// device pixels Qt gives the widget: the widget's edges in its window times the device pixel
// ratio, each rounded to the nearest pixel edge (so at 1.25 a widget 217 pixels wide is 271 or
// 272 device pixels wide, by where it lies). The control draws every device pixel itself and
// the surface is shown one surface pixel per device pixel. When the ratio changes (the window moved
// to another screen, or the scale factor changed) the surface is rebuilt and the resize handler
// runs before the next paint.
//
// Pointer input is routed through the layer's rules (capture for the left button, enter and
// leave, cancel when the window loses activation), in device pixels. Moves while no button is
// held reach the control too, as the layer expects (the host turns on the widget's mouse
// tracking). The control holds the layer's keyboard focus exactly while the widget has Qt's.
//
// Forwarding, in a widget of class W deriving from Base:
//   void W::paintEvent(QPaintEvent* e) { host_.paintEvent(e); }
//   void W::mousePressEvent(QMouseEvent* e) { host_.mousePressEvent(e); }  // and the others
//   void W::focusInEvent(QFocusEvent* e) {
//     Base::focusInEvent(e);
//     if (!host_.focusInEvent(e)) return;  // the widget is gone
//     ...
//   }
//   bool W::event(QEvent* e) { return host_.event(e) ? Base::event(e) : true; }
// The paint and mouse entries take the whole event: the widget does not pass those on to its
// base class (QWidget's mouse handlers ignore the event, which would send it to the parent).
// The others run after the base class's handler.
//
// The control's handlers may run code that deletes the widget, and the host with it (a slot of
// a signal the widget emits from them, as QSlider allows). Every entry, and cancelPointer and
// syncSurface, stops touching the host as soon as that happened and returns false; the widget
// then touches nothing of itself either. They return true otherwise. Qt itself goes on with
// the widget after its enter, leave and hide events, so the host does the layer's work for
// those (enter and leave, a hidden widget's drag ending) once the event is done, from the
// event loop.
class MIRX_WIDGETS_EXPORT ControlHost {
 public:
  // Hosts on widget, which must outlive the host. Makes the widget paint every pixel itself
  // (Qt::WA_OpaquePaintEvent) and track the mouse.
  explicit ControlHost(QWidget& widget);
  ~ControlHost();
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  QWidget& widget() const { return widget_; }
  // The hosted control, or none before setControl.
  TGraphicControl* control() const { return control_; }
  // The device pixel ratio the surface is drawn at.
  qreal deviceScale() const { return scale_; }
  // The surface in device pixels; the control's picture lies at (0, 0).
  const TBitmap& surface() const;

  // A length in logical pixels as device pixels: rounded, at least 1 when the length is not
  // 0, and at most cap.
  int toDevice(int logical, int cap) const;

  // Takes the control (created with no owner) into the host's surface and sizes it to the
  // widget. Call it once, from the constructor of the widget. The host frees the control.
  void setControl(TGraphicControl* control);
  // Runs after the control was resized to the widget or the ratio changed.
  void setResizeHandler(std::function<void()> handler) { resized_ = std::move(handler); }

  // Converts a logical point of the widget to device pixels of the surface. A point inside the
  // widget always lands inside the surface.
  TPoint toSurface(QPointF p) const;
  // While the host routes a Qt pointer event to the control (its MouseDown, MouseMove and
  // MouseUp run inside), the event's logical point in the widget, unrounded: a control that
  // measures drags in finer units than device pixels takes its own from it, so a fraction of a
  // device pixel is never rounded away twice. None at other times.
  const std::optional<QPointF>& routedPoint() const { return routed_; }
  // Ends a left-button drag through the layer's cancel path when the control holds the capture.
  bool cancelPointer();
  // Checks the ratio and resizes the surface and control when it or the widget size changed.
  bool syncSurface();

  // ---- entries, one for each event handler of the widget ----
  // Draws the surface; the region of the event is painted, nothing else.
  bool paintEvent(QPaintEvent* e);
  bool resizeEvent(QResizeEvent* e);
  bool mousePressEvent(QMouseEvent* e);
  bool mouseDoubleClickEvent(QMouseEvent* e);
  bool mouseMoveEvent(QMouseEvent* e);
  bool mouseReleaseEvent(QMouseEvent* e);
  bool enterEvent(QEnterEvent* e);
  bool leaveEvent(QEvent* e);
  bool hideEvent(QHideEvent* e);
  // The widget disabled ends a drag.
  bool changeEvent(QEvent* e);
  bool focusInEvent(QFocusEvent* e);
  bool focusOutEvent(QFocusEvent* e);
  // From the widget's event(), for the events that have no handler of their own: the window's
  // deactivation (ends a drag), a tool tip change (the control's Hint), a change of screen or
  // device pixel ratio.
  bool event(QEvent* e);

 private:
  class Root;
  // Runs f, a call into the layer, under guarded(); false when the host went meanwhile.
  template <class F>
  bool run(F&& f);
  // run, with routedPoint() at while f routes a pointer event.
  template <class F>
  bool route(QPointF at, F&& f);
  bool press(QMouseEvent& e, TShiftState extra);
  // Where the widget's logical origin falls in device pixels of its window, by its geometry.
  QPointF geometricOrigin(qreal scale) const;
  // Sizes the surface and the control to the device pixels that the widget covers at scale
  // when its logical origin falls on device point origin; true when the size changed.
  bool place(qreal scale, QPointF origin);
  // place, then the resize handler and a repaint when the size or the ratio changed.
  bool syncTo(qreal scale, QPointF origin);
  // The logical rectangle of the widget that covers the given device pixels of the surface.
  QRect toLogical(const QRect& device) const;
  // Where a paint of the given device pixels of the surface would put them in the window's
  // backing store: the store, its window, the surface's device pixels that the paint covers
  // and their place in the store, open between beginPaint and endPaint of that area.
  struct Shown {
    QBackingStore* store = nullptr;
    QWindow* window = nullptr;
    QRect device;
    uint32_t* bits = nullptr;
    size_t stride = 0;
    bool opaque = false;  // a premultiplied store, whose pixels are opaque
  };
  enum class Opened { No, Nothing, Yes };
  // Opens the store for the changed device pixels where it takes them as the widget's paint
  // would put them (Yes); Nothing when none of them shows; No when the widget must be painted
  // the ordinary way instead.
  Opened openStore(const QRect& changed, Shown& shown);
  // Copies the surface's pixels of the area into the store.
  void copyToStore(const Shown& shown) const;
  // Ends the store's paint and flushes the area.
  void closeStore(const Shown& shown);
  // Shows the changed device pixels of the surface straight in the window's backing store;
  // false when the widget must be painted the ordinary way instead.
  bool showDirectly(const QRect& changed);
  // For the surface's beginShow, while a pointer event is routed: the store's pixels of the
  // device area, for a caller that stores the area's rows on the surface and there in one
  // pass, open until shownChanged or endShow; none where the store cannot take them so.
  TShownRows beginShow(const QRect& device);
  // Closes an area beginShow opened, copying the surface's pixels there first.
  void endShow();
  // Closes an area beginShow opened, as its rows are stored; true when device is that area,
  // so that it is shown.
  bool shownChanged(const QRect& device);
  // Whether what the widget paints in r (logical, in the widget) is all that shows there: no
  // child, no later sibling of it or of an ancestor lies over r, and no graphics effect, graphics
  // view or native window lies between it and its window. Narrows r to what its ancestors
  // leave of it.
  bool visibleIn(QRect& r) const;
  void updateCursor();
  // Runs checkPointer once the current event is done.
  void checkPointerLater();
  // Enter or leave by whether the pointer is over the widget; a hidden widget ends its drag
  // and leaves.
  void checkPointer();

  QWidget& widget_;
  std::unique_ptr<Root> root_;
  TGraphicControl* control_ = nullptr;
  std::function<void()> resized_;
  qreal scale_ = 1;
  // The device point of the widget's logical origin, less the surface's pixel (0, 0): each
  // coordinate in [-0.5, 0.5).
  QPointF shift_;
  std::optional<QPointF> routed_;
  // While a pointer event is routed, the device pixels of the surface the control changed,
  // shown once the event's work is done.
  bool collecting_ = false;
  QRect changed_;
  std::optional<Shown> open_;  // the area beginShow opened
  QRect shownArea_;            // the window area the store was opened for last, in logical pixels
  QRegion shownRegion_;        // that area as a region, made once for the moves that show it again
  QPointF pointer_;            // the last logical place of the pointer over the widget
  bool checkPending_ = false;
  bool painting_ = false;  // in paintEvent, which sizes the surface at any size of the widget
};

}  // namespace mirx
