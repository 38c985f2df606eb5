/*
 * arrive() runs on the reader thread and handles a frame there only when thread reading is on and
 * nothing is queued; otherwise it queues the frame and asks for wake. deliver() drains the queue
 * on the GUI thread. parseinput always runs with the mutex released.
 */
#include "frameroute.h"

namespace p2sr {

void frameroute::arrive(const frame& f) {
  bool here = false;
  bool waken = false;
  {
    std::lock_guard lock(lock_);
    if (threadreading_ && queue_.empty()) {
      here = true;
    } else {
      waken = queue_.empty();
      queue_.push_back(f);
    }
  }
  if (here) {
    if (parseinput) parseinput(f);
  } else if (waken && wake) {
    wake();
  }
}

void frameroute::deliver() {
  {
    std::lock_guard lock(lock_);
    if (p2flag_) return;
    p2flag_ = true;
  }
  for (;;) {
    frame f;
    {
      std::lock_guard lock(lock_);
      if (queue_.empty()) {
        p2flag_ = false;
        return;
      }
      f = queue_.front();
    }
    if (parseinput) parseinput(f);
    std::lock_guard lock(lock_);
    // The front is popped only after its handler returns, so arrive() meanwhile sees a non-empty
    // queue and queues instead of handling a frame at the same time.
    queue_.pop_front();
  }
}

void frameroute::setthreadreading(bool on) {
  std::lock_guard lock(lock_);
  threadreading_ = on;
}

bool frameroute::threadreading() const {
  std::lock_guard lock(lock_);
  return threadreading_;
}

bool frameroute::p2flag() const {
  std::lock_guard lock(lock_);
  return p2flag_;
}

std::size_t frameroute::queued() const {
  std::lock_guard lock(lock_);
  return queue_.size();
}

}  // namespace p2sr
