/*
 * Checks stemeditor's format keys against a temporary config store: each test opens an editor over
 * a fresh stemdoc, presses keys with Formatkey, edits the pfix and oqty fields and checks the lit
 * key, the trkfmt text and what the store holds. Restart tests build a second stemeditor over a
 * store reread from the same temporary place, so they see only what was written. Keys 0 to 4 carry
 * built-in or stored lists, while key 5, captioned "Obj", builds its list from pfix and oqty.
 */
#include <gtest/gtest.h>

#include <string>

#include "editor.h"
#include "tempstore.h"

namespace {

using stemdesk::stemeditor;

// Members are built in declaration order, so temp and doc exist before ed is constructed from
// them; SetUp then calls open so each test starts from the stored state.
class formatstest : public ::testing::Test {
 protected:
  void SetUp() override { ed.open(); }

  stemdesktest::tempstore temp;
  stemdesk::stemdoc doc;
  stemeditor ed{doc, temp.store};
};

// Before any key press fmtindex is stored as -1; pressing key 2 both stores its built-in list
// under "format2" and records 2 as fmtindex.
TEST_F(formatstest, first_start_lights_no_key_and_leaves_the_list_empty) {
  EXPECT_EQ(ed.litkey(), -1);
  EXPECT_EQ(ed.trkfmt, "");
  EXPECT_EQ(ed.pfix(), "O");
  EXPECT_EQ(ed.oqty(), "10");
  const char* captions[] = {"Mono", "Stereo", "5.1", "7.1", "9.1", "Obj"};
  // The streamed key names the failing index when a caption differs.
  for (int key = 0; key < stemeditor::formatkeys; ++key) EXPECT_EQ(ed.caption(key), captions[key]) << key;
  EXPECT_EQ(temp.store.getint("fmtindex"), -1);

  ed.Formatkey(2);
  EXPECT_EQ(ed.litkey(), 2);
  EXPECT_EQ(ed.trkfmt, "L,C,R,Ls,Rs,LFE");
  EXPECT_EQ(ed.sformat(), "5.1");
  EXPECT_EQ(temp.store.getstring("format2"), "L,C,R,Ls,Rs,LFE");
  EXPECT_EQ(temp.store.getint("fmtindex"), 2);
}

// Key 3 and then key 5 leave 5 lit, so the reopened editor rebuilds the list Ch1 to Ch4 from the
// restored pfix "Ch" and oqty "4".
TEST_F(formatstest, the_selection_and_object_fields_survive_a_restart) {
  ed.setpfix("Ch");
  ed.setoqty("4");
  ed.Formatkey(3);
  ed.Formatkey(5);

  // reread is filled by temp.reopen from what was saved, so next sees nothing that stayed only in
  // memory.
  config::store reread;
  temp.reopen(reread);
  stemeditor next(doc, reread);
  next.open();
  EXPECT_EQ(next.litkey(), 5);
  EXPECT_EQ(next.pfix(), "Ch");
  EXPECT_EQ(next.oqty(), "4");
  EXPECT_EQ(next.trkfmt, "Ch1,Ch2,Ch3,Ch4");
}

// With oqty "1", pressing key 5 does not light it: key 1 stays lit with L,R and format5 stays
// empty, yet both fields reach the store.
TEST_F(formatstest, objects_with_a_count_below_2_only_store_the_fields) {
  ed.Formatkey(1);
  ed.setoqty("1");
  ed.setpfix("P");
  ed.Formatkey(5);
  EXPECT_EQ(ed.litkey(), 1);
  EXPECT_EQ(ed.fmtindex(), 1);
  EXPECT_EQ(ed.trkfmt, "L,R");
  EXPECT_EQ(temp.store.getstring("oqty"), "1");
  EXPECT_EQ(temp.store.getstring("oprefix"), "P");
  EXPECT_EQ(temp.store.getstring("format5"), "");
}

TEST_F(formatstest, object_lists_from_prefix_and_count) {
  struct testcase {
    const char* label;
    const char* prefix;
    const char* count;
    std::string list;
  };
  std::string longest;
  // longest reads O1,O2,...,O128, so the 99999999 case shows the list stops at 128 entries.
  for (int i = 1; i <= 128; ++i) longest += (i > 1 ? ",O" : "O") + std::to_string(i);
  const testcase cases[] = {
      {"Ch, 3", "Ch", "3", "Ch1,Ch2,Ch3"},
      {"O, 10", "O", "10", "O1,O2,O3,O4,O5,O6,O7,O8,O9,O10"},
      {"fewest", "O", "2", "O1,O2"},
      {"the count as typed ends the list", "O", "3x", "O1,O2,O3x"},
      {"no more than a port carries", "O", "99999999", longest},
  };
  // Each case ends by pressing key 0, so the next case's Formatkey(5) lights objects again from
  // another key.
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    ed.setpfix(c.prefix);
    ed.setoqty(c.count);
    ed.Formatkey(5);
    EXPECT_EQ(ed.litkey(), 5);
    EXPECT_EQ(ed.sformat(), "Obj");
    EXPECT_EQ(ed.trkfmt, c.list);
    EXPECT_EQ(temp.store.getstring("format5"), c.list);
    ed.Formatkey(0);
  }
}

