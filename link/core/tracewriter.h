#pragma once
// The trace file: every frame sent and received, in the format of the
// monitor's Save ("time TAB line TAB meaning", the line exactly as the
// monitor shows it, "Rx-" included), with the clock time and its date.
//
// Frames come from any thread, the link's reader thread among them during a
// firmware download, where each costs the next frame's turnaround: the
// caller only takes the time and copies the bytes into a buffer under a
// short lock. flush(), which a timer calls, makes the lines and writes
// them; so does whoever passes `flushat` buffered bytes. A later flush
// never overtakes an earlier one.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "p2frame.h"

namespace p2sr {

class tracewriter : public linewatcher {
 public:
  // Milliseconds since the epoch.
  using clock = std::function<std::int64_t()>;
  static constexpr std::size_t flushat = 64 * 1024;

  explicit tracewriter(clock now = {});
  ~tracewriter() override;
  tracewriter(const tracewriter&) = delete;
  tracewriter& operator=(const tracewriter&) = delete;

  // Creates the file, or empties it. Empty when it is open, otherwise why not.
  std::string open(const std::string& path);
  bool isopen() const;

  void frame(bool incoming, std::span<const std::uint8_t> bytes) override;
  void dropped(std::span<const std::uint8_t> bytes) override;

  // Writes what is buffered. False once a write has failed (the trace is
  // then given up, and error() says why).
  bool flush();
  std::string error() const;
  // Writes what is buffered and closes the file.
  void close();

 private:
  enum kind : std::uint8_t { sent, received, droppedbytes };
  void append(kind k, std::span<const std::uint8_t> bytes);
  // The lines of the records in writing_.
  void format();

  clock now_;
  mutable std::mutex filelock_;  // taken before lock_, never after
  std::FILE* file_ = nullptr;
  std::string error_;
  std::string writing_;          // under filelock_: the records being written
  std::string text_;             // under filelock_: their lines
  mutable std::mutex lock_;
  // Records: the time (8 bytes), the kind, the count (2 bytes), the bytes.
  std::string buffer_;
};

}  // namespace p2sr
