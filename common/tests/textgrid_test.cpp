/*
 * Checks znsr::textgrid's row text form. Rowadd splits a line on tabs into a fixed number of
 * columns, trims every field but the last and drops fields past the column count. getrow joins all
 * columns back with tabs, so its output fed to Rowadd rebuilds the same row.
 */
#include "textgrid.h"

#include <gtest/gtest.h>

namespace {

// Rows 0 and 1 must match, so a trailing tab adds no empty field. Row 2 shows the first field
// trimmed.
TEST(textgrid, rowadd_fills_columns_and_ignores_a_trailing_tab) {
  znsr::textgrid grid(12);
  grid.Rowadd("a\tb\tc");
  grid.Rowadd("a\tb\tc\t");
  grid.Rowadd(" x \t y ");
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(grid.cell(row, 0), "a");
    EXPECT_EQ(grid.cell(row, 1), "b");
    EXPECT_EQ(grid.cell(row, 2), "c");
    EXPECT_EQ(grid.cell(row, 3), "");
  }
  EXPECT_EQ(grid.cell(2, 0), "x");
  EXPECT_EQ(grid.cell(2, 1), " y ");  // the last field is taken as it stands
}

TEST(textgrid, getrow_joins_all_columns_with_tabs) {
  znsr::textgrid grid(12);
  grid.addrow();
  // An empty row in 12 columns is 12 empty fields joined by 11 tabs.
  EXPECT_EQ(grid.getrow(0), std::string(11, '\t'));
  grid.Rowadd("1\t2\t3");
  EXPECT_EQ(grid.getrow(1), "1\t2\t3" + std::string(9, '\t'));
  znsr::textgrid copy(12);
  copy.Rowadd(grid.getrow(1));
  EXPECT_EQ(copy.getrow(0), grid.getrow(1));
}

// With 2 columns, the fields c and d have nowhere to go and are dropped.
TEST(textgrid, extra_fields_are_dropped) {
  znsr::textgrid grid(2);
  grid.Rowadd("a\tb\tc\td");
  EXPECT_EQ(grid.getrow(0), "a\tb");
}

}  // namespace
