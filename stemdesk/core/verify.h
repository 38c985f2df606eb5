#pragma once
// What a unit holds for each track after a write, derived from a table on
// its own terms, so that a table as written and the table read back can be
// compared track by track.
//
// Deliberately built apart from the record builders: a check that predicted
// the unit with the same code as the write could never catch the write.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stemtable.h"

namespace stemdesk {

// What the unit keeps of one track. Names as a read gives them back: cut to
// 8 bytes at a character boundary, blanks trimmed from both ends.
struct trackfacts {
  int row = 0;  // from 0
  std::string stem;
  std::string name;
  bool solosafe = false;
  bool playmaster = false;
  int stemrow = 0;  // the row of the track's stem (a continuation row's stem row)
  friend bool operator==(const trackfacts&, const trackfacts&) = default;
};

// Port (1 or 2) and track number within the port.
using trackid = std::pair<int, long long>;
using trackfactmap = std::map<trackid, trackfacts>;

// Every track of the table's model (tracks a row holds, as holdings() says).
// Where rows overlap (a table the write refuses) the first row keeps the
// track; a table whose cells parse refuses holds none.
trackfactmap tracksof(const stemdoc& doc);

inline constexpr std::string_view notverified = "GV-1 links and O/P 2 are not reported by the unit: not verified";

struct verifyresult {
  bool ok = false;
  // One line per track that differs, at most 20, then "... and N more".
  std::vector<std::string> lines;
  // "verified: N stems, M tracks; GV-1 links and O/P 2 are not reported by
  // the unit: not verified", or how many tracks differ.
  std::string summary;
  // The numbers the summary gives, for a window that words it itself.
  long long stems = 0;
  long long tracks = 0;
  long long differing = 0;
};

// `written` is the table sent, `readback` the table a read gave back.
verifyresult verifytracks(const stemdoc& written, const stemdoc& readback);
// The same for two derivations; `stems` is what the summary reports.
verifyresult comparetracks(const trackfactmap& table, const trackfactmap& unit, int stems);

// Rows that begin a stem (not continuation rows, but always the first row)
// and cover at least one track.
int stemcount(const stemdoc& doc);

}  // namespace stemdesk
