/*
 * Exercises stemeditor against a stemdoc's table. Each test sets the editor's fields (name text,
 * track list, key, port, prefix, count), calls Add, Update, selectrow, a delete or a clear, then
 * reads the table cell by cell. The fixture opens the editor on an empty document and a temporary
 * config store, and its helpers add a stem on key 0 or an objects stem. Tests that loop over cases
 * call clearall first, so row 0 is the stem just added. Some tests write cells straight into the
 * table to stand for rows a read from the unit produced.
 */
#include "editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tempstore.h"

namespace {

using stemdesk::stemeditor;
using stemdesk::stemtable;
using t = stemdesk::stemtable;

// "T1,T2,...,Tn".
std::string tracklist(int n, const std::string& prefix = "T") {
  std::string list;
  // The comma goes only before the second and later names, so n = 3 gives "T1,T2,T3" and n <= 0
  // gives an empty string.
  for (int i = 1; i <= n; ++i) list += (i > 1 ? "," : "") + prefix + std::to_string(i);
  return list;
}

class editortest : public ::testing::Test {
 protected:
  void SetUp() override { ed.open(); }

  std::string cell(int row, int column) const { return doc.table.cell(row, column); }
  // Cells of one column from every row, top to bottom; snapshot below takes whole rows, to compare
  // a table before and after an action.
  std::vector<std::string> column(int c) const {
    std::vector<std::string> cells;
    for (int row = 0; row < doc.table.rows(); ++row) cells.push_back(cell(row, c));
    return cells;
  }
  std::vector<std::string> snapshot() const {
    std::vector<std::string> rows;
    for (int row = 0; row < doc.table.rows(); ++row) rows.push_back(doc.table.getrow(row));
    return rows;
  }

  // A stem on key 0 ("Mono") with a list of `tracks` names.
  void addtracks(const std::string& name, int tracks) {
    ed.Formatkey(0);
    ed.znstemname.text = name;
    ed.trkfmt = tracklist(tracks);
    ed.Add();
  }
  // Prefix and count are set before the objects key is lit. The forty-objects test expects the
  // written list to be those names, e.g. "O1,...,O40" for "O" and 40.
  void addobjects(const std::string& name, const std::string& prefix, int count) {
    ed.setpfix(prefix);
    ed.setoqty(std::to_string(count));
    ed.Formatkey(stemeditor::objectskey);
    ed.znstemname.text = name;
    ed.Add();
  }

