#pragma once
// stemdesk's side of the reply parser: the GV-2's answers (group 0xD) that
// fill the stem table during a read, and the branches that hand unit replies
// to the Comm Port window.
#include <functional>
#include <string>
#include <vector>

#include "p2parse.h"
#include "stemtable.h"

namespace stemdesk {

// "core rev - 03 04 05 06 ": bytes 4 to 7 of a revision report in one text;
// empty unless it holds all ten revision bytes.
std::string stemdeskrevision(const p2sr::frame& f);

// One GV-2 reply. gv2flag (the sequencer's wait for a GV-2 answer) becomes
// false for every frame, whatever it holds.
//   "R" track of a stem: rows appended up to the reply's row; the row's first
//       track sets "Port" and "Start" (counted within that port), every track
//       sets "Len" to the count from "Start" to it and adds its name (byte
//       for byte, without the blanks it was padded with) to "tracks". A stem put on the second port sets doc.op2.
//   "Q" stem name: rows appended as for "R"; "Name" gets the 8 bytes untrimmed.
//   "S", "T" solo-safe and play-master bits, one per row (rows 0-7 in data
//       byte 0, rows 8-15 in byte 1): set bits mark "S.Safe" or "PM" on rows
//       the table has.
// A frame shorter than its layout changes nothing.
void parsegv2(stemdoc& doc, const p2sr::frame& f, bool& gv2flag);

// What the Comm Port window and the main window do with the replies that are
// stemdesk's own. An empty member ignores its replies.
struct stemdeskreplies {
  std::function<void()> Rxack;
  std::function<void(const p2sr::frame&)> Rxname;
  std::function<void(const std::string&)> corerev;
  std::function<void(const p2sr::frame&)> parsegv2;
};

// Wires stemdesk's branches into the shared parser's hooks: acknowledge to
// Rxack, the 0xB0 name report (D0 = 3) to Rxname, the revision report to
// corerev as "core rev - " and bytes 4 to 7, group 0xD to parsegv2. The
// monitor hooks are left as they are.
void installhooks(p2sr::replyhooks& hooks, const stemdeskreplies& r);

}  // namespace stemdesk