// incdec steps oqty by one and keeps the result within 2 to 128: an empty count gives 2, and the
// largest int stepped up gives 128.
TEST_F(formatstest, count_buttons_stay_within_2_and_128) {
  struct testcase {
    const char* label;
    const char* count;
    bool up;
    const char* result;
  };
  const testcase cases[] = {
      {"+ from 10", "10", true, "11"},  {"+ at 128", "128", true, "128"},
      {"- at 2", "2", false, "2"},      {"- on empty", "", false, "2"},
      {"+ on a huge count", "2147483647", true, "128"},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    // Pressing key 0 first keeps objects unlit, so these cases check only the field text.
    ed.Formatkey(0);
    ed.setoqty(c.count);
    ed.incdec(c.up);
    EXPECT_EQ(ed.oqty(), c.result);
  }

  // With objects selected the list follows the count.
  ed.setoqty("5");
  // Although key 0 was the last key pressed, the minus step leaves key 5 lit and the list rebuilt
  // from 5 - 1 = 4 objects with the default prefix "O".
  ed.incdec(false);
  EXPECT_EQ(ed.litkey(), 5);
  EXPECT_EQ(ed.trkfmt, "O1,O2,O3,O4");
}

// While key 1 is lit, editing pfix and oqty leaves trkfmt alone; once key 5 is lit each changed
// field rebuilds it, and setting the same text again does not, which the "kept" value proves.
TEST_F(formatstest, field_edits_remake_the_list_only_while_objects_are_lit) {
  ed.Formatkey(1);
  ed.setpfix("Ch");
  ed.setoqty("3");
  EXPECT_EQ(ed.trkfmt, "L,R");

  ed.Formatkey(5);
  EXPECT_EQ(ed.litkey(), 5);
  EXPECT_EQ(ed.trkfmt, "Ch1,Ch2,Ch3");

  ed.setpfix("Ob");
  EXPECT_EQ(ed.trkfmt, "Ob1,Ob2,Ob3");
  ed.trkfmt = "kept";
  ed.setpfix("Ob");  // no change of text, nothing remade
  EXPECT_EQ(ed.trkfmt, "kept");
  ed.setoqty("2");
  EXPECT_EQ(ed.trkfmt, "Ob1,Ob2");
}

// updateformat renames a key and gives it a list without lighting it; trkfmt changes only when the
// updated key is the lit one, and key 5's caption stays "Obj".
TEST_F(formatstest, a_new_caption_and_list_survive_a_restart) {
  ed.Formatkey(0);
  ed.updateformat(2, "LCR", "L,C,R");
  EXPECT_EQ(ed.caption(2), "LCR");
  EXPECT_EQ(ed.trkfmt, "M");  // the field keeps the lit key's list
  EXPECT_EQ(ed.litkey(), 0);  // not selected by Set
  EXPECT_EQ(ed.sformat(), "Mono");
  ed.updateformat(0, "Centre", "C");
  EXPECT_EQ(ed.trkfmt, "C");  // the lit key's own new list

  ed.updateformat(5, "Mine", "A,B");  // "Obj" cannot be renamed
  EXPECT_EQ(ed.caption(5), "Obj");

  config::store reread;
  temp.reopen(reread);
  stemeditor next(doc, reread);
  next.open();
  EXPECT_EQ(next.caption(2), "LCR");
  next.Formatkey(2);
  EXPECT_EQ(next.trkfmt, "L,C,R");
  EXPECT_EQ(next.sformat(), "LCR");
}

// trkfmtfocuslost stores the field under the lit key's format entry, unless the field is empty, in
// which case the list stored when key 0 was pressed stays.
TEST_F(formatstest, an_edited_list_is_kept_for_its_key_when_the_field_is_left) {
  ed.Formatkey(1);
  ed.trkfmt = "L,R,Lw,Rw";
  ed.trkfmtfocuslost();
  EXPECT_EQ(temp.store.getstring("format1"), "L,R,Lw,Rw");

  ed.Formatkey(0);
  ed.trkfmt = "";
  ed.trkfmtfocuslost();  // an empty field stores nothing
  EXPECT_EQ(temp.store.getstring("format0"), "M");

  ed.Formatkey(1);
  EXPECT_EQ(ed.trkfmt, "L,R,Lw,Rw");
}

// formatlist gives any key's list without changing the selection or the store: a stored list where
// one exists, the built-in one otherwise, the pfix and oqty list for key 5, and empty text for
// keys outside 0 to 5.
TEST_F(formatstest, the_list_of_any_key_without_selecting_it) {
  // Key 1 keeps an edited list, key 3 a new caption and list, objects their
  // own; then key 0 is lit with the field holding its list.
  ed.Formatkey(1);
  ed.trkfmt = "L,R,Lw,Rw";
  ed.trkfmtfocuslost();
  ed.updateformat(3, "Quad", "L,R,Ls,Rs");
  ed.setoqty("3");
  ed.Formatkey(5);
  ed.Formatkey(0);
  // The save count taken here shows that formatlist writes nothing to the store.
  const int saves = temp.store.saves();

  struct testcase {
    const char* label;
    int key;
    const char* list;
  };
  const testcase cases[] = {
      {"the lit key", 0, "M"},
      {"an edited list", 1, "L,R,Lw,Rw"},
      {"a built-in list never stored", 2, "L,C,R,Ls,Rs,LFE"},
      {"a list given by Set", 3, "L,R,Ls,Rs"},
      {"objects", 5, "O1,O2,O3"},
      {"below the keys", -1, ""},
      {"past the keys", 6, ""},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ed.formatlist(c.key), c.list);
  }
  EXPECT_EQ(ed.litkey(), 0);
  EXPECT_EQ(ed.trkfmt, "M");
  EXPECT_EQ(ed.sformat(), "Mono");
  EXPECT_EQ(temp.store.getstring("format2"), "");
  EXPECT_EQ(temp.store.saves(), saves);
}

}  // namespace