  // Members are built in this order, so the store and the document exist before ed is constructed
  // over them.
  stemdesktest::tempstore temp;
  stemdesk::stemdoc doc;
  stemeditor ed{doc, temp.store};
};

// A first start has no format chosen: the first Add writes no index rather
// than "-1"; once a key is chosen, its index.
TEST_F(editortest, first_add_on_a_fresh_start_writes_no_minus_one) {
  ASSERT_EQ(ed.litkey(), -1);
  ed.znstemname.text = "Dx";
  ed.Add();
  EXPECT_EQ(cell(0, t::t_index), "");
  ed.Formatkey(2);
  ed.Add();
  EXPECT_EQ(cell(1, t::t_index), "2");
}

TEST_F(editortest, name_and_description_split_at_the_first_comma) {
  struct testcase {
    const char* label;
    const char* text;
    const char* name;
    const char* description;
  };
  // The name is cut to 8 bytes before its trailing blanks go, so "Fx      Alt" keeps "Fx" and six
  // blanks, which are then dropped. Tab, CR and LF each become one blank, so "\r\n" leaves two.
  const testcase cases[] = {
      {"built-in entry", "Dx, Dialogue Stem", "Dx", "Dialogue Stem"},
      {"name alone", "Dx", "Dx", ""},
      {"a name loses the blanks at its ends, as the unit holds it", " Dx ", "Dx", ""},
      {"a name is cut to the 8 bytes the unit holds", "Dialogue Stem", "Dialogue", ""},
      {"the cut leaves no blank at the end", "Fx      Alt, x", "Fx", "x"},
      {"both parts trimmed", "  Mx ,  Music  ", "Mx", "Music"},
      {"later commas stay in the description", "Fx, Effects, loud", "Fx", "Effects, loud"},
      {"empty text", "", "", ""},
      {"tab and line ends become blanks", "D\tx, Dia\r\nlogue", "D x", "Dia  logue"},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    ed.clearall();
    ed.znstemname.text = c.text;
    ed.Add();
    EXPECT_EQ(cell(0, t::t_name), c.name);
    EXPECT_EQ(cell(0, t::t_desc), c.description);
  }
}

TEST_F(editortest, rows_carry_at_most_16_tracks) {
  struct testcase {
    const char* label;
    std::string name;
    std::string list;
    std::vector<std::string> lens;
    std::vector<std::string> names;
    std::string cell = list;  // the list as the row holds it
  };
  // A row holds at most 16 names. The stem row's length cell holds the whole count and each
  // continuation row the rest, up to 16, so 33 gives 33, 16, 1. Continuation rows are named by the
  // first three characters of the stem name and a number, counted in characters, not bytes. An
  // inner empty entry counts; a trailing comma adds nothing, and a blank name before it counts in
  // the length but is dropped from the cell.
  const testcase cases[] = {
      {"16 tracks, one row", "Dialog, Main", tracklist(16), {"16"}, {"Dialog"}},
      {"17 tracks, one continuation row", "Dialog, Main", tracklist(17), {"17", "1"}, {"Dialog", "Dia1"}},
      {"33 tracks, two", "Dialog, Main", tracklist(33), {"33", "16", "1"}, {"Dialog", "Dia1", "Dia2"}},
      {"an empty entry counts", "Dx, Main", "L,,R", {"3"}, {"Dx"}},
      {"a trailing comma adds nothing", "Dx, Main", "L,R,", {"2"}, {"Dx"}, "L,R"},
      {"blank names at the end count", "Dx, Main", "L, ,", {"2"}, {"Dx"}, "L"},
      {"names as the unit holds them", "Dx, Main", " Left-hand-side , R ", {"2"}, {"Dx"}, "Left-han,R"},
      {"an empty list", "Dx, Main", "", {"0"}, {"Dx"}},
      {"three characters, not bytes", "D\xC3\xBC\xC3\x9F" "ab, Main", tracklist(17), {"17", "1"},
       {"D\xC3\xBC\xC3\x9F" "ab", "D\xC3\xBC\xC3\x9F" "1"}},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    ed.clearall();
    ed.znstemname.text = c.name;
    ed.trkfmt = c.list;
    // Port 1 sends the stem to the second port, which is why continuation rows are checked against
    // port2.
    ed.port = 1;
    ed.Add();
    EXPECT_EQ(column(t::t_len), c.lens);
    EXPECT_EQ(column(t::t_name), c.names);
    EXPECT_EQ(cell(0, t::t_tracks), c.cell);
    // Each continuation row carries index 6, the description wrapped in asterisks, no track list
    // and its own link, numbered row + 1.
    for (int row = 1; row < doc.table.rows(); ++row) {
      EXPECT_EQ(cell(row, t::t_index), "6");
      EXPECT_EQ(cell(row, t::t_desc), "* Main *");
      EXPECT_EQ(cell(row, t::t_port), stemdesk::port2);
      EXPECT_EQ(cell(row, t::t_tracks), "");
      EXPECT_EQ(cell(row, t::t_gv1), "Stem " + std::to_string(row + 1));
    }
  }
}

TEST_F(editortest, forty_objects_after_two_rows_append_rows_3_4_and_5) {
  addtracks("Dx, Dialogue Stem", 1);
  addtracks("Mx, Music Stem", 1);
  addobjects("Ob, Objects", "O", 40);

  // Dx and Mx take tracks 1 and 2, so the objects stem starts at 3 and fills 16 tracks.
  // Continuation rows then start at 19 and 35, holding 16 and 8, to make 40. The stem row has
  // index 5 and the total 40; continuation rows have index 6.
  ASSERT_EQ(doc.table.rows(), 5);
  EXPECT_EQ(column(t::t_index), (std::vector<std::string>{"0", "0", "5", "6", "6"}));
  EXPECT_EQ(column(t::t_len), (std::vector<std::string>{"1", "1", "40", "16", "8"}));
  EXPECT_EQ(column(t::t_gv1), (std::vector<std::string>{"Stem 1", "Stem 2", "Stem 3", "Stem 4", "Stem 5"}));
  EXPECT_EQ(column(t::t_gv2), column(t::t_gv1));
  EXPECT_EQ(column(t::t_start), (std::vector<std::string>{"1", "2", "3", "19", "35"}));
  EXPECT_EQ(column(t::t_name), (std::vector<std::string>{"Dx", "Mx", "Ob", "Ob1", "Ob2"}));
  EXPECT_EQ(cell(2, t::t_format), "O");
  EXPECT_EQ(cell(2, t::t_tracks), tracklist(40, "O"));
  EXPECT_EQ(cell(0, t::t_format), "Mono");
}

TEST_F(editortest, add_never_links_a_gv1_stem_another_row_holds) {
  using links = std::vector<std::string>;
  auto nochange = [](stemeditor&, stemtable&) {};
  // Returns a change that selects a row and deletes its stem; an empty return string means the
  // delete went through.
  auto deleterow = [](int row) {
    return [row](stemeditor& e, stemtable&) {
      e.selectrow(row);
      EXPECT_EQ(e.deletecurrentstem(), "");
    };
  };
  // Writes a link cell directly, without the editor, so that Add has to read the links from the
  // table as it stands.
  auto setlink = [](int row, int column, const char* text) {
    return [=](stemeditor&, stemtable& table) { table.setcell(row, column, text); };
  };
  struct testcase {
    const char* label;
    int before;  // one-track stems added first, each on its own number
    std::function<void(stemeditor&, stemtable&)> change;
    int tracks;  // of the stem added last
    links gv1;   // of the rows the last Add made
    links gv2;
  };
  // Links are given per column, lowest free number first. With stems on Stem 1–3, deleting row 1
  // frees Stem 2 for the new stem. With row 1 deleted, a 17-track stem needs two rows, taking Stem
  // 2 and then Stem 4, since Stem 3 is held. With 16 stems every number is held, so both new rows
  // get empty links.
  const testcase cases[] = {
      {"its own number when free", 2, nochange, 1, {"Stem 3"}, {"Stem 3"}},
      {"the lowest free after a Delete", 3, deleterow(1), 1, {"Stem 2"}, {"Stem 2"}},
      {"each column on its own", 1, setlink(0, t::t_gv1, "Stem 2"), 1, {"Stem 1"}, {"Stem 2"}},
      {"blanks and letter case ignored", 1, setlink(0, t::t_gv2, " stem 2 "), 1, {"Stem 2"}, {"Stem 1"}},
      {"continuation rows as well", 3, deleterow(1), 17, {"Stem 2", "Stem 4"}, {"Stem 2", "Stem 4"}},
      {"none when all 16 are held", 16, nochange, 17, {"", ""}, {"", ""}},
      {"a number freed below row 17", 17, deleterow(4), 1, {"Stem 5"}, {"Stem 5"}},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    ed.clearall();
    for (int i = 0; i < c.before; ++i) addtracks("S" + std::to_string(i + 1), 1);
    c.change(ed, doc.table);
    // Rows already present before the last Add; cells from this index on are the ones it made.
    const int first = doc.table.rows();
    addtracks("New, Last", c.tracks);
    for (const int col : {t::t_gv1, t::t_gv2}) {
      const links all = column(col);
      EXPECT_EQ(links(all.begin() + first, all.end()), col == t::t_gv1 ? c.gv1 : c.gv2) << "column " << col;
      // Besides the new rows, no two non-empty links in a column may be equal anywhere in the
      // table; empty cells may repeat.
      for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].empty()) continue;
        for (std::size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << "rows " << i << " and " << j;
      }
    }
  }
}

