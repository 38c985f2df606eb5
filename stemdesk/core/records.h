#pragma once
// The byte records in which a stem table goes to a GV-2. Every record is the
// data of one frame with CMD1 0xC9: an index byte and eight record bytes.
// Builders read the table and return bytes; none of them changes it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "stemtable.h"

namespace stemdesk {

using bytes = std::vector<std::uint8_t>;

// Track count of a row for its track-number record: "Len" without a leading
// "*", at most 16.
int getstemlen(const stemtable& table, int row);
// The row's track numbers: start, start + 1, ... (bit 7 set on the second
// port); empty for a row of no tracks.
bytes tx_stemtracks(const stemtable& table, int row);
// The data of the row's 0x43 frames, 9 bytes each: index byte row * 16 with
// track numbers 1 to 8, then, for more than 8, row * 16 + 8 with the rest;
// padded with 0x00. None for a row of no tracks.
std::vector<bytes> trackrecords(const stemtable& table, int row);
// GV-1 link record of column t_gv1 or t_gv2 for GV-1 stems base + 1 to
// base + 8: 9 bytes, byte 0 the base.
bytes buildstempoint(const stemtable& table, int column, int base);
// Per-track name lists of one port (its text, letter case ignored): entry i
// belongs to track i + 1. Each row covers "Start" to "Start" + its track
// count - 1 of its port; the list ends at the highest covered track, and a
// track no row covers has an empty entry.
// The stem name of every track: the covering row's "Name".
std::vector<std::string> buildstemarray(const stemtable& table, std::string_view port);
// The track name of every track: the k-th name of a stem row's "tracks"
// goes to the k-th track of the stem (its stem row's tracks, then each
// continuation row's); a missing name is empty, names past the stem's
// tracks are dropped.
std::vector<std::string> buildtrackarray(const stemtable& table, std::string_view port);
// Bytes first to first + 7 of the 24-byte track bitmap of column t_ssafe or
// t_pmast.
bytes ss_pm(const stemtable& table, int column, int first);
// Continuation links of rows first to first + 7: byte k is the stem number
// of the row that continues row first + k, 0 for none.
bytes buildlinks(const stemtable& table, int first);
// A name frame's 8 bytes: cut to at most 8 at a UTF-8 character boundary,
// padded with blanks.
std::string name8(std::string_view name);

// Whether the records can carry the table. Empty when they can; otherwise a
// message naming the row (or the two rows on one track) and the limit it
// passes. Nothing is to be sent for a table refused here.
std::string checkwrite(const stemdoc& doc);

}  // namespace stemdesk
