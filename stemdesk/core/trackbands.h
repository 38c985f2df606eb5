#pragma once
// Which tracks of each port the stems hold, as the track map and the patch
// sheet draw them: one band per stem, the runs no stem holds and the runs
// two or more stems claim at once.
//
// Taken from the model (trackholdings' answer), never from the cells, so the
// map shows what a write would send.
#include <array>
#include <string>
#include <vector>

#include "stemmodel.h"

namespace stemdesk {

// Tracks the map shows of each port.
inline constexpr int maptracks = 128;

struct trackband {
  int stem = 0;   // index into stemmodel::stems
  int row = 0;    // the table's row of the stem row
  outport port = outport::first;
  int first = 1;  // first and last track, from 1; a wide stem is one band
  int last = 1;
  std::string name;
  bool solosafe = false;
  bool playmaster = false;
  int count() const { return last - first + 1; }
  friend bool operator==(const trackband&, const trackband&) = default;
};

// Tracks first to last, both held (or both free).
struct trackrun {
  int first = 1;
  int last = 1;
  friend bool operator==(const trackrun&, const trackrun&) = default;
};

// A run of tracks that the same stems (two or more) all hold.
struct trackclash {
  int first = 1;
  int last = 1;
  std::vector<int> stems;  // indexes into stemmodel::stems, ascending
  friend bool operator==(const trackclash&, const trackclash&) = default;
};

struct portbands {
  // Stems holding at least one track, by first track (then table order).
  std::vector<trackband> bands;
  // Runs of tracks 1 to maptracks that no stem holds.
  std::vector<trackrun> gaps;
  std::vector<trackclash> overlaps;
  friend bool operator==(const portbands&, const portbands&) = default;
};

struct trackbands {
  std::array<portbands, 2> ports;  // "O/P 1", then "O/P 2 (I/P)"
  // The stem of each table row, continuation rows too; -1 for a row the
  // model has no stem for.
  std::vector<int> rowstems;
  // Empty, or why the table cannot be read (parse's message): the ports are
  // empty then.
  std::string error;
  const portbands& of(outport p) const { return ports[p == outport::first ? 0 : 1]; }
  friend bool operator==(const trackbands&, const trackbands&) = default;
};

// `rows` maps the model's rows (holdings order) to the table's, as
// parsed::rows does; without it a band names the model's own row.
trackbands bandsof(const stemmodel& model, const std::vector<int>& rows = {});
// The table's cells parsed first.
trackbands bandsof(const stemdoc& doc);

}  // namespace stemdesk