TEST_F(editortest, updating_an_objects_stem_in_the_middle_replaces_its_continuation_rows) {
  addtracks("A, First", 2);
  addobjects("Ob, Objects", "O", 40);
  addtracks("C, Last", 2);
  // Forty objects need the stem row and two continuation rows, so the table holds A, Ob, Ob1, Ob2,
  // C.
  ASSERT_EQ(doc.table.rows(), 5);

  ed.selectrow(1);
  ed.setoqty("20");
  EXPECT_EQ(ed.trkfmt, tracklist(20, "O"));
  EXPECT_EQ(ed.Update(), "");

  // Twenty names now need one continuation row, of 4. Ob2 is gone, C moves up to start at 3 + 20 =
  // 23, and C keeps its link Stem 5 though it is now row 3.
  EXPECT_EQ(column(t::t_name), (std::vector<std::string>{"A", "Ob", "Ob1", "C"}));
  EXPECT_EQ(column(t::t_len), (std::vector<std::string>{"2", "20", "4", "2"}));
  EXPECT_EQ(column(t::t_start), (std::vector<std::string>{"1", "3", "19", "23"}));
  EXPECT_EQ(cell(2, t::t_gv1), "Stem 3");  // made again, with the link it had
  EXPECT_EQ(cell(3, t::t_gv1), "Stem 5");
  EXPECT_EQ(ed.selected(), 1);
}

