/*
 * Checks buildstem and linktitle. buildstem returns the choices for a link cell: the clicked
 * cell's text, an empty entry, then each of Stem 1 to Stem 16 not named in the same column of any
 * row, matched as whole names with letter case and surrounding blanks ignored. A stem named only
 * by the clicked cell appears once, first, and when all sixteen are taken just the cell text and
 * the empty entry remain. Each choicecase becomes its own test, named after its name field.
 */
#include "linkto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using stemdesk::stemtable;

std::vector<std::string> stems(std::initializer_list<int> numbers) {
  std::vector<std::string> items;
  for (int n : numbers) items.push_back("Stem " + std::to_string(n));
  return items;
}

std::vector<std::string> join(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Rows whose GV-1 #1 cells hold the given texts.
stemtable links(std::initializer_list<const char*> cells) {
  stemtable t;
  // addrow returns the new row's index, which setcell fills at once.
  for (const char* text : cells) t.setcell(t.addrow(), stemtable::t_gv1, text);
  return t;
}

// all is the full set of sixteen stems buildstem can offer; allbut3 drops Stem 3.
const std::vector<std::string> all = stems({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
const std::vector<std::string> allbut3 = stems({1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

struct choicecase {
  const char* name;
  stemtable table;
  int column;
  std::string text;
  std::vector<std::string> items;
};

class buildstem : public testing::TestWithParam<choicecase> {};

TEST_P(buildstem, offers_the_cell_text_no_link_and_the_free_stems) {
  const choicecase& c = GetParam();
  EXPECT_EQ(stemdesk::buildstem(c.table, c.column, c.text), c.items);
}

INSTANTIATE_TEST_SUITE_P(
    linkto, buildstem,
    testing::Values(
        choicecase{"no_links", links({"", ""}), stemtable::t_gv1, "", join({"", ""}, all)},
        choicecase{"other_row_clicked", links({"Stem 3", ""}), stemtable::t_gv1, "", join({"", ""}, allbut3)},
        choicecase{"own_link_only_first", links({"Stem 3", ""}), stemtable::t_gv1, "Stem 3",
                   join({"Stem 3", ""}, allbut3)},
        choicecase{"blanks_around_a_link_still_block", links({"  Stem 3 ", ""}), stemtable::t_gv1, "",
                   join({"", ""}, allbut3)},
        choicecase{"letter_case_ignored", links({"stem 3"}), stemtable::t_gv1, "", join({"", ""}, allbut3)},
        choicecase{"stem_1_does_not_block_stem_10", links({"Stem 1"}), stemtable::t_gv1, "",
                   join({"", ""}, stems({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}))},
        choicecase{"only_the_clicked_column", links({"Stem 3"}), stemtable::t_gv2, "", join({"", ""}, all)},
        choicecase{"all_linked", links({"Stem 1", "Stem 2", "Stem 3", "Stem 4", "Stem 5", "Stem 6", "Stem 7",
                                        "Stem 8", "Stem 9", "Stem 10", "Stem 11", "Stem 12", "Stem 13",
                                        "Stem 14", "Stem 15", "Stem 16"}),
                   stemtable::t_gv1, "Stem 16", {"Stem 16", ""}}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

// t_name is not a link column, so its title is empty.
TEST(linkto, title_names_the_gv1_unit_of_the_column) {
  EXPECT_EQ(stemdesk::linktitle(stemtable::t_gv1), "Gv-1 #1 Stem ");
  EXPECT_EQ(stemdesk::linktitle(stemtable::t_gv2), "Gv-1 #2 Stem ");
  EXPECT_EQ(stemdesk::linktitle(stemtable::t_name), "");
}

}  // namespace
