/*
 * Tells who holds a serial port, from its lock file or from /proc. readlock parses the lock text
 * into a lockowner. judgelock then compares the host and checks the process under proc to call the
 * lock stale, held or elsewhere, and holderwords turns that finding into user text, preferring the
 * running program's comm name. holders finds the owner without a lock file by scanning every
 * process's descriptor links for the device's canonical path. The filesystem calls take an
 * error_code, so a missing or unreadable entry ends or skips that lookup instead of throwing.
 */
#include "portlock.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "porterrors.h"

namespace p2sr {

namespace fs = std::filesystem;

const char* const lockfolders[] = {"/var/lock", "/etc/locks", "/var/spool/locks", "/var/spool/uucp", "/tmp",
                                   "/var/tmp", "/var/lock/lockdev", "/run/lock"};
const std::size_t lockfoldercount = std::size(lockfolders);

namespace {

// Blanks, tabs and carriage returns are cut at both ends; an all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Line `n` (from 0) of `text`, without its end.
std::string_view line(std::string_view text, int n) {
  // Asking for a line past the last one gives an empty view, so a lock file with only a pid has an
  // empty program and host.
  for (; n > 0; --n) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return {};
    text.remove_prefix(end + 1);
  }
  return text.substr(0, text.find('\n'));
}

}  // namespace

std::string lockname(std::string_view device) {
  std::string name(device);
  // The platform names a port by its path with /dev/ taken off.
  if (name.rfind("/dev/", 0) == 0) name.erase(0, 5);
  // Remaining slashes become underscores, so pts/4 becomes pts_4.
  std::replace(name.begin(), name.end(), '/', '_');
  return "LCK.." + name;
}

std::optional<lockowner> readlock(std::string_view text) {
  const std::string_view first = trimmed(line(text, 0));
  long pid = 0;
  const auto [end, error] = std::from_chars(first.data(), first.data() + first.size(), pid);
  // The whole trimmed first line must be the number: "42x", "0" and "-5" all give nothing.
  if (first.empty() || error != std::errc() || end != first.data() + first.size() || pid <= 0) return std::nullopt;
  return lockowner{pid, std::string(trimmed(line(text, 1))), std::string(trimmed(line(text, 2)))};
}

bool running(long pid, const fs::path& proc) {
  std::error_code ignored;
  return pid > 0 && fs::exists(proc / std::to_string(pid), ignored);
}

std::string programof(long pid, const fs::path& proc) {
  // A missing comm file makes getline fail and leaves the name empty.
  std::ifstream file(proc / std::to_string(pid) / "comm");
  std::string name;
  std::getline(file, name);
  return name;
}

std::vector<long> holders(const fs::path& device, const fs::path& proc) {
  std::error_code error;
  // The device is resolved through its symlinks so it can match the descriptor links, which point
  // at real paths; a device that does not resolve gives no holders.
  const fs::path target = fs::canonical(device, error);
  std::vector<long> found;
  if (error) return found;
  for (fs::directory_iterator p(proc, error), end; !error && p != end; p.increment(error)) {
    const std::string name = p->path().filename().string();
    long pid = 0;
    const auto [last, bad] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // Entries of /proc that are not all digits are not processes and are skipped.
    if (bad != std::errc() || last != name.data() + name.size()) continue;
    std::error_code unreadable;
    // A process whose fd folder cannot be read is skipped without ending the scan.
    for (fs::directory_iterator fd(p->path() / "fd", unreadable); !unreadable && fd != end; fd.increment(unreadable)) {
      std::error_code gone;
      // A link that cannot be read yields an empty path, which never matches the target.
      if (fs::read_symlink(fd->path(), gone) == target) {
        found.push_back(pid);
        break;
      }
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

lockfinding judgelock(std::string_view text, std::string_view host, const fs::path& proc) {
  const std::optional<lockowner> owner = readlock(text);
  if (!owner) return {};
  // The host is compared only when both names are known; an empty host counts as this machine.
  if (!owner->host.empty() && !host.empty() && owner->host != host) return {lockstate::elsewhere, *owner};
  return {running(owner->pid, proc) ? lockstate::held : lockstate::stale, *owner};
}

std::string holderwords(const lockfinding& lock, const fs::path& proc) {
  if (lock.state == lockstate::stale) return {};
  if (lock.state == lockstate::elsewhere)
    return inuseby(lock.owner.pid, lock.owner.program) + " on " + lock.owner.host;
  // The live comm name wins over the lock's program line, which is used only when comm is
  // unreadable.
  const std::string program = programof(lock.owner.pid, proc);
  return inuseby(lock.owner.pid, program.empty() ? lock.owner.program : program);
}

std::string holderwords(const fs::path& device, long self, const fs::path& proc) {
  // The caller's own process is passed over, so a port it opened itself is not reported as held.
  for (const long pid : holders(device, proc))
    if (pid != self) return inuseby(pid, programof(pid, proc));
  return {};
}

}  // namespace p2sr
