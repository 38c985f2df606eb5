#include "records.h"

#include <algorithm>
#include <cstdint>

#include "znsr.h"

namespace stemdesk {

namespace {

using st = stemtable;

constexpr int maxrows = 16;
// Track numbers carry the port in bit 7, so each port has tracks 1 to 127.
constexpr long long maxtrack = 127;
constexpr int secondport = 128;
// The track bitmap: 16 bytes for the first port, 8 for the second.
constexpr int bitmapsize = 24;
constexpr int secondbitmap = 16;
// What the bitmap can mark; the first port also stops at the last track
// number a record can carry.
constexpr long long maxflagtrack1 = 127;
constexpr long long maxflagtrack2 = 64;

bool continuation(const stemtable& table, int row) {
  return table.number(row, st::t_index) == st::continuationindex;
}

bool marked(const stemtable& table, int row, int column) {
  return !znsr::trim(table.cell(row, column)).empty();
}

std::string rowtext(int row) { return "row " + std::to_string(row + 1); }

std::string porttextof(const stemtable& table, int row) {
  return std::string(table.firstport(row) ? port1 : port2);
}

}  // namespace

int getstemlen(const stemtable& table, int row) {
  std::string_view len = table.cell(row, st::t_len);
  if (!len.empty() && len.front() == '*') len.remove_prefix(1);
  return std::clamp(static_cast<int>(znsr::val(len)), 0, st::rowtracks);
}

bytes tx_stemtracks(const stemtable& table, int row) {
  const int n = getstemlen(table, row);
  bytes record;
  if (n == 0) return record;
  // Wide enough for any "Start": a row of no tracks may hold anything there.
  long long s = table.number(row, st::t_start);
  if (!table.firstport(row)) s += secondport;
  record.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) record.push_back(static_cast<std::uint8_t>(s + i));
  return record;
}

std::vector<bytes> trackrecords(const stemtable& table, int row) {
  const bytes record = tx_stemtracks(table, row);
  std::vector<bytes> frames;
  for (std::size_t first = 0; first < record.size(); first += 8) {
    bytes data(9, 0);
    data[0] = static_cast<std::uint8_t>(row * 16 + static_cast<int>(first));
    const std::size_t count = std::min<std::size_t>(8, record.size() - first);
    std::copy_n(record.begin() + static_cast<std::ptrdiff_t>(first), count, data.begin() + 1);
    frames.push_back(std::move(data));
  }
  return frames;
}