TEST_F(editortest, wide_stems_keep_one_set_of_continuation_rows) {
  struct testcase {
    const char* label;
    int select;
    std::function<void(stemeditor&)> act;
    std::vector<std::string> names;
  };
  auto update = [](int tracks) {
    return [tracks](stemeditor& e) {
      e.znstemname.text = "Bx, Wide";  // a continuation row leaves the fields as they were
      e.trkfmt = tracklist(tracks);
      EXPECT_EQ(e.Update(), "");
    };
  };
  auto remove = [](stemeditor& e) { EXPECT_EQ(e.deletecurrentstem(), ""); };
  // The 40-track Bx takes rows 1 to 3. Each continuation row holds up to 16 more names: 20 needs
  // one, 16 none, and 50 needs three (16 + 16 + 16 + 2). Row 3 is Bx's last continuation row, and
  // a delete from there removes the whole stem too.
  const testcase cases[] = {
      {"update, same width", 1, update(40), {"A", "Bx", "Bx1", "Bx2", "C"}},
      {"update, narrower", 1, update(20), {"A", "Bx", "Bx1", "C"}},
      {"update to one row", 1, update(16), {"A", "Bx", "C"}},
      {"update, wider", 1, update(50), {"A", "Bx", "Bx1", "Bx2", "Bx3", "C"}},
      {"update from a continuation row", 3, update(40), {"A", "Bx", "Bx1", "Bx2", "C"}},
      {"delete", 1, remove, {"A", "C"}},
      {"delete from a continuation row", 3, remove, {"A", "C"}},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    ed.clearall();
    addtracks("A, First", 2);
    addtracks("Bx, Wide", 40);
    addtracks("C, Last", 2);
    ed.selectrow(c.select);
    c.act(ed);
    EXPECT_EQ(column(t::t_name), c.names);
    // Whatever the action, every remaining continuation row has to lead back to Bx's stem row.
    for (int row = 0; row < doc.table.rows(); ++row) {
      if (!doc.table.iscontinuation(row)) continue;
      EXPECT_EQ(cell(doc.table.stemrow(row), t::t_name), "Bx") << "row " << row;
    }
  }
}

