#include "taskqueue.h"

#include <QMetaObject>
#include <QThread>

void taskqueue::post(std::function<void()> task) {
  // The wake-up is posted under our lock: drain() takes it before Qt frees
  // the event, which gives ThreadSanitizer the edge that Qt's own
  // uninstrumented locks hide.
  std::lock_guard lock(lock_);
  tasks_.push_back(std::move(task));
  if (!wakeposted_) {
    wakeposted_ = true;
    QMetaObject::invokeMethod(this, "drain", Qt::QueuedConnection);
  }
}

bool taskqueue::onthread() const { return QThread::currentThread() == thread(); }

void taskqueue::call(const std::function<void()>& task) {
  if (onthread()) {
    task();
    return;
  }
  bool finished = false;
  post([&] {
    task();
    std::lock_guard lock(lock_);
    finished = true;
    done_.notify_all();
  });
  std::unique_lock lock(lock_);
  done_.wait(lock, [&] { return finished; });
}

void taskqueue::drain() {
  // A task that opens a nested event loop must not see the tasks behind it
  // run inside; the outer drain goes on with them when it returns.
  {
    std::lock_guard lock(lock_);
    wakeposted_ = false;
    if (draining_) return;
    draining_ = true;
  }
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(lock_);
      if (tasks_.empty()) {
        draining_ = false;
        return;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    task();
  }
}
