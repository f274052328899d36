// SPDX-License-Identifier: MIT
// The Qt Designer plugin that offers ThumbWheel in Designer's widget box.
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace mirx {

// Lets Qt Designer load the wheel as a custom widget: the metadata and the declared interface make
// the class findable as a plugin, and Designer then queries it through the overrides.
class ThumbWheelPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  explicit ThumbWheelPlugin(QObject* parent = nullptr);

  QString name() const override;
  QString group() const override;
  QString toolTip() const override;
  QString whatsThis() const override;
  QString includeFile() const override;
  QIcon icon() const override;
  bool isContainer() const override;
  QWidget* createWidget(QWidget* parent) override;
  bool isInitialized() const override;
  void initialize(QDesignerFormEditorInterface* core) override;
  QString domXml() const override;

 private:
  // Set by initialize and never cleared, so isInitialized stays true afterwards.
  bool initialized_ = false;
};

}  // namespace mirx
