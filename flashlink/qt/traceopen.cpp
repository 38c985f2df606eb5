#include "traceopen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "rawargs.h"
#include "tracefile.h"
#include "visible.h"

namespace flashlink {

namespace {

bool traceable(const struct stat& s) { return S_ISREG(s.st_mode) || S_ISFIFO(s.st_mode) || S_ISCHR(s.st_mode); }

struct descriptor {
  int fd = -1;
  ~descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::string opentrace(tracefile& tracing, const std::string& path) {
  struct stat named {};
  const bool exists = ::stat(path.c_str(), &named) == 0;
  if (!exists && errno != ENOENT) return std::strerror(errno);
  if (exists && S_ISDIR(named.st_mode)) return "it is a folder";
  if (exists && !traceable(named)) return "it is not a file, a terminal or a pipe";
  // Opened without waiting: a pipe with a reader opens at once, one without
  // fails (ENXIO). Nothing is emptied yet; the trace does that when it
  // starts.
  descriptor held;
  held.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (held.fd < 0) return errno == ENXIO ? "no program is reading from the pipe" : std::strerror(errno);
  struct stat opened {};
  if (::fstat(held.fd, &opened) != 0) return std::strerror(errno);
  if (!traceable(opened)) return "it is not a file, a terminal or a pipe";
  // By its bytes: the trace opens it without waiting too, so a pipe whose
  // reader left meanwhile is refused rather than waited for.
  return tracing.openbytes(path).toStdString();
}

}  // namespace flashlink
