/*
 * Tests how a stem table becomes the bytes written to the unit, and how `checkwrite` judges a
 * table before any write. Rows given as `row` values are made into a `stemtable` by `table`. That
 * table goes through `trackrecords`, `buildstempoint`, `buildlinks`, `ss_pm`, `buildstemarray` and
 * `buildtrackarray`, and the bytes that come back are compared as hex text. Refusal cases check
 * that the message names the row and the limit, and acceptance cases sit right at each limit.
 * Layouts read with `readlayout` show that a stem section which makes no stem, and a cell holding
 * control bytes, both come out as refusals.
 */
#include "layoutfile.h"
#include "records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport.h"

namespace {

using stemdesk::bytes;
using stemdesk::stemtable;

// One row of a test table; cells not named stay empty.
struct row {
  // The Len cell as text. It may carry a leading asterisk or be no number at all, and a row
  // written as {"3", "5"} sets only Len and Start.
  std::string len;
  std::string start;
  // Defaults to the first port. A string_view lets a case pass either port constant or free text
  // such as "o/p 1" or "O/P 3".
  std::string_view port = stemdesk::port1;
  // "0" on stem rows. The tests give "6" to each row they mean as a continuation row.
  std::string index = "0";
  std::string name = {};
  std::string tracks = {};
  std::string ssafe = {};
  std::string pmast = {};
  std::string gv1 = {};
};

// Every one of the nine cells is set on each added row, empty ones too, so a cell a case leaves
// out is an empty string in the table.
stemtable table(const std::vector<row>& rows) {
  stemtable t;
  for (const row& r : rows) {
    const int n = t.addrow();
    t.setcell(n, stemtable::t_len, r.len);
    t.setcell(n, stemtable::t_start, r.start);
    t.setcell(n, stemtable::t_port, std::string(r.port));
    t.setcell(n, stemtable::t_index, r.index);
    t.setcell(n, stemtable::t_name, r.name);
    t.setcell(n, stemtable::t_tracks, r.tracks);
    t.setcell(n, stemtable::t_ssafe, r.ssafe);
    t.setcell(n, stemtable::t_pmast, r.pmast);
    t.setcell(n, stemtable::t_gv1, r.gv1);
  }
  return t;
}

// Empty rows before the row under test, so that its index byte shows.
std::vector<row> at(int index, row r) {
  // Filler rows have length 0 from track 1 and number no track, so only the last row gives frames.
  // For example, at(2, {"3", "5"}) puts the test row at index 2, and its frame starts with 20.
  std::vector<row> rows(static_cast<std::size_t>(index), row{"0", "1"});
  rows.push_back(std::move(r));
  return rows;
}

std::string hex(const bytes& b) {
  std::string text = testsupport::hexline(b);
  // Drops the last character of hexline's text, so the expected strings can end at the final byte.
  if (!text.empty()) text.pop_back();
  return text;
}

// One hex string per frame, in the order trackrecords returns them.
std::vector<std::string> hexall(const std::vector<bytes>& frames) {
  std::vector<std::string> text;
  for (const bytes& b : frames) text.push_back(hex(b));
  return text;
}

struct trackcase {
  const char* name;
  std::vector<row> rows;
  // The row passed to trackrecords, not a count of rows.
  int index;
  std::vector<std::string> frames;
};

class trackrecords : public testing::TestWithParam<trackcase> {};

TEST_P(trackrecords, frames_carry_the_rows_track_numbers) {
  const trackcase& c = GetParam();
  // Compares the whole list of frames, so an extra or missing frame fails as well as a wrong byte.
  EXPECT_EQ(hexall(stemdesk::trackrecords(table(c.rows), c.index)), c.frames);
}

// Each frame is nine bytes: a head byte with the row in its high nibble plus 0 or 8 for the first
// track it carries, then up to eight track numbers, zero-filled. Row 2 from track 5 gives 20 05 06
// 07. On the second port the same tracks carry the top bit: 85 86 87. Twelve tracks from 1 take
// two frames, the second headed 08 with tracks 9 to 12. A continuation row at index 2 from track
// 33 gives 20 21 … 28, its own numbers.
INSTANTIATE_TEST_SUITE_P(
    records, trackrecords,
    testing::Values(
        trackcase{"row2_first_port", at(2, {"3", "5"}), 2, {"20 05 06 07 00 00 00 00 00"}},
        trackcase{"row2_second_port", at(2, {"3", "5", stemdesk::port2}), 2, {"20 85 86 87 00 00 00 00 00"}},
        trackcase{"twelve_tracks_two_parts", {{"12", "1"}}, 0,
                  {"00 01 02 03 04 05 06 07 08", "08 09 0A 0B 0C 00 00 00 00"}},
        trackcase{"asterisk_length", {{"*4", "3"}}, 0, {"00 03 04 05 06 00 00 00 00"}},
        trackcase{"stem_row_capped_at_16", {{"40", "1"}}, 0,
                  {"00 01 02 03 04 05 06 07 08", "08 09 0A 0B 0C 0D 0E 0F 10"}},
        trackcase{"continuation_row_own_numbers", {{"40", "1"}, {"16", "17", stemdesk::port1, "6"}, {"8", "33", stemdesk::port1, "6"}}, 2,
                  {"20 21 22 23 24 25 26 27 28"}},
        trackcase{"no_tracks_no_frame", {{"0", "1"}}, 0, {}},
        trackcase{"empty_length_no_frame", {{"", "1"}}, 0, {}}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

// A row carries at most 16 tracks: a stem row of 40 without its
// continuation rows still holds 40, on the rows the write makes for it.
TEST(records, getstemlen_drops_a_leading_asterisk_and_counts_16_a_row) {
  // Row 0 "*4" counts 4. Row 1 "40" counts 16 on itself, and the indexes past the table, 2 and 3,
  // take the rest: 16 and then 8, since 40 = 16 + 16 + 8. Index 4 has nothing left.
  const stemtable t = table({{"*4", "1"}, {"40", "5"}});
  EXPECT_EQ(stemdesk::getstemlen(t, 0), 4);
  EXPECT_EQ(stemdesk::getstemlen(t, 1), 16);
  EXPECT_EQ(stemdesk::getstemlen(t, 2), 16);
  EXPECT_EQ(stemdesk::getstemlen(t, 3), 8);
  EXPECT_EQ(stemdesk::getstemlen(t, 4), 0);
  // Cells that mean nothing give no tracks at all.
  EXPECT_EQ(stemdesk::getstemlen(table({{"**4", "1"}}), 0), 0);
  EXPECT_EQ(stemdesk::getstemlen(table({{"-3", "1"}}), 0), 0);
}

// A row of no tracks may hold any "Start": it numbers nothing, on either
// port, and nothing overflows on the way.
TEST(records, row_of_no_tracks_with_a_huge_start_numbers_nothing) {
  // Start 99999999999 is past what a 32-bit int holds. With length 0, neither tx_stemtracks nor
  // trackrecords may give anything on either port.
  for (const auto port : {stemdesk::port1, stemdesk::port2}) {
    const stemtable t = table({{"0", "99999999999", port}});
    EXPECT_TRUE(stemdesk::tx_stemtracks(t, 0).empty());
    EXPECT_TRUE(stemdesk::trackrecords(t, 0).empty());
  }
}

TEST(records, gv1_links_name_the_gv2_stem_per_gv1_stem) {
  stemtable t = table({{"1", "1"}, {"1", "2"}, {"1", "3"}, {"1", "4"}});
  t.setcell(0, stemtable::t_gv1, "Stem 2");
  t.setcell(3, stemtable::t_gv1, "Stem 10");
  t.setcell(1, stemtable::t_gv2, "Stem 10");
  // After the head byte come eight entries, one per GV-1 stem from 1. Row 0 links to Stem 2, so
  // the second entry holds 01, its own row plus one.
  EXPECT_EQ(hex(stemdesk::buildstempoint(t, stemtable::t_gv1, 0)), "00 00 01 00 00 00 00 00 00");
  // The slice from 8 covers GV-1 stems 9 to 16. Row 3's link to Stem 10 fills the second entry
  // with 04.
  EXPECT_EQ(hex(stemdesk::buildstempoint(t, stemtable::t_gv1, 8)), "08 00 04 00 00 00 00 00 00");
  // The same layout read from the GV-2 column: row 1 names Stem 10, which gives 02.
  EXPECT_EQ(hex(stemdesk::buildstempoint(t, stemtable::t_gv2, 8)), "08 00 02 00 00 00 00 00 00");

  // Unknown links send nothing; a GV-1 stem linked twice, or one past 16,
  // is refused by name rather than sent as one of them.
  t.setcell(2, stemtable::t_gv2, "?");
  EXPECT_EQ(hex(stemdesk::buildstempoint(t, stemtable::t_gv2, 0)), "00 00 00 00 00 00 00 00 00");
  t.setcell(2, stemtable::t_gv1, "Stem 2");
  // Messages number rows from 1, so table rows 0 and 2 appear as rows 1 and 3.
  EXPECT_EQ(stemdesk::checkwrite(stemdesk::stemdoc{t, true, true}), "rows 1 and 3: both linked to GV-1 #1 Stem 2");
  t.setcell(2, stemtable::t_gv1, " stem 3 ");
  // Blanks around the text and a lower-case word still match. Row 2's link to stem 3 puts 03 in
  // the third entry, after row 0's 01.
  EXPECT_EQ(hex(stemdesk::buildstempoint(t, stemtable::t_gv1, 0)), "00 00 01 03 00 00 00 00 00");
  // The number after the first blank, or the whole text.
  t.setcell(2, stemtable::t_gv1, "3");
  t.setcell(1, stemtable::t_gv1, " 12 ");
  // Both "3" and " 12 " are taken as numbers. Entry 12, the fourth from stem 9, gets 02 for row 1,
  // and row 3's 04 on stem 10 stays.
  EXPECT_EQ(hex(stemdesk::buildstempoint(t, stemtable::t_gv1, 8)), "08 00 04 00 02 00 00 00 00");
  t.setcell(1, stemtable::t_gv1, "GV 3");
  // A number after a word other than Stem is not read as a stem.
  EXPECT_NE(stemdesk::checkwrite(stemdesk::stemdoc{t, true, true}).find("\"GV 3\" is not a GV-1 stem"), std::string::npos);
  t.setcell(1, stemtable::t_gv1, "Stem 17");
  // 17 is past the 16 GV-1 stems. The message gives both accepted forms.
  EXPECT_EQ(stemdesk::checkwrite(stemdesk::stemdoc{t, true, true}),
            "row 2, GV-1 #1: \"Stem 17\" is not a GV-1 stem (\"Stem 1\" to \"Stem 16\", or 1 to 16)");
}

TEST(records, name_lists_give_one_entry_per_track_of_the_port) {
  const stemtable t = table({
      {"2", "1", stemdesk::port1, "1", "Dx", "L , R"},
      {"1", "1", stemdesk::port2, "0", "Mx", "M"},
      {"20", "3", stemdesk::port1, "0", "Fx", "a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s, t "},
      {"4", "19", stemdesk::port1, "6", "Fx1", ""},
      {"0", "23", stemdesk::port1, "0", "Nil", ""},
  });
  // Port 1 holds Dx on tracks 1 and 2, Fx on tracks 3 to 18 of its own row, and 4 continuation
  // tracks 19 to 22 named Fx1. Nil adds nothing, and the port 2 row is left out, which gives 22
  // entries.
  const std::vector<std::string> stems = stemdesk::buildstemarray(t, stemdesk::port1);
  ASSERT_EQ(stems.size(), 2u + 16u + 4u);
  EXPECT_EQ(stems[0], "Dx");
  EXPECT_EQ(stems[2], "Fx");
  // Entry 17 is track 18, the last on Fx's own row. Entry 18 is track 19, the first of the
  // continuation row.
  EXPECT_EQ(stems[17], "Fx");
  EXPECT_EQ(stems[18], "Fx1");
  EXPECT_EQ(stemdesk::buildstemarray(t, stemdesk::port2), std::vector<std::string>{"Mx"});

  // Pieces before a comma are trimmed, the last is not; a stem's names run
  // on into its continuation row; the stem of no tracks adds nothing.
  const std::vector<std::string> tracks = stemdesk::buildtrackarray(t, stemdesk::port1);
  // Fx's twenty names fill tracks 3 to 22, so the empty list of its continuation row does not
  // blank tracks 19 to 22.
  ASSERT_EQ(tracks.size(), 22u);
  EXPECT_EQ(tracks[0], "L");
  EXPECT_EQ(tracks[1], " R");
  EXPECT_EQ(tracks[2], "a");
  // The 20th Fx name, " t ", is the last piece, and it keeps its blanks.
  EXPECT_EQ(tracks[21], " t ");
  EXPECT_EQ(stemdesk::buildtrackarray(t, stemdesk::port2), std::vector<std::string>{"M"});
}

// Names go by track number: entry i belongs to track i + 1 of the port,
// whatever gaps, short lists or stray commas the table holds.
struct namecase {
  const char* name;
  std::vector<row> rows;
  // The port whose lists are built and compared.
  std::string_view port;
  std::vector<std::string> stems;
  std::vector<std::string> tracks;
};

class namelists : public testing::TestWithParam<namecase> {};

TEST_P(namelists, put_each_name_on_its_own_track) {
  const namecase& c = GetParam();
  const stemtable t = table(c.rows);
  // Both lists are compared whole, so an entry on the wrong track fails even when the names match.
  EXPECT_EQ(stemdesk::buildstemarray(t, c.port), c.stems);
  EXPECT_EQ(stemdesk::buildtrackarray(t, c.port), c.tracks);
}

// gap_in_start: Dia on track 1 and Efx from track 8, so entries 1 to 6 (tracks 2 to 7) stay empty
// in both lists. second_port_numbered_on_its_own: B from track 3 of port 2 sits behind two blanks,
// whatever port 1 holds. port_text_case_ignored: "o/p 1" counts as port 1, and the second port's
// text in any case stays out.
INSTANTIATE_TEST_SUITE_P(
    records, namelists,
    testing::Values(
        // Delete left tracks 2 to 7 without a stem.
        namecase{"gap_in_start",
                 {{"1", "1", stemdesk::port1, "0", "Dia", "M"}, {"2", "8", stemdesk::port1, "0", "Efx", "L,R"}},
                 stemdesk::port1,
                 {"Dia", "", "", "", "", "", "", "Efx", "Efx"},
                 {"M", "", "", "", "", "", "", "L", "R"}},
        namecase{"empty_and_short_lists",
                 {{"2", "1", stemdesk::port1, "0", "A", ""},
                  {"3", "3", stemdesk::port1, "0", "B", "x"},
                  {"1", "6", stemdesk::port1, "0", "C", "c"}},
                 stemdesk::port1,
                 {"A", "A", "B", "B", "B", "C"},
                 {"", "", "x", "", "", "c"}},
        namecase{"trailing_comma_and_blank_name",
                 {{"3", "1", stemdesk::port1, "0", "A", "L,,"}, {"1", "4", stemdesk::port1, "0", "B", "M"}},
                 stemdesk::port1,
                 {"A", "A", "A", "B"},
                 {"L", "", "", "M"}},
        namecase{"port_text_case_ignored",
                 {{"1", "1", "o/p 1", "0", "A", "a"}, {"1", "1", "O/P 2 (I/P)", "0", "B", "b"}},
                 stemdesk::port1,
                 {"A"},
                 {"a"}},
        namecase{"continuation_rows_take_the_stems_later_names",
                 {{"18", "1", stemdesk::port1, "5", "Obj", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18"},
                  {"2", "17", stemdesk::port1, "6", "Obj1", ""}},
                 stemdesk::port1,
                 {"Obj", "Obj", "Obj", "Obj", "Obj", "Obj", "Obj", "Obj", "Obj", "Obj", "Obj", "Obj", "Obj",
                  "Obj", "Obj", "Obj", "Obj1", "Obj1"},
                 {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17",
                  "18"}},
        namecase{"second_port_numbered_on_its_own",
                 {{"2", "1", stemdesk::port1, "0", "A", "a,b"}, {"1", "3", stemdesk::port2, "0", "B", "b"}},
                 stemdesk::port2,
                 {"", "", "B"},
                 {"", "", "b"}}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

TEST(records, name8_cuts_to_eight_bytes_at_a_character_and_pads_with_blanks) {
  // Nine bytes are cut to the first eight.
  EXPECT_EQ(stemdesk::name8("Dialogue1"), "Dialogue");
  // Short names are padded with blanks to exactly eight bytes, and an empty one becomes eight
  // blanks.
  EXPECT_EQ(stemdesk::name8("L"), "L       ");
  EXPECT_EQ(stemdesk::name8(""), "        ");
  // The 8th and 9th bytes are one "ö": it goes whole or not at all.
  EXPECT_EQ(stemdesk::name8("\xC3\x9C" "berhX\xC3\xB6"), "\xC3\x9C" "berhX ");
  // Seven bytes plus a three-byte character would make ten, so the character goes and a blank
  // takes its place.
  EXPECT_EQ(stemdesk::name8("abcdefg\xE2\x82\xAC"), "abcdefg ");
  // Six bytes plus a two-byte character make exactly eight, so nothing is cut.
  EXPECT_EQ(stemdesk::name8("abcdef\xC3\xA9"), "abcdef\xC3\xA9");
}

struct bitmapcase {
  const char* name;
  std::vector<row> rows;
  // stemtable::t_ssafe or stemtable::t_pmast, the column whose marked rows set bits.
  int column;
  // All 24 bytes, slices 0, 8 and 16 joined.
  std::string bitmap;
};

class bitmaps : public testing::TestWithParam<bitmapcase> {};

TEST_P(bitmaps, marked_rows_set_their_tracks) {
  const bitmapcase& c = GetParam();
  const stemtable t = table(c.rows);
  std::string all;
  // Bytes 0 to 15 hold port 1's tracks 1 to 128, and bytes 16 to 23 hold port 2's tracks 1 to 64.
  // Track n is bit (n - 1) % 8 of byte (n - 1) / 8, counting from the low bit.
  for (int first : {0, 8, 16}) {
    const bytes slice = stemdesk::ss_pm(t, c.column, first);
    ASSERT_EQ(slice.size(), 8u);
    all += (all.empty() ? "" : " ") + hex(slice);
  }
  EXPECT_EQ(all, c.bitmap);
}

// One slice with no track marked.
constexpr const char* zero8 = "00 00 00 00 00 00 00 00";

// Start 9, length 2 sets bits 0 and 1 of byte 1: 03. Forty tracks from the stem row alone give
// five FF bytes. The PM row covers tracks 5 and 6, which gives 30. Port 1 tracks 127 to 130 keep
// only 127 and 128, bits 6 and 7 of byte 15: C0. Port 2 from 63 keeps 63 and 64 the same way in
// its last byte.
INSTANTIATE_TEST_SUITE_P(
    records, bitmaps,
    testing::Values(
        bitmapcase{"first_port_start9_len2",
                   {{"4", "1"}, {"2", "9", stemdesk::port1, "0", "", "", "S.Safe"}},
                   stemtable::t_ssafe,
                   std::string("00 03 00 00 00 00 00 00 ") + zero8 + " " + zero8},
        bitmapcase{"second_port_start9_len2",
                   {{"4", "1"}, {"2", "9", stemdesk::port2, "0", "", "", "S.Safe"}},
                   stemtable::t_ssafe,
                   std::string(zero8) + " " + zero8 + " 00 03 00 00 00 00 00 00"},
        bitmapcase{"forty_tracks_from_the_stem_row_alone",
                   {{"40", "1", stemdesk::port1, "0", "Fx", "", "S.Safe"},
                    {"16", "17", stemdesk::port1, "6"},
                    {"8", "33", stemdesk::port1, "6"}},
                   stemtable::t_ssafe,
                   std::string("FF FF FF FF FF 00 00 00 ") + zero8 + " " + zero8},
        bitmapcase{"play_master_column_only",
                   {{"3", "2", stemdesk::port1, "0", "", "", "S.Safe"},
                    {"2", "5", stemdesk::port1, "0", "", "", "", "PM"}},
                   stemtable::t_pmast,
                   std::string("30 00 00 00 00 00 00 00 ") + zero8 + " " + zero8},
        bitmapcase{"blank_cell_is_not_marked",
                   {{"3", "1", stemdesk::port1, "0", "", "", "  "}},
                   stemtable::t_ssafe,
                   std::string(zero8) + " " + zero8 + " " + zero8},
        // Past its port's end a stem marks nothing of the other port.
        bitmapcase{"first_port_stays_in_its_bytes",
                   {{"4", "127", stemdesk::port1, "0", "", "", "S.Safe"}},
                   stemtable::t_ssafe,
                   std::string(zero8) + " 00 00 00 00 00 00 00 C0 " + zero8},
        bitmapcase{"second_port_stays_in_its_bytes",
                   {{"4", "63", stemdesk::port2, "0", "", "", "S.Safe"}},
                   stemtable::t_ssafe,
                   std::string(zero8) + " " + zero8 + " 00 00 00 00 00 00 00 C0"}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

TEST(records, continuation_links_name_the_row_that_continues) {
  std::vector<row> rows;
  // Rows 0 to 6 take one track each, so the 33-track stem lands on row 7 with its continuation
  // rows at 8 and 9.
  for (int i = 0; i < 7; ++i) rows.push_back({"1", std::to_string(i + 1)});
  rows.push_back({"33", "8"});
  rows.push_back({"16", "24", stemdesk::port1, "6"});
  rows.push_back({"1", "40", stemdesk::port1, "6"});
  const stemtable t = table(rows);
  // Entry i of the eight-row slice names the row that continues row i, as its index plus one. Row
  // 7 is continued by row 8, which gives 09.
  EXPECT_EQ(hex(stemdesk::buildlinks(t, 0)), "00 00 00 00 00 00 00 09");
  // Row 8, the first entry of the slice from 8, is continued by row 9, which gives 0A. Row 9
  // continues nothing.
  EXPECT_EQ(hex(stemdesk::buildlinks(t, 8)), "0A 00 00 00 00 00 00 00");
}

TEST(records, start_numbering_counts_each_port_from_one) {
  stemtable t = table({{"6", ""}, {"2", ""}, {"4", "", stemdesk::port2}});
  // Port 1 runs 1 to 6 and then starts the 2-track row at 7. Port 2 counts on its own and starts
  // its row at 1.
  t.numberboth();
  EXPECT_EQ(t.cell(0, stemtable::t_start), "1");
  EXPECT_EQ(t.cell(1, stemtable::t_start), "7");
  EXPECT_EQ(t.cell(2, stemtable::t_start), "1");
}

// A stem of 20 whose continuation row was cleared still holds 20 tracks:
// the next stem starts after them, and the table is written as it says.
TEST(records, start_numbering_counts_a_stem_without_its_continuation_rows_whole) {
  // Row 0 counts 20 tracks with no continuation row, so row 1 starts at 21. "*18" from 23 holds 16
  // on its own row, so the continuation row starts at 39, and the next row at 39 + 2 = 41. The
  // port text " o/p 1 " counts as port 1.
  stemtable t = table({{"20", ""}, {"2", ""}, {"*18", "", " o/p 1 "}, {"2", "", stemdesk::port1, "6"}, {"1", ""}});
  t.numberboth();
  EXPECT_EQ(t.cell(0, stemtable::t_start), "1");
  EXPECT_EQ(t.cell(1, stemtable::t_start), "21");
  EXPECT_EQ(t.cell(2, stemtable::t_start), "23");
  EXPECT_EQ(t.cell(3, stemtable::t_start), "39");
  EXPECT_EQ(t.cell(4, stemtable::t_start), "41");
  EXPECT_EQ(stemdesk::checkwrite(stemdesk::stemdoc{t, true, true}), "");
}

struct refusal {
  const char* name;
  std::vector<row> rows;
  // Texts the message must hold: the row and the limit.
  std::vector<std::string> says;
};

class checkwrite : public testing::TestWithParam<refusal> {};

TEST_P(checkwrite, refuses_tables_the_records_cannot_carry) {
  const refusal& c = GetParam();
  // Both flags are set; the first is op2, as the later test shows. This way only the table can
  // cause a refusal.
  const std::string message = stemdesk::checkwrite(stemdesk::stemdoc{table(c.rows), true, true});
  ASSERT_FALSE(message.empty());
  // Each piece must appear, and the full message is printed when one is missing.
  for (const std::string& text : c.says) EXPECT_NE(message.find(text), std::string::npos) << message;
}

// Rows of 16 tracks on one port, numbered from track 1.
std::vector<row> full(int count, std::string_view port) {
  std::vector<row> rows;
  // Count rows that cover tracks 1 to 16 × count with no gap or overlap. For example, full(3,
  // port2) covers 1 to 48.
  for (int n = 0; n < count; ++n) rows.push_back({"16", std::to_string(1 + 16 * n), port});
  return rows;
}

std::vector<row> plus(std::vector<row> rows, row r) {
  rows.push_back(std::move(r));
  return rows;
}

// Worked limits. 3 tracks from 126 reach 128. 16 from 120 reach 135. full(3) on port 2 has row 2
// on 17 to 32, so a row from 30 overlaps it. Solo safe on port 2 holds 64 tracks, but 20 from 50
// reach 69. Fifteen rows and then a 20-track stem needs a 17th row. A 20-track stem from 1 makes
// track 18 one of its own, so the next row from 18 is a clash with its continuation. PM on 40
// tracks from 100 reaches 139.
INSTANTIATE_TEST_SUITE_P(
    records, checkwrite,
    testing::Values(
        refusal{"more_than_16_rows", std::vector<row>(17, row{"1", "1"}), {"row 17", "16"}},
        refusal{"start_below_1", {{"2", "1"}, {"3", "0"}}, {"row 2", "1"}},
        refusal{"asterisk_length_start_below_1", {{"*3", ""}}, {"row 1", "1"}},
        refusal{"track_past_127_first_port", {{"3", "126"}}, {"row 1", "127", "O/P 1"}},
        refusal{"track_past_127_second_port", {{"2", "1"}, {"16", "120", stemdesk::port2}}, {"row 2", "127", "O/P 2 (I/P)"}},
        refusal{"two_rows_on_one_track",
                plus(full(3, stemdesk::port2), {"4", "30", stemdesk::port2}),
                {"rows 2 and 4", "track 30", "O/P 2 (I/P)"}},
        refusal{"same_track_port_text_in_other_case", {{"2", "1"}, {"2", "2", "o/p 1"}}, {"rows 1 and 2", "track 2", "O/P 1"}},
        refusal{"solo_safe_past_64_second_port",
                {{"20", "50", stemdesk::port2, "0", "", "", "S.Safe"}},
                {"row 1", "64", "O/P 2 (I/P)"}},
        refusal{"track_names_past_the_length", {{"1", "1", stemdesk::port1, "0", "A", "a,b,c"}}, {"row 1", "tracks", "3 track names for 1 track"}},
        refusal{"port_that_names_nothing", {{"1", "1", "O/P 3"}}, {"row 1", "Port", "\"O/P 3\""}},
        refusal{"empty_port", {{"1", "1", ""}}, {"row 1", "Port"}},
        refusal{"length_not_a_number", {{"x2", "1"}}, {"row 1", "Len", "\"x2\""}},
        refusal{"continuation_row_past_its_stem", {{"3", "1"}, {"1", "4", stemdesk::port1, "6"}}, {"row 2", "row 1"}},
        refusal{"continuation_row_on_another_port", {{"18", "1"}, {"2", "17", stemdesk::port2, "6"}}, {"row 2", "O/P 1"}},
        refusal{"continuation_flag_without_its_stem", {{"18", "1"}, {"2", "17", stemdesk::port1, "6", "", "", "S.Safe"}}, {"row 2", "S.Safe"}},
        refusal{"stem_past_16_rows_with_its_rows_made", plus(std::vector<row>(15, row{"0", ""}), {"20", "1"}), {"row 16", "16 rows"}},
        // A stem row without its continuation rows, as a file may hold it:
        // the rows are named as the file has them.
        refusal{"rows_named_as_the_table_shows_them",
                {{"20", "1", stemdesk::port1, "0", "Obj"}, {"2", "18"}, {"3", "19"}},
                {"a continuation row of row 1 and row 2: both on track 18"}},
        refusal{"stem_read_back_as_a_continuation", {{"16", "1", stemdesk::port1, "0", "Dialog"}, {"2", "17", stemdesk::port1, "0", "Dia1"}}, {"row 2", "continuation"}},
        refusal{"play_master_past_127_first_port",
                {{"40", "100", stemdesk::port1, "0", "", "", "", "PM"}},
                {"row 1", "127", "O/P 1"}}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

TEST(records, checkwrite_accepts_what_the_records_carry) {
  // 16 rows; 127 tracks on the first port; a solo-safe stem ending on track
  // 64 of the second port; a continuation row numbered from its own start.
  std::vector<row> rows = full(7, stemdesk::port1);
  // Seven full rows cover 1 to 112, and 15 from 113 end on 127, the last track a write can number.
  rows.push_back({"15", "113"});
  // 40 tracks on port 2 across the stem row and the two continuation rows that follow: 16 + 16 +
  // 8.
  rows.push_back({"40", "1", stemdesk::port2, "0", "Fx", "", "S.Safe"});
  rows.push_back({"16", "17", stemdesk::port2, "6"});
  rows.push_back({"8", "33", stemdesk::port2, "6"});
  // 24 tracks: this stem takes two rows, so the table ends a row sooner.
  rows.push_back({"24", "41", stemdesk::port2, "0", "", "", "S.Safe", "PM"});
  rows.push_back({"0", ""});
  while (rows.size() < 15) rows.push_back({"", ""});
  EXPECT_EQ(stemdesk::checkwrite(stemdesk::stemdoc{table(rows), true, true}), "");
  // No stem at all is no table to write.
  EXPECT_EQ(stemdesk::checkwrite(stemdesk::stemdoc{}), "No Stems defined");
}

TEST(records, checkwrite_refuses_the_second_port_without_op2) {
  // Both rows start at track 1, which is allowed because the ports are numbered apart. Only the
  // op2 flag decides.
  stemdesk::stemdoc doc{table({{"2", "1"}, {"1", "1", stemdesk::port2}}), false, true};
  const std::string message = stemdesk::checkwrite(doc);
  EXPECT_NE(message.find("row 2"), std::string::npos) << message;
  EXPECT_NE(message.find("\"O/P 2\" is off"), std::string::npos) << message;
  doc.op2 = true;
  EXPECT_EQ(stemdesk::checkwrite(doc), "");
}

}  // namespace

namespace {

// A layout whose stem section makes no stem, whatever lines it holds, is
// refused as an empty one is: its write would leave the unit with none.
class nostems : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(nostems, are_refused_before_a_write) {
  stemdesk::stemdoc doc;
  // The read must succeed, so the refusal below comes from checkwrite and not from a failed read.
  ASSERT_TRUE(stemdesk::readlayout(GetParam().second, doc)) << GetParam().second;
  EXPECT_EQ(stemdesk::checkwrite(doc), "No Stems defined");
}

// Each section holds lines that make no stem: nothing, one word, commas only, or descriptions with
// no length.
INSTANTIATE_TEST_SUITE_P(records, nostems,
                         ::testing::Values(std::pair{"bare", "[Stem]\n"}, std::pair{"a_word", "[Stem]\nhello\n"},
                                           std::pair{"commas_only", "[Stem]\n,,,,,,,,,,,\n"},
                                           std::pair{"descriptions_only", "[Stem]\nDialog\nMusic,,,,,,,,,,,\n"}),
                         [](const auto& row) { return std::string(row.param.first); });

}  // namespace

// A cell quoted in a message shows what it holds without acting on a
// terminal: a layout file can hold any bytes.
TEST(records, a_quoted_cell_shows_its_control_bytes_escaped) {
  stemdesk::stemdoc doc;
  ASSERT_TRUE(stemdesk::readlayout("[Stem]\n\tMx\t\t\t\tL,R\t\t2\t1\t\t\t\x1B]0;owned\x07\n", doc));
  const std::string message = stemdesk::checkwrite(doc);
  // The escape byte is shown as \e and the 07 byte as \x07, inside the quotes around the cell.
  EXPECT_NE(message.find("\"\\e]0;owned\\x07\""), std::string::npos) << message;
  // No raw escape byte may reach the message.
  EXPECT_EQ(message.find('\x1B'), std::string::npos);
}
