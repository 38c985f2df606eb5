/*
 * Tests how stem tables become per-track facts, and how a written table is compared with one read
 * back from the unit. doc() builds a stemdoc from rows of cell texts. tracksof() and stemcount()
 * turn it into the facts that lines() prints, one string per track. verifytracks() compares two
 * tables and returns ok, difference lines and a summary. For the round trip, answers() fakes the
 * unit's reply to a read from a row-by-row table, and readmodel() and renderdoc() turn that reply
 * back into a table.
 */
#include "verify.h"

#include "stemmodel.h"
#include "unitread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stemdesk::stemdoc;
using stemdesk::stemtable;

// One row of a test table; cells not named stay empty.
struct row {
  // Fields are given in order by brace initialisation. For example, {"Dx", "1", "1", "M"} fills
  // the name, start, length and track names, and the rest keep their defaults: a row on the first
  // port with index "0".
  std::string name;
  std::string start;
  std::string len;
  std::string tracks = {};
  std::string port = "O/P 1";
  std::string index = "0";
  std::string ssafe = {};
  std::string pmast = {};
};

// Adds one table row per entry and sets all eight cells, empty ones included, so every cell of a
// row comes from the test. op2 defaults to true for every test here.
stemdoc doc(const std::vector<row>& rows, bool op2 = true) {
  stemdoc d;
  d.op2 = op2;
  for (const row& r : rows) {
    // addrow returns the new row's number, which each setcell below uses.
    const int n = d.table.addrow();
    d.table.setcell(n, stemtable::t_name, r.name);
    d.table.setcell(n, stemtable::t_start, r.start);
    d.table.setcell(n, stemtable::t_len, r.len);
    d.table.setcell(n, stemtable::t_tracks, r.tracks);
    d.table.setcell(n, stemtable::t_port, r.port);
    d.table.setcell(n, stemtable::t_index, r.index);
    d.table.setcell(n, stemtable::t_ssafe, r.ssafe);
    d.table.setcell(n, stemtable::t_pmast, r.pmast);
  }
  return d;
}

// What a unit holding `raw` (one row per unit row) answers to a read.
stemdesk::unitread answers(const stemdoc& raw) {
  // Each raw row fills the read row with the same number. The track bitset and the track names
  // share one index space: first-port tracks start at 0 and the other port's at 128.
  stemdesk::unitread read;
  for (int r = 0; r < raw.table.rows(); ++r) {
    auto& row = read.rows[static_cast<std::size_t>(r)];
    const int len = raw.table.number(r, stemtable::t_len);
    // A row whose length reads as 0 sets no tracks and leaves its read row as default-constructed.
    if (len == 0) continue;
    row.name = raw.table.cell(r, stemtable::t_name);
    // The unit answers names 8 bytes wide, padded with blanks, so the fake pads too; the read is
    // what must trim them.
    row.name->resize(8, ' ');
    const auto names = stemdesk::splitnames(raw.table.cell(r, stemtable::t_tracks));
    const int base = raw.table.firstport(r) ? 0 : 128;
    for (int i = 0; i < len; ++i) {
      // For example, a first-port row with start 5 and length 2 sets indices 4 and 5; a
      // second-port row with start 1 sets 128.
      const int index = base + raw.table.number(r, stemtable::t_start) - 1 + i;
      row.tracks.set(static_cast<std::size_t>(index));
      // Tracks past the end of the name list get an empty name, which becomes 8 blanks.
      std::string name = static_cast<std::size_t>(i) < names.size() ? names[static_cast<std::size_t>(i)] : "";
      name.resize(8, ' ');
      read.tracknames[static_cast<std::size_t>(index)] = name;
    }
    // Any non-empty cell sets the flag here, a lone blank included.
    row.solosafe = !raw.table.cell(r, stemtable::t_ssafe).empty();
    row.playmaster = !raw.table.cell(r, stemtable::t_pmast).empty();
  }
  return read;
}

// A track's facts as one line: "2/5 row 3 Mx/L S P" (S solo-safe, P
// play-master).
std::vector<std::string> lines(const stemdesk::trackfactmap& tracks) {
  // The map is walked in key order, so lines come sorted by port, then track. The row is counted
  // from 0 and printed from 1; for example, port 1, track 5, row index 1 gives "1/5 row 2 Mx/L".
  std::vector<std::string> out;
  for (const auto& [id, f] : tracks)
    out.push_back(std::to_string(id.first) + "/" + std::to_string(id.second) + " row " + std::to_string(f.row + 1) +
                  " " + f.stem + "/" + f.name + (f.solosafe ? " S" : "") + (f.playmaster ? " P" : ""));
  return out;
}

