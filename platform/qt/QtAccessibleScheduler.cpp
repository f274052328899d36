// SPDX-License-Identifier: MIT
// Held value announcements sent from Qt's event loop once their spacing has passed.
#include <mirx/platform/qt/QtAccessibleScheduler.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>
#include <vector>

#include <mirx/platform/Accessibility.h>
#include <mirx/platform/backend/Guard.h>

namespace mirx {

namespace backend {

namespace {

class LoopScheduler final : public TAccessibleScheduler {
 public:
  void schedule(TValueAnnouncer& a, int64_t delay) override {
    drop(a);
    calls_.push_back({&a, QDeadlineTimer(std::max<int64_t>(delay, 0))});
    restart();
  }

  void cancel(TValueAnnouncer& a) override {
    drop(a);
    firing_.erase(std::remove(firing_.begin(), firing_.end(), &a), firing_.end());
    if (calls_.empty() && timer_) timer_->stop();
  }

 private:
  struct Call {
    TValueAnnouncer* announcer;
    QDeadlineTimer at;
  };

  void drop(TValueAnnouncer& a) {
    calls_.erase(std::remove_if(calls_.begin(), calls_.end(),
                                [&](const Call& c) { return c.announcer == &a; }),
                 calls_.end());
  }

  // The timer runs for the earliest call, and stops when there is none. Without an
  // application there is no loop: the calls wait for the gesture's next change or its end.
  void restart() {
    if (calls_.empty()) {
      if (timer_) timer_->stop();
      return;
    }
    if (!timer_) {
      QCoreApplication* app = QCoreApplication::instance();
      if (!app) return;
      timer_ = new QTimer(app);
      timer_->setSingleShot(true);
      timer_->setTimerType(Qt::PreciseTimer);
      QObject::connect(timer_, &QTimer::timeout, [this] { fire(); });
    }
    qint64 earliest = calls_.front().at.remainingTime();
    for (const Call& c : calls_) earliest = std::min(earliest, c.at.remainingTime());
    timer_->start(static_cast<int>(std::max<qint64>(earliest, 0)));
  }

  void fire() {
    for (auto it = calls_.begin(); it != calls_.end();) {
      if (it->at.hasExpired()) {
        firing_.push_back(it->announcer);
        it = calls_.erase(it);
      } else {
        ++it;
      }
    }
    // Each call may schedule again or cancel another announcer's, which then leaves firing_.
    while (!firing_.empty()) {
      TValueAnnouncer* a = firing_.front();
      firing_.erase(firing_.begin());
      guarded([a] { a->due(); });
    }
    restart();
  }

  std::vector<Call> calls_;
  std::vector<TValueAnnouncer*> firing_;
  QPointer<QTimer> timer_;
};

}  // namespace

void installAccessibleScheduler() {
  // Kept for the life of the process: announcers freed during static destruction cancel
  // their calls with it.
  static LoopScheduler* const scheduler = [] {
    auto* s = new LoopScheduler;
    SetAccessibleScheduler(s);
    return s;
  }();
  (void)scheduler;
}

}  // namespace backend

}  // namespace mirx
