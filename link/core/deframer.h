#pragma once
// Cuts checksummed frames out of the bytes that arrive on the line.
//
// Bytes go into a 256-byte ring. A candidate frame starts at the read index;
// when all its bytes are there and the checksum fits it is delivered,
// otherwise its first byte is dropped and the next one is tried. Frames are
// cut out while bytes are appended, so any amount of input keeps its order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "linefaults.h"
#include "p2frame.h"

namespace p2sr {

class deframer {
 public:
  std::function<void(const frame&)> parseinput;
  // "EParse " and the dropped bytes, once per call that dropped any.
  std::function<void(const std::string&)> debugerror;
  // Why, with the same call: bytes dropped as they came did not add up to
  // their checksum; bytes dropped by flushstale() never made a whole frame.
  std::function<void(linefault fault, std::size_t bytes)> fault;

  // Appends the bytes and delivers every complete good frame, in order.
  void newrxdata(const std::uint8_t* bytes, std::size_t count);
  void newrxdata(const std::string& bytes) {
    newrxdata(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }

  // The line has gone quiet with an incomplete frame pending. A unit never
  // pauses inside a frame, so what is pending starts with noise (a stray
  // byte with a large count holds back the frames behind it, and in a
  // download nothing more comes until they are answered): drop it byte by
  // byte, delivering whatever good frames it was hiding.
  void flushstale();

  // Bytes held for an incomplete frame (never more than 255).
  std::size_t pending() const { return static_cast<std::uint8_t>(inp_ - outp_); }
  void clear() { inp_ = outp_ = 0; }

 private:
  void cut(std::string& dropped);
  void report(const std::string& dropped, linefault why) const;

  std::array<std::uint8_t, 256> rxbuff_{};
  // sums_[i]: the low 8 bits of the sum of every byte stored before the one
  // at rxbuff_[i]; total_ includes the last byte stored.
  std::array<std::uint8_t, 256> sums_{};
  std::uint8_t total_ = 0;
  std::uint8_t inp_ = 0;
  std::uint8_t outp_ = 0;
  frame incmd_;
};

}  // namespace p2sr