bytes buildstempoint(const stemtable& table, int column, int base) {
  bytes record(9, 0);
  record[0] = static_cast<std::uint8_t>(base);
  for (int row = 0; row < table.rows(); ++row) {
    std::string_view link = table.cell(row, column);
    if (link.empty()) continue;
    if (const auto blank = link.find(' '); blank != std::string_view::npos) link.remove_prefix(blank + 1);
    const long long k = static_cast<long long>(znsr::val(link)) - base;
    if (k >= 1 && k <= 8) record[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(row + 1);
  }
  return record;
}

namespace {

// The tracks of `row` on its port, first to last, within what a record can
// number; none when "Start" is not a track.
struct covered {
  long long first = 0;
  long long last = -1;  // first - 1 when the row covers nothing
};

covered coverage(const stemtable& table, int row) {
  const long long start = table.number(row, st::t_start);
  const long long count = getstemlen(table, row);
  if (count <= 0 || start < 1 || start > maxtrack) return {};
  return {start, std::min(start + count - 1, maxtrack)};
}

bool stemstart(const stemtable& table, int row) { return row == 0 || !continuation(table, row); }

void putname(std::vector<std::string>& names, long long track, std::string name) {
  const auto at = static_cast<std::size_t>(track - 1);
  if (names.size() <= at) names.resize(at + 1);
  names[at] = std::move(name);
}

}  // namespace

std::vector<std::string> buildstemarray(const stemtable& table, std::string_view port) {
  const bool first = znsr::sametext(port, port1);
  std::vector<std::string> names;
  for (int row = 0; row < table.rows(); ++row) {
    if (table.firstport(row) != first) continue;
    const covered c = coverage(table, row);
    for (long long track = c.first; track <= c.last; ++track) putname(names, track, table.cell(row, st::t_name));
  }
  return names;
}

std::vector<std::string> buildtrackarray(const stemtable& table, std::string_view port) {
  const bool first = znsr::sametext(port, port1);
  std::vector<std::string> names;
  for (int stem = 0; stem < table.rows(); ++stem) {
    if (!stemstart(table, stem)) continue;
    // The stem row lists the names of the whole stem: the k-th goes to the
    // k-th track of the stem, counting its own rows in table order.
    std::vector<std::string> list;
    std::string tracks = table.cell(stem, st::t_tracks);
    if (!tracks.empty()) {
      while (tracks.find(',') != std::string::npos) list.push_back(znsr::splitcomma(tracks));
      list.push_back(std::move(tracks));
    }
    std::size_t k = 0;
    for (int row = stem; row == stem || (row < table.rows() && !stemstart(table, row)); ++row) {
      const covered c = coverage(table, row);
      const bool onport = table.firstport(row) == first;
      for (long long track = c.first; track <= c.last; ++track, ++k)
        if (onport) putname(names, track, k < list.size() ? list[k] : std::string());
    }
  }
  return names;
}

bytes ss_pm(const stemtable& table, int column, int first) {
  std::uint8_t bitmap[bitmapsize] = {};
  for (int row = 0; row < table.rows(); ++row) {
    if (!marked(table, row, column)) continue;
    const bool port1row = table.firstport(row);
    // Bits stay inside the row's own port: a stem past its port's end marks
    // nothing of the other port.
    const long long firstbit = port1row ? 0 : secondbitmap * 8;
    const long long endbit = port1row ? secondbitmap * 8 : bitmapsize * 8;
    const long long start = firstbit + table.number(row, st::t_start) - 1;
    const long long len = table.number(row, st::t_len);
    for (long long bit = std::max(start, firstbit); bit < std::min(start + len, endbit); ++bit)
      znsr::setbit(bitmap[bit / 8], static_cast<int>(bit % 8));
  }
  bytes slice(8, 0);
  for (int i = 0; i < 8; ++i)
    if (first + i >= 0 && first + i < bitmapsize) slice[static_cast<std::size_t>(i)] = bitmap[first + i];
  return slice;
}

bytes buildlinks(const stemtable& table, int first) {
  bytes record(8, 0);
  for (int k = 0; k < 8; ++k) {
    const int row = first + k;
    if (row >= 0 && row + 1 < table.rows() && continuation(table, row + 1))
      record[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(row + 2);
  }
  return record;
}

std::string name8(std::string_view name) {
  std::size_t end = std::min<std::size_t>(name.size(), 8);
  // Never half a UTF-8 character: the unit would show a broken one.
  if (end < name.size())
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  std::string text(name.substr(0, end));
  text.resize(8, ' ');
  return text;
}

std::string checkwrite(const stemdoc& doc) {
  const stemtable& table = doc.table;
  if (table.rows() > maxrows)
    return rowtext(maxrows) + ": a GV-2 holds at most " + std::to_string(maxrows) + " rows";

  // Which row holds each track of each port, to refuse two rows on one track.
  std::vector<int> owner[2] = {std::vector<int>(maxtrack + 1, -1), std::vector<int>(maxtrack + 1, -1)};
  for (int row = 0; row < table.rows(); ++row) {
    const std::string port = porttextof(table, row);
    const long long start = table.number(row, st::t_start);
    const long long recordlen = getstemlen(table, row);
    const long long flaglen = table.number(row, st::t_len);
    if ((recordlen > 0 || flaglen > 0) && start < 1)
      return rowtext(row) + ": start " + std::to_string(start) + " is below track 1";

    if (recordlen > 0 && start + recordlen - 1 > maxtrack)
      return rowtext(row) + ": track " + std::to_string(start + recordlen - 1) + " passes track " +
             std::to_string(maxtrack) + " of " + port;

    // Without "O/P 2" the second port's names are not sent, so its stems
    // would reach the unit without them.
    if (recordlen > 0 && !table.firstport(row) && !doc.op2)
      return rowtext(row) + ": on " + port + " while \"O/P 2\" is off";

    auto& holders = owner[table.portof(row)];
    for (long long track = start; recordlen > 0 && track < start + recordlen; ++track) {
      int& holder = holders[static_cast<std::size_t>(track)];
      if (holder >= 0)
        return "rows " + std::to_string(holder + 1) + " and " + std::to_string(row + 1) + ": both on track " +
               std::to_string(track) + " of " + port;
      holder = row;
    }

    const long long flaglimit = table.firstport(row) ? maxflagtrack1 : maxflagtrack2;
    for (const int column : {st::t_ssafe, st::t_pmast}) {
      if (!marked(table, row, column) || flaglen <= 0) continue;
      if (start + flaglen - 1 > flaglimit)
        return rowtext(row) + ": " + (column == st::t_ssafe ? "solo-safe" : "play-master") + " track " +
               std::to_string(start + flaglen - 1) + " passes track " + std::to_string(flaglimit) + " of " + port;
    }
  }
  return {};
}

}  // namespace stemdesk
