// The history's pure pieces: kind words, the bounds and CSV cells.
#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "historycore.h"

namespace {

using namespace history;

// Each kind's word must map both ways. kindof accepts only exact words, so a different case, a
// trailing blank or an unknown word gives no kind.
TEST(historykinds, words_are_stored_and_read_back) {
  const std::pair<kind, const char*> rows[] = {{kind::read, "read"},       {kind::write, "write"},
                                               {kind::restore, "restore"}, {kind::compare, "compare"},
                                               {kind::verify, "verify"},   {kind::update, "update"}};
  for (const auto& [k, word] : rows) {
    EXPECT_EQ(kindword(k), word);
    EXPECT_EQ(kindof(word), k) << word;
  }
  for (const char* unknown : {"", "Read", "erase", "update "}) EXPECT_FALSE(kindof(unknown)) << unknown;
}

// One day in milliseconds, the unit todrop and cutoff work in here; now is a fixed instant, so the
// cases do not depend on the clock.
constexpr std::int64_t day = 24LL * 60 * 60 * 1000;
constexpr std::int64_t now = 1'800'000'000'000;

// Each stamp is written as {id, time}; dropped is the set of ids todrop should return.
struct dropcase {
  const char* name;
  std::vector<stamp> entries;
  bounds b;
  std::set<std::int64_t> dropped;
};

// Example, "count keeps the newest": the times are 1 at -3 d, 2 at -1 d, 3 at now and 4 at -2 d. A
// count of 2 keeps 3 and 2 and drops 1 and 4, whatever the id order. In "exactly at the age", an
// entry exactly 10 days old stays and one 1 ms older goes.
TEST(historybounds, drop_the_oldest_past_either_bound) {
  const dropcase rows[] = {
      {"nothing", {}, {365, 10}, {}},
      {"within both", {{1, now - 3 * day}, {2, now - day}, {3, now}}, {365, 10}, {}},
      {"count keeps the newest", {{1, now - 3 * day}, {2, now - day}, {3, now}, {4, now - 2 * day}}, {365, 2}, {1, 4}},
      {"count of one", {{1, now}, {2, now - 1}}, {0, 1}, {2}},
      {"age drops the old", {{1, now - 400 * day}, {2, now - 366 * day}, {3, now - 364 * day}}, {365, 10}, {1, 2}},
      {"exactly at the age stays", {{1, now - 10 * day}, {2, now - 10 * day - 1}}, {10, 0}, {2}},
      {"both bounds", {{1, now - 50 * day}, {2, now - 5 * day}, {3, now - 4 * day}, {4, now - 3 * day}}, {30, 2}, {1, 2}},
      // Entries of the same millisecond: the later id is the newer.
      {"same time by id", {{7, now}, {5, now}, {6, now}}, {0, 2}, {5}},
      {"no bounds", {{1, 0}, {2, now - 5000 * day}}, {0, 0}, {}},
      {"negative is no bound", {{1, 0}, {2, now}}, {-1, -5}, {}},
      // A clock set back leaves entries in the future: they are the newest.
      {"future entries", {{1, now + day}, {2, now}}, {365, 1}, {2}},
  };
  // The ids are compared as a set because their order is not fixed; the size check also catches an
  // id returned twice.
  for (const auto& r : rows) {
    const auto ids = todrop(r.entries, now, r.b);
    EXPECT_EQ(std::set<std::int64_t>(ids.begin(), ids.end()), r.dropped) << r.name;
    EXPECT_EQ(ids.size(), r.dropped.size()) << r.name;
  }
}

// boundsfrom reads the leading digits after any blanks and ignores the words after them. It falls
// back to 365 days and 10,000 entries when there are no digits, and clamps a number too large for
// int to int's maximum.
TEST(historybounds, read_from_settings) {
  struct row {
    const char* name;
    const char* days;
    const char* entries;
    bounds expected;
  };
  const row rows[] = {
      {"unset", "", "", {365, 10000}},
      {"set", "30", "500", {30, 500}},
      {"blanks and words after", " 7 days", "20 entries", {7, 20}},
      {"zero is no bound", "0", "0", {0, 0}},
      {"no digits", "forever", "x", {365, 10000}},
      {"huge", "99999999999999", "5", {std::numeric_limits<int>::max(), 5}},
  };
  for (const auto& r : rows) {
    const auto b = boundsfrom(r.days, r.entries);
    EXPECT_EQ(b.days, r.expected.days) << r.name;
    EXPECT_EQ(b.entries, r.expected.entries) << r.name;
  }
  // A bound that large is taken without overflow.
  EXPECT_LT(cutoff(now, std::numeric_limits<int>::max()), now);
}

// A cell containing a comma, quote, CR or LF is quoted with its quotes doubled. A cell starting
// with =, +, -, @ or a tab gets a leading apostrophe, added before quoting as the comma case
// shows. Signs inside a cell are left alone.
TEST(historycsv, cells_quoted_and_formulas_defused) {
  struct row {
    const char* name;
    std::string text;
    std::string cell;
  };
  const row rows[] = {
      {"plain", "written and verified", "written and verified"},
      {"empty", "", ""},
      {"comma", "a,b", "\"a,b\""},
      {"quote", "say \"hi\"", "\"say \"\"hi\"\"\""},
      {"line feed", "one\ntwo", "\"one\ntwo\""},
      {"carriage return", "one\rtwo", "\"one\rtwo\""},
      {"formula", "=1+2", "'=1+2"},
      {"plus", "+49", "'+49"},
      {"minus", "-1", "'-1"},
      {"at", "@SUM(A1)", "'@SUM(A1)"},
      {"tab first", "\tx", "'\tx"},
      {"formula with comma", "=A1,B1", "\"'=A1,B1\""},
      {"sign inside", "a=b-c", "a=b-c"},
      {"utf-8", "Größe → neu", "Größe → neu"},
  };
  for (const auto& r : rows) EXPECT_EQ(csvcell(r.text), r.cell) << r.name;
  // Cells are joined by commas and the record ends in CR LF; an empty last cell leaves a trailing
  // comma.
  EXPECT_EQ(csvline({"a", "b,c", ""}), "a,\"b,c\",\r\n");
}

// The second argument wins when present, then the first, then the port; all empty gives an empty
// key.
TEST(historyunits, named_by_serial_then_lan_name_then_port) {
  EXPECT_EQ(unitkey("studio", "1234", "/dev/ttyUSB0"), "1234");
  EXPECT_EQ(unitkey("studio", "", "/dev/ttyUSB0"), "studio");
  EXPECT_EQ(unitkey("", "", "/dev/ttyUSB0"), "/dev/ttyUSB0");
  EXPECT_EQ(unitkey("", "", ""), "");
}

}  // namespace
