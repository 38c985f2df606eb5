#include "tracewriter.h"

#include <cerrno>
#include <cstring>

#include "linetime.h"
#include "p2meaning.h"

namespace p2sr {

tracewriter::tracewriter(clock now) : now_(now ? std::move(now) : clock(wallclock)) {}

tracewriter::~tracewriter() { close(); }

std::string tracewriter::open(const std::string& path) {
  close();
  std::lock_guard file(filelock_);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return error_ = std::strerror(errno);
  error_.clear();
  return {};
}

bool tracewriter::isopen() const {
  std::lock_guard file(filelock_);
  return file_ != nullptr;
}

void tracewriter::frame(bool incoming, std::span<const std::uint8_t> bytes) {
  append(incoming ? "Rx-" : "", bytes, false);
}

void tracewriter::dropped(std::span<const std::uint8_t> bytes) { append("Rx-", bytes, true); }

void tracewriter::append(std::string_view prefix, std::span<const std::uint8_t> bytes, bool dropped) {
  // The line is made outside the lock; only the copy into the buffer is
  // done under it.
  std::string record;
  record.reserve(32 + prefix.size() + 3 * bytes.size() + 48);
  appendclock(record, now_(), true);
  record += '\t';
  appendhexline(record, prefix, bytes);
  record += '\t';
  if (dropped)
    record += droppedmeaning(bytes.size());
  else
    appendmeaning(record, bytes);
  record += '\n';
  bool full = false;
  {
    std::lock_guard lock(lock_);
    buffer_ += record;
    full = buffer_.size() >= flushat;
  }
  if (full) flush();
}

bool tracewriter::flush() {
  std::lock_guard file(filelock_);
  {
    std::lock_guard lock(lock_);
    writing_.swap(buffer_);
  }
  if (writing_.empty()) return error_.empty();
  if (file_ && (std::fwrite(writing_.data(), 1, writing_.size(), file_) != writing_.size() || std::fflush(file_) != 0)) {
    error_ = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
  }
  writing_.clear();
  return error_.empty();
}

std::string tracewriter::error() const {
  std::lock_guard file(filelock_);
  return error_;
}

void tracewriter::close() {
  flush();
  std::lock_guard file(filelock_);
  if (file_ && std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
}

}  // namespace p2sr
