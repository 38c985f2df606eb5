#pragma once
// The --trace file as the system names it. A trace goes to a regular file
// (made when missing), or to a terminal, a pipe or another character device
// the user named; never to a folder, a block device or a socket. A named
// pipe nobody reads from is refused at once instead of holding the program
// up at its opening.
#include <string>

class tracefile;

namespace flashlink {

// Starts `tracing` on `path` (its bytes). Empty when the trace runs;
// otherwise why not.
std::string opentrace(tracefile& tracing, const std::string& path);

}  // namespace flashlink