TEST_F(editortest, update_from_a_continuation_row_rewrites_the_stem_above) {
  addtracks("A, First", 2);
  addtracks("Bx, Wide", 20);
  ed.znstemname.text = "Kept, as typed";
  ed.trkfmt = "L,R";

  // Row 2 is Bx's continuation row; selecting it disables Update and leaves the typed fields as
  // they were.
  ed.selectrow(2);
  EXPECT_FALSE(ed.updateenabled());
  EXPECT_EQ(ed.znstemname.text, "Kept, as typed");
  EXPECT_EQ(ed.trkfmt, "L,R");

  ed.znstemname.text = "By, Bass";
  ed.trkfmt = tracklist(18);
  // Update still applies, to the stem above: 18 tracks become By and one continuation row of 2,
  // and the selection moves to the stem row.
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(column(t::t_name), (std::vector<std::string>{"A", "By", "By1"}));
  EXPECT_EQ(cell(2, t::t_desc), "* Bass *");
  EXPECT_EQ(cell(2, t::t_len), "2");
  EXPECT_EQ(ed.selected(), 1);
  EXPECT_TRUE(ed.updateenabled());

  ed.selectrow(2);
  // Selecting a stem row fills the fields from it, joining name and description with a bare comma.
  ed.selectrow(0);
  EXPECT_TRUE(ed.updateenabled());
  EXPECT_EQ(ed.znstemname.text, "A,First");
}

TEST_F(editortest, update_and_delete_without_a_selection_report_and_change_nothing) {
  struct testcase {
    const char* label;
    std::function<void(stemeditor&, stemtable&)> setup;
  };
  // Each setup leaves nothing selected: a Delete, Clear Selected or Clear All drops the selection,
  // a load replaces the rows under it, and row 7 is past the two rows.
  const testcase cases[] = {
      {"never selected", [](stemeditor&, stemtable&) {}},
      {"after Delete", [](stemeditor& e, stemtable&) { e.selectrow(0); e.deletecurrentstem(); }},
      {"after Clear Selected", [](stemeditor& e, stemtable&) { e.selectrow(1); e.clearselected(); }},
      {"after Clear All and a new stem", [](stemeditor& e, stemtable&) { e.selectrow(0); e.clearall(); e.Add(); }},
      {"rows replaced by a load", [](stemeditor& e, stemtable& table) {
         e.selectrow(1);
         table.clear();
         // Rows written straight into the table as tab-separated cells, replacing the ones that
         // were selected.
         table.Rowadd("Loaded\tLx\tStem 1\tStem 1\t0\tM\tMono\t1\t1\t\t\tO/P 1");
         table.Rowadd("Loaded\tLy\tStem 2\tStem 2\t0\tM\tMono\t1\t2\t\t\tO/P 1");
       }},
      {"row past the end", [](stemeditor& e, stemtable&) { e.selectrow(7); }},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    ed.clearall();
    addtracks("A, First", 2);
    addtracks("Bx, Second", 2);
    c.setup(ed, doc.table);
    const std::vector<std::string> before = snapshot();
    EXPECT_EQ(ed.selected(), -1);
    EXPECT_EQ(ed.Update(), "Select Stem to update");
    EXPECT_EQ(ed.deletecurrentstem(), "Select Stem to delete");
    ed.clearselected();
    EXPECT_EQ(snapshot(), before);
  }
}

TEST_F(editortest, clear_selected_removes_exactly_the_selected_row) {
  addtracks("A, First", 2);
  addtracks("Bx, Wide", 20);
  ed.selectrow(1);
  ed.clearselected();
  // Clear Selected on Bx's stem row removes that row alone; its continuation row Bx1 stays, unlike
  // with a delete.
  EXPECT_EQ(column(t::t_name), (std::vector<std::string>{"A", "Bx1"}));
  EXPECT_EQ(ed.selected(), -1);
}

