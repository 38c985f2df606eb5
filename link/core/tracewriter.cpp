/*
 * Records frames as binary records in a buffer guarded by lock_ and turns them into text only when
 * flushing, under filelock_. Each record holds an 8-byte time, a kind byte, a 2-byte low-first
 * count and the bytes. flush swaps the buffer into writing_, so appends go on while the formatting
 * and writing happen. Each text line holds the time, a tab, the hex line, a tab and the meaning. A
 * failed write closes the file and keeps the error; after that, flushed records are discarded.
 */
#include "tracewriter.h"

// POSIX to open a pipe without waiting for its reader.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "linetime.h"
#include "p2meaning.h"

namespace p2sr {

// An empty clock falls back to wallclock.
tracewriter::tracewriter(clock now) : now_(now ? std::move(now) : clock(wallclock)) {}

tracewriter::~tracewriter() { close(); }

std::string tracewriter::open(const std::string& path) {
  // close flushes records still pending to the previous file before a new one is opened.
  close();
  std::lock_guard file(filelock_);
  // A file, or a terminal or pipe named on purpose; never a folder, a disk
  // or a socket. A pipe nobody reads would block the open for ever: it is
  // opened without waiting and refused.
  struct stat status {};
  const bool exists = ::stat(path.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode) && !S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode))
    return error_ = "not a file, a terminal or a pipe";
  errno = 0;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
  // POSIX gives ENXIO for a non-blocking write open of a pipe that nobody reads.
  if (fd < 0) return error_ = errno == ENXIO ? "no program reads the pipe" : std::strerror(errno);
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // If fdopen fails, the stream does not own fd, so it is closed here.
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    error_ = std::strerror(errno);
    ::close(fd);
    return error_;
  }
  error_.clear();
  return {};
}

bool tracewriter::isopen() const {
  std::lock_guard file(filelock_);
  return file_ != nullptr;
}

void tracewriter::frame(bool incoming, std::span<const std::uint8_t> bytes) {
  append(incoming ? received : sent, bytes);
}

void tracewriter::dropped(std::span<const std::uint8_t> bytes) { append(droppedbytes, bytes); }

void tracewriter::append(kind k, std::span<const std::uint8_t> bytes) {
  const std::int64_t when = now_();
  // The count field holds at most 0xFFFF, so a longer span is cut: 70000 bytes store 65535.
  const std::size_t count = std::min<std::size_t>(bytes.size(), 0xFFFF);
  char head[11];
  std::memcpy(head, &when, 8);
  head[8] = static_cast<char>(k);
  head[9] = static_cast<char>(count & 0xFF);
  head[10] = static_cast<char>(count >> 8);
  bool full = false;
  {
    std::lock_guard lock(lock_);
    buffer_.append(head, sizeof head);
    buffer_.append(reinterpret_cast<const char*>(bytes.data()), count);
    // flush runs after lock_ is released, because flush takes filelock_ before lock_, and holding
    // lock_ here would reverse that order.
    full = buffer_.size() >= flushat;
  }
  if (full) flush();
}

void tracewriter::format() {
  text_.clear();
  const char* at = writing_.data();
  const char* const end = at + writing_.size();
  // Reading stops once fewer than 11 bytes remain, which is less than a whole record head.
  while (end - at >= 11) {
    std::int64_t when = 0;
    std::memcpy(&when, at, 8);
    const auto k = static_cast<kind>(at[8]);
    // Two bytes rebuilt low first; for example, 0x12 0x00 gives 18.
    const std::size_t count = static_cast<std::uint8_t>(at[9]) | static_cast<std::size_t>(static_cast<std::uint8_t>(at[10])) << 8;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(at + 11), count);
    at += 11 + count;
    appendclock(text_, when, true);
    text_ += '\t';
    // Sent frames have no prefix; received and dropped bytes both get "Rx-".
    appendhexline(text_, k == sent ? "" : "Rx-", bytes);
    text_ += '\t';
    if (k == droppedbytes)
      text_ += droppedmeaning(count);
    else if (k == received)
      appendreceived(text_, bytes);
    else
      appendmeaning(text_, bytes);
    text_ += '\n';
  }
}

bool tracewriter::flush() {
  std::lock_guard file(filelock_);
  {
    std::lock_guard lock(lock_);
    writing_.swap(buffer_);
  }
  // When nothing is pending, the result is just the current error state.
  if (writing_.empty()) return error_.empty();
  // Without an open file the records are formatted nowhere and are cleared below.
  if (file_) {
    format();
    if (std::fwrite(text_.data(), 1, text_.size(), file_) != text_.size() || std::fflush(file_) != 0) {
      error_ = std::strerror(errno);
      std::fclose(file_);
      file_ = nullptr;
    }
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
  // A close failure is recorded only when no earlier error is already kept.
  if (file_ && std::fclose(file_) != 0 && error_.empty()) error_ = std::strerror(errno);
  file_ = nullptr;
}

}  // namespace p2sr
