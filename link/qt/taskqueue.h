#pragma once
// Runs small tasks on the thread a QObject lives on.
//
// Everything a task needs travels inside the task and through a std::mutex,
// and the wake-up that Qt carries between threads has no payload at all, so
// the hand-over is visible to ThreadSanitizer even though Qt's own locks are
// not instrumented.
#include <QObject>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class taskqueue : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // Any thread; tasks run in the order they were posted.
  void post(std::function<void()> task);
  // Runs the task on the owning thread and waits for it (at once when
  // already there).
  void call(const std::function<void()>& task);
  bool onthread() const;

 public slots:
  void drain();

 private:
  std::mutex lock_;
  std::condition_variable done_;
  std::deque<std::function<void()>> tasks_;
  bool wakeposted_ = false;
  bool draining_ = false;
};
