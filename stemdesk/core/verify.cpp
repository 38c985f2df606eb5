/*
 * Works out, from a stem table alone, what a unit keeps for each of its tracks, and compares two
 * such workings track by track. tracksof parses the table and walks the rows holdings() gives for
 * its model, keying each track by port and track number. comparetracks walks two of these maps
 * together in key order, reporting tracks found on one side only and tracks whose facts differ,
 * and builds the summary. verifytracks runs both for a written table and a read-back table, with
 * the stem count taken from the written one.
 */
#include "verify.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "stemmodel.h"
#include "visible.h"

namespace stemdesk {

namespace {

// At most this many difference lines are kept; differing tracks past it are still counted and
// reported together as "... and N more".
constexpr std::size_t maxlines = 20;


// The line prefix, e.g. port 2, track 17 gives "O/P 2 track 17: ".
std::string porttrack(const trackid& id) {
  return "O/P " + std::to_string(id.first) + " track " + std::to_string(id.second) + ": ";
}

// A name from the unit as a message quotes it, control bytes escaped.
std::string quoted(const std::string& text) { return "\"" + gvtext::visible(text) + "\""; }

// What differs of one track, "; " between the facts.
std::string differences(const trackfacts& table, const trackfacts& unit) {
  // Checks all six fields that operator== compares, so a pair found unequal always yields at least
  // one part.
  std::string text;
  // The separator goes in only before a second or later part, so one difference reads without a
  // leading "; ".
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  const auto value = [&](const char* what, const std::string& onunit, const std::string& intable) {
    if (onunit != intable) add(std::string(what) + onunit + " on the unit, " + intable + " in the table");
  };
  const auto flag = [&](const char* what, bool onunit, bool intable) {
    if (onunit != intable) add(std::string(what) + (onunit ? " on the unit, not in the table" : " in the table, not on the unit"));
  };
  // Rows are held from 0 but shown from 1: a track on row 0 in the table and row 2 on the unit
  // reads "row 3 on the unit, row 1 in the table".
  value("", "row " + std::to_string(unit.row + 1), "row " + std::to_string(table.row + 1));
  value("stem of ", "row " + std::to_string(unit.stemrow + 1), "row " + std::to_string(table.stemrow + 1));
  value("stem name ", quoted(unit.stem), quoted(table.stem));
  value("track name ", quoted(unit.name), quoted(table.name));
  flag("solo-safe", unit.solosafe, table.solosafe);
  flag("play-master", unit.playmaster, table.playmaster);
  return text;
}

// Plural for every count but 1: counted(0, "stem", "stems") gives "0 stems".
std::string counted(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

// A table that does not parse yields an empty map, so comparing it against anything reports every
// track of the other side.
trackfactmap tracksof(const stemdoc& doc) {
  trackfactmap tracks;
  const parsed p = parse(doc);
  if (!p) return tracks;
  const stemmodel& m = p.model;
  // Row by row: a track's stem name is its row's own name (a continuation
  // row has one of its own); its name is the stem's name for it.
  std::size_t next = 0;
  int stemrow = 0;
  for (const rowhold& h : holdings(m)) {
    const stem& x = m.stems[static_cast<std::size_t>(h.stem)];
    if (h.part == 0) {
      next = 0;
      stemrow = h.row;
    }
    // A continuation row is named by continuationname(stem name, part), not by the stem's own
    // name.
    const std::string rowname = h.part == 0 ? x.name : continuationname(x.name, h.part);
    // Any port other than outport::first counts as port 2.
    const int port = x.port == outport::first ? 1 : 2;
    for (int i = 0; i < h.count; ++i, ++next) {
      trackfacts facts;
      facts.row = h.row;
      facts.stemrow = stemrow;
      facts.stem = heldname(rowname);
      facts.name = heldname(x.tracks[next]);
      facts.solosafe = x.solosafe;
      facts.playmaster = x.playmaster;
      // try_emplace keeps the first row that claims a track: where rows overlap, later rows add
      // nothing for that track.
      tracks.try_emplace({port, static_cast<long long>(h.first) + i}, std::move(facts));
    }
  }
  return tracks;
}

// Counts only stems holding at least one track; a table that does not parse counts 0.
int stemcount(const stemdoc& doc) {
  const parsed p = parse(doc);
  if (!p) return 0;
  return static_cast<int>(std::count_if(p.model.stems.begin(), p.model.stems.end(),
                                        [](const stem& x) { return !x.tracks.empty(); }));
}

// Both maps are ordered by (port, track), so one pass with a cursor on each finds every track on
// one side only and every pair with the same key.
verifyresult comparetracks(const trackfactmap& table, const trackfactmap& unit, int stems) {
  verifyresult r;
  long long differing = 0;
  const auto report = [&](const trackid& id, const std::string& text) {
    // differing counts every differing track, but only the first maxlines of them get a line.
    if (++differing <= static_cast<long long>(maxlines)) r.lines.push_back(porttrack(id) + text);
  };
  auto t = table.begin();
  auto u = unit.begin();
  while (t != table.end() || u != unit.end()) {
    // When the unit's map is used up, or the table's key is smaller, the table's track has no
    // partner on the unit.
    if (u == unit.end() || (t != table.end() && t->first < u->first)) {
      report(t->first, "in the table, not on the unit");
      ++t;
    } else if (t == table.end() || u->first < t->first) {
      report(u->first, "on the unit, not in the table");
      ++u;
    } else {
      if (t->second != u->second) report(t->first, differences(t->second, u->second));
      ++t;
      ++u;
    }
  }
  // With 25 differing tracks, 20 lines are kept and this adds "... and 5 more".
  if (differing > static_cast<long long>(maxlines))
    r.lines.push_back("... and " + std::to_string(differing - static_cast<long long>(maxlines)) + " more");
  r.ok = differing == 0;
  r.stems = stems;
  // The track count is the table's, whatever the unit's map holds.
  r.tracks = static_cast<long long>(table.size());
  r.differing = differing;
  r.summary = r.ok ? "verified: " + counted(stems, "stem", "stems") + ", " +
                         counted(static_cast<long long>(table.size()), "track", "tracks") + "; " +
                         std::string(notverified)
                   : "the table read back differs on " + counted(differing, "track", "tracks");
  return r;
}

// The stem count the summary reports comes from the written table, not from the read-back.
verifyresult verifytracks(const stemdoc& written, const stemdoc& readback) {
  return comparetracks(tracksof(written), tracksof(readback), stemcount(written));
}

}  // namespace stemdesk
