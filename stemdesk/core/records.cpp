/*
 * Turns a parsed stem model into the byte records and name lists sent to the unit. Each builder
 * walks holdings(), whose entries each give a row, stem, part, port, first track and count, or
 * trackholdings(), which gives one entry per track, and fills fixed-size buffers. The stemtable
 * overloads go through modelof, which parses the table as a document with O/P 2 set. When parse
 * refuses the table, modelof uses an empty model.
 */
#include "records.h"

#include <algorithm>
#include <cstdint>

#include "znsr.h"

namespace stemdesk {

namespace {

using st = stemtable;

// Track bytes on the second port get 128 added, which sets bit 7.
constexpr int secondport = 128;
// The track bitmap: 16 bytes for the first port, 8 for the second.
constexpr int bitmapsize = 24;
// The second port's flags start at byte 16 of the bitmap.
constexpr int secondbitmap = 16;

// Part 0 is the stem's own row; continuation part k keeps its links in more[k - 1].
const std::array<gv1link, 2>& linksof(const stemmodel& model, const rowhold& h) {
  const stem& x = model.stems[static_cast<std::size_t>(h.stem)];
  return h.part == 0 ? x.links : x.more[static_cast<std::size_t>(h.part - 1)].links;
}

// A continuation row's name is derived into scratch, so the returned reference is only valid until
// scratch is next written.
const std::string& rowname(const stemmodel& model, const rowhold& h, std::string& scratch) {
  const stem& x = model.stems[static_cast<std::size_t>(h.stem)];
  if (h.part == 0) return x.name;
  scratch = continuationname(x.name, h.part);
  return scratch;
}

void putname(std::vector<std::string>& names, int track, const std::string& name) {
  // Track numbers count from 1. The list grows as needed: putting track 5 into an empty list gives
  // five entries, the first four empty.
  const auto at = static_cast<std::size_t>(track - 1);
  if (names.size() <= at) names.resize(at + 1);
  names[at] = name;
}

// The model of a table for the overloads on cells; an empty model when the
// table is refused.
stemmodel modelof(const stemtable& table) {
  stemdoc doc;
  doc.table = table;
  doc.op2 = true;
  parsed p = parse(doc);
  return p ? std::move(p.model) : stemmodel{};
}

}  // namespace

std::vector<bytes> trackrecords(const stemmodel& model, int row) {
  std::vector<bytes> frames;
  for (const rowhold& h : holdings(model)) {
    if (h.row != row) continue;
    const int base = h.port == outport::first ? 0 : secondport;
    for (int first = 0; first < h.count; first += 8) {
      bytes data(9, 0);
      // For a row 2 of 12 tracks starting at track 1, this gives two frames: index 32 with tracks
      // 1 to 8, then index 40 with tracks 9 to 12 followed by zeros.
      data[0] = static_cast<std::uint8_t>(row * 16 + first);
      for (int i = 0; i < 8 && first + i < h.count; ++i)
        data[static_cast<std::size_t>(1 + i)] = static_cast<std::uint8_t>(base + h.first + first + i);
      frames.push_back(std::move(data));
    }
  }
  return frames;
}

bytes buildstempoint(const stemmodel& model, int unit, int base) {
  bytes record(9, 0);
  record[0] = static_cast<std::uint8_t>(base);
  for (const rowhold& h : holdings(model)) {
    const gv1link& l = linksof(model, h)[static_cast<std::size_t>(unit)];
    // Unknown links and stem 0 are skipped, so their byte stays 0.
    if (!l.known || l.stem == 0) continue;
    const int k = l.stem - base;
    // Only GV-1 stems base + 1 to base + 8 fit. For example, with base 8, a link to stem 11 gives
    // k = 3, and byte 3 becomes row + 1.
    if (k >= 1 && k <= 8) record[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(h.row + 1);
  }
  return record;
}

std::vector<std::string> buildstemarray(const stemmodel& model, outport port) {
  std::vector<std::string> names;
  std::string scratch;
  for (const rowhold& h : holdings(model)) {
    if (h.port != port) continue;
    const std::string& name = rowname(model, h, scratch);
    for (int i = 0; i < h.count; ++i) putname(names, h.first + i, name);
  }
  return names;
}

std::vector<std::string> buildtrackarray(const stemmodel& model, outport port) {
  std::vector<std::string> names;
  for (const trackhold& t : trackholdings(model))
    if (t.port == port)
      putname(names, t.track, model.stems[static_cast<std::size_t>(t.stem)].tracks[static_cast<std::size_t>(t.index)]);
  return names;
}

bytes ss_pm(const stemmodel& model, bool solosafe, int first) {
  std::uint8_t bitmap[bitmapsize] = {};
  for (const trackhold& t : trackholdings(model)) {
    const stem& x = model.stems[static_cast<std::size_t>(t.stem)];
    if (!(solosafe ? x.solosafe : x.playmaster)) continue;
    // Bits stay inside the track's own port.
    const bool one = t.port == outport::first;
    // First-port tracks take bits 0 to 127 (bytes 0 to 15) and second-port tracks take bits from
    // 128 (bytes 16 to 23). Second-port track 3 is bit 130, which is byte 16, bit 2. A track past
    // its port's range sets nothing.
    const long long bit = (one ? 0 : secondbitmap * 8) + t.track - 1;
    const long long end = one ? secondbitmap * 8 : bitmapsize * 8;
    if (t.track >= 1 && bit < end) znsr::setbit(bitmap[bit / 8], static_cast<int>(bit % 8));
  }
  bytes slice(8, 0);
  for (int i = 0; i < 8; ++i)
    if (first + i >= 0 && first + i < bitmapsize) slice[static_cast<std::size_t>(i)] = bitmap[first + i];
  return slice;
}

bytes buildlinks(const stemmodel& model, int first) {
  bytes record(8, 0);
  for (const rowhold& h : holdings(model)) {
    // A continuation at row r fills byte r - 1 - first with r + 1. For example, with first 0, a
    // continuation at row 3 sets byte 2 to 4.
    const int k = h.row - 1 - first;
    if (h.part > 0 && k >= 0 && k < 8) record[static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(h.row + 1);
  }
  return record;
}

int getstemlen(const stemtable& table, int row) {
  // Every call parses the whole table again.
  for (const rowhold& h : holdings(modelof(table)))
    if (h.row == row) return h.count;
  return 0;
}

bytes tx_stemtracks(const stemtable& table, int row) {
  bytes record;
  for (const bytes& frame : trackrecords(modelof(table), row))
    for (std::size_t i = 1; i < frame.size() && frame[i] != 0; ++i) record.push_back(frame[i]);
  return record;
}

std::vector<bytes> trackrecords(const stemtable& table, int row) { return trackrecords(modelof(table), row); }

bytes buildstempoint(const stemtable& table, int column, int base) {
  return buildstempoint(modelof(table), column == st::t_gv1 ? 0 : 1, base);
}

std::vector<std::string> buildstemarray(const stemtable& table, std::string_view port) {
  // The port text is compared to port1 trimmed and with letter case ignored; any other text means
  // the second port.
  return buildstemarray(modelof(table), znsr::sametext(znsr::trim(port), port1) ? outport::first : outport::second);
}

std::vector<std::string> buildtrackarray(const stemtable& table, std::string_view port) {
  return buildtrackarray(modelof(table), znsr::sametext(znsr::trim(port), port1) ? outport::first : outport::second);
}

bytes ss_pm(const stemtable& table, int column, int first) {
  // Any column other than t_ssafe gives the play-master bitmap.
  return ss_pm(modelof(table), column == st::t_ssafe, first);
}

bytes buildlinks(const stemtable& table, int first) { return buildlinks(modelof(table), first); }

std::string checkwrite(const stemdoc& doc) {
  const parsed p = parse(doc);
  // A cell that parse refuses is reported before anything checkmodel would find.
  if (!p) return p.error;
  return checkmodel(p.model, p.rows);
}

}  // namespace stemdesk
