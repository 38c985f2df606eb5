/*
 * Works out what writing one stem table to a unit would change, by pairing the table's stems with
 * the unit's and recording each difference. comparemodels pairs stems first by held name and then
 * by port and first track. It then checks each pair for name, place, size, track names, flags and
 * GV-1 links, lists unpaired unit stems as removed, and compares O/P 2. describe and summarize
 * turn those records into English, and matchingwrite and knownread look among earlier whole-table
 * writes for one that matches a read track for track.
 */
#include "compare.h"

#include <algorithm>

#include "names.h"
#include "verify.h"
#include "visible.h"

namespace stemdesk {

namespace {

// An empty stem gives start − 1, which tracks() prints as no tracks.
int lastof(const stem& s) { return s.start + static_cast<int>(s.tracks.size()) - 1; }

// The runs of port tracks whose held names differ, over the tracks both
// sides have.
std::vector<std::pair<int, int>> namedruns(const stem& table, const stem& unit) {
  // Example: start 4 with names differing at positions 0, 1, 2 and 5 gives runs (4,6) and (9,9).
  std::vector<std::pair<int, int>> runs;
  const std::size_t both = std::min(table.tracks.size(), unit.tracks.size());
  for (std::size_t i = 0; i < both; ++i) {
    if (heldname(table.tracks[i]) == heldname(unit.tracks[i])) continue;
    const int track = table.start + static_cast<int>(i);
    if (!runs.empty() && runs.back().second == track - 1)
      runs.back().second = track;
    else
      runs.emplace_back(track, track);
  }
  return runs;
}

// The links of a stem's rows, stem row first.
std::vector<std::array<gv1link, 2>> linksof(const stem& s) {
  std::vector<std::array<gv1link, 2>> rows{s.links};
  for (const continuationrow& c : s.more) rows.push_back(c.links);
  return rows;
}

struct pairing {
  int table = 0;
  int unit = 0;
};

std::string name(const std::string& held) { return "\"" + gvtext::visible(held) + "\""; }

std::string portname(outport p) { return p == outport::first ? "O/P 1" : "O/P 2"; }

std::string tracks(outport p, int first, int last) {
  if (last < first) return portname(p) + ", no tracks";
  if (last == first) return portname(p) + " track " + std::to_string(first);
  return portname(p) + " tracks " + std::to_string(first) + "\u2013" + std::to_string(last);
}

std::string linkname(int stem) { return stem == 0 ? "none" : "Stem " + std::to_string(stem); }

std::string onoff(int on) { return on ? "on" : "off"; }

}  // namespace

comparison comparemodels(const stemmodel& table, const stemmodel& unit) {
  comparison c;
  const auto& ts = table.stems;
  const auto& us = unit.stems;
  // partner maps each table stem to its paired unit stem, or -1 if it has none; taken keeps each
  // unit stem in at most one pair.
  std::vector<int> partner(ts.size(), -1);
  std::vector<bool> taken(us.size(), false);
  // By held name, in order: the n-th "Dx" of the table is the unit's n-th.
  for (std::size_t t = 0; t < ts.size(); ++t) {
    const std::string held = heldname(ts[t].name);
    for (std::size_t u = 0; u < us.size(); ++u)
      if (!taken[u] && heldname(us[u].name) == held) {
        partner[t] = static_cast<int>(u);
        taken[u] = true;
        break;
      }
  }
  // A stem left over that starts where one of the unit's does was renamed.
  for (std::size_t t = 0; t < ts.size(); ++t) {
    if (partner[t] >= 0) continue;
    for (std::size_t u = 0; u < us.size(); ++u)
      if (!taken[u] && us[u].port == ts[t].port && us[u].start == ts[t].start) {
        partner[t] = static_cast<int>(u);
        taken[u] = true;
        break;
      }
  }

  // The table's row of each stem's row.
  std::vector<int> rowof(ts.size(), -1);
  // Only a stem's own row (part 0) sets rowof.
  for (const rowhold& h : holdings(table))
    if (h.part == 0) rowof[static_cast<std::size_t>(h.stem)] = h.row;

  for (std::size_t t = 0; t < ts.size(); ++t) {
    const stem& a = ts[t];
    difference base;
    base.stem = heldname(a.name);
    base.row = rowof[t];
    base.port = a.port;
    base.first = a.start;
    base.last = lastof(a);
    // An unpaired table stem is reported as added and gets no further checks.
    if (partner[t] < 0) {
      difference d = base;
      d.what = change::added;
      c.differences.push_back(d);
      ++c.added;
      continue;
    }
    const stem& b = us[static_cast<std::size_t>(partner[t])];
    const std::size_t before = c.differences.size();
    // add copies the shared fields and the unit's place. Each returned reference is used before
    // the next add, because push_back may move the vector.
    const auto add = [&](change what) -> difference& {
      difference d = base;
      d.what = what;
      d.wasport = b.port;
      d.wasfirst = b.start;
      d.waslast = lastof(b);
      c.differences.push_back(d);
      return c.differences.back();
    };
    if (heldname(b.name) != base.stem) add(change::renamed).was = heldname(b.name);
    // A move hides any size change, so resized is reported only at the same port and first track.
    if (a.port != b.port || a.start != b.start)
      add(change::moved);
    else if (a.tracks.size() != b.tracks.size())
      add(change::resized);
    if (auto runs = namedruns(a, b); !runs.empty()) add(change::tracknames).runs = std::move(runs);
    if (a.solosafe != b.solosafe) {
      difference& d = add(change::solosafe);
      d.now = a.solosafe;
      d.before = b.solosafe;
    }
    if (a.playmaster != b.playmaster) {
      difference& d = add(change::playmaster);
      d.now = a.playmaster;
      d.before = b.playmaster;
    }
    // Row by row, where both sides know the link: the first that differs
    // for each GV-1.
    const auto mine = linksof(a);
    const auto theirs = linksof(b);
    for (int which = 0; which < 2; ++which) {
      for (std::size_t r = 0; r < std::min(mine.size(), theirs.size()); ++r) {
        const gv1link& x = mine[r][static_cast<std::size_t>(which)];
        const gv1link& y = theirs[r][static_cast<std::size_t>(which)];
        if (!y.known) c.unreported = true;
        if (!x.known || !y.known || x.stem == y.stem) continue;
        difference& d = add(change::links);
        d.link = which;
        d.now = x.stem;
        d.before = y.stem;
        break;
      }
    }
    // changed counts stems, not differences, so a stem both renamed and resized counts once.
    if (c.differences.size() > before) ++c.changed;
  }

  for (std::size_t u = 0; u < us.size(); ++u) {
    if (taken[u]) continue;
    difference d;
    d.what = change::removed;
    d.stem = heldname(us[u].name);
    d.port = us[u].port;
    d.first = us[u].start;
    d.last = lastof(us[u]);
    c.differences.push_back(d);
    ++c.removed;
  }

  // An O/P 2 difference counts toward no stem total, and when the table's own value is unknown
  // nothing is compared.
  if (!unit.op2known)
    c.unreported = true;
  else if (table.op2known && table.op2 != unit.op2) {
    difference d;
    d.what = change::op2;
    d.now = table.op2;
    d.before = unit.op2;
    c.differences.push_back(d);
  }
  return c;
}

comparison comparedocs(const stemdoc& table, const stemdoc& unit) {
  const parsed a = parse(table);
  const parsed b = parse(unit);
  // A side that does not parse compares as an empty model, so each stem of the other side shows as
  // added or removed.
  return comparemodels(a ? a.model : stemmodel{}, b ? b.model : stemmodel{});
}

std::string describe(const difference& d) {
  const std::string who = name(d.stem) + ": ";
  switch (d.what) {
    case change::added: return who + "added, " + tracks(d.port, d.first, d.last);
    case change::removed: return who + "removed, " + tracks(d.port, d.first, d.last) + " on the unit";
    case change::renamed: return who + "renamed from " + name(d.was) + " on the unit";
    case change::moved:
      return who + "moved from " + tracks(d.wasport, d.wasfirst, d.waslast) + " to " + tracks(d.port, d.first, d.last);
    case change::resized:
      // Example: tracks 4 to 9 on the unit and 4 to 7 in the table read "6 tracks on the unit, 4
      // in the table (O/P 1 tracks 4–7)".
      return who + std::to_string(d.waslast - d.wasfirst + 1) + (d.waslast == d.wasfirst ? " track" : " tracks") +
             " on the unit, " +
             std::to_string(d.last - d.first + 1) + " in the table (" + tracks(d.port, d.first, d.last) + ")";
    case change::tracknames: {
      std::string text;
      int count = 0;
      // Runs (4,6) and (9,9) give "tracks 4–6, 9", four tracks in all.
      for (const auto& [from, to] : d.runs) {
        text += (text.empty() ? "" : ", ") + std::to_string(from);
        if (to > from) text += "\u2013" + std::to_string(to);
        count += to - from + 1;
      }
      return who + portname(d.port) + (count == 1 ? " track " : " tracks ") + text + " renamed";
    }
    case change::solosafe: return who + "solo-safe " + onoff(d.now) + " in the table, " + onoff(d.before) + " on the unit";
    case change::playmaster:
      return who + "play-master " + onoff(d.now) + " in the table, " + onoff(d.before) + " on the unit";
    case change::links:
      return who + "GV-1 #" + std::to_string(d.link + 1) + " link " + linkname(d.now) + " in the table, " +
             linkname(d.before) + " on the unit";
    case change::op2: return "O/P 2: " + onoff(d.now) + " in the table, " + onoff(d.before) + " on the unit";
  }
  return {};
}

std::string summarize(const comparison& c) {
  std::string text;
  if (c.same()) {
    text = "the unit holds this table";
  } else {
    const auto count = [&text](int n, const char* what) {
      if (n == 0) return;
      // Only the first count carries "stem" or "stems": "3 stems changed, 1 added".
      text += (text.empty() ? std::to_string(n) + (n == 1 ? " stem " : " stems ") : ", " + std::to_string(n) + " ") + what;
    };
    count(c.changed, "changed");
    count(c.added, "added");
    count(c.removed, "removed");
    // The first two in words, as a glance shows them.
    std::string first;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, c.differences.size()); ++i)
      first += (i ? "; " : "") + describe(c.differences[i]);
    if (c.differences.size() > 2) first += "; \u2026";
    // With only an O/P 2 difference no count is written, and the text is the descriptions alone.
    text = text.empty() ? first : text + ": " + first;
  }
  // The note is added even when the tables are otherwise the same.
  if (c.unreported) text += "; GV-1 links and O/P 2 are not reported by the unit";
  return text;
}

std::optional<std::size_t> matchingwrite(const stemdoc& read, const std::vector<stemdoc>& written) {
  for (std::size_t i = 0; i < written.size(); ++i) {
    const parsed p = parse(written[i]);
    // A write is skipped unless it parses, has no unknown links and knows O/P 2. The first write
    // in list order that verifytracks accepts against the read is returned.
    if (!p || !unknownlinks(p.model).empty() || !p.model.op2known) continue;
    if (verifytracks(written[i], read).ok) return i;
  }
  return std::nullopt;
}

stemdoc knownread(const stemdoc& read, const std::vector<stemdoc>& written) {
  const auto i = matchingwrite(read, written);
  return i ? written[*i] : read;
}

}  // namespace stemdesk