TEST_F(editortest, readstem_of_an_objects_row_takes_prefix_and_count_from_the_row) {
  struct testcase {
    const char* label;
    std::function<void(stemeditor&)> before;
  };
  // Each case leaves other values in the key, prefix and count fields before the objects row is
  // selected, so what is checked afterwards must come from the row itself.
  const testcase cases[] = {
      {"another format lit", [](stemeditor& e) { e.Formatkey(2); }},
      {"count field at 1", [](stemeditor& e) { e.Formatkey(2); e.setoqty("1"); e.setpfix("X"); }},
      {"count field empty", [](stemeditor& e) { e.Formatkey(3); e.setoqty(""); }},
      {"objects lit with another prefix", [](stemeditor& e) { e.setpfix("Z"); e.setoqty("3"); e.Formatkey(5); }},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.label);
    ed.clearall();
    addtracks("A, First", 2);
    addobjects("Ob, Objects", "Ch", 12);
    c.before(ed);
    // The row is on the first port; setting 1 here checks that selecting it puts the port field
    // back to 0.
    ed.port = 1;
    ed.selectrow(1);

    EXPECT_EQ(ed.znstemname.text, "Ob,Objects");
    EXPECT_EQ(ed.pfix(), "Ch");
    EXPECT_EQ(ed.oqty(), "12");
    EXPECT_EQ(ed.litkey(), stemeditor::objectskey);
    EXPECT_EQ(ed.fmtindex(), stemeditor::objectskey);
    EXPECT_EQ(ed.formatname(), "format5");
    EXPECT_EQ(ed.trkfmt, tracklist(12, "Ch"));
    // Selecting the row also stores the objects list, count and prefix in the config store under
    // format5, oqty and oprefix.
    EXPECT_EQ(temp.store.getstring("format5"), tracklist(12, "Ch"));
    EXPECT_EQ(temp.store.getstring("oqty"), "12");
    EXPECT_EQ(temp.store.getstring("oprefix"), "Ch");
    EXPECT_EQ(ed.port, 0);

    // Written back unchanged.
    const std::string row = doc.table.getrow(1);
    EXPECT_EQ(ed.Update(), "");
    EXPECT_EQ(doc.table.getrow(1), row);
  }
}

TEST_F(editortest, readstem_of_a_format_row_takes_its_caption_list_and_port) {
  ed.Formatkey(1);
  ed.znstemname.text = "Sx, Stereo Stem";
  ed.trkfmt = "L,R,X";
  ed.port = 1;
  ed.Add();
  // The format cell is changed after the Add. Selecting the row shows this caption, while the key
  // stays 1 and the list L,R,X, as the row holds them.
  doc.table.setcell(0, t::t_format, "Wide");  // a caption since renamed

  ed.Formatkey(3);
  ed.znstemname.text = "other";
  ed.trkfmt = "";
  ed.port = 0;
  ed.selectrow(0);

  EXPECT_EQ(ed.znstemname.text, "Sx,Stereo Stem");
  EXPECT_EQ(ed.litkey(), 1);
  EXPECT_EQ(ed.fmtindex(), 1);
  EXPECT_EQ(ed.formatname(), "format1");
  EXPECT_EQ(ed.sformat(), "Wide");
  EXPECT_EQ(ed.trkfmt, "L,R,X");
  EXPECT_EQ(ed.port, 1);
}

TEST_F(editortest, port_2_sets_op2_and_clear_all_clears_it) {
  ed.port = 0;
  ed.Add();
  EXPECT_FALSE(ed.op2());
  ed.port = 1;
  ed.Add();
  // A stem on the second port turns op2 on in the document and stores "true" under mcnformat;
  // reopening the store reads that value back.
  EXPECT_TRUE(doc.op2);
  config::store reread;
  temp.reopen(reread);
  EXPECT_EQ(reread.getstring("mcnformat"), "true");

  ed.port = 0;
  ed.Add();
  EXPECT_TRUE(doc.op2);  // only ever set by a stem

  // Clear All empties the table and turns op2 off, both in the document and in the store; setop2
  // below writes the store as well.
  ed.clearall();
  EXPECT_FALSE(doc.op2);
  EXPECT_EQ(doc.table.rows(), 0);
  temp.reopen(reread);
  EXPECT_EQ(reread.getstring("mcnformat"), "false");

  ed.setop2(true);
  temp.reopen(reread);
  EXPECT_EQ(reread.getstring("mcnformat"), "true");
}

}  // namespace