// One derive case: the table rows, the lines() expected from tracksof(), and the expected
// stemcount(). PrintTo shows only the name, so a failure names its case and not the whole table.
struct derivecase {
  const char* name;
  std::vector<row> rows;
  std::vector<std::string> tracks;
  int stems;
  friend void PrintTo(const derivecase& c, std::ostream* os) { *os << c.name; }
};

class derive : public testing::TestWithParam<derivecase> {};

TEST_P(derive, each_track_gets_its_rows_and_its_stems_names) {
  const stemdoc d = doc(GetParam().rows);
  EXPECT_EQ(lines(stemdesk::tracksof(d)), GetParam().tracks);
  EXPECT_EQ(stemdesk::stemcount(d), GetParam().stems);
}

// Twenty object names O1 ... O20.
std::string objects(int n) {
  std::string list;
  for (int i = 1; i <= n; ++i) list += (i > 1 ? ",O" : "O") + std::to_string(i);
  return list;
}

// The case name becomes the test's suffix, so names must be unique and identifier-like. In
// "lengths", " 2" and "* 1 " count as 2 and 1, and an empty length adds no track. In "ports", "o/p
// 1" and " O/P 1" both count as port 1, so their tracks come first.
INSTANTIATE_TEST_SUITE_P(
    verify, derive,
    testing::Values(
        derivecase{"gapinstart",
                   {{"Dx", "1", "1", "M"}, {"Mx", "5", "2", "L,R"}},
                   {"1/1 row 1 Dx/M", "1/5 row 2 Mx/L", "1/6 row 2 Mx/R"},
                   2},
        derivecase{"continuationrows",
                   {{"Obj", "3", "20", objects(20), "O/P 1", "5"}, {"Obj1", "19", "4", "", "O/P 1", "6"},
                    {"St", "23", "2", "L,R"}},
                   {"1/3 row 1 Obj/O1",    "1/4 row 1 Obj/O2",    "1/5 row 1 Obj/O3",    "1/6 row 1 Obj/O4",
                    "1/7 row 1 Obj/O5",    "1/8 row 1 Obj/O6",    "1/9 row 1 Obj/O7",    "1/10 row 1 Obj/O8",
                    "1/11 row 1 Obj/O9",   "1/12 row 1 Obj/O10",  "1/13 row 1 Obj/O11",  "1/14 row 1 Obj/O12",
                    "1/15 row 1 Obj/O13",  "1/16 row 1 Obj/O14",  "1/17 row 1 Obj/O15",  "1/18 row 1 Obj/O16",
                    "1/19 row 2 Obj1/O17", "1/20 row 2 Obj1/O18", "1/21 row 2 Obj1/O19", "1/22 row 2 Obj1/O20",
                    "1/23 row 3 St/L",     "1/24 row 3 St/R"},
                   2},
        // A stem row of more than 16 tracks without its continuation rows
        // still holds all its tracks: the rows are made, and the stems after
        // it move down.
        derivecase{"continuationrowsmade",
                   {{"W", "1", "*18", "a,b,c,d,e"}, {"X", "19", "1", "x"}},
                   {"1/1 row 1 W/a",  "1/2 row 1 W/b",  "1/3 row 1 W/c",  "1/4 row 1 W/d",  "1/5 row 1 W/e",
                    "1/6 row 1 W/",   "1/7 row 1 W/",   "1/8 row 1 W/",   "1/9 row 1 W/",   "1/10 row 1 W/",
                    "1/11 row 1 W/",  "1/12 row 1 W/",  "1/13 row 1 W/",  "1/14 row 1 W/",  "1/15 row 1 W/",
                    "1/16 row 1 W/",  "1/17 row 2 W1/", "1/18 row 2 W1/", "1/19 row 3 X/x"},
                   2},
        // Nothing comes before the first row to continue: it begins a stem.
        derivecase{"continuationatthetop",
                   {{"C", "1", "2", "x,y", "O/P 1", "6"}, {"Dx", "3", "1", "M"}},
                   {"1/1 row 1 C/x", "1/2 row 1 C/y", "1/3 row 2 Dx/M"},
                   2},
        // Cells that mean nothing: the table is refused, so nothing is
        // expected of the unit.
        derivecase{"refused", {{"W", "1", "3", "a"}, {"W1", "40", "1", "", "O/P 1", "6"}}, {}, 0},
        derivecase{"shortlongandemptylists",
                   {{"Sh", "1", "3", "L,R"}, {"Lo", "4", "2", "L,R"}, {"Em", "6", "2", ""},
                    {"Tr", "8", "3", "A,,B"}, {"Zero", "11", "0", ""}},
                   {"1/1 row 1 Sh/L", "1/2 row 1 Sh/R", "1/3 row 1 Sh/", "1/4 row 2 Lo/L", "1/5 row 2 Lo/R",
                    "1/6 row 3 Em/", "1/7 row 3 Em/", "1/8 row 4 Tr/A", "1/9 row 4 Tr/", "1/10 row 4 Tr/B"},
                   4},
        // Ü is 2 bytes, € 3: a name is cut before a character that would
        // pass the 8th byte, then loses its trailing blanks (the unit's
        // padding) but not its leading ones.
        derivecase{"namescutandtrimmed",
                   {{"Dialogue-long", "1", "6",
                     "Left-hand-side,\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C,abcdefg\xC3\x9C,abc\xE2\x82\xAC\xE2\x82\xAC"
                     "\xE2\x82\xAC, L ,         X"},
                    {"  Mx  ", "7", "1", "   "}},
                   {"1/1 row 1 Dialogue/Left-han", "1/2 row 1 Dialogue/\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C",
                    "1/3 row 1 Dialogue/abcdefg", "1/4 row 1 Dialogue/abc\xE2\x82\xAC", "1/5 row 1 Dialogue/L",
                    "1/6 row 1 Dialogue/X", "1/7 row 2 Mx/"},
                   2},
        // Every name loses the blanks at its ends before the cut, as the
        // write takes it, the last one too.
        derivecase{"trimmedbeforethecut",
                   {{"Sp", "1", "3", " abcdefghij ,  y  , abcdefghij"}},
                   {"1/1 row 1 Sp/abcdefgh", "1/2 row 1 Sp/y", "1/3 row 1 Sp/abcdefgh"},
                   1},
        derivecase{"lengths",
                   {{"A", "1", "16", ""}, {"D", "20", " 2", "x,y"}, {"E", "22", "* 1 ", "z"}, {"F", "30", "", ""}},
                   {"1/1 row 1 A/",  "1/2 row 1 A/",  "1/3 row 1 A/",  "1/4 row 1 A/",  "1/5 row 1 A/",
                    "1/6 row 1 A/",  "1/7 row 1 A/",  "1/8 row 1 A/",  "1/9 row 1 A/",  "1/10 row 1 A/",
                    "1/11 row 1 A/", "1/12 row 1 A/", "1/13 row 1 A/", "1/14 row 1 A/", "1/15 row 1 A/",
                    "1/16 row 1 A/", "1/20 row 2 D/x", "1/21 row 2 D/y", "1/22 row 3 E/z"},
                   3},
        derivecase{"ports",
                   {{"A", "1", "1", "a", "O/P 2 (I/P)"}, {"B", "1", "1", "b", "o/p 1"}, {"C", "2", "1", "c", " O/P 1"},
                    {"D", "3", "1", "d", "O/P 2 (I/P) "}},
                   {"1/1 row 2 B/b", "1/2 row 3 C/c", "2/1 row 1 A/a", "2/3 row 4 D/d"},
                   4},
        // A marked stem marks all its tracks: its continuation rows, and
        // a starred "Len" as a plain one.
        derivecase{"flags",
                   {{"Obj", "1", "18", objects(18), "O/P 1", "5", "S.Safe"}, {"Obj1", "17", "2", "", "O/P 1", "6"},
                    {"Gap", "30", "1", "g", "O/P 1", "0", "", "PM"}, {"Star", "31", "*2", "s,t", "O/P 1", "0", "S"},
                    {"Port2", "1", "3", "L,C,R", "O/P 2 (I/P)", "0", " ", "x"}, {"Cut", "40", "4", "", "O/P 1", "0", "S.Safe", "PM"}},
                   {"1/1 row 1 Obj/O1 S",    "1/2 row 1 Obj/O2 S",    "1/3 row 1 Obj/O3 S",    "1/4 row 1 Obj/O4 S",
                    "1/5 row 1 Obj/O5 S",    "1/6 row 1 Obj/O6 S",    "1/7 row 1 Obj/O7 S",    "1/8 row 1 Obj/O8 S",
                    "1/9 row 1 Obj/O9 S",    "1/10 row 1 Obj/O10 S",  "1/11 row 1 Obj/O11 S",  "1/12 row 1 Obj/O12 S",
                    "1/13 row 1 Obj/O13 S",  "1/14 row 1 Obj/O14 S",  "1/15 row 1 Obj/O15 S",  "1/16 row 1 Obj/O16 S",
                    "1/17 row 2 Obj1/O17 S", "1/18 row 2 Obj1/O18 S", "1/30 row 3 Gap/g P",    "1/31 row 4 Star/s S",
                    "1/32 row 4 Star/t S",     "1/40 row 6 Cut/ S P",   "1/41 row 6 Cut/ S P",   "1/42 row 6 Cut/ S P",
                    "1/43 row 6 Cut/ S P",   "2/1 row 5 Port2/L P",   "2/2 row 5 Port2/C P",   "2/3 row 5 Port2/R P"},
                   5}),
    [](const auto& row) { return std::string(row.param.name); });

