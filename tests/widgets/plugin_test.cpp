// SPDX-License-Identifier: MIT
// The Designer plugin as Designer loads it: through QPluginLoader, from the built module.
#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QPluginLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <memory>

namespace {

TEST(DesignerPluginTest, LoadsAndCreatesTheWheel) {
  QPluginLoader loader(QStringLiteral(MIRX_DESIGNER_PLUGIN));
  QObject* instance = loader.instance();
  ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
  auto* factory = qobject_cast<QDesignerCustomWidgetInterface*>(instance);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->name(), QStringLiteral("mirx::ThumbWheel"));
  EXPECT_EQ(factory->includeFile(), QStringLiteral("<mirx/widgets/ThumbWheel.h>"));
  EXPECT_FALSE(factory->isContainer());
  EXPECT_TRUE(factory->domXml().contains(QStringLiteral("class=\"mirx::ThumbWheel\"")));

  // The plugin holds its own copy of the class: reach it through the meta-object only.
  QWidget parent;
  QWidget* w = factory->createWidget(&parent);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->parentWidget(), &parent);
  EXPECT_STREQ(w->metaObject()->className(), "mirx::ThumbWheel");
  // A Qt slider, with Qt's defaults, as Designer's property editor shows it.
  EXPECT_NE(qobject_cast<QAbstractSlider*>(w), nullptr);
  EXPECT_EQ(w->property("maximum").toInt(), 99);
  EXPECT_TRUE(w->setProperty("maximum", 400));
  EXPECT_TRUE(w->setProperty("value", 250));
  EXPECT_EQ(w->property("value").toInt(), 250);
  EXPECT_EQ(w->property("position").toInt(), 250);
  EXPECT_TRUE(w->setProperty("wrapping", true));
  EXPECT_TRUE(w->setProperty("orientation", QVariant::fromValue(Qt::Horizontal)));
  EXPECT_EQ(w->sizeHint(), QSize(120, 30));
}

}  // namespace
