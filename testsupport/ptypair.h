#pragma once
// A pseudo-terminal pair for serial tests: the program opens `device`, the
// test plays the unit on `master`.
#include <chrono>
#include <string>
#include <vector>

struct ptypair {
  int master = -1;
  int slave = -1;  // kept open so the device survives the program closing it
  std::string device;

  ptypair();
  ~ptypair();
  ptypair(const ptypair&) = delete;
  ptypair& operator=(const ptypair&) = delete;

  void write(const std::string& bytes) const;
  // Reads until `count` bytes came or the deadline passed.
  std::string read(std::size_t count, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
  // Everything that arrives within `quiet`.
  std::string drain(std::chrono::milliseconds quiet = std::chrono::milliseconds(100)) const;
  // Closes both ends: the device vanishes.
  void hangup();
};
