#include "deframer.h"

#include <algorithm>

namespace p2sr {

namespace {

// `dropped` is the whole debug message, "EParse " and then "XX " for each
// byte, begun at the first byte dropped.
void appendhex(std::string& dropped, std::uint8_t b) {
  static constexpr char digits[] = "0123456789ABCDEF";
  if (dropped.empty()) dropped.append("EParse ");
  const char text[3] = {digits[b >> 4], digits[b & 0x0F], ' '};
  dropped.append(text, 3);
}

}  // namespace

void deframer::newrxdata(const std::uint8_t* bytes, std::size_t count) {
  std::string dropped;
  while (count > 0) {
    // A full ring would make 256 pending bytes look like none; cutting
    // whenever 255 are held always brings the pending count below 18.
    const std::size_t room = std::min<std::size_t>(count, 255 - pending());
    std::uint8_t* ring = rxbuff_.data();
    std::uint8_t* sums = sums_.data();
    for (const std::uint8_t* end = bytes + room; bytes != end; ++bytes) {
      sums[inp_] = total_;
      total_ = static_cast<std::uint8_t>(total_ + *bytes);
      ring[inp_++] = *bytes;
    }
    count -= room;
    if (pending() == 255) cut(dropped);
  }
  cut(dropped);
  report(dropped, linefault::badchecksum);
}

void deframer::report(const std::string& dropped, linefault why) const {
  if (dropped.empty()) return;
  if (debugerror) debugerror(dropped);
  // "EParse " and three characters a byte.
  if (fault) fault(why, (dropped.size() - 7) / 3);
}

void deframer::flushstale() {
  std::string dropped;
  while (inp_ != outp_) {
    appendhex(dropped, rxbuff_[outp_]);
    ++outp_;
    cut(dropped);
  }
  report(dropped, linefault::incomplete);
}

void deframer::cut(std::string& dropped) {
  const std::uint8_t* ring = rxbuff_.data();
  const std::uint8_t* sums = sums_.data();
  while (inp_ != outp_) {
    const int n = ring[outp_] & 0x0F;
    if (static_cast<int>(pending()) < n + 3) return;
    // checksumok() over the candidate, but from the running sums: two
    // lookups, so noise costs no more than the bytes it holds.
    const auto checkat = static_cast<std::uint8_t>(outp_ + n + 2);
    const auto sum = static_cast<std::uint8_t>(sums[checkat] - sums[outp_]);
    if (sum == ring[checkat]) {
      incmd_.resize(static_cast<std::size_t>(n + 3));
      std::uint8_t* out = incmd_.data();
      for (int i = 0; i < n + 3; ++i) out[i] = ring[static_cast<std::uint8_t>(outp_ + i)];
      outp_ = static_cast<std::uint8_t>(checkat + 1);
      if (parseinput) parseinput(incmd_);
    } else {
      appendhex(dropped, ring[outp_]);
      ++outp_;
    }
  }
}

}  // namespace p2sr
