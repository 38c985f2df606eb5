#pragma once
// The program's end of a simulator's line: opens the device as a program
// opens its serial port, writes frames and collects the frames that come back.
#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "deframer.h"

namespace gvsimtest {

// Hexadecimal bytes ("00 11") to bytes, and back.
std::vector<std::uint8_t> bytes(const std::string& hex);
std::string hex(const p2sr::frame& f, bool checksum = false);
// A frame from hexadecimal bytes, with its checksum.
std::string frame(const std::string& hex);

class line {
 public:
  explicit line(const std::string& device);
  ~line();
  line(const line&) = delete;
  line& operator=(const line&) = delete;

  bool isopen() const { return fd_ >= 0; }
  void send(const std::string& frame);
  // Sends `request` and then 00 11, and returns what came back before the
  // device type reply to that 00 11, each frame as hex without checksum.
  // Whatever the request gets, the second reply marks its end, so a request
  // that gets no answer shows as an empty list.
  std::vector<std::string> ask(const std::string& request);
  // The next `count` bytes as they came, frames or not, as hex with
  // checksums; fewer when the deadline passed first.
  std::string raw(std::size_t count);

 private:
  bool next(p2sr::frame& f);

  int fd_ = -1;
  p2sr::deframer deframer_;
  std::deque<p2sr::frame> frames_;
};

// Generous: the simulator answers at once, a loaded machine may not.
constexpr std::chrono::seconds deadline{10};

}  // namespace gvsimtest
