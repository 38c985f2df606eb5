/*
 * Checks namelist, a list of entries kept under a numbered key in a config store. Until something
 * is added it offers the built-in stem names and writes nothing; Addt and Delt store the whole
 * list joined by colons, and the selected index is stored under the key followed by "lastindex"
 * and restored by open. Set_suffix switches to another number and calls setdefault when that key
 * holds no stored list.
 */
#include "namelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tempstore.h"

namespace {

using stemdesk::namelist;
using rowlist = std::vector<std::string>;

class namelisttest : public ::testing::Test {
 protected:
  void SetUp() override { names.open(); }

  stemdesktest::tempstore temp;
  // namelist takes the store, the key prefix and the built-in rows; SetUp's open then loads with
  // suffix 0, giving the key "znstemname0".
  namelist names{temp.store, "znstemname", stemdesk::builtinstemnames()};
};

TEST_F(namelisttest, first_start_offers_the_built_in_rows_and_stores_nothing) {
  EXPECT_EQ(names.sn, "znstemname0");
  EXPECT_EQ(names.rows, (rowlist{"Dx, Dialogue Stem", "Mx, Music Stem", "Fx, Effects Stem", "Comp, Composite"}));
  EXPECT_EQ(names.listindex, -1);
  EXPECT_EQ(names.text, "");
  EXPECT_EQ(temp.store.saves(), 0);
}

TEST_F(namelisttest, add_stores_the_rows_then_the_new_entry_and_selects_it) {
  names.text = "Bx, Bass Stem";
  // The new entry lands after the four built-in rows, so it becomes row 4 and that index is
  // stored.
  names.Addt();
  EXPECT_EQ(temp.store.getstring("znstemname0"),
            "Dx, Dialogue Stem:Mx, Music Stem:Fx, Effects Stem:Comp, Composite:Bx, Bass Stem");
  EXPECT_EQ(names.rows.size(), 5u);
  EXPECT_EQ(names.listindex, 4);
  EXPECT_EQ(names.text, "Bx, Bass Stem");
  EXPECT_EQ(temp.store.getint("znstemname0lastindex"), 4);
}

TEST_F(namelisttest, add_of_an_entry_already_listed_changes_nothing) {
  // Matching ignores letter case, so this text equals "Mx, Music Stem" and nothing is stored.
  names.text = "mx, MUSIC stem";
  names.Addt();
  EXPECT_EQ(names.rows, stemdesk::builtinstemnames());
  EXPECT_EQ(temp.store.saves(), 0);
}

TEST_F(namelisttest, remove_keeps_the_others_in_order) {
  names.text = "Mx, Music Stem";
  names.Delt();
  EXPECT_EQ(temp.store.getstring("znstemname0"), "Dx, Dialogue Stem:Fx, Effects Stem:Comp, Composite");
  EXPECT_EQ(names.rows, (rowlist{"Dx, Dialogue Stem", "Fx, Effects Stem", "Comp, Composite"}));

  // Delt with empty text writes nothing, as the unchanged save count shows.
  names.text = "";
  const int saves = temp.store.saves();
  names.Delt();
  EXPECT_EQ(temp.store.saves(), saves);
}

TEST_F(namelisttest, a_colon_in_an_entry_makes_two_entries) {
  // Entries are stored joined by colons, so one holding a colon splits into two rows, and the
  // blank after the colon is dropped.
  names.text = "Ax, Alpha: Bx, Beta";
  names.Addt();
  EXPECT_EQ(names.rows,
            (rowlist{"Dx, Dialogue Stem", "Mx, Music Stem", "Fx, Effects Stem", "Comp, Composite", "Ax, Alpha",
                     "Bx, Beta"}));
}

TEST_F(namelisttest, the_selection_comes_back_after_a_restart) {
  struct testcase {
    const char* label;
    int select;
    int listindex;
    const char* text;
  };
  const testcase cases[] = {
      {"a row", 2, 2, "Fx, Effects Stem"},
      {"the first row", 0, 0, "Dx, Dialogue Stem"},
      // lastindex picks row 0 first; a stored index past the last row
      // then selects nothing.
      {"past the last row", 9, -1, "Dx, Dialogue Stem"},
  };
  names.text = "Bx, Bass Stem";
  names.Addt();
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    // Existing rows are chosen through select; an index past the end can only be planted straight
    // into the store.
    if (c.select < static_cast<int>(names.rows.size())) {
      names.select(c.select);
    } else {
      temp.store.putint("znstemname0lastindex", c.select);  // the list has since become shorter
    }
    config::store reread;
    temp.reopen(reread);
    namelist next(reread, "znstemname", stemdesk::builtinstemnames());
    next.open();
    EXPECT_EQ(next.listindex, c.listindex);
    EXPECT_EQ(next.text, c.text);
  }
}

TEST_F(namelisttest, a_new_suffix_without_a_stored_list_asks_the_owner_for_rows) {
  std::vector<int> asked;
  // setdefault is the hook namelist calls for a suffix whose key holds no list; here it records
  // the suffix and fills rows by hand.
  names.setdefault = [&](int n) {
    asked.push_back(n);
    names.rows = {"One, first"};
  };
  names.Set_suffix(3);
  EXPECT_EQ(names.sn, "znstemname3");
  EXPECT_EQ(asked, std::vector<int>{3});
  EXPECT_EQ(names.rows, rowlist{"One, first"});

  names.text = "Two, second";
  names.Addt();
  // Suffix 0 asks for defaults as well, since nothing was ever stored under it, while going back
  // to 3 reads the two-row list Addt stored there.
  names.Set_suffix(0);
  names.Set_suffix(3);
  EXPECT_EQ(asked, (std::vector<int>{3, 0}));
  EXPECT_EQ(names.rows, (rowlist{"One, first", "Two, second"}));
}

}  // namespace
