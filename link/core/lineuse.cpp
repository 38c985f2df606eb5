/*
 * Counts the bytes crossing the line each way in relaxed atomics, from any thread, with dropped
 * bytes counted as received; take() empties both counts and turns them into rates over the time
 * since the previous take.
 */
#include "lineuse.h"

#include <cmath>

namespace p2sr {

void lineuse::frame(bool incoming, std::span<const std::uint8_t> bytes) {
  (incoming ? received_ : sent_).fetch_add(bytes.size(), std::memory_order_relaxed);
}

void lineuse::dropped(std::span<const std::uint8_t> bytes) {
  received_.fetch_add(bytes.size(), std::memory_order_relaxed);
}

lineuse::sample lineuse::take(std::int64_t now) {
  const auto sent = static_cast<double>(sent_.exchange(0, std::memory_order_relaxed));
  const auto received = static_cast<double>(received_.exchange(0, std::memory_order_relaxed));
  sample s;
  // The first take, or a time not after the last, gives an all-zero sample yet still empties the
  // counts; 640 bytes sent over 2000 ms gives 320 B/s, and lround(100 × 320 / 3200) gives 10%.
  if (started_ && now > last_) {
    const double seconds = static_cast<double>(now - last_) / 1000.0;
    s.sent = sent / seconds;
    s.received = received / seconds;
    s.sentpercent = static_cast<int>(std::lround(100.0 * s.sent / capacity));
    s.receivedpercent = static_cast<int>(std::lround(100.0 * s.received / capacity));
  }
  started_ = true;
  last_ = now;
  return s;
}

std::string lineuse::text(const sample& s) {
  return "Tx " + std::to_string(std::lround(s.sent)) + " B/s (" + std::to_string(s.sentpercent) + "%)  Rx " +
         std::to_string(std::lround(s.received)) + " B/s (" + std::to_string(s.receivedpercent) + "%)";
}

}  // namespace p2sr
