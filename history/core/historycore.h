#pragma once
// The pieces of the exchange history that need no database: the kind words,
// the bounds that keep the file from growing without end, and the cells of
// a CSV export.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace history {

// What an exchange with a unit did; `update` is a firmware update.
enum class kind { read, write, restore, compare, verify, update };

inline constexpr kind allkinds[] = {kind::read, kind::write, kind::restore, kind::compare, kind::verify, kind::update};

// The word stored in the file and exported: "read", "write", ...
std::string_view kindword(kind k);
// The kind of a stored word; none for a word this program does not know
// (a newer program's).
std::optional<kind> kindof(std::string_view word);

// How much history is kept. A bound of 0 or less is no bound.
struct bounds {
  int days = 365;
  int entries = 10000;
};

// The bounds as a program's settings give them ("historydays",
// "historyentries"): the leading digits of each text; an empty text, or
// one without digits, keeps the default.
bounds boundsfrom(std::string_view days, std::string_view entries);

// Entries older than this (milliseconds since the epoch) are dropped; the
// smallest time there is when days is no bound.
std::int64_t cutoff(std::int64_t nowms, int days);

// Of the entries newest first, the first `recent` are not older than the
// cutoff: how many of them stay. Both bounds drop the oldest, so what goes
// is always the tail.
std::int64_t keep(std::int64_t recent, const bounds& b);

struct stamp {
  std::int64_t id = 0;
  std::int64_t ms = 0;  // time, milliseconds since the epoch
};
// The ids to drop of `entries` (in any order) at `nowms`: newest first by
// time, then by id, the tail past the bounds.
std::vector<std::int64_t> todrop(std::span<const stamp> entries, std::int64_t nowms, const bounds& b);

// One CSV cell (RFC 4180): quoted when it holds a comma, a quote or a line
// end, quotes doubled. A cell a spreadsheet would run as a formula (it
// begins with = + - @, a TAB or a CR) gets a ' in front first.
std::string csvcell(std::string_view text);
// Cells joined by commas, ended by CR LF.
std::string csvline(const std::vector<std::string>& cells);

// The name a unit goes by in the unit filter: its serial number when LAN
// discovery gave one, else its LAN name, else the port it was on.
std::string unitkey(std::string_view lanname, std::string_view serial, std::string_view port);

}  // namespace history
