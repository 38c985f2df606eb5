/*
 * Keeps discovered units in the order they were added, with an index from the case-folded raw
 * serial to the row, up to limit_ rows. add refuses rows past the limit and rows with a serial
 * already listed. The log is a deque with the newest entry at the front: oversized entries are
 * shortened, and the oldest are evicted while it is full.
 */
#include "netlists.h"

namespace gvnet {

const std::array<const char*, unitlist::shown> unitlist::headings = {"device",     "Unit Name",  "Format",
                                                                      "IP Address", "Build Date", "Serial No."};
// widths has seven entries against the six headings: the last column has a width but no heading.
const std::array<int, unitlist::columns> unitlist::widths = {100, 80, 60, 110, 90, 210, 80};

namespace {

// Letter case ignored as znsr::sametext ignores it (ASCII letters only).
std::string folded(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

int unitlist::find(std::string_view rawserial) const {
  // Lookup folds case as add does, so "ab12" finds a row added as "AB12".
  const auto at = index_.find(folded(rawserial));
  return at == index_.end() ? -1 : static_cast<int>(at->second);
}

int unitlist::add(const unitrow& row) {
  if (rows_.size() >= limit_) return -1;
  // The row's number is the size before push_back, so the index and the rows stay in step; a
  // duplicate serial leaves both unchanged.
  const auto [at, added] = index_.emplace(folded(row.rawserial), rows_.size());
  if (!added) return -1;
  rows_.push_back(row);
  return static_cast<int>(at->second);
}

void unitlist::clear() {
  rows_.clear();
  index_.clear();
}

const std::string& unitlist::cell(std::size_t row, int column) const {
  // Rows out of range and unknown columns get one static empty string, so the returned reference
  // always stays valid.
  static const std::string none;
  if (row >= rows_.size()) return none;
  const unitrow& r = rows_[row];
  switch (column) {
    case c_device: return r.device;
    case c_unitname: return r.unitname;
    case c_format: return r.format;
    case c_ipaddress: return r.ipaddress;
    case c_builddate: return r.builddate;
    case c_serialno: return r.serialno;
    case c_rawserial: return r.rawserial;
    default: return none;
  }
}

void netlog::add(std::string entry) {
  // A log with a limit of 0 keeps nothing.
  if (limit_ == 0) return;
  if (entry.size() > maxentrybytes) {
    constexpr std::string_view more = "...";
    std::size_t cut = maxentrybytes - more.size();
    // Not inside a UTF-8 sequence, which shows as one character.
    for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(entry[cut]) & 0xC0) == 0x80; ++back) --cut;
    // A new string: a shortened one would keep its whole buffer.
    std::string shorter = entry.substr(0, cut);
    shorter += more;
    entry = std::move(shorter);
  }
  while (full()) dropoldest();
  entries_.push_front(std::move(entry));
}

void netlog::dropoldest() {
  if (!entries_.empty()) entries_.pop_back();
}

}  // namespace gvnet
