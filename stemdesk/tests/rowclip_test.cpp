/*
 * Tests the row clipboard: copyrows turns chosen rows into tab-separated text that starts with the
 * column titles, pasterows reads such text back into a table, and deletestems removes whole stems.
 * The demo table supplies the rows, and writelayout's output supplies the expected line format. A
 * rejected paste must leave the table exactly as it was.
 */
#include "rowclip.h"

#include <gtest/gtest.h>

#include "demotable.h"
#include "layoutfile.h"

namespace {

using stemdesk::stemtable;
using t = stemdesk::stemtable;

// The column titles copyrows writes first; pasted on their own they count as text with no rows.
const char* const header = "Description\tName\tGV-1 #1\tGV-1 #2\tIndex\ttracks\tFmt/Obj\tLen\tStart\tS.Safe\tP.Mast\tPort";

// Copied rows are the header line and the rows as a layout file writes
// them; pasted into an empty table they give those rows back.
TEST(rowclip, copied_rows_paste_back_as_they_were) {
  const stemdesk::stemdoc demo = stemdesk::demotable();
  ASSERT_GE(demo.table.rows(), 3);
  const std::string text = stemdesk::copyrows(demo.table, {2, 0, 2});
  const std::string file = stemdesk::writelayout(demo);
  // Skips the file's first line, then r more, and returns that line with its newline; line(2)
  // starts after the third newline.
  const auto line = [&](int r) {
    std::size_t at = file.find('\n') + 1;
    for (int i = 0; i < r; ++i) at = file.find('\n', at) + 1;
    return file.substr(at, file.find('\n', at) + 1 - at);
  };
  EXPECT_EQ(text, std::string(header) + "\n" + line(0) + line(2));

  stemtable table;
  const auto pasted = stemdesk::pasterows(table, text);
  ASSERT_EQ(pasted.error, "");
  EXPECT_EQ(pasted.first, 0);
  EXPECT_EQ(pasted.count, 2);
  for (int c = 0; c < t::columns; ++c) {
    // The start cell is renumbered by pasterows, so it can differ from the demo's.
    if (c == t::t_start) continue;  // numbered again
    EXPECT_EQ(table.cell(0, c), demo.table.cell(0, c)) << c;
    EXPECT_EQ(table.cell(1, c), demo.table.cell(2, c)) << c;
  }
}

TEST(rowclip, pasted_text_that_is_not_rows_changes_nothing) {
  const struct {
    const char* label;
    const char* text;
    const char* error;
  } cases[] = {
      {"prose", "shopping list\n", "Line 1 of the pasted text is not a row"},
      {"a cell short", "\tDx\t\t\t0\tM\tMono\t1\t1\t\t\nx\n", "Line 1 of"},
      {"second line bad", "\tDx\t\t\t0\tM\tMono\t1\t1\t\t\tO/P 1\r\n\tA\tB\n", "Line 2 of"},
      {"header only", header, "holds no rows"},
      {"empty", "", "holds no rows"},
  };
  for (const auto& c : cases) {
    stemtable table = stemdesk::demotable().table;
    // This snapshot of all eight rows is compared after each failed paste to prove nothing
    // changed.
    const std::string before = stemdesk::copyrows(table, {0, 1, 2, 3, 4, 5, 6, 7});
    const auto pasted = stemdesk::pasterows(table, c.text);
    EXPECT_NE(pasted.error.find(c.error), std::string::npos) << c.label << ": " << pasted.error;
    EXPECT_EQ(stemdesk::copyrows(table, {0, 1, 2, 3, 4, 5, 6, 7}), before) << c.label;
  }
}

// A pasted row keeps its GV-1 link only where no row holds it yet.
TEST(rowclip, a_pasted_link_another_row_holds_is_cleared) {
  stemtable table;
  // Row 0 now holds Stem 1 and Stem 2, so the next paste meets both links already taken.
  ASSERT_EQ(stemdesk::pasterows(table, "\tDx\tStem 1\tStem 2\t0\tM\tMono\t1\t\t\t\tO/P 1\n").error, "");
  // Row 1's Stem 1 and row 2's Stem 2 are held by row 0 and cleared; "?" is no held link and
  // stays.
  const auto pasted =
      stemdesk::pasterows(table, "\tFx\tStem 1\tStem 3\t0\tM\tMono\t1\t\t\t\tO/P 1\n\tMx\t?\tStem 2\t0\tM\tMono\t1\t\t\t\tO/P 1\n");
  ASSERT_EQ(pasted.error, "");
  EXPECT_EQ(table.cell(1, t::t_gv1), "");
  EXPECT_EQ(table.cell(1, t::t_gv2), "Stem 3");
  EXPECT_EQ(table.cell(2, t::t_gv1), "?");
  EXPECT_EQ(table.cell(2, t::t_gv2), "");
  EXPECT_EQ(table.cell(2, t::t_start), "3");
}

// Deleting rows deletes their stems, continuation rows and all, once each.
TEST(rowclip, deleting_rows_deletes_their_stems) {
  stemtable table;
  // B1, with index 6 and no format, continues stem B, so four rows make three stems.
  ASSERT_EQ(stemdesk::pasterows(table, "\tA\t\t\t0\tM\tMono\t1\t\t\t\tO/P 1\n"
                                       "\tB\t\t\t5\t\tO\t20\t\t\t\tO/P 1\n"
                                       "\tB1\t\t\t6\t\t\t4\t\t\t\tO/P 1\n"
                                       "\tC\t\t\t0\tM\tMono\t1\t\t\t\tO/P 1\n")
                .error,
            "");
  // Rows 2 and 1 are one stem, the repeated 2 and the out-of-range 9 add nothing, so one stem
  // goes.
  EXPECT_EQ(stemdesk::deletestems(table, {2, 1, 2, 9}), 1);
  ASSERT_EQ(table.rows(), 2);
  EXPECT_EQ(table.cell(0, t::t_name), "A");
  EXPECT_EQ(table.cell(1, t::t_name), "C");
  EXPECT_EQ(stemdesk::deletestems(table, {0, 1}), 2);
  EXPECT_EQ(table.rows(), 0);
}

}  // namespace
