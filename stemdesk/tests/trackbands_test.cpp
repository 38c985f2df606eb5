// The bands, gaps and overlaps of both ports, each case's answer written out
// by hand from its rows.
#include "trackbands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace stemdesk {

// Failures print the runs in words rather than bytes.
void PrintTo(const portbands& p, std::ostream* out) {
  // Google Test calls this for portbands, so a failed comparison prints each band with its stem,
  // row, track range and flags, then the gaps and the overlapping stems.
  for (const trackband& b : p.bands)
    *out << "[" << b.name << " stem " << b.stem << " row " << b.row << " " << b.first << "-" << b.last
         << (b.solosafe ? " S" : "") << (b.playmaster ? " P" : "") << "] ";
  for (const trackrun& g : p.gaps) *out << "gap " << g.first << "-" << g.last << " ";
  for (const trackclash& o : p.overlaps) {
    *out << "overlap " << o.first << "-" << o.last << " (";
    for (const int s : o.stems) *out << s << " ";
    *out << ") ";
  }
}

}  // namespace stemdesk

namespace {

using stemdesk::outport;
using stemdesk::portbands;
using stemdesk::stemdoc;
using stemdesk::stemtable;
using stemdesk::trackband;
using stemdesk::trackclash;
using stemdesk::trackrun;

constexpr auto one = outport::first;
constexpr auto two = outport::second;

// One row of the table; "Start" and "Len" as the cells hold them.
struct row {
  std::string name;
  std::string port;
  std::string start;
  std::string len;
  std::string index = "0";
  bool ssafe = false;
  bool pmast = false;
};

// The second port is switched on, and the cells are set as given, with no numbering, so Start
// holds what each row says.
stemdoc doc(const std::vector<row>& rows) {
  stemdoc d;
  d.op2 = true;
  for (const row& r : rows) {
    const int n = d.table.addrow();
    d.table.setcell(n, stemtable::t_name, r.name);
    d.table.setcell(n, stemtable::t_port, r.port);
    d.table.setcell(n, stemtable::t_start, r.start);
    d.table.setcell(n, stemtable::t_len, r.len);
    d.table.setcell(n, stemtable::t_index, r.index);
    d.table.setcell(n, stemtable::t_ssafe, r.ssafe ? "S.Safe" : "");
    d.table.setcell(n, stemtable::t_pmast, r.pmast ? "PM" : "");
  }
  return d;
}

trackband band(int stem, int row, outport port, int first, int last, const char* name, bool s = false, bool p = false) {
  return {stem, row, port, first, last, name, s, p};
}

const std::string p1 = "O/P 1";
const std::string p2 = "O/P 2 (I/P)";
// A port with no bands is a single gap over tracks 1 to 128.
const std::vector<trackrun> wholeport = {{1, 128}};

struct bandcase {
  const char* name;
  std::vector<row> rows;
  portbands first;
  portbands second;
  // Expects bandsof to report an error; both ports are then expected to be empty.
  bool unreadable = false;
};

// Bands come in track order but keep their stems' table numbers ("Early" is stem 1). A
// continuation row adds no band ("Vo" is stem 1 on row 2). Bands past track 128 are kept, while
// gaps stay within 1 to 128. Overlaps list every stem sharing a run: A (1-8), B (5-12) and C (7-8)
// give 5-6 for stems 0 and 1, and 7-8 for stems 0, 1 and 2.
const bandcase cases[] = {
    {"stemsOnBothPorts",
     {{"Dx", p1, "1", "1", "0", true, false}, {"Mx", p1, "2", "2"}, {"Comp", p2, "1", "8", "3", true, true}},
     {{band(0, 0, one, 1, 1, "Dx", true), band(1, 1, one, 2, 3, "Mx")}, {{4, 128}}, {}},
     {{band(2, 2, two, 1, 8, "Comp", true, true)}, {{9, 128}}, {}}},
    {"gapBetweenStems",
     {{"A", p1, "1", "4"}, {"B", p1, "9", "4"}},
     {{band(0, 0, one, 1, 4, "A"), band(1, 1, one, 9, 12, "B")}, {{5, 8}, {13, 128}}, {}},
     {{}, wholeport, {}}},
    {"overlapsNameTheirStems",
     {{"A", p1, "1", "8"}, {"B", p1, "5", "8"}, {"C", p1, "7", "2"}},
     {{band(0, 0, one, 1, 8, "A"), band(1, 1, one, 5, 12, "B"), band(2, 2, one, 7, 8, "C")},
      {{13, 128}},
      {{5, 6, {0, 1}}, {7, 8, {0, 1, 2}}}},
     {{}, wholeport, {}}},
    {"bandsInTrackOrder",
     {{"Late", p1, "20", "2"}, {"Early", p1, "3", "1"}},
     {{band(1, 1, one, 3, 3, "Early"), band(0, 0, one, 20, 21, "Late")}, {{1, 2}, {4, 19}, {22, 128}}, {}},
     {{}, wholeport, {}}},
    {"stemOverSixteenTracks",
     {{"Obj", p1, "1", "20", "5"}, {"Obj1", p1, "17", "4", "6"}, {"Vo", p1, "21", "2"}},
     {{band(0, 0, one, 1, 20, "Obj"), band(1, 2, one, 21, 22, "Vo")}, {{23, 128}}, {}},
     {{}, wholeport, {}}},
    // The continuation row the table lacks is made by the model: the next
    // stem is still the table's second row.
    {"wideStemWithoutItsContinuationRow",
     {{"Obj", p2, "1", "18", "5"}, {"Vo", p2, "19", "1"}},
     {{}, wholeport, {}},
     {{band(0, 0, two, 1, 18, "Obj"), band(1, 1, two, 19, 19, "Vo")}, {{20, 128}}, {}}},
    {"emptyTable", {}, {{}, wholeport, {}}, {{}, wholeport, {}}},
    {"nameWithoutTracksHoldsNone", {{"Idle", p1, "", ""}}, {{}, wholeport, {}}, {{}, wholeport, {}}},
    {"stemAtTrack128",
     {{"End", p2, "128", "1"}},
     {{}, wholeport, {}},
     {{band(0, 0, two, 128, 128, "End")}, {{1, 127}}, {}}},
    {"stemPastThePort",
     {{"Over", p1, "125", "6"}, {"Far", p1, "300", "2"}},
     {{band(0, 0, one, 125, 130, "Over"), band(1, 1, one, 300, 301, "Far")}, {{1, 124}}, {}},
     {{}, wholeport, {}}},
    {"unreadableTable", {{"Bad", p1, "1", "x"}}, {}, {}, true},
};

class bands : public testing::TestWithParam<bandcase> {};

TEST_P(bands, comeFromTheModel) {
  const bandcase& c = GetParam();
  const auto got = stemdesk::bandsof(doc(c.rows));
  // The error text is empty only when the table could be read.
  EXPECT_EQ(!got.error.empty(), c.unreadable) << got.error;
  EXPECT_EQ(got.of(one), c.first);
  EXPECT_EQ(got.of(two), c.second);
}

// The window keeps the map on the table's current row, a continuation row
// too.
TEST(rowstems, nameEachTableRowsStem) {
  // rowstems gives each table row's stem number: the continuation row 1 belongs to stem 0, and Vo
  // on the other port is stem 1.
  const auto wide = stemdesk::bandsof(doc({{"Obj", p1, "1", "20", "5"}, {"Obj1", p1, "17", "4", "6"}, {"Vo", p2, "1", "2"}}));
  EXPECT_EQ(wide.rowstems, (std::vector<int>{0, 0, 1}));
  // The continuation row the table lacks has no row of its own.
  const auto short_ = stemdesk::bandsof(doc({{"Obj", p1, "1", "20", "5"}, {"Vo", p1, "21", "2"}, {"Idle", p1, "", ""}}));
  // Without a continuation row, each row is its own stem, and the Idle row without tracks still
  // gets one.
  EXPECT_EQ(short_.rowstems, (std::vector<int>{0, 1, 2}));
  // An unreadable table maps no rows at all.
  EXPECT_TRUE(stemdesk::bandsof(doc({{"Bad", p1, "1", "x"}})).rowstems.empty());
}

INSTANTIATE_TEST_SUITE_P(ports, bands, testing::ValuesIn(cases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
