#pragma once
// The byte records in which a stem table goes to a GV-2. Every record is the
// data of one frame with CMD1 0xC9: an index byte and eight record bytes.
// Builders read the table and return bytes; none of them changes it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stemmodel.h"
#include "stemtable.h"

namespace stemdesk {

using bytes = std::vector<std::uint8_t>;

// Every builder takes the typed model: the tracks a row holds come from
// holdings() alone. The overloads on a stem table parse it first and give
// nothing (empty or all-zero records) for a table that parse refuses.

// The data of row `row`'s 0x43 frames, 9 bytes each: index byte row * 16
// with track numbers 1 to 8, then, for more than 8, row * 16 + 8 with the
// rest; padded with 0x00. None for a row of no tracks.
std::vector<bytes> trackrecords(const stemmodel& model, int row);
// GV-1 link record of GV-1 unit `unit` (0 or 1) for GV-1 stems base + 1 to
// base + 8: 9 bytes, byte 0 the base, byte k the row (from 1) linked to
// GV-1 stem base + k. Unknown links send 0.
bytes buildstempoint(const stemmodel& model, int unit, int base);
// Per-track name lists of one port: entry i belongs to track i + 1. The
// list ends at the highest track a stem holds; a track no stem holds has an
// empty entry. The stem name of every track is its row's name (a
// continuation row's own name), the track name the stem's name for it.
std::vector<std::string> buildstemarray(const stemmodel& model, outport port);
std::vector<std::string> buildtrackarray(const stemmodel& model, outport port);
// Bytes first to first + 7 of the 24-byte track bitmap of the solo-safe
// (true) or play-master (false) flags: every track of a flagged stem.
bytes ss_pm(const stemmodel& model, bool solosafe, int first);
// Continuation links of rows first to first + 7: byte k is the stem number
// of the row that continues row first + k, 0 for none.
bytes buildlinks(const stemmodel& model, int first);

// Track count of a row: the tracks holdings() gives it (0 to 16).
int getstemlen(const stemtable& table, int row);
// The row's track numbers: start, start + 1, ... (bit 7 set on the second
// port); empty for a row of no tracks.
bytes tx_stemtracks(const stemtable& table, int row);
std::vector<bytes> trackrecords(const stemtable& table, int row);
// Column t_gv1 or t_gv2.
bytes buildstempoint(const stemtable& table, int column, int base);
std::vector<std::string> buildstemarray(const stemtable& table, std::string_view port);
std::vector<std::string> buildtrackarray(const stemtable& table, std::string_view port);
// Column t_ssafe or t_pmast.
bytes ss_pm(const stemtable& table, int column, int first);
bytes buildlinks(const stemtable& table, int first);

// Whether the records can carry the table exactly. Empty when they can;
// otherwise a message naming the row (and column) and the reason: a cell
// parse refuses, or what checkmodel refuses. Nothing is to be sent for a
// table refused here.
std::string checkwrite(const stemdoc& doc);

}  // namespace stemdesk
