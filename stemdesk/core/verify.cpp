#include "verify.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace stemdesk {

namespace {

using st = stemtable;

constexpr std::size_t namebytes = 8;
constexpr long long rowtracks = 16;
constexpr int continuationindex = 6;
constexpr std::size_t maxlines = 20;

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The leading decimal number after optional blanks and a sign, 0 without
// digits; held within 32 bits as the table's own numbers are.
long long leading(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  constexpr long long limit = 2147483647;
  long long n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) n = std::min(n * 10 + (text[i] - '0'), limit + 1);
  return negative ? -n : std::min(n, limit);
}

bool firstport(std::string_view port) {
  constexpr std::string_view one = "o/p 1";
  if (port.size() != one.size()) return false;
  for (std::size_t i = 0; i < one.size(); ++i) {
    const char c = port[i] >= 'A' && port[i] <= 'Z' ? static_cast<char>(port[i] - 'A' + 'a') : port[i];
    if (c != one[i]) return false;
  }
  return true;
}

// Tracks a row carries.
long long trackcount(std::string_view len) {
  if (!len.empty() && len.front() == '*') len.remove_prefix(1);
  return std::clamp(leading(len), 0LL, rowtracks);
}

// A row that begins a stem: any but a continuation row, and the first row
// whatever it is, as nothing comes before it to continue.
bool stemstart(const stemtable& table, int row) {
  return row == 0 || leading(table.cell(row, st::t_index)) != continuationindex;
}

bool marked(std::string_view cell) { return std::any_of(cell.begin(), cell.end(), [](char c) { return !blank(c); }); }

// A name as the unit holds it and a read returns it: at most 8 bytes, never
// half a UTF-8 character, and the read trims the blanks it was padded with.
std::string stored(std::string_view name) {
  if (name.size() > namebytes) {
    std::size_t cut = namebytes;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  return std::string(name);
}

// The names of a track list: each before a comma trimmed of blanks (the
// table's rule for lists), the one after the last comma as it stands.
std::vector<std::string_view> split(std::string_view list) {
  std::vector<std::string_view> names;
  for (;;) {
    const auto comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    if (comma == std::string_view::npos) {
      names.push_back(name);
      return names;
    }
    while (!name.empty() && blank(name.front())) name.remove_prefix(1);
    while (!name.empty() && blank(name.back())) name.remove_suffix(1);
    names.push_back(name);
    list.remove_prefix(comma + 1);
  }
}

void markflags(const stemtable& table, int column, bool trackfacts::*flag, trackmap& tracks) {
  for (int row = 0; row < table.rows(); ++row) {
    if (!marked(table.cell(row, column))) continue;
    // Not capped at 16: a marked stem row covers its continuation rows.
    const long long len = leading(table.cell(row, st::t_len));
    if (len <= 0) continue;
    const int port = firstport(table.cell(row, st::t_port)) ? 1 : 2;
    const long long start = leading(table.cell(row, st::t_start));
    const auto end = tracks.lower_bound({port, start + len});
    for (auto t = tracks.lower_bound({port, start}); t != end; ++t) t->second.*flag = true;
  }
}

std::string porttrack(const trackid& id) {
  return "O/P " + std::to_string(id.first) + " track " + std::to_string(id.second) + ": ";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// What differs of one track, "; " between the facts.
std::string differences(const trackfacts& table, const trackfacts& unit) {
  std::string text;
  const auto add = [&text](const std::string& part) { text += (text.empty() ? "" : "; ") + part; };
  const auto value = [&](const char* what, const std::string& onunit, const std::string& intable) {
    if (onunit != intable) add(std::string(what) + onunit + " on the unit, " + intable + " in the table");
  };
  const auto flag = [&](const char* what, bool onunit, bool intable) {
    if (onunit != intable) add(std::string(what) + (onunit ? " on the unit, not in the table" : " in the table, not on the unit"));
  };
  value("", "row " + std::to_string(unit.row + 1), "row " + std::to_string(table.row + 1));
  value("stem name ", quoted(unit.stem), quoted(table.stem));
  value("track name ", quoted(unit.name), quoted(table.name));
  flag("solo-safe", unit.solosafe, table.solosafe);
  flag("play-master", unit.playmaster, table.playmaster);
  return text;
}

std::string counted(long long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

trackmap tracksof(const stemdoc& doc) {
  const stemtable& table = doc.table;
  trackmap tracks;
  // The stem the rows belong to: its names, and how many of its tracks came
  // before this row.
  std::vector<std::string_view> names;
  std::size_t next = 0;
  for (int row = 0; row < table.rows(); ++row) {
    if (stemstart(table, row)) {
      names = split(table.cell(row, st::t_tracks));
      next = 0;
    }
    const int port = firstport(table.cell(row, st::t_port)) ? 1 : 2;
    const long long start = leading(table.cell(row, st::t_start));
    const long long count = trackcount(table.cell(row, st::t_len));
    const std::string stem = stored(table.cell(row, st::t_name));
    for (long long i = 0; i < count; ++i, ++next) {
      trackfacts facts;
      facts.row = row;
      facts.stem = stem;
      if (next < names.size()) facts.name = stored(names[next]);
      tracks.try_emplace({port, start + i}, std::move(facts));
    }
  }
  markflags(table, st::t_ssafe, &trackfacts::solosafe, tracks);
  markflags(table, st::t_pmast, &trackfacts::playmaster, tracks);
  return tracks;
}

int stemcount(const stemdoc& doc) {
  int stems = 0;
  for (int row = 0; row < doc.table.rows(); ++row)
    if (stemstart(doc.table, row) && trackcount(doc.table.cell(row, st::t_len)) > 0) ++stems;
  return stems;
}

verifyresult comparetracks(const trackmap& table, const trackmap& unit, int stems) {
  verifyresult r;
  long long differing = 0;
  const auto report = [&](const trackid& id, const std::string& text) {
    if (++differing <= static_cast<long long>(maxlines)) r.lines.push_back(porttrack(id) + text);
  };
  auto t = table.begin();
  auto u = unit.begin();
  while (t != table.end() || u != unit.end()) {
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
  if (differing > static_cast<long long>(maxlines))
    r.lines.push_back("... and " + std::to_string(differing - static_cast<long long>(maxlines)) + " more");
  r.ok = differing == 0;
  r.summary = r.ok ? "verified: " + counted(stems, "stem", "stems") + ", " +
                         counted(static_cast<long long>(table.size()), "track", "tracks")
                   : "the table read back differs on " + counted(differing, "track", "tracks");
  return r;
}

verifyresult verifytracks(const stemdoc& written, const stemdoc& readback) {
  return comparetracks(tracksof(written), tracksof(readback), stemcount(written));
}

}  // namespace stemdesk
