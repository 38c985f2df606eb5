/*
 * Checks znlistbox two ways: as a box that owns its rows, filled and read as tab-separated text,
 * and as a view over a znsr::textgrid that someone else changes. Cell colours come from two
 * callbacks the owner sets. An uncoloured cell reports an invalid colour, which means it is drawn
 * normally.
 */
#include "znlistbox.h"

#include <gtest/gtest.h>

namespace {

TEST(znlistbox, rows_go_in_and_out_as_tab_separated_text) {
  znlistbox box(12);
  box.Rowadd("Dx\tDialogue\t1");
  EXPECT_EQ(box.rowcount(), 1);
  EXPECT_EQ(box.model()->rowCount(), 1);
  EXPECT_EQ(box.model()->index(0, 1).data().toString(), "Dialogue");
  // The box has 12 columns, so getrow pads the 3 given fields with 9 more tabs: 12 fields joined
  // by 11 tabs.
  EXPECT_EQ(box.getrow(0), "Dx\tDialogue\t1" + QString(9, '\t'));
  box.setcell(0, 11, "O/P 1");
  EXPECT_EQ(box.cell(0, 11), "O/P 1");
}

TEST(znlistbox, cell_colours_come_from_the_owner) {
  znlistbox box(3);
  box.Rowadd("a\t\tc");
  // Not answered: black on black, as an owner that says nothing gets.
  EXPECT_EQ(box.paintback(0, 0), QColor(Qt::black));
  box.getbackcolor = [](int, int column) { return column == 0 ? QColor(Qt::white) : QColor(0x80, 0xFF, 0x80); };
  box.gettextcolor = [](int, int) { return QColor(Qt::red); };
  // A white background and an empty cell both come back invalid, so only the green cell at column
  // 2 gets a colour of its own.
  EXPECT_FALSE(box.paintback(0, 0).isValid());  // white: drawn normally
  EXPECT_FALSE(box.paintback(0, 1).isValid());  // empty cell: drawn normally
  EXPECT_EQ(box.paintback(0, 2), QColor(0x80, 0xFF, 0x80));
  EXPECT_EQ(box.painttext(0, 2), QColor(Qt::red));
}

// Changes to the grid show only after refresh. The selected row index survives a refresh that
// keeps the row, and becomes -1 once the grid is emptied.
TEST(znlistbox, shows_a_grid_its_owner_changes_and_keeps_the_selection) {
  znsr::textgrid grid(3);
  grid.Rowadd("a\tb\tc");
  grid.Rowadd("d\te\tf");
  znlistbox box(grid);
  EXPECT_EQ(box.model()->rowCount(), 2);
  box.selectrow(1);
  EXPECT_EQ(box.selectedrow(), 1);
  grid.Rowadd("g\th\ti");
  grid.setcell(1, 1, "E");
  box.refresh();
  EXPECT_EQ(box.model()->rowCount(), 3);
  EXPECT_EQ(box.cell(1, 1), "E");
  EXPECT_EQ(box.selectedrow(), 1);
  grid.clear();
  box.refresh();
  EXPECT_EQ(box.selectedrow(), -1);
}

}  // namespace
