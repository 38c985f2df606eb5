/*
 * Keeps monitor lines newest first in a deque and, while a filter or idle hiding is on, keeps in
 * rows_ the serials of the lines that pass it, newest first; the line at index i has serial next_
 * - 1 - i. add() works in three steps: prepare() counts the rows to be inserted and removed
 * against the state before the change, dropoldest() trims the overflow from the back, and insert()
 * pushes the new lines onto the front. Each monitorline packs a prefix kind, an optional prefix
 * and its bytes into one string.
 */
#include "linestore.h"

#include <algorithm>

#include "linetime.h"
#include "p2codes.h"
#include "p2meaning.h"

namespace p2sr {

namespace {

// The first byte of a line's raw text: which prefix it has.
constexpr char noprefix = 0;
constexpr char rxprefix = 1;  // "Rx-"
constexpr char ownprefix = 2;  // its length and its bytes follow

// Only ASCII letters are folded; any other byte is compared as it is.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `needle` is lower case already.
bool holds(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  // matches() calls this only with a non-empty filter, so needle[0] exists.
  const char first = needle[0];
  // The last start position that still leaves room for the needle: for a hay of 5 and a needle of
  // 2, starts 0 to 3 are tried.
  const std::size_t last = hay.size() - needle.size();
  for (std::size_t i = 0; i <= last; ++i) {
    if (lower(hay[i]) != first) continue;
    std::size_t k = 1;
    while (k < needle.size() && lower(hay[i + k]) == needle[k]) ++k;
    if (k == needle.size()) return true;
  }
  return false;
}

}  // namespace

monitorline::monitorline(std::int64_t at, std::string_view prefix, std::span<const std::uint8_t> bytes) : when(at) {
  if (prefix.empty()) {
    raw_ += noprefix;
  } else if (prefix == "Rx-") {
    raw_ += rxprefix;
  } else {
    raw_ += ownprefix;
    // The length must fit in one byte, so a longer prefix is cut to 255 characters; for "Tx-" raw_
    // begins 2, 3, 'T', 'x', '-' and then the bytes.
    raw_ += static_cast<char>(prefix.size() < 255 ? prefix.size() : 255);
    raw_ += prefix.substr(0, 255);
  }
  raw_.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string_view monitorline::prefix() const {
  if (raw_.empty() || raw_[0] == noprefix) return {};
  if (raw_[0] == rxprefix) return "Rx-";
  // The length byte is read through uint8_t because char may be signed, and a length of 200 would
  // otherwise come out negative.
  return std::string_view(raw_).substr(2, static_cast<std::uint8_t>(raw_[1]));
}

std::span<const std::uint8_t> monitorline::bytes() const {
  std::size_t first = 1;
  if (raw_.empty()) return {};
  // An own prefix takes the kind byte, the length byte and the prefix itself before the frame
  // bytes begin.
  if (raw_[0] == ownprefix) first = 2 + static_cast<std::uint8_t>(raw_[1]);
  return {reinterpret_cast<const std::uint8_t*>(raw_.data()) + first, raw_.size() - first};
}

void monitorline::appendtext(std::string& out) const { appendhexline(out, prefix(), bytes()); }

std::string monitorline::text() const {
  std::string out;
  appendtext(out);
  return out;
}

void monitorline::appendmeaning(std::string& out, const vocabulary* words) const {
  if (received())
    p2sr::appendreceived(out, bytes(), words);
  else
    p2sr::appendmeaning(out, bytes(), words);
}

std::string monitorline::meaning(const vocabulary* words) const {
  std::string out;
  appendmeaning(out, words);
  return out;
}

bool idlepoll(std::span<const std::uint8_t> bytes) {
  // The two lengths are a DeviceType ask with no data (first byte, second byte, checksum) and its
  // reply carrying two data bytes.
  if (bytes.size() < 2 || bytes[1] != code::devicetype) return false;
  return (bytes[0] == code::cmd1(code::command, 0) && bytes.size() == 3) ||
         (bytes[0] == code::cmd1(code::reply, 2) && bytes.size() == 5);
}

bool linestore::matches(const monitorline& line) const {
  if (hideidle_ && idlepoll(line.bytes())) return false;
  if (filter_.empty()) return true;
  // scratch_ is reused across lines; the decoded meaning is built only when the hex text did not
  // match.
  scratch_.clear();
  line.appendtext(scratch_);
  if (holds(scratch_, filter_)) return true;
  scratch_.clear();
  line.appendmeaning(scratch_, words_);
  return holds(scratch_, filter_);
}

linestore::change linestore::prepare(const std::vector<monitorline>& lines) {
  change c;
  // Only the last `adding` lines of the batch are stored; earlier ones are skipped and left
  // unmatched.
  const std::size_t adding = taking(lines.size());
  const std::size_t first = lines.size() - adding;
  // matched_ covers the whole batch so that insert() can index it by the same i.
  matched_.assign(lines.size(), 0);
  for (std::size_t i = first; i < lines.size(); ++i) {
    matched_[i] = matches(lines[i]) ? 1 : 0;
    c.inserted += static_cast<std::size_t>(matched_[i]);
  }
  const std::size_t dropping = overflow(adding);
  // Without a filter every stored line is a row, so the rows removed equal the lines dropped.
  if (!filtering()) {
    c.removed = dropping;
  } else {
    // The oldest lines to go are those with serials below this one.
    const std::uint64_t oldest = next_ - lines_.size() + dropping;
    for (auto it = rows_.rbegin(); it != rows_.rend() && *it < oldest; ++it) ++c.removed;
  }
  return c;
}

void linestore::dropoldest() {
  const std::size_t dropping = overflow(taking(matched_.size()));
  if (dropping == 0) return;
  const std::uint64_t oldest = next_ - lines_.size() + dropping;
  // The oldest lines sit at the back, since new ones are pushed onto the front.
  lines_.erase(lines_.end() - static_cast<std::ptrdiff_t>(dropping), lines_.end());
  while (!rows_.empty() && rows_.back() < oldest) rows_.pop_back();
  // A big list gives its memory back once it is empty.
  if (lines_.empty()) std::deque<monitorline>().swap(lines_);
}

void linestore::insert(std::vector<monitorline>& lines) {
  const std::size_t first = lines.size() - taking(lines.size());
  for (std::size_t i = first; i < lines.size(); ++i) {
    // start_ is the time of the first line stored since the last clear; elapsed times count from
    // it.
    if (!started_) {
      start_ = lines[i].when;
      started_ = true;
    }
    // When insert() runs without prepare(), matched_ is empty and no row is recorded.
    if (filtering() && i < matched_.size() && matched_[i]) rows_.push_front(next_);
    lines_.push_front(std::move(lines[i]));
    // The serial advances for every stored line, whether or not it matched.
    ++next_;
  }
  matched_.clear();
}

linestore::change linestore::add(std::vector<monitorline>& lines) {
  // prepare() must come first, since it counts against the list before anything changes and leaves
  // matched_ for dropoldest() and insert(); insert() clears it afterwards.
  const change c = prepare(lines);
  dropoldest();
  insert(lines);
  return c;
}

void linestore::clear() {
  // Swapped rather than cleared, so that a big list gives its memory back.
  std::deque<monitorline>().swap(lines_);
  std::deque<std::uint64_t>().swap(rows_);
  // next_ is not reset, so serials keep rising across clears.
  started_ = false;
  start_ = 0;
}

bool linestore::setfilter(std::string_view text) {
  std::string folded(text);
  // The filter is folded once here, so holds() only has to fold the text it searches.
  for (char& c : folded) c = lower(c);
  // False means nothing changed, so the caller can skip rebuilding its view.
  if (folded == filter_) return false;
  filter_ = std::move(folded);
  refilter();
  return true;
}

bool linestore::sethideidle(bool on) {
  if (on == hideidle_) return false;
  hideidle_ = on;
  refilter();
  return true;
}

void linestore::refilter() {
  // rows_ is rebuilt from nothing and stays empty when no filter is active.
  std::deque<std::uint64_t>().swap(rows_);
  if (!filtering()) return;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (matches(lines_[i])) rows_.push_back(next_ - 1 - i);
}

void linestore::appendtime(std::string& out, const monitorline& line, timestyle style, bool date) const {
  if (style == timestyle::elapsed)
    appendelapsed(out, line.when - start_);
  else
    appendclock(out, line.when, date);
}

void linestore::appendrecord(std::string& out, const monitorline& line, timestyle style) const {
  appendtime(out, line, style, true);
  out += '\t';
  line.appendtext(out);
  out += '\t';
  line.appendmeaning(out);
  out += '\n';
}

std::string linestore::records(std::vector<std::size_t> rows, timestyle style) const {
  // Row 0 is the newest: the highest row first.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  // Duplicates are adjacent after sorting, so {0, 3, 3, 7} becomes 7, 3, 0.
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::string out;
  for (const std::size_t r : rows)
    if (r < shown()) appendrecord(out, row(r), style);
  return out;
}

std::string linestore::shownrecords(timestyle style) const {
  std::string out;
  // Counting down with r-- > 0 runs from shown() - 1 to 0, oldest first, without unsigned wrap.
  for (std::size_t r = shown(); r-- > 0;) appendrecord(out, row(r), style);
  return out;
}

std::string linestore::records(timestyle style) const {
  std::string out;
  // The reserve assumes about 80 characters per record.
  out.reserve(lines_.size() * 80);
  // Every stored line is written, filter or not, oldest first.
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) appendrecord(out, *it, style);
  return out;
}

}  // namespace p2sr
