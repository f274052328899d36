// SPDX-License-Identifier: MIT
// Time to the first painted frame: prints the nanoseconds from MIRX_START_NS to the end of the
// first paint of a top-level window, then ends the program.
//
// MIRX_START_NS is the wall-clock time (CLOCK_REALTIME, in nanoseconds) taken by the script
// just before it starts the program. The first paint event of a window starts the frame; the
// zero-time timer it schedules runs once the whole paint, children and the backing store's
// flush included, is done.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

void report() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const char* start = std::getenv("MIRX_START_NS");
  const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
  std::printf("%lld\n", start ? ns - std::atoll(start) : -1LL);
  std::fflush(stdout);
  std::_Exit(0);
}

class FirstFrame final : public QObject {
 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!seen_ && e->type() == QEvent::Paint) {
      const auto* w = qobject_cast<QWidget*>(o);
      if (w && w->isWindow()) {
        seen_ = true;
        QTimer::singleShot(0, report);
      }
    }
    return false;
  }

 private:
  bool seen_ = false;
};

void installFirstFrame() {
  QCoreApplication::instance()->installEventFilter(new FirstFrame);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstFrame)
