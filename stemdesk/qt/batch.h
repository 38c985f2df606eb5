#pragma once
// stemdesk without a window: one read or one write of the stem table from
// the command line, progress on stderr, the outcome in the exit status.
#include <QString>

namespace stemdesk {

struct batchsettings {
  QString port;     // serial device
  QString layout;   // the layout file read into (read) or written from (write)
  bool write = false;
  // The next step as soon as the awaited answer has come, instead of at the
  // next 50 ms tick; the frames and their order stay the same.
  bool fast = false;
  // After a write, read the table back and compare what a read can restore.
  bool verify = false;
};

// 0: done; 1: failed, with a one-line reason on stderr.
int runbatch(const batchsettings& settings);

}  // namespace stemdesk
