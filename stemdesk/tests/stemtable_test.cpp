/*
 * Checks the stem table model in isolation. Rows are built with addrow and setcell, numberboth
 * fills each row's Start from Len and Port, and the cells are then read back. Continuation rows
 * (index "6") belong to the stem row above them, which stemrow finds. Clicks on port and flag
 * cells act on the whole stem and renumber Start. The rows revision moves on changes to the rows
 * themselves but not on edits to a cell.
 */
#include "stemtable.h"

#include <gtest/gtest.h>

namespace {

using stemdesk::stemtable;

// Each tab, CR and LF becomes one space. getrow joins the row's twelve cells with tabs, and tracks
// is the sixth cell.
TEST(stemtable, cells_never_hold_tab_or_line_ends) {
  stemtable t;
  const int row = t.addrow();
  t.setcell(row, stemtable::t_tracks, "L\tR\r\nC");
  EXPECT_EQ(t.cell(row, stemtable::t_tracks), "L R  C");
  EXPECT_EQ(t.getrow(row), "\t\t\t\t\tL R  C\t\t\t\t\t\t");
}

TEST(stemtable, stemrow_walks_up_over_continuation_rows) {
  stemtable t;
  // Indexes 2, 5, 6, 6, 0: rows 2 and 3 are continuations of row 1; rows 0, 1 and 4 are stem rows
  // of their own.
  for (const char* index : {"2", "5", "6", "6", "0"}) t.setcell(t.addrow(), stemtable::t_index, index);
  EXPECT_EQ(t.stemrow(0), 0);
  EXPECT_EQ(t.stemrow(3), 1);
  EXPECT_EQ(t.stemrow(2), 1);
  EXPECT_EQ(t.stemrow(4), 4);
}

TEST(stemtable, numbertracks_counts_each_port_from_one_and_wide_stems_whole) {
  stemtable t;
  struct row { const char* len; std::string_view port; };
  // Port 1 starts at 1, then 1+6=7, 7+40=47 and 47+16=63; the port 2 row starts again at 1.
  for (const row& r : {row{"6", stemdesk::port1}, row{"4", stemdesk::port2}, row{"40", stemdesk::port1},
                       row{"16", stemdesk::port1}, row{"2", stemdesk::port1}}) {
    const int n = t.addrow();
    t.setcell(n, stemtable::t_len, r.len);
    t.setcell(n, stemtable::t_port, std::string(r.port));
  }
  t.numberboth();
  // The 40 has no continuation rows here: it still holds 40 tracks.
  const char* starts[] = {"1", "1", "7", "47", "63"};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(t.cell(n, stemtable::t_start), starts[n]) << "row " << n;
}

TEST(stemtable, width_lists_follow_the_two_check_boxes) {
  // With the first box ticked, the second makes no difference; with it clear, the last three
  // columns before * are 0, or only the last two when the second box is ticked.
  EXPECT_EQ(stemtable::Setwidths(true, false), "130,60,70,70,70,70,*");
  EXPECT_EQ(stemtable::Setwidths(true, true), "130,60,70,70,70,70,*");
  EXPECT_EQ(stemtable::Setwidths(false, true), "130,60,70,70,0,0,*");
  EXPECT_EQ(stemtable::Setwidths(false, false), "130,60,70,0,0,0,*");
}

// A click on any row of a stem moves the whole stem; "Start" follows, and a
// port text in other letter case is still that port.
TEST(stemtable, port_click_moves_the_whole_stem) {
  stemtable t;
  // Row 0 uses lower case and is still port 1. Row 1 (index 5, 16 tracks) and its continuation row
  // 2 (4 tracks) form one stem; row 3 follows at 3+16+4=23.
  const char* rows[][3] = {{"2", "0", "o/p 1"}, {"16", "5", "O/P 1"}, {"4", "6", "O/P 1"}, {"3", "0", "O/P 1"}};
  for (const auto& r : rows) {
    const int n = t.addrow();
    t.setcell(n, stemtable::t_len, r[0]);
    t.setcell(n, stemtable::t_index, r[1]);
    t.setcell(n, stemtable::t_port, r[2]);
  }
  t.numberboth();
  EXPECT_EQ(t.cell(1, stemtable::t_start), "3");
  EXPECT_EQ(t.cell(3, stemtable::t_start), "23");
  // The first click moves the stem to port 2, where it starts at 1 and 17 and row 3 moves up to 3;
  // the second click brings it back.
  for (const int clicked : {2, 1}) {
    SCOPED_TRACE(clicked);
    const bool tosecond = t.firstport(1);
    EXPECT_EQ(t.cellclick(clicked, stemtable::t_port),
              tosecond ? stemdesk::clickaction::toport2 : stemdesk::clickaction::toggled);
    for (const int r : {1, 2}) EXPECT_EQ(t.firstport(r), !tosecond) << r;
    EXPECT_TRUE(t.firstport(0));
    EXPECT_TRUE(t.firstport(3));
    EXPECT_EQ(t.cell(1, stemtable::t_start), tosecond ? "1" : "3");
    EXPECT_EQ(t.cell(2, stemtable::t_start), tosecond ? "17" : "19");
    EXPECT_EQ(t.cell(3, stemtable::t_start), tosecond ? "3" : "23");
  }
}

TEST(stemtable, negative_length_counts_as_none_in_start) {
  stemtable t;
  // -5 adds nothing, so the next row still starts at 1.
  for (const char* len : {"-5", "2"}) {
    const int n = t.addrow();
    t.setcell(n, stemtable::t_len, len);
    t.setcell(n, stemtable::t_port, std::string(stemdesk::port1));
  }
  t.numberboth();
  EXPECT_EQ(t.cell(1, stemtable::t_start), "1");
}

TEST(stemtable, clicks_toggle_flags_and_port_and_renumber_start) {
  stemtable t;
  for (int n = 0; n < 2; ++n) {
    t.addrow();
    t.setcell(n, stemtable::t_len, "4");
    t.setcell(n, stemtable::t_port, std::string(stemdesk::port1));
  }
  t.numberboth();
  EXPECT_EQ(t.cell(1, stemtable::t_start), "5");

  // Moving row 0 to port 2 leaves row 1 as the first stem on port 1.
  EXPECT_EQ(t.cellclick(0, stemtable::t_port), stemdesk::clickaction::toport2);
  EXPECT_EQ(t.cell(0, stemtable::t_port), stemdesk::port2);
  EXPECT_EQ(t.cell(1, stemtable::t_start), "1");  // row 1 is now the first stem of O/P 1
  EXPECT_EQ(t.cell(0, stemtable::t_start), "1");

  // A port cell that names neither port, clicked, becomes port 1 and reports toggled.
  t.setcell(1, stemtable::t_port, "");
  EXPECT_EQ(t.cellclick(1, stemtable::t_port), stemdesk::clickaction::toggled);
  EXPECT_EQ(t.cell(1, stemtable::t_port), stemdesk::port1);

  // A set PM cell is drawn white on red; S.Safe is drawn black on green; other cells keep a white
  // background.
  t.cellclick(0, stemtable::t_pmast);
  EXPECT_EQ(t.cell(0, stemtable::t_pmast), "PM");
  EXPECT_EQ(t.getbackcolor(0, stemtable::t_pmast), 0xFF0000u);
  EXPECT_EQ(t.gettextcolor(0, stemtable::t_pmast), 0xFFFFFFu);
  t.cellclick(0, stemtable::t_pmast);
  EXPECT_EQ(t.cell(0, stemtable::t_pmast), "");

  t.cellclick(1, stemtable::t_ssafe);
  EXPECT_EQ(t.cell(1, stemtable::t_ssafe), "S.Safe");
  EXPECT_EQ(t.getbackcolor(1, stemtable::t_ssafe), 0x00FF00u);
  EXPECT_EQ(t.gettextcolor(1, stemtable::t_ssafe), 0x000000u);
  EXPECT_EQ(t.getbackcolor(1, stemtable::t_name), 0xFFFFFFu);

  // A flag clicked on a continuation row is its stem's, set on the stem
  // row; clicked again on either row it is cleared.
  t.setcell(0, stemtable::t_len, "20");
  t.setcell(1, stemtable::t_index, "6");
  t.setcell(1, stemtable::t_ssafe, "");
  t.cellclick(1, stemtable::t_ssafe);
  EXPECT_EQ(t.cell(0, stemtable::t_ssafe), "S.Safe");
  EXPECT_EQ(t.cell(1, stemtable::t_ssafe), "");
  t.cellclick(1, stemtable::t_ssafe);
  EXPECT_EQ(t.cell(0, stemtable::t_ssafe), "");

  // Link cells ask for a link, description and Start open the editor, and a row past the end of
  // the table does nothing.
  EXPECT_EQ(t.cellclick(0, stemtable::t_gv1), stemdesk::clickaction::linkto);
  EXPECT_EQ(t.cellclick(0, stemtable::t_gv2), stemdesk::clickaction::linkto);
  EXPECT_EQ(t.cellclick(0, stemtable::t_desc), stemdesk::clickaction::editor);
  EXPECT_EQ(t.cellclick(0, stemtable::t_start), stemdesk::clickaction::editor);
  EXPECT_EQ(t.cellclick(5, stemtable::t_desc), stemdesk::clickaction::none);
}

// addrow and insertrow move the revision; setcell does not. insertrow(0) pushes the old row 0 down
// to row 1.
TEST(stemtable, row_changes_move_the_revision) {
  stemtable t;
  auto before = t.rowsrevision();
  t.addrow();
  EXPECT_NE(t.rowsrevision(), before);
  before = t.rowsrevision();
  t.setcell(0, stemtable::t_name, "Dx");
  EXPECT_EQ(t.rowsrevision(), before);
  t.insertrow(0);
  EXPECT_EQ(t.cell(1, stemtable::t_name), "Dx");
  EXPECT_NE(t.rowsrevision(), before);
}

}  // namespace
