/*
 * Helpers for the history that need no database: kind words to and from the enum, retention bounds
 * parsed from setting texts, the CSV escaping, and the unit key. todrop applies the bounds in two
 * steps: it sorts newest first, counts the prefix that is not older than the cutoff, then caps
 * that count by the entry bound through keep(); everything past the kept count is dropped.
 */
#include "historycore.h"

#include <algorithm>
#include <limits>

namespace history {

std::string_view kindword(kind k) {
  switch (k) {
    case kind::read:
      return "read";
    case kind::write:
      return "write";
    case kind::restore:
      return "restore";
    case kind::compare:
      return "compare";
    case kind::verify:
      return "verify";
    case kind::update:
      return "update";
  }
  // Reached only for a value outside the enumerators, which falls back to the read word.
  return "read";
}

std::optional<kind> kindof(std::string_view word) {
  for (const kind k : allkinds)
    if (kindword(k) == word) return k;
  return std::nullopt;
}

namespace {

// The leading decimal digits of a text as a number, or `otherwise` when it
// has none; large numbers are held at the largest int.
int leading(std::string_view text, int otherwise) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  long long n = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    any = true;
    // n stays at or below INT_MAX before each step, so n * 10 + 9 fits in long long; "99999999999"
    // ends at INT_MAX.
    n = std::min<long long>(n * 10 + (text[i] - '0'), std::numeric_limits<int>::max());
  }
  return any ? static_cast<int>(n) : otherwise;
}

}  // namespace

bounds boundsfrom(std::string_view days, std::string_view entries) {
  const bounds defaults;
  return {leading(days, defaults.days), leading(entries, defaults.entries)};
}

std::int64_t cutoff(std::int64_t nowms, int days) {
  // No day bound: no time is below the smallest int64, so nothing counts as too old.
  if (days <= 0) return std::numeric_limits<std::int64_t>::min();
  // For 365 days the cutoff lies 365 * 86,400,000 = 31,536,000,000 ms before now.
  return nowms - static_cast<std::int64_t>(days) * 24 * 60 * 60 * 1000;
}

std::int64_t keep(std::int64_t recent, const bounds& b) {
  // With 12000 recent entries and a bound of 10000, 10000 stay; with an entry bound of 0, all
  // 12000 stay.
  return b.entries > 0 ? std::min<std::int64_t>(recent, b.entries) : recent;
}

std::vector<std::int64_t> todrop(std::span<const stamp> entries, std::int64_t nowms, const bounds& b) {
  std::vector<stamp> sorted(entries.begin(), entries.end());
  std::sort(sorted.begin(), sorted.end(),
            [](const stamp& x, const stamp& y) { return x.ms != y.ms ? x.ms > y.ms : x.id > y.id; });
  const std::int64_t from = cutoff(nowms, b.days);
  // In newest-first order, the first entry older than the cutoff ends the recent prefix;
  // everything after it is older too.
  const auto recent = std::find_if(sorted.begin(), sorted.end(), [&](const stamp& s) { return s.ms < from; });
  const auto kept = static_cast<std::size_t>(keep(recent - sorted.begin(), b));
  std::vector<std::int64_t> ids;
  for (std::size_t i = kept; i < sorted.size(); ++i) ids.push_back(sorted[i].id);
  return ids;
}

std::string csvcell(std::string_view text) {
  std::string cell;
  if (!text.empty() && (text[0] == '=' || text[0] == '+' || text[0] == '-' || text[0] == '@' || text[0] == '\t' ||
                        text[0] == '\r'))
    cell = "'";
  cell += text;
  // A cell with none of these needs no quotes, even when it got the apostrophe.
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (const char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string csvline(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) line += ',';
    line += csvcell(cells[i]);
  }
  return line + "\r\n";
}

std::string unitkey(std::string_view lanname, std::string_view serial, std::string_view port) {
  if (!serial.empty()) return std::string(serial);
  if (!lanname.empty()) return std::string(lanname);
  return std::string(port);
}

}  // namespace history
