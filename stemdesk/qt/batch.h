#pragma once
// stemdesk without a window: one read or one write of the stem table from
// the command line, progress on stderr, the outcome in the exit status.
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "stemtable.h"

class unitlink;

namespace stemdesk {

struct batchsettings {
  QString port;     // serial device
  // The layout file read into (read) or written from (write), by the bytes
  // the system names it with.
  std::string layout;
  bool write = false;
  // The next step as soon as the awaited answer has come, instead of at the
  // next 50 ms tick; the frames and their order stay the same.
  bool fast = false;
  // After a write, read the table back and compare it track by track with
  // what the table says the unit holds.
  bool verify = false;
  // Where the progress lines and the reason of a failure go; stderr when
  // null.
  std::FILE* messages = nullptr;
  // The tick count (1/60 s) the sequencer is told; empty: counted from a
  // steady clock since the start. Tests pass a faster clock to reach the
  // time-out sooner.
  std::function<std::int64_t()> ticks;
  // Write what a read could not learn (GV-1 links, "O/P 2") as "none"
  // instead of refusing the table.
  bool clearunknown = false;
  // With a write: the unit's table is read first and kept in this layout
  // file (what a read cannot learn marked unknown); a write whose backup
  // fails sends nothing. Empty: no backup.
  std::string backup{};
  // Instead of a read or a write: read the unit and compare it with the
  // layout file; one line a difference on `lines`, status 0 when the unit
  // holds the table, 1 when it differs, 2 on trouble.
  bool compare = false;
  // With a write: read the unit first (the backup when there is one), say
  // what the write would change, and send nothing more.
  bool dryrun = false;
  // With a write whose read found the table on the unit already: write it
  // all the same.
  bool force = false;
  // Where compare's lines go; stdout when null.
  std::FILE* lines = nullptr;
  // Tables written whole to units before, newest first: a read that matches
  // one knows the GV-1 links and "O/P 2" it wrote.
  std::function<std::vector<stemdoc>()> writtenbefore{};
  // Told of each exchange as it ends: what was done ("read", "write",
  // "compare"), whether it completed, the result in words and the table
  // read or written (null when none).
  std::function<void(const char* kind, bool ok, const std::string& result, const stemdoc* table)> record{};
};

// 0: done; 1: failed, with a one-line reason on stderr (compare: 0 the
// same, 1 different, 2 failed).
// Runs over `link`, whose port it opens and closes.
int runbatch(const batchsettings& settings, unitlink& link);

}  // namespace stemdesk
