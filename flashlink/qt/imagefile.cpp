/*
 * Reads a file into memory only when it is a regular file of at most `limit` bytes. The path is
 * checked with stat before opening so a device or folder is never opened, then checked again with
 * fstat on the open descriptor so the bytes read belong to what was checked. The read grows the
 * buffer up to `limit` + 1 bytes, and `descriptor` closes the file on every return.
 */
#include "imagefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace flashlink {

namespace {

// Closes the descriptor on each return path of readimage, early errors included.
struct descriptor {
  int fd = -1;
  ~descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

imageerror kindof(const struct stat& s) {
  if (S_ISDIR(s.st_mode)) return imageerror::folder;
  if (!S_ISREG(s.st_mode)) return imageerror::notfile;
  return imageerror::none;
}

}  // namespace

imageread readimage(const std::string& path, std::int64_t limit) {
  struct stat named {};
  // A device is not even opened: opening one can have effects of its own.
  if (::stat(path.c_str(), &named) != 0) return {imageerror::unreadable, {}};
  if (const auto e = kindof(named); e != imageerror::none) return {e, {}};
  descriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (file.fd < 0) return {imageerror::unreadable, {}};
  struct stat opened {};
  if (::fstat(file.fd, &opened) != 0) return {imageerror::unreadable, {}};
  if (const auto e = kindof(opened); e != imageerror::none) return {e, {}};
  if (opened.st_size > limit) return {imageerror::toolarge, {}};
  // A file that grows while it is read is read one byte past the limit at
  // most.
  const auto most = static_cast<std::size_t>(limit) + 1;
  imageread read;
  // One spare byte lets the read that returns 0 end the loop without a resize: st_size 100 and
  // limit 1000 give a 101-byte buffer.
  read.bytes.resize(std::min(most, static_cast<std::size_t>(opened.st_size) + 1));
  std::size_t got = 0;
  for (;;) {
    if (got == read.bytes.size()) {
      if (got == most) break;
      // A file that grew past its stat size gets 64 KiB more at a time, never beyond `most`.
      read.bytes.resize(std::min(most, got + 64 * 1024));
    }
    const ssize_t n = ::read(file.fd, read.bytes.data() + got, read.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {imageerror::unreadable, {}};
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  read.bytes.resize(got);
  // Only a file that grew while being read reaches limit + 1 bytes here.
  if (static_cast<std::int64_t>(got) > limit) return {imageerror::toolarge, {}};
  return read;
}

}  // namespace flashlink
