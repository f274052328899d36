// SPDX-License-Identifier: MIT
// Loads the installed Designer plugin as Designer does, through QPluginLoader and with no
// library path of its own, creates a wheel through it and writes a form with that wheel as
// Designer would save it: its header is the plugin's includeFile, global when in brackets.
// Usage: plugin_consumer <plugin> <form.ui>
#include <QApplication>
#include <QFile>
#include <QPluginLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plugin_consumer <plugin> <form.ui>\n");
    return 2;
  }
  QApplication app(argc, argv);
  QPluginLoader loader(QString::fromLocal8Bit(argv[1]));
  auto* factory = qobject_cast<QDesignerCustomWidgetInterface*>(loader.instance());
  if (!factory) {
    std::fprintf(stderr, "the plugin does not load: %s\n", qPrintable(loader.errorString()));
    return 1;
  }
  QWidget parent;
  QWidget* wheel = factory->createWidget(&parent);
  if (!wheel || QByteArray(wheel->metaObject()->className()) != "mirx::ThumbWheel" ||
      wheel->parentWidget() != &parent) {
    std::fprintf(stderr, "the plugin made no ThumbWheel\n");
    return 1;
  }
  const QString include = factory->includeFile();
  if (include != QStringLiteral("<mirx/widgets/ThumbWheel.h>")) {
    std::fprintf(stderr, "the plugin's header is %s\n", qPrintable(include));
    return 1;
  }
  const bool global = include.startsWith(u'<') && include.endsWith(u'>');
  const QString header = global ? include.mid(1, include.size() - 2) : include;
  QFile form(QString::fromLocal8Bit(argv[2]));
  if (!form.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  form.write(
      QStringLiteral("<ui version=\"4.0\">\n <class>WheelForm</class>\n"
                     " <widget class=\"QWidget\" name=\"WheelForm\">\n"
                     "  <widget class=\"%1\" name=\"thumbWheel\"/>\n </widget>\n"
                     " <customwidgets>\n  <customwidget>\n   <class>%1</class>\n"
                     "   <extends>QWidget</extends>\n   <header location=\"%2\">%3</header>\n"
                     "  </customwidget>\n </customwidgets>\n</ui>\n")
          .arg(factory->name(), global ? "global" : "local", header)
          .toUtf8());
  std::printf("plugin made a %s; forms include %s\n", wheel->metaObject()->className(),
              qPrintable(include));
  return 0;
}
