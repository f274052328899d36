// SPDX-License-Identifier: MIT
#include <mirx/widgets/designer/ThumbWheelPlugin.h>

#include <QIcon>

#include <mirx/widgets/ThumbWheel.h>

namespace mirx {

// Describes the wheel to Qt Designer and makes the instances that stand on a form. The class in
// domXml has to be the string that name returns, since Designer matches the two.
ThumbWheelPlugin::ThumbWheelPlugin(QObject* parent) : QObject(parent) {}

QString ThumbWheelPlugin::name() const {
  return QStringLiteral("mirx::ThumbWheel");
}

QString ThumbWheelPlugin::group() const {
  return QStringLiteral("Input Widgets");
}

QString ThumbWheelPlugin::toolTip() const {
  return QStringLiteral("Thumbwheel");
}

QString ThumbWheelPlugin::whatsThis() const {
  return QStringLiteral(
      "A ribbed wheel turned by dragging along its long axis: a Qt slider "
      "(QAbstractSlider) with any int range, wrapping and endless turning.");
}

// As a program that uses the installed package includes it; the brackets make uic write a
// global include.
QString ThumbWheelPlugin::includeFile() const {
  return QStringLiteral("<mirx/widgets/ThumbWheel.h>");
}

// A null icon leaves Designer to show its default one.
QIcon ThumbWheelPlugin::icon() const {
  return QIcon();
}

bool ThumbWheelPlugin::isContainer() const {
  return false;
}

// The plugin keeps no pointer to the wheel, so its lifetime rests with the parent.
QWidget* ThumbWheelPlugin::createWidget(QWidget* parent) {
  return new ThumbWheel(parent);
}

bool ThumbWheelPlugin::isInitialized() const {
  return initialized_;
}

// The form editor is not needed, as no extensions are registered; a second call changes nothing.
void ThumbWheelPlugin::initialize(QDesignerFormEditorInterface*) {
  initialized_ = true;
}

// A wheel dropped on a form starts 30 wide and 120 high.
QString ThumbWheelPlugin::domXml() const {
  return QStringLiteral(
      "<ui language=\"c++\">\n"
      " <widget class=\"mirx::ThumbWheel\" name=\"thumbWheel\">\n"
      "  <property name=\"geometry\">\n"
      "   <rect><x>0</x><y>0</y><width>30</width><height>120</height></rect>\n"
      "  </property>\n"
      " </widget>\n"
      "</ui>\n");
}

}  // namespace mirx