namespace {

// A row as a read leaves it: no "Index", no "Fmt/Obj", the names the unit
// holds. Clicked, it lights the key whose list those names are (the lists
// written out here, not taken from the editor), or none; either way an
// Update without an edit leaves the table as it was, and the fields keep
// no pad blanks.
TEST_F(editortest, a_row_read_from_a_unit_shows_its_format_and_update_alone_changes_nothing) {
  ed.updateformat(4, "Quad", "FL,FR,BL,BR");  // a user's own format
  struct testcase {
    const char* tracks;
    int key;
    const char* prefix;
    const char* count;
  };
  // Each list lights the key whose list it equals: keys 0 to 4, with key 4 now Quad. The objects
  // key 5 is lit when the names are one prefix numbered 1, 2, 3 in order; O1,O3, a lone O1 and an
  // empty list light none.
  const testcase cases[] = {
      {"M", 0, "", ""},
      {"L,R", 1, "", ""},
      {"L,C,R,Ls,Rs,LFE", 2, "", ""},
      {"L,R,C,LFE,Ls,Rs,Lb,Rb", 3, "", ""},
      {"FL,FR,BL,BR", 4, "", ""},
      {"O1,O2,O3", 5, "O", "3"},
      {"Ch1,Ch2", 5, "Ch", "2"},
      {"DlgL,DlgR", -1, "", ""},
      {"L,R,C,LFE,Ls,Rs,Lb,Rb,Lt,Rt", -1, "", ""},  // 9.1 was replaced by Quad
      {"O1,O3", -1, "", ""},
      {"O1", -1, "", ""},
      {",R,", -1, "", ""},  // blank first and last names: three tracks
      {"", -1, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tracks);
    doc.table.clear();
    const int row = doc.table.addrow();
    doc.table.setcell(row, t::t_name, "Mx");
    doc.table.setcell(row, t::t_tracks, c.tracks);
    doc.table.setcell(row, t::t_start, "1");
    // The length as a read would give it, one more than the commas, so ",R," is 3; an empty list
    // also gives 1.
    int count = 1;
    for (const char* p = c.tracks; *p; ++p) count += *p == ',';
    doc.table.setcell(row, t::t_len, std::to_string(c.tracks[0] ? count : 1));
    doc.table.setcell(row, t::t_gv1, "?");
    doc.table.setcell(row, t::t_port, "O/P 1");
    const std::vector<std::string> before = snapshot();

    // A different key is lit before each click, so any key seen after it has to come from the row.
    ed.Formatkey(1);  // whatever was lit before
    ed.selectrow(row);
    EXPECT_EQ(ed.litkey(), c.key);
    EXPECT_EQ(ed.trkfmt, c.tracks);
    EXPECT_EQ(ed.znstemname.text, "Mx,");
    if (c.key == stemeditor::objectskey) {
      EXPECT_EQ(ed.pfix(), c.prefix);
      EXPECT_EQ(ed.oqty(), c.count);
    }
    // Leaving the track field in the neutral state stores no key's list.
    const std::string stereo = ed.formatlist(1);
    ed.trkfmtfocuslost();
    if (c.key < 0) {
      EXPECT_EQ(ed.formatlist(1), stereo);
    }

    // Update with no edit must give back the rows exactly as the snapshot holds them and keep the
    // row selected.
    EXPECT_EQ(ed.Update(), "");
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(ed.selected(), row);
  }
}

// An edit after a read row was clicked is written with the lit key, or in
// the neutral state with the row's own index and format, and the links of
// the continuation rows stay with them.
TEST_F(editortest, an_edited_read_row_is_written_with_what_the_fields_show) {
  // A row as a read leaves it: name, tracks, length, port and an unknown link, with no index or
  // format cell.
  const auto readrow = [&](const std::string& name, const std::string& tracks, int len) {
    const int row = doc.table.addrow();
    doc.table.setcell(row, t::t_name, name);
    doc.table.setcell(row, t::t_tracks, tracks);
    doc.table.setcell(row, t::t_len, std::to_string(len));
    doc.table.setcell(row, t::t_port, "O/P 1");
    doc.table.setcell(row, t::t_gv1, "?");
    return row;
  };
  readrow("Dx", "L,C,R,Ls,Rs,LFE", 6);
  readrow("Fx", "Fa,Fb", 2);
  // Twenty objects names over a stem row of 16 and a hand-made continuation row Ob1 of 4.
  readrow("Ob", tracklist(20, "O"), 16);
  const int more = doc.table.addrow();
  doc.table.setcell(more, t::t_name, "Ob1");
  doc.table.setcell(more, t::t_index, "6");
  doc.table.setcell(more, t::t_len, "4");
  doc.table.setcell(more, t::t_port, "O/P 1");
  doc.table.setcell(more, t::t_gv1, "?");
  doc.table.numberboth();

  // Dx's six names are key 2's list, so the edit writes index 2 and caption 5.1; Fx's names match
  // no key, so its index and format stay empty.
  ed.selectrow(0);
  ed.znstemname.text = "Dia,";
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(cell(0, t::t_name), "Dia");
  EXPECT_EQ(cell(0, t::t_index), "2");
  EXPECT_EQ(cell(0, t::t_format), "5.1");

  ed.selectrow(1);
  ed.znstemname.text = "Fox,";
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(cell(1, t::t_name), "Fox");
  EXPECT_EQ(cell(1, t::t_index), "");
  EXPECT_EQ(cell(1, t::t_format), "");
  EXPECT_EQ(cell(1, t::t_tracks), "Fa,Fb");

  ed.selectrow(2);
  ASSERT_EQ(ed.litkey(), stemeditor::objectskey);
  ed.znstemname.text = "Obj,";
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(column(t::t_name), (std::vector<std::string>{"Dia", "Fox", "Obj", "Obj1"}));
  EXPECT_EQ(cell(3, t::t_gv1), "?");  // the link no read could learn is still unknown

  // A name with a comma, as a unit may hold it, stays whole through an
  // Update of the other fields; the track names the user typed are shown
  // as the unit will hold them.
  doc.table.setcell(1, t::t_name, "A,B");
  doc.table.setcell(1, t::t_desc, "effects");
  ed.selectrow(1);
  EXPECT_EQ(ed.znstemname.text, "A,B,effects");
  ed.trkfmt = " Left-hand-side ,Fb, ,";
  // The typed list is trimmed, cut to 8 bytes a name and loses its trailing empty entry, giving
  // "Left-han,Fb" with length 3, since the blank third name still counts.
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(cell(1, t::t_name), "A,B");
  EXPECT_EQ(cell(1, t::t_desc), "effects");
  EXPECT_EQ(cell(1, t::t_tracks), "Left-han,Fb");
  EXPECT_EQ(cell(1, t::t_len), "3");
  EXPECT_EQ(ed.trkfmt, "Left-han,Fb,,");
  ed.znstemname.text = "A, B";
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(cell(1, t::t_name), "A") << "a name changed in the field splits at its first comma";
  EXPECT_EQ(cell(1, t::t_desc), "B");
}

// A click on the Port cell of the stem in the editor moves the port field
// with it, so that the next Update does not move it back.
TEST_F(editortest, port_cell_click_moves_the_editors_port_with_the_stem) {
  addtracks("A, First", 2);
  addtracks("B, Second", 20);
  ed.selectrow(1);
  ASSERT_EQ(ed.port, 0);
  // B's 20 tracks take rows 1 and 2, and the click is on its continuation row. portmoved with that
  // row moves the port field, while a row of another stem leaves it.
  doc.table.cellclick(2, t::t_port);  // its continuation row
  ed.portmoved(2);
  EXPECT_EQ(ed.port, 1);
  ed.portmoved(0);  // another stem's row: not the one in the fields
  EXPECT_EQ(ed.port, 1);
  // The next Update then keeps the stem on the second port, on both its rows, even after a name
  // change.
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(cell(1, t::t_port), "O/P 2 (I/P)");
  ed.znstemname.text = "Bee, Second";
  EXPECT_EQ(ed.Update(), "");
  EXPECT_EQ(cell(1, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(2, t::t_port), "O/P 2 (I/P)");
}

}  // namespace
