#include "deframer.h"

#include "znsr.h"

namespace p2sr {

void deframer::newrxdata(const std::uint8_t* bytes, std::size_t count) {
  std::string dropped;
  for (std::size_t i = 0; i < count; ++i) {
    rxbuff_[inp_++] = bytes[i];
    // A full ring would make 256 pending bytes look like none; cutting here
    // always brings the pending count below 18.
    if (pending() == 255) cut(dropped);
  }
  cut(dropped);
  if (!dropped.empty() && debugerror) debugerror("EParse " + dropped);
}

void deframer::flushstale() {
  std::string dropped;
  while (inp_ != outp_) {
    dropped += znsr::byte2hex(rxbuff_[outp_]);
    dropped += ' ';
    ++outp_;
    cut(dropped);
  }
  if (!dropped.empty() && debugerror) debugerror("EParse " + dropped);
}

void deframer::cut(std::string& dropped) {
  while (inp_ != outp_) {
    const int n = rxbuff_[outp_] & 0x0F;
    if (static_cast<int>(pending()) < n + 3) return;
    unsigned sum = 0;
    incmd_.resize(static_cast<std::size_t>(n + 3));
    for (int i = 0; i < n + 2; ++i) {
      const std::uint8_t b = rxbuff_[static_cast<std::uint8_t>(outp_ + i)];
      incmd_[static_cast<std::size_t>(i)] = b;
      sum += b;
    }
    const std::uint8_t check = rxbuff_[static_cast<std::uint8_t>(outp_ + n + 2)];
    if ((sum & 0xFF) == check) {
      incmd_[static_cast<std::size_t>(n + 2)] = check;
      outp_ = static_cast<std::uint8_t>(outp_ + n + 3);
      if (parseinput) parseinput(incmd_);
    } else {
      dropped += znsr::byte2hex(rxbuff_[outp_]);
      dropped += ' ';
      ++outp_;
    }
  }
}

}  // namespace p2sr