// A marked stem of 20 tracks whose continuation row was cleared marks its
// own 20 tracks and never the stems after it.
TEST(verify, flags_stay_on_their_stem) {
  // The empty middle row is a cleared continuation row.
  const stemdoc d = doc({{"Obj", "1", "20", "", "O/P 1", "5", "S.Safe"}, {}, {"Other", "21", "2", "", "O/P 1", "0"}});
  const auto tracks = stemdesk::tracksof(d);
  // at() throws for an absent track, so these lines also prove that tracks 16 and 20 exist.
  EXPECT_TRUE(tracks.at({1, 16}).solosafe);
  EXPECT_TRUE(tracks.at({1, 20}).solosafe);
  EXPECT_FALSE(tracks.at({1, 21}).solosafe);
  EXPECT_FALSE(tracks.at({1, 22}).solosafe);
  // .row counts from 0, so 3 puts Other one row below its table place. This is the same move down
  // seen when continuation rows are made.
  EXPECT_EQ(tracks.at({1, 21}).row, 3);
}

// The table as written and the table a read gives back: one row per unit
// row, no "Index", the names of each row's own tracks, flags per row.
TEST(verify, a_faithful_read_back_verifies) {
  // Obj spans 20 tracks, so Obj1 continues it from track 17. Empty has length 0, and Comp sits on
  // the second port with play-master set.
  const stemdoc written =
      doc({{"Obj", "1", "20", objects(20), "O/P 1", "5", "S.Safe"}, {"Obj1", "17", "4", "", "O/P 1", "6"},
           {"Empty", "", "0", ""}, {"Dialogue", "30", "2", "Left-hand,"},
           {"Comp", "1", "2", "L,\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C", "O/P 2 (I/P)", "0", "", "PM"}});
  // As the unit answers, row by row; the read rebuilds the continuation row.
  const stemdoc raw = doc({{"Obj     ", "1", "16", objects(16), "O/P 1", "", "S.Safe"},
                                {"Obj1    ", "17", "4", "O17,O18,O19,O20", "O/P 1", "", "S.Safe"},
                                {},
                                {"Dialogue", "30", "2", "Left-han,"},
                                {"Comp    ", "1", "2", "L,\xC3\x9C\xC3\x9C\xC3\x9C\xC3\x9C", "O/P 2 (I/P)", "", "", "PM"}});
  // The reply goes through readmodel(), and the model is rendered back into a table. This is the
  // path a real read takes before it is verified.
  const stemdoc readback = stemdesk::renderdoc(stemdesk::readmodel(answers(raw), {}).model);
  const auto r = stemdesk::verifytracks(written, readback);
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.lines.empty()) << r.lines.front();
  // 20 Obj tracks plus 2 Dialogue and 2 Comp tracks give 24. Empty has no tracks, so 3 stems.
  EXPECT_EQ(r.summary, "verified: 3 stems, 24 tracks; " + std::string(stemdesk::notverified));

  // Read row by row without the rebuild, the last four tracks belong to a
  // stem of their own: the continuation is not on the unit.
  const auto apart = stemdesk::verifytracks(written, raw);
  // Compared with the raw rows, Obj1 is a stem of its own, so track 17 differs first.
  EXPECT_FALSE(apart.ok);
  EXPECT_EQ(apart.lines.front(), "O/P 1 track 17: stem of row 2 on the unit, row 1 in the table");

  const stemdoc one = doc({{"Dx", "1", "1", "M"}});
  // One stem and one track are worded in the singular.
  EXPECT_EQ(stemdesk::verifytracks(one, one).summary, "verified: 1 stem, 1 track; " + std::string(stemdesk::notverified));
}

