// SPDX-License-Identifier: MIT
// What screen readers get of a ThumbWheel: a slider with a value they can read and set.
#pragma once

#include <QAccessibleWidget>

#include <mirx/WidgetsExport.h>
#include <mirx/platform/qt/QtAccessibleEvents.h>
#include <mirx/platform/qt/QtValueInterface.h>

namespace mirx {

class ThumbWheel;

// Role slider; name from accessibleName, else a QLabel buddy's text (which also gives the
// labelled-by relation), else the tool tip, else the object name; description the tool tip
// when it is not the name; value text the decimal value. The widgets connected to
// valueChanged or positionChanged are the ones it controls (the controller-for relation). The
// readout has an interface with no name or role that is never shown, and tells nothing.
// Setting the value turns the wheel as a user would (rounded to the nearest whole number,
// clamped to the range, valueChanged emitted); a value that is not a number is ignored. The
// value is the widget's, not the hosted control's.
class MIRX_WIDGETS_EXPORT ThumbWheelAccessible : public QAccessibleWidget,
                                                 public backend::ControlValueInterface {
 public:
  explicit ThumbWheelAccessible(QWidget* w);

  void* interface_cast(QAccessible::InterfaceType t) override;
  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  // The widget's value, range and singleStep; setting turns it as turnTo does.
  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

  // The factory that Qt asks for the interface of a ThumbWheel and of its readout; installed
  // once, by the first wheel made (calling it again does nothing).
  static void installFactory();

  // Where the wheels' accessibility events go: the one sink of backend::setAccessibleEventSink
  // (QtAccessibleEvents.h), shared with the layer's bridge. Returns the sink it replaces.
  using EventSink = backend::AccessibleEventSink;
  static EventSink setEventSink(EventSink sink) { return backend::setAccessibleEventSink(sink); }
  static void send(QAccessibleEvent* event) { backend::sendAccessibleEvent(*event); }

 protected:
  // The hosted control: its accessibility query gives the value, and setting turns it.
  TControl* valueControl() const override;

 private:
  ThumbWheel* wheel() const;
};

}  // namespace mirx
