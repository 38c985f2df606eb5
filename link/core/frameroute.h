#pragma once
// Decides where each received frame is handled.
//
// Frames are cut out on the link's reader thread. Normally they are queued
// for the GUI thread, which handles them one by one and refuses re-entry from
// nested event loops (p2flag). While thread reading is on, a frame is handled
// at once on the reader thread, but only once every frame queued before it
// has been handled: no frame overtakes another, none is lost or doubled when
// the reading path changes, and two frames are never handled at once.
#include <deque>
#include <functional>
#include <mutex>

#include "p2frame.h"

namespace p2sr {

class frameroute {
 public:
  // Handles one frame, on whichever thread the route chose.
  std::function<void(const frame&)> parseinput;
  // Asks the GUI thread to call deliver() soon; called from the reader thread.
  std::function<void()> wake;

  // Reader thread: one frame just cut out.
  void arrive(const frame& f);
  // GUI thread: handles the queued frames in order. Returns at once when
  // called again from inside a handler; the outer call goes on with them.
  void deliver();

  void setthreadreading(bool on);
  bool threadreading() const;
  bool p2flag() const;
  std::size_t queued() const;

 private:
  mutable std::mutex lock_;
  std::deque<frame> queue_;  // the front stays queued while it is handled
  bool threadreading_ = false;
  bool p2flag_ = false;
};

}  // namespace p2sr
