#include "linestore.h"

#include <algorithm>

#include "linetime.h"

namespace p2sr {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `needle` is lower case already.
bool holds(std::string_view hay, std::string_view needle) {
  if (needle.size() > hay.size()) return false;
  const char first = needle[0];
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

bool linestore::matches(const monitorline& line) const {
  return filter_.empty() || holds(line.text, filter_) || holds(line.meaning, filter_);
}

linestore::change linestore::prepare(const std::vector<monitorline>& lines) {
  change c;
  const std::size_t adding = taking(lines.size());
  const std::size_t first = lines.size() - adding;
  matched_.assign(lines.size(), 0);
  for (std::size_t i = first; i < lines.size(); ++i) {
    matched_[i] = matches(lines[i]) ? 1 : 0;
    c.inserted += static_cast<std::size_t>(matched_[i]);
  }
  const std::size_t dropping = overflow(adding);
  if (filter_.empty()) {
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
  lines_.erase(lines_.end() - static_cast<std::ptrdiff_t>(dropping), lines_.end());
  while (!rows_.empty() && rows_.back() < oldest) rows_.pop_back();
  // A big list gives its memory back once it is empty.
  if (lines_.empty()) std::deque<monitorline>().swap(lines_);
}

void linestore::insert(std::vector<monitorline>& lines) {
  const std::size_t first = lines.size() - taking(lines.size());
  for (std::size_t i = first; i < lines.size(); ++i) {
    if (!started_) {
      start_ = lines[i].when;
      started_ = true;
    }
    if (!filter_.empty() && i < matched_.size() && matched_[i]) rows_.push_front(next_);
    lines_.push_front(std::move(lines[i]));
    ++next_;
  }
  matched_.clear();
}

linestore::change linestore::add(std::vector<monitorline>& lines) {
  const change c = prepare(lines);
  dropoldest();
  insert(lines);
  return c;
}

void linestore::clear() {
  // Swapped rather than cleared, so that a big list gives its memory back.
  std::deque<monitorline>().swap(lines_);
  std::deque<std::uint64_t>().swap(rows_);
  started_ = false;
  start_ = 0;
}

bool linestore::setfilter(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = lower(c);
  if (folded == filter_) return false;
  filter_ = std::move(folded);
  std::deque<std::uint64_t>().swap(rows_);
  if (filter_.empty()) return true;
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (matches(lines_[i])) rows_.push_back(next_ - 1 - i);
  return true;
}

void linestore::appendtime(std::string& out, const monitorline& line, timestyle style, bool date) const {
  if (style == timestyle::elapsed)
    appendelapsed(out, line.when - start_);
  else
    appendclock(out, line.when, date);
}

void linestore::appendrecord(std::string& out, std::string_view time, std::string_view text, std::string_view meaning) {
  out += time;
  out += '\t';
  out += text;
  out += '\t';
  out += meaning;
  out += '\n';
}

std::string linestore::records(std::vector<std::size_t> rows, timestyle style) const {
  // Row 0 is the newest: the highest row first.
  std::sort(rows.begin(), rows.end(), std::greater<>());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::string out;
  std::string time;
  for (const std::size_t r : rows) {
    if (r >= shown()) continue;
    const monitorline& l = row(r);
    time.clear();
    appendtime(time, l, style, true);
    appendrecord(out, time, l.text, l.meaning);
  }
  return out;
}

std::string linestore::records(timestyle style) const {
  std::string out;
  out.reserve(lines_.size() * 80);
  std::string time;
  for (auto it = lines_.rbegin(); it != lines_.rend(); ++it) {
    time.clear();
    appendtime(time, *it, style, true);
    appendrecord(out, time, it->text, it->meaning);
  }
  return out;
}

}  // namespace p2sr
