// The unit list and the network log as discovery fills them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netlists.h"
#include "udpparse.h"

namespace {

using namespace std::string_literals;

const std::string serial = "\x00\x1B\x47\x56\x00\x00\x01\x23\x45\x67"s;

// Builds an announcement with the long labels "build:" and "serial:"; the keyword can be swapped
// to test other kinds of reply.
std::string reply(const std::string& name, const std::string& raw, const std::string& keyword = "*ZNdev") {
  return keyword + ",GV-2,build:2024-03-18," + name + ",5.1,serial:" + raw;
}

// The lists as the window keeps them: every datagram goes through Udpparse.
struct network {
  gvnet::unitlist units;
  gvnet::netlog log;

  // Every log entry Udpparse returns is added in order. A row is added only when the parse
  // produced one, and the result is its index, or -1 when no row was added.
  int received(const std::string& datagram, const std::string& sender = "10.0.0.2") {
    auto r = gvnet::Udpparse(datagram, sender);
    for (auto& e : r.log) log.add(e);
    return r.row ? units.add(*r.row) : -1;
  }
};

// A second answer with the same serial from another sender adds no row, and the first name and
// address stay. The log is newest first, so entry 0 is the second reply's "Data Received",
// followed by its "udp1:" line, and then the first reply's two entries.
TEST(unitlist, one_row_per_serial_first_answer_kept_both_logged) {
  network n;
  EXPECT_EQ(n.received(reply("First", serial)), 0);
  EXPECT_EQ(n.received(reply("Renamed", serial), "10.0.0.3"), -1);
  ASSERT_EQ(n.units.size(), 1u);
  EXPECT_EQ(n.units.row(0).unitname, "First");
  EXPECT_EQ(n.units.row(0).ipaddress, "10.0.0.2");
  ASSERT_EQ(n.log.size(), 4u);
  EXPECT_EQ(n.log.entry(0), "Data Received");
  EXPECT_EQ(n.log.entry(1), "udp1:" + reply("Renamed", serial));
  EXPECT_EQ(n.log.entry(2), "Data Received");
  EXPECT_EQ(n.log.entry(3), "udp1:" + reply("First", serial));
}

// Serials that differ only in letter case count as one, while one differing letter gives a new row
// at index 1. find() also ignores case and returns -1 when no row matches.
TEST(unitlist, serials_compared_without_letter_case) {
  network n;
  EXPECT_EQ(n.received(reply("a", "abcdefghij")), 0);
  EXPECT_EQ(n.received(reply("b", "ABCDEFGHIJ")), -1);
  EXPECT_EQ(n.received(reply("c", "abcdefghik")), 1);
  EXPECT_EQ(n.units.size(), 2u);
  EXPECT_EQ(n.units.find("AbCdEfGhIj"), 0);
  EXPECT_EQ(n.units.find("zzzzzzzzzz"), -1);
}

// A pallet reply, a four-byte serial and an unknown keyword each log the same two entries but add
// no row.
TEST(unitlist, replies_that_add_no_row_are_still_logged) {
  struct row {
    const char* name;
    std::string datagram;
  };
  const std::vector<row> rows = {{"pallet", reply("P", serial, "*ZNpallet")},
                                 {"shortserial", reply("S", serial.substr(0, 4))},
                                 {"unknownkeyword", reply("U", serial, "*ZNother")}};
  for (const auto& r : rows) {
    network n;
    EXPECT_EQ(n.received(r.datagram), -1) << r.name;
    EXPECT_TRUE(n.units.empty()) << r.name;
    ASSERT_EQ(n.log.size(), 2u) << r.name;
    EXPECT_EQ(n.log.entry(0), "Data Received") << r.name;
    EXPECT_EQ(n.log.entry(1), "udp1:" + r.datagram) << r.name;
  }
}

// Seven columns are kept, but only the first six are shown with headings; the seventh holds the
// raw serial. The widths joined with commas must equal widthlist. A cell outside the rows or
// columns reads as empty.
TEST(unitlist, columns_headings_and_widths) {
  EXPECT_EQ(gvnet::unitlist::columns, 7);
  EXPECT_EQ(gvnet::unitlist::shown, 6);
  const std::vector<std::string> headings(gvnet::unitlist::headings.begin(), gvnet::unitlist::headings.end());
  EXPECT_EQ(headings,
            (std::vector<std::string>{"device", "Unit Name", "Format", "IP Address", "Build Date", "Serial No."}));
  std::string widths;
  for (int w : gvnet::unitlist::widths) widths += (widths.empty() ? "" : ",") + std::to_string(w);
  EXPECT_EQ(widths, gvnet::unitlist::widthlist);

  network n;
  n.received(reply("GVSIM", serial), "192.168.1.7");
  const std::vector<std::string> cells = {"GV-2", "GVSIM", "5.1", "192.168.1.7", "2024-03-18",
                                          "0 1B 47 56 0 0 1 23 45 67 ", serial};
  for (int c = 0; c < gvnet::unitlist::columns; ++c) EXPECT_EQ(n.units.cell(0, c), cells[static_cast<std::size_t>(c)]);
  EXPECT_EQ(n.units.cell(0, 7), "");
  EXPECT_EQ(n.units.cell(1, 0), "");
}

// Distinct ten-digit serials 1000000000 + i fill the list up to maxrows. After that, add() returns
// -1 and the extra serial is not findable. Once clear() empties the list, the same row goes in at
// index 0.
TEST(unitlist, holds_at_most_a_thousand_rows) {
  gvnet::unitlist units;
  for (std::size_t i = 0; i < gvnet::unitlist::maxrows; ++i) {
    gvnet::unitrow r;
    r.rawserial = std::to_string(1000000000 + i);
    ASSERT_EQ(units.add(r), static_cast<int>(i));
  }
  gvnet::unitrow extra;
  extra.rawserial = "9999999999";
  EXPECT_EQ(units.add(extra), -1);
  EXPECT_EQ(units.size(), gvnet::unitlist::maxrows);
  EXPECT_EQ(units.find("9999999999"), -1);
  units.clear();
  EXPECT_EQ(units.add(extra), 0);
}

// Adding maxentries + 5 entries drops the five oldest, so entry 0 is the newest and the last kept
// is "entry 5". dropoldest() then removes that last one, leaving "entry 6" oldest.
TEST(netlog, newest_first_and_keeps_the_newest_ten_thousand) {
  gvnet::netlog log;
  const std::size_t total = gvnet::netlog::maxentries + 5;
  for (std::size_t i = 0; i < total; ++i) log.add("entry " + std::to_string(i));
  ASSERT_EQ(log.size(), gvnet::netlog::maxentries);
  EXPECT_EQ(log.entry(0), "entry " + std::to_string(total - 1));
  EXPECT_EQ(log.entry(gvnet::netlog::maxentries - 1), "entry 5");
  EXPECT_TRUE(log.full());
  log.dropoldest();
  EXPECT_EQ(log.size(), gvnet::netlog::maxentries - 1);
  EXPECT_EQ(log.entry(log.size() - 1), "entry 6");
}

// An entry over maxentrybytes keeps most − 3 bytes plus "...", so the total is exactly most. With
// "udp1:*", that is 6 + (most − 9) + 3. The euro sign starts at most − 4, so a cut at most − 3
// would split it; it is dropped whole, giving most − 1 bytes in all.
TEST(netlog, long_entries_cut_to_the_entry_limit) {
  constexpr std::size_t most = gvnet::netlog::maxentrybytes;
  const std::string euro = "\xE2\x82\xAC";
  struct row {
    const char* name;
    std::string entry;
    std::string kept;
  };
  const std::vector<row> rows = {
      {"atthelimit", std::string(most, 'a'), std::string(most, 'a')},
      {"onebytemore", std::string(most + 1, 'b'), std::string(most - 3, 'b') + "..."},
      {"largestdatagram", "udp1:*" + std::string(65'507, 'c'), "udp1:*" + std::string(most - 9, 'c') + "..."},
      // The three bytes of the euro sign would straddle the cut.
      {"utf8notsplit", std::string(most - 4, 'd') + euro + "tail", std::string(most - 4, 'd') + "..."},
  };
  for (const auto& r : rows) {
    gvnet::netlog log;
    log.add(r.entry);
    EXPECT_EQ(log.entry(0), r.kept) << r.name;
    // Whatever the cut, no kept entry exceeds the limit.
    EXPECT_LE(log.entry(0).size(), most) << r.name;
  }
}

}  // namespace
