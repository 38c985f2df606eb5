#pragma once
// The table on the desk against the table a unit holds, stem by stem and
// track by track: what a write of the table would change on the unit.
//
// Both sides are taken as the unit holds them (names cut to what it keeps).
// What a unit does not report (descriptions, formats) is not compared; GV-1
// links and "O/P 2" only where the unit's side knows them.
#include <optional>
#include <string>
#include <vector>

#include "stemmodel.h"

namespace stemdesk {

enum class change {
  added,       // in the table, not on the unit
  removed,     // on the unit, not in the table
  renamed,     // the same tracks under another name
  moved,       // another port or first track
  resized,     // the same first track, another number of tracks
  tracknames,  // some track names differ
  solosafe,
  playmaster,
  links,       // GV-1 links, where the unit's side knows them
  op2,
};

struct difference {
  change what = change::added;
  // The stem's name in the table (on the unit for removed), as held.
  std::string stem;
  // The unit's name of a renamed stem.
  std::string was;
  // The table's row of the stem's row; -1 for a stem only on the unit.
  int row = -1;
  // Where the stem is in the table (on the unit for removed), and where it
  // is on the unit for moved and resized; tracks from 1.
  outport port = outport::first;
  int first = 0;
  int last = 0;
  outport wasport = outport::first;
  int wasfirst = 0;
  int waslast = 0;
  // Track names: the first and last port track of each run that differs.
  std::vector<std::pair<int, int>> runs;
  // Flags, links and "O/P 2": the table's value (a link's stem, 0 for none)
  // and the unit's.
  int now = 0;
  int before = 0;
  int link = 0;  // 0 GV-1 #1, 1 GV-1 #2
  friend bool operator==(const difference&, const difference&) = default;
};

struct comparison {
  std::vector<difference> differences;
  // Stems that differ in place, name, size, tracks or flags; stems added
  // and removed.
  int changed = 0;
  int added = 0;
  int removed = 0;
  // GV-1 links or "O/P 2" could not be compared: the unit does not report
  // them and nothing known of the unit supplied them.
  bool unreported = false;
  bool same() const { return differences.empty(); }
};

// What writing `table` to a unit holding `unit` would change. Stems are
// paired by held name, in order; a stem left over in the table takes the
// unit's stem at the same port and first track as renamed.
comparison comparemodels(const stemmodel& table, const stemmodel& unit);
// The same from the cells: a side whose cells mean no table compares as
// no stems.
comparison comparedocs(const stemdoc& table, const stemdoc& unit);

// One line per difference, in English ("Fx: tracks 4–9 renamed").
std::string describe(const difference& d);
// "the unit holds this table" or "3 stems changed, 1 added: Fx tracks 4–9
// renamed, …"; "GV-1 links and O/P 2 are not reported by the unit" added
// when they could not be compared.
std::string summarize(const comparison& c);

// Of tables written whole to units, newest first, the first one the unit's
// read matches track for track: what the unit holds, links included.
std::optional<std::size_t> matchingwrite(const stemdoc& read, const std::vector<stemdoc>& written);
// The read, or the table written before that it matches: what the unit
// holds with what a read cannot learn.
stemdoc knownread(const stemdoc& read, const std::vector<stemdoc>& written);

}  // namespace stemdesk