// One difference case: the rows written, the rows the unit gives back (compared as they stand,
// without a read), and the expected lines in order.
struct differencecase {
  const char* name;
  std::vector<row> table;
  std::vector<row> unit;
  std::vector<std::string> lines;
  friend void PrintTo(const differencecase& c, std::ostream* os) { *os << c.name; }
};

class differences : public testing::TestWithParam<differencecase> {};

TEST_P(differences, are_named_track_by_track) {
  const auto r = stemdesk::verifytracks(doc(GetParam().table), doc(GetParam().unit));
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.lines, GetParam().lines);
  const auto n = GetParam().lines.size();
  // The summary counts differing tracks: "track" for 1, otherwise "tracks".
  EXPECT_EQ(r.summary, "the table read back differs on " + std::to_string(n) + (n == 1 ? " track" : " tracks"));
}

// Each differing track gets one line, with its facts joined by "; ". A track on only one side is
// reported by itself on that side's port, as in "portsapart".
INSTANTIATE_TEST_SUITE_P(
    verify, differences,
    testing::Values(
        differencecase{"trackname",
                       {{"Mx", "6", "2", "L,R"}},
                       {{"Mx", "6", "2", "L,C"}},
                       {"O/P 1 track 7: track name \"C\" on the unit, \"R\" in the table"}},
        differencecase{"rowsswapped",
                       {{"Dx", "1", "1", "M"}, {"Mx", "2", "1", "L"}},
                       {{"Mx", "2", "1", "L"}, {"Dx", "1", "1", "M"}},
                       {"O/P 1 track 1: row 2 on the unit, row 1 in the table; stem of row 2 on the unit, row 1 in "
                        "the table",
                        "O/P 1 track 2: row 1 on the unit, row 2 in the table; stem of row 1 on the unit, row 2 in "
                        "the table"}},
        differencecase{"severalfactsofonetrack",
                       {{"Fx", "3", "1", "C", "O/P 2 (I/P)", "0", "S.Safe"}},
                       {{"Gx", "3", "1", "D", "O/P 2 (I/P)", "0", "", "PM"}},
                       {"O/P 2 track 3: stem name \"Gx\" on the unit, \"Fx\" in the table; track name \"D\" on the "
                        "unit, \"C\" in the table; solo-safe in the table, not on the unit; play-master on the unit, "
                        "not in the table"}},
        differencecase{"onlyononeside",
                       {{"Fx", "3", "2", "", "O/P 2 (I/P)"}},
                       {{"Fx", "4", "2", "", "O/P 2 (I/P)"}},
                       {"O/P 2 track 3: in the table, not on the unit", "O/P 2 track 5: on the unit, not in the table"}},
        differencecase{"portsapart",
                       {{"Fx", "3", "1", "", "O/P 1"}},
                       {{"Fx", "3", "1", "", "O/P 2 (I/P)"}},
                       {"O/P 1 track 3: in the table, not on the unit", "O/P 2 track 3: on the unit, not in the table"}}),
    [](const auto& row) { return std::string(row.param.name); });

