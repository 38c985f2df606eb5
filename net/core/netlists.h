#pragma once
// The two lists of the Comm Port window's network side: the units found by
// discovery (one row per serial number) and the network log (newest first).
// Both are bounded, so a chatty network cannot grow them without end.
#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gvnet {

// One answering unit. Texts are the datagram's bytes, undecoded.
struct unitrow {
  std::string device;
  std::string unitname;
  std::string format;
  std::string ipaddress;  // dotted IPv4
  std::string builddate;
  std::string serialno;   // shown form: "0 1B 47 ... 67 "
  std::string rawserial;  // the 10 serial bytes as they came
};

// Columns of the unit list; the last one is not shown.
enum unitcolumn : int { c_device, c_unitname, c_format, c_ipaddress, c_builddate, c_serialno, c_rawserial };

class unitlist {
 public:
  static constexpr std::size_t maxrows = 1000;
  static constexpr int columns = 7;
  static constexpr int shown = 6;
  static const std::array<const char*, shown> headings;
  // The column-width list of the list box, and the same as numbers.
  static constexpr const char* widthlist = "100,80,60,110,90,210,80";
  static const std::array<int, columns> widths;

  // A smaller limit lets fuzzing reach it cheaply.
  explicit unitlist(std::size_t most = maxrows) : limit_(most) {}

  // Appends a unit whose serial is not listed yet (letter case ignored).
  // Returns its row, or -1 when the serial is listed already or the list is
  // full; the list is unchanged then.
  int add(const unitrow& row);
  // Row holding this raw serial (letter case ignored), -1 for none.
  int find(std::string_view rawserial) const;

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const unitrow& row(std::size_t i) const { return rows_[i]; }
  // Empty text outside the list.
  const std::string& cell(std::size_t row, int column) const;
  void clear();
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::vector<unitrow> rows_;
  // Row of each serial with its letters folded to lower case.
  std::unordered_map<std::string, std::size_t> index_;
};

class netlog {
 public:
  static constexpr std::size_t maxentries = 10000;
  // A longer entry is cut to this many bytes, the last three "...". Every
  // datagram an Ethernet frame carries is logged whole; logged whole, ten
  // thousand 64 kB datagrams would hold 650 MB.
  static constexpr std::size_t maxentrybytes = 2048;

  explicit netlog(std::size_t most = maxentries) : limit_(most) {}

  // Puts the entry on top, cut to maxentrybytes; past the limit the oldest
  // entry goes.
  void add(std::string entry);
  bool full() const { return entries_.size() >= limit_; }
  void dropoldest();

  // Entry 0 is the newest.
  const std::string& entry(std::size_t i) const { return entries_[i]; }
  std::size_t size() const { return entries_.size(); }
  void clear() { entries_.clear(); }
  std::size_t limit() const { return limit_; }

 private:
  std::size_t limit_;
  std::deque<std::string> entries_;
};

}  // namespace gvnet
