/*
 * Opens the simulator's device the way a program opens its serial port, and trades checksummed
 * frames with it as hex text. Bytes read from the device go through the deframer, whose callback
 * queues each whole frame in frames_; next hands those out one at a time and reads more until the
 * deadline. ask follows each request with a device type request, so the reply to that one marks
 * where the request's answers end, while raw reads bytes past the deframer.
 */
#include "line.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "znsr.h"

namespace gvsimtest {

// Two hex digits make each byte and spaces between pairs are skipped, so "00 11" gives {0x00,
// 0x11}.
std::vector<std::uint8_t> bytes(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size();) {
    if (hex[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

// Without checksum the last byte is left out, since the frames shown here end with theirs.
std::string hex(const p2sr::frame& f, bool checksum) {
  std::string text;
  const std::size_t n = checksum ? f.size() : f.size() - 1;
  for (std::size_t i = 0; i < n; ++i) text += (i ? " " : "") + znsr::byte2hex(f[i]);
  return text;
}

std::string frame(const std::string& hexbytes) { return p2sr::makeframe(bytes(hexbytes)); }

line::line(const std::string& device) {
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) return;
  termios t{};
  tcgetattr(fd_, &t);
  // Raw mode turns off echo and byte translation, so bytes such as 0x0A or 0x7F reach the deframer
  // as sent.
  cfmakeraw(&t);
  tcsetattr(fd_, TCSANOW, &t);
  // The callback keeps `this`, which is why line cannot be copied.
  deframer_.parseinput = [this](const p2sr::frame& f) { frames_.push_back(f); };
}

line::~line() {
  if (fd_ >= 0) ::close(fd_);
}

void line::send(const std::string& f) {
  if (::write(fd_, f.data(), f.size()) != static_cast<ssize_t>(f.size())) throw std::runtime_error("write failed");
}

// A single read can complete several frames; the extra ones wait in frames_ for later calls.
// Returns false on timeout, a read error or end of file.
bool line::next(p2sr::frame& f) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (frames_.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    std::uint8_t buffer[256];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    deframer_.newrxdata(buffer, static_cast<std::size_t>(n));
  }
  f = frames_.front();
  frames_.pop_front();
  return true;
}

std::string line::raw(std::size_t count) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  p2sr::frame got;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    std::uint8_t buffer[256];
    // Reads no more than is still wanted, so later bytes stay on the line.
    const ssize_t n = ::read(fd_, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.insert(got.end(), buffer, buffer + n);
  }
  return got.empty() ? std::string() : hex(got, true);
}

std::vector<std::string> line::ask(const std::string& request) {
  const std::string marker = frame("00 11");
  // A device type request is answered twice.
  int markers = request == marker ? 2 : 1;
  send(request);
  send(marker);
  std::vector<std::string> got;
  p2sr::frame f;
  while (next(f)) {
    if (f[0] == 0x12 && f[1] == 0x11 && --markers == 0) return got;
    got.push_back(hex(f));
  }
  // No marker reply before the deadline: the list ends with this text, so an expected reply list
  // cannot match it and the failure shows what did arrive.
  got.push_back("(no marker reply)");
  return got;
}

}  // namespace gvsimtest
