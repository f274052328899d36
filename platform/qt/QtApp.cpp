// SPDX-License-Identifier: MIT
#include "platform/qt/QtApp.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <cmath>
#include <cstdio>

namespace mirx {

namespace backend {

namespace {
void (*gIdle)() = nullptr;
void (*gError)(const std::exception&) = nullptr;
QPointer<QEventLoop> gLoop;
bool gInIdle = false;
}  // namespace

void ensureApplication(bool offscreenByDefault) {
  if (QCoreApplication::instance()) return;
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
  if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) {
    QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, [] {
      // Idle work may open a nested loop (a message box); it runs in the outer one only.
      if (!gIdle || gInIdle) return;
      gInIdle = true;
      gIdle();
      gInIdle = false;
    });
  }
}

void runLoop() {
  QEventLoop loop;
  QPointer<QEventLoop> outer = gLoop;
  gLoop = &loop;
  loop.exec();
  gLoop = outer;
}

void quitLoop() {
  if (gLoop) gLoop->quit();
}

void processEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void setIdleHandler(void (*handler)()) {
  gIdle = handler;
}

void setErrorHandler(void (*handler)(const std::exception&)) {
  gError = handler;
}

void messageBox(const std::string& text, bool error) {
  ensureApplication(false);
  QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QCoreApplication::applicationName(), QString::fromStdString(text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

int screenDpi() {
  ensureApplication(false);
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? static_cast<int>(std::lround(screen->logicalDotsPerInch())) : 96;
}

void reportError(const std::exception& e) noexcept {
  try {
    if (gError) {
      gError(e);
      return;
    }
  } catch (const std::exception& inner) {
    std::fprintf(stderr, "error while reporting an error: %s\n", inner.what());
  } catch (...) {
    std::fprintf(stderr, "error while reporting an error\n");
  }
  std::fprintf(stderr, "%s\n", e.what());
}

}  // namespace backend

}  // namespace mirx