// Twenty lines at most, then how many more tracks differ.
TEST(verify, twenty_lines_then_a_count) {
  // 20 differing tracks fill the line limit exactly; 21 and 25 go over it.
  for (const int differing : {20, 21, 25}) {
    SCOPED_TRACE(differing);
    // The table has 32 tracks on port 1, all with empty names.
    const stemdoc table = doc({{"A", "1", "16", ""}, {"B", "17", "16", ""}});
    std::vector<row> rows = {{"A", "1", "16", ""}, {"B", "17", "16", ""}};
    // Each missing track name differs: "x" on the unit for the first ones.
    std::string names;
    // Builds 16 comma-separated names, "x" for the tracks below `differing`. For example, with 20,
    // all of A's 16 names are "x".
    for (int i = 0; i < 16; ++i) names += std::string(i > 0 ? "," : "") + (i < differing ? "x" : "");
    rows[0].tracks = names;
    names.clear();
    // B's tracks are 17 to 32 (i from 16). With 25, the first 9 get "x", so 16 + 9 = 25 differ.
    for (int i = 16; i < 32; ++i) names += std::string(i > 16 ? "," : "") + (i < differing ? "x" : "");
    rows[1].tracks = names;
    const auto r = stemdesk::verifytracks(table, doc(rows));
    // Over 20 differing tracks, one extra line holds the remaining count: 25 gives 21 lines, the
    // last "... and 5 more".
    ASSERT_EQ(r.lines.size(), differing > 20 ? 21u : 20u);
    EXPECT_EQ(r.lines[0], "O/P 1 track 1: track name \"x\" on the unit, \"\" in the table");
    EXPECT_EQ(r.lines[19], "O/P 1 track 20: track name \"x\" on the unit, \"\" in the table");
    if (differing > 20) {
      EXPECT_EQ(r.lines[20], "... and " + std::to_string(differing - 20) + " more");
    }
    // The summary counts every differing track, not only the listed ones.
    EXPECT_EQ(r.summary, "the table read back differs on " + std::to_string(differing) + " tracks");
  }
}

}  // namespace
