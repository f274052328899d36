// SPDX-License-Identifier: MIT
// The Qt application, its event loop and idle work, message boxes and the screen.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cmath>
#include <string>

#include <mirx/platform/Classes.h>
#include <mirx/platform/qt/QtAccessible.h>
#include <mirx/platform/qt/QtBackend.h>

namespace mirx {

namespace backend {

namespace {
void (*gIdle)() = nullptr;
QPointer<QEventLoop> gLoop;
bool gInIdle = false;
}  // namespace

// What the layer needs of the application, once: screen readers see the windowless controls,
// and idle work runs each time the loop is about to wait, whichever loop that is.
void joinApplication() {
  static bool joined = false;
  if (joined) return;
  joined = true;
  installAccessibility();
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] {
      // Idle work may open a nested loop (a message box); it runs in the outer one only.
      if (!gIdle || gInIdle) return;
      const TFlagScope inIdle(gInIdle);
      gIdle();
    });
  }
}

void ensureQtApplication(bool offscreenByDefault) {
  if (QCoreApplication* existing = QCoreApplication::instance()) {
    // The program made its own: forms work in it when it is a QApplication.
    if (!qobject_cast<QApplication*>(existing))
      throw Exception(std::string("The program made a ") + existing->metaObject()->className() +
                      " before the layer's application; forms and buttons need a QApplication "
                      "(Qt Widgets). Make a QApplication instead, or make none and let "
                      "Application->Initialize() make it.");
    joinApplication();
    return;
  }
  if (offscreenByDefault && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Layouts are in device pixels: no scaling by the screen's device pixel ratio.
  if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  static int argc = 1;
  static char arg0[] = "mirx";
  static char* argv[] = {arg0, nullptr};
  // Kept for the life of the process; the pointer keeps it reachable for leak checkers.
  static QApplication* app = new QApplication(argc, argv);
  // Windows close through their forms; the loop ends when the main form says so.
  app->setQuitOnLastWindowClosed(false);
  joinApplication();
}

void QtBackend::ensureApplication(bool offscreenByDefault) {
  ensureQtApplication(offscreenByDefault);
}

void QtBackend::runLoop() {
  QEventLoop loop;
  QPointer<QEventLoop> outer = gLoop;
  gLoop = &loop;
  loop.exec();
  gLoop = outer;
}

void QtBackend::quitLoop() {
  if (gLoop) gLoop->quit();
}

void QtBackend::processEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtBackend::setIdleHandler(void (*handler)()) {
  gIdle = handler;
}

void QtBackend::messageBox(const std::string& text, bool error) {
  ensureQtApplication(false);
  // The box goes with its window when that is freed while the box is up (a handler run by
  // the box's own loop frees the form, or the application shuts down): it lives on the heap,
  // under a guard, so nothing else frees it and exec() returns.
  QPointer<QMessageBox> box = new QMessageBox(
      error ? QMessageBox::Critical : QMessageBox::NoIcon, QCoreApplication::applicationName(),
      QString::fromStdString(text), QMessageBox::Ok, QApplication::activeWindow());
  box->exec();
  delete box.data();
}

int QtBackend::screenDpi() {
  ensureQtApplication(false);
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

}  // namespace backend

}  // namespace mirx
