#pragma once
// The link watchdog: ticks every 100 ms; after 50 ticks without a frame the
// device type request goes out (and again every 50 ticks), and from tick 51
// the link shows as silent. Frames may arrive on the reader thread.
#include <atomic>
#include <cstdint>

namespace flashlink {

class watchdog {
 public:
  struct tickresult {
    bool request;  // send 00 11 now
    bool silent;   // show "No Coms"
  };

  tickresult tick() {
    const std::int32_t count = ++comscheck_;
    return {count % 50 == 0, count > 50};
  }
  void framearrived() { comscheck_ = 0; }
  std::int32_t comscheck() const { return comscheck_; }

 private:
  std::atomic<std::int32_t> comscheck_{0};
};

}  // namespace flashlink
