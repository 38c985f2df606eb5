#pragma once
// The no-reply deadline of discovery. The discovery's tick advances its
// counter once per idle tick of the sequencer; a request sets the
// deadline four ticks ahead, any datagram at all cancels it, and a deadline
// that passes is reported once.
#include <cstdint>

namespace gvnet {

class replydeadline {
 public:
  // Ticks from a request to its report.
  static constexpr std::int32_t ticks = 4;

    // `tcount` is the tick counter, kept by the owner of the deadline.

  explicit replydeadline(std::int32_t& tcount) : tcount_(tcount) {}

  // The value of tcount at which a missing reply is reported; 0: none.
  std::int32_t target1 = 0;

  void requestsent();
  void datagramarrived() { target1 = 0; }
  // One tick; true when the missing reply is to be reported now.
  bool tick();

  std::int32_t tcount() const { return tcount_; }

 private:
  std::int32_t& tcount_;
};

// a + b wrapping at the 32-bit limits instead of overflowing.
std::int32_t wrapadd(std::int32_t a, std::int32_t b);

}  // namespace gvnet
