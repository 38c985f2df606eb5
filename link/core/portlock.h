#pragma once
// Lock files of serial ports, and the processes behind them.
//
// Opening a port, the platform's serial port makes a lock file for it
// ("LCK..ttyUSB0" in the first lock folder it may write) and holds it while
// the port is open: the process id, the program and the host, a line each.
// A program killed while it made that file leaves it empty, and for half a
// minute every open is refused as if the port were held; one killed later
// leaves a file naming a process that no longer runs. Such a lock is
// stale: nobody holds the port, and taking the lock away is safe. A lock of
// a running process says who holds the port.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace p2sr {

// The folders a lock file may be in, in the order they are tried.
extern const char* const lockfolders[];
extern const std::size_t lockfoldercount;

// The name of the lock file of `device`: "LCK..ttyUSB0" for /dev/ttyUSB0,
// "LCK..pts_4" for /dev/pts/4, "LCK.._tmp_gv2" for /tmp/gv2.
std::string lockname(std::string_view device);

// Who a lock file names: the process id on its first line (a decimal
// number, blanks around it allowed, as lock files of other programs pad
// it), then the program and the host when there are such lines.
struct lockowner {
  long pid = 0;
  std::string program;
  std::string host;
};
// Nothing when the text names no process (empty, or not a number first).
std::optional<lockowner> readlock(std::string_view text);

// Processes, as the folder `proc` (/proc) shows them.
bool running(long pid, const std::filesystem::path& proc = "/proc");
// The program's name ("minicom"), from its comm file; empty when unknown.
std::string programof(long pid, const std::filesystem::path& proc = "/proc");
// The processes with `device` open, lowest first; those whose descriptors
// cannot be read are not seen.
std::vector<long> holders(const std::filesystem::path& device, const std::filesystem::path& proc = "/proc");

// What a lock file found before an open means.
enum class lockstate {
  // Empty, names no process, or a process that no longer runs.
  stale,
  // Names a running process on this host: it holds the port.
  held,
  // Names a process on another host, which cannot be looked at.
  elsewhere,
};
struct lockfinding {
  lockstate state = lockstate::stale;
  lockowner owner;
};
// `text` is the lock file's content, `host` this machine's name.
lockfinding judgelock(std::string_view text, std::string_view host,
                      const std::filesystem::path& proc = "/proc");

// "in use by PID n (program)" for a lock held, or for the first process
// holding `device` open besides `self`; empty when none is known.
std::string holderwords(const lockfinding& lock, const std::filesystem::path& proc = "/proc");
std::string holderwords(const std::filesystem::path& device, long self,
                        const std::filesystem::path& proc = "/proc");

}  // namespace p2sr
