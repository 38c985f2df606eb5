#include "porterrors.h"

#include <cerrno>
#include <cstring>

namespace p2sr {

namespace {

constexpr const char* gone = "the device is gone";
constexpr const char* denied =
    "permission denied \u2014 add yourself to the dialout group (sudo adduser $USER dialout, then log in again)";

// One row an errno: its words when an open fails, and when an open port
// fails. A device that goes while it is open fails every way there is
// (ENOTTY too, for a pseudo-terminal whose other end closed): it is gone.
struct row {
  int error;
  const char* opening;
  const char* open;
};

constexpr row table[] = {
    {ENOENT, "there is no such device", gone},
    {ENODEV, "the device is not there (unplugged?)", gone},
    {ENXIO, "the device is not there (unplugged?)", gone},
    {EIO, gone, gone},
    {ENOTTY, "not a serial port", gone},
    {EACCES, denied, denied},
    {EPERM, denied, denied},
    {EBUSY, "in use by another program", "in use by another program"},
    {EISDIR, "a folder, not a serial port", gone},
    {EROFS, "on a read-only file system, not a serial port", gone},
};

}  // namespace

std::string portreason(int error, portstep step) {
  for (const row& r : table)
    if (r.error == error) return step == portstep::opening ? r.opening : r.open;
  return {};
}

int errnoof(std::string_view text) {
  if (text.empty()) return 0;
  for (const row& r : table)
    if (text == std::strerror(r.error)) return r.error;
  return 0;
}

std::string portwords(std::string_view text, portstep step) {
  const int error = errnoof(text);
  return error != 0 ? portreason(error, step) : std::string(text);
}

std::string inuseby(long pid, std::string_view program) {
  std::string text = "in use by PID " + std::to_string(pid);
  if (!program.empty()) text += " (" + std::string(program) + ")";
  return text;
}

}  // namespace p2sr
