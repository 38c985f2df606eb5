/*
 * replydeadline works on its owner's tick counter: requestsent sets a target ticks ahead, and tick
 * reports once when the counter reaches it.
 */
#include "deadline.h"

namespace gvnet {

std::int32_t wrapadd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

void replydeadline::requestsent() { target1 = wrapadd(tcount_, ticks); }

bool replydeadline::tick() {
  tcount_ = wrapadd(tcount_, 1);
  // Clearing target1 makes the report fire once; a counter of 10 or less never fires.
  if (tcount_ > 10 && tcount_ == target1) {
    target1 = 0;
    return true;
  }
  return false;
}

}  // namespace gvnet
