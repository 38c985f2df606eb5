#pragma once
// Waiting in Qt tests: events are processed until the condition holds or a
// generous deadline passes.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <functional>

namespace testsupport {

inline bool waitfor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The events of one type an object is sent from now on, counted as they
// come; one counted has been handled by the time waitfor() looks again. To
// wait for what a window does with an event that changes nothing to see (a
// move it does not store).
class eventcount : public QObject {
 public:
  eventcount(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_) ++count_;
    return false;
  }

 private:
  QEvent::Type type_;
  int count_ = 0;
};

}  // namespace testsupport
