/*
 * Opens a pseudo-terminal pair with the slave side in raw mode and keeps the slave's path as the
 * device a program opens. The test side writes and reads on the master. write loops until every
 * byte is taken. read and drain poll with timeouts and return whatever arrived. hangup closes both
 * ends and sets them to -1, so the destructor after a hangup closes nothing twice.
 */
#include "ptypair.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

ptypair::ptypair() {
  char name[256] = {};
  if (openpty(&master, &slave, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty failed");
  device = name;
  termios t{};
  tcgetattr(slave, &t);
  // Raw mode passes bytes through without echo or line translation.
  cfmakeraw(&t);
  tcsetattr(slave, TCSANOW, &t);
}

ptypair::~ptypair() { hangup(); }

void ptypair::hangup() {
  if (master >= 0) close(master);
  if (slave >= 0) close(slave);
  master = slave = -1;
}

void ptypair::write(const std::string& bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
    if (n < 0) throw std::runtime_error("write to pty failed");
    done += static_cast<std::size_t>(n);
  }
}

std::string ptypair::read(std::size_t count, std::chrono::milliseconds deadline) const {
  std::string got;
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    // Asking only for the bytes still missing keeps the result from exceeding `count`.
    const ssize_t n = ::read(master, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

std::string ptypair::drain(std::chrono::milliseconds quiet) const {
  std::string got;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // Stops at the first silence of `quiet` or at a poll error.
    if (poll(&p, 1, static_cast<int>(quiet.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}
