#pragma once
// How much of the line the traffic uses, each way: bytes a second, and the
// share of what the line carries. At 38,400 bit/s with 12 bits a byte (a
// start bit, 8 data bits, odd parity and 2 stop bits) that is 3,200 bytes a
// second in each direction.
#include <atomic>
#include <cstdint>
#include <span>
#include <string>

#include "p2frame.h"

namespace p2sr {

class lineuse : public linewatcher {
 public:
  static constexpr double capacity = 38400.0 / 12.0;

  struct sample {
    double sent = 0;      // bytes a second
    double received = 0;  // bytes a second, dropped bytes included
    int sentpercent = 0;
    int receivedpercent = 0;
    bool idle() const { return sent == 0 && received == 0; }
  };

  // Any thread.
  void frame(bool incoming, std::span<const std::uint8_t> bytes) override;
  void dropped(std::span<const std::uint8_t> bytes) override;

  // The rates since the last sample, `now` in milliseconds of any steady
  // clock; the first sample only starts the count.
  sample take(std::int64_t now);
  // "Tx 320 B/s (10%)  Rx 96 B/s (3%)"
  static std::string text(const sample& s);

 private:
  std::atomic<std::uint64_t> sent_{0};
  std::atomic<std::uint64_t> received_{0};
  std::int64_t last_ = 0;
  bool started_ = false;
};

}  // namespace p2sr
