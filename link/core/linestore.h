#pragma once
// The lines of the communications monitor, without the window: the newest
// `limit` lines, newest first, each with its time, and a filter that shows
// only the lines whose text or meaning holds a given text (letter case
// ignored) while keeping the others. The idle poll (the watchdog's device
// type request and its answer) can be hidden the same way.
//
// A line keeps its bytes, not its texts: the hexadecimal text and the
// meaning (p2meaning.h) are made when they are shown, copied, saved or
// filtered. A usual frame and its prefix fit in the line itself, so a full
// list costs a few megabytes and adding a line allocates nothing.
//
// Adding a line costs the same however many lines are kept or shown: lines
// carry serial numbers, and the filter keeps the serials of the lines it
// shows, so a shown row finds its line by a subtraction.
//
// A list model follows the changes in two steps, so that it can announce
// each one before it happens: prepare() says how many shown rows adding
// some lines removes at the bottom and inserts at the top, then
// dropoldest() and insert() make those two changes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "p2meaning.h"

namespace p2sr {

class monitorline {
 public:
  monitorline() = default;
  monitorline(std::int64_t when, std::string_view prefix, std::span<const std::uint8_t> bytes);

  std::int64_t when = 0;  // milliseconds since the epoch

  std::string_view prefix() const;
  std::span<const std::uint8_t> bytes() const;
  // As the monitor shows it: "Rx-10 01 11 ".
  void appendtext(std::string& out) const;
  std::string text() const;
  void appendmeaning(std::string& out, const vocabulary* words = nullptr) const;
  std::string meaning(const vocabulary* words = nullptr) const;
  bool received() const { return prefix() == "Rx-"; }

 private:
  // A code for the prefix (none, "Rx-", or its length and bytes follow),
  // then the bytes.
  std::string raw_;
};

enum class timestyle { elapsed, clock };

// The watchdog's idle poll: a device type request (00 11) or its answer
// (12 11 and two bytes), checksum included.
bool idlepoll(std::span<const std::uint8_t> bytes);

class linestore {
 public:
  explicit linestore(std::size_t limit) : limit_(limit) {}

  struct change {
    std::size_t removed = 0;   // shown rows dropped from the bottom
    std::size_t inserted = 0;  // shown rows added at the top
  };
  // `lines` oldest first; of more than `limit` only the newest are taken.
  change prepare(const std::vector<monitorline>& lines);
  void dropoldest();
  // Takes the lines prepare() was given (moved from).
  void insert(std::vector<monitorline>& lines);
  // All three at once, for callers that announce nothing.
  change add(std::vector<monitorline>& lines);
  void clear();

  // Returns whether the filter changed; every shown row may then differ.
  bool setfilter(std::string_view text);
  // The words meanings are shown and filtered in; English without them.
  // The caller keeps them alive, and sets the filter again after a change.
  void setwords(const vocabulary* words) { words_ = words; }
  const vocabulary* words() const { return words_; }
  const std::string& filter() const { return filter_; }
  // Returns whether the choice changed, as setfilter().
  bool sethideidle(bool on);
  bool hideidle() const { return hideidle_; }
  // Some lines kept may be out of sight: a filter is set or the idle poll
  // is hidden.
  bool filtering() const { return !filter_.empty() || hideidle_; }
  bool matches(const monitorline& line) const;

  // Shown rows, row 0 the newest.
  std::size_t shown() const { return filtering() ? rows_.size() : lines_.size(); }
  const monitorline& row(std::size_t r) const { return lines_[keptindex(r)]; }
  // The line kept just before shown row r, shown or not; null for the
  // oldest.
  const monitorline* before(std::size_t r) const {
    const std::size_t i = keptindex(r) + 1;
    return i < lines_.size() ? &lines_[i] : nullptr;
  }
  // Every line kept, 0 the newest.
  std::size_t kept() const { return lines_.size(); }
  const monitorline& line(std::size_t i) const { return lines_[i]; }
  std::size_t limit() const { return limit_; }

  // The time of the first line since the start or the last clear(), the
  // start of elapsed times.
  std::int64_t start() const { return start_; }

  // The time as the monitor's column shows it, and as Copy, Save and the
  // trace write it (a clock time with its date).
  void appendtime(std::string& out, const monitorline& line, timestyle style, bool date) const;
  // "time TAB text TAB meaning LF", the format of Copy, Save and the trace.
  void appendrecord(std::string& out, const monitorline& line, timestyle style) const;
  // The records of shown rows (in any order), oldest first.
  std::string records(std::vector<std::size_t> rows, timestyle style) const;
  // The records of every line kept, oldest first.
  std::string records(timestyle style) const;
  // The records of the shown rows, oldest first.
  std::string shownrecords(timestyle style) const;

 private:
  std::size_t keptindex(std::size_t r) const {
    return filtering() ? static_cast<std::size_t>(next_ - 1 - rows_[r]) : r;
  }
  void refilter();
  std::size_t taking(std::size_t count) const { return count < limit_ ? count : limit_; }
  std::size_t overflow(std::size_t adding) const {
    return lines_.size() + adding > limit_ ? lines_.size() + adding - limit_ : 0;
  }

  std::size_t limit_;
  std::deque<monitorline> lines_;
  std::uint64_t next_ = 0;             // serial of the next line; lines_[i] has next_ - 1 - i
  std::deque<std::uint64_t> rows_;     // with a filter: the serials of the shown lines, newest first
  std::string filter_;                 // lower case
  bool hideidle_ = false;
  std::vector<char> matched_;          // per line given to prepare(), taken or not
  const vocabulary* words_ = nullptr;
  mutable std::string scratch_;        // the texts a match looks at
  std::int64_t start_ = 0;
  bool started_ = false;
};

}  // namespace p2sr
