// stemdesk's main window driven through its widgets, found by objectName:
// Editing the table: stems added, changed and deleted, the format keys and the
// name list, Link To, the flag cells, the Edit menu and undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSet>
#include <QUndoStack>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QPushButton>
#include <QToolButton>

#include "config.h"
#include "demotable.h"
#include "layoutfile.h"
#include "pickers.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;

// Walks one stem through add, read-back, update and delete, then checks the O/P 2 port and Clear
// All.
TEST_F(windowtest, stems_are_added_read_back_updated_and_deleted) {
  make();
  addstem("Dx, Dialogue Stem", 2);
  EXPECT_EQ(text("trkfmt"), "L,C,R,Ls,Rs,LFE");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cells(0), (row{"Dialogue Stem", "Dx", "Stem 1", "Stem 1", "2", "L,C,R,Ls,Rs,LFE", "5.1", "6", "1", "",
                           "", "O/P 1"}));

  // 40 objects: the count is typed, which selects objects.
  typename_("Ob, Objects");
  // Typing a count alone selects the objects key (fmt 5) and fills the list with O1 to O40.
  type(get<QLineEdit>("oqty"), "40");
  EXPECT_TRUE(fmt(5)->lit);
  EXPECT_TRUE(text("trkfmt").startsWith("O1,O2,")) << text("trkfmt").toStdString();
  EXPECT_TRUE(text("trkfmt").endsWith(",O40"));
  // Forty objects take four rows: the stem row, whose length shows the total of 40, and two
  // continuation rows. Those start at 23 and 39, 16 apart, and hold 16 and 8 tracks.
  click("kadd");
  ASSERT_EQ(rows(), 4);
  EXPECT_EQ(cell(1, t::t_index), "5");
  EXPECT_EQ(cell(1, t::t_format), "O");
  EXPECT_EQ(cell(1, t::t_len), "40");
  EXPECT_EQ(cells(2), (row{"* Objects *", "Ob1", "Stem 3", "Stem 3", "6", "", "", "16", "23", "", "", "O/P 1"}));
  EXPECT_EQ(cells(3), (row{"* Objects *", "Ob2", "Stem 4", "Stem 4", "6", "", "", "8", "39", "", "", "O/P 1"}));
  EXPECT_EQ(lbstem()->model()->rowCount(), 4);

  // A click on a stem row reads it back; a continuation row disables Update.
  clickcell(0, t::t_name);
  EXPECT_EQ(get<QComboBox>("znstemname")->currentText(), "Dx,Dialogue Stem");
  EXPECT_TRUE(fmt(2)->lit);
  EXPECT_EQ(lbstem()->selectedrow(), 0);
  // Row 2 is a continuation row. Clicking it disables Update and leaves the editor on the stem
  // read last.
  clickcell(2, t::t_desc);
  EXPECT_FALSE(get<QPushButton>("kupdate")->isEnabled());
  EXPECT_EQ(get<QComboBox>("znstemname")->currentText(), "Dx,Dialogue Stem");
  clickcell(1, t::t_name);
  EXPECT_TRUE(get<QPushButton>("kupdate")->isEnabled());
  EXPECT_EQ(text("oqty"), "40");
  EXPECT_EQ(text("pfix"), "O");

  // Fewer objects: the old continuation rows go.
  type(get<QLineEdit>("oqty"), "20");
  click("kupdate");
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(cell(1, t::t_len), "20");
  EXPECT_EQ(cell(2, t::t_len), "4");
  EXPECT_EQ(lbstem()->selectedrow(), 1);

  // Deleting the objects stem takes its continuation row with it and clears the selection.
  click("kdelete");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, t::t_name), "Dx");
  EXPECT_EQ(lbstem()->selectedrow(), -1);
  EXPECT_TRUE(messages.isEmpty());
  // With nothing selected, Delete and Update each add a message, in this order, and leave the
  // table as it was.
  click("kdelete");
  click("kupdate");
  EXPECT_EQ(messages, (QStringList{"Select Stem to delete", "Select Stem to update"}));
  EXPECT_EQ(rows(), 1);

  // "O/P 2 (I/P)" sets "O/P 2"; Clear All clears both.
  addstem("Mx, Music Stem", 1, 1);
  EXPECT_EQ(cell(1, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, t::t_start), "1");
  EXPECT_TRUE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_EQ(settings.getstring("mcnformat"), "true");
  clickcell(0, t::t_name);
  // BevelButton3 removes only the selected row. kclear then empties the table and turns O/P 2 off.
  click("BevelButton3");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, t::t_name), "Mx");
  click("kclear");
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(lbstem()->model()->rowCount(), 0);
  EXPECT_FALSE(get<QCheckBox>("znop2")->isChecked());
}

// With the field at 128, member 0 leaves the count at 128. With the field empty, member 1 gives 2
// and selects objects with the list O1,O2.
TEST_F(windowtest, object_count_buttons_stay_within_two_and_128) {
  make();
  type(get<QLineEdit>("oqty"), "128");
  QTest::mouseClick(member<QPushButton>("kincdec", 0), Qt::LeftButton);
  EXPECT_EQ(text("oqty"), "128");
  type(get<QLineEdit>("oqty"), "");
  QTest::mouseClick(member<QPushButton>("kincdec", 1), Qt::LeftButton);
  EXPECT_EQ(text("oqty"), "2");
  EXPECT_TRUE(fmt(5)->lit);
  EXPECT_EQ(text("trkfmt"), "O1,O2");
}

// A right click on the objects key opens no picker but still selects it, because the release
// selects as a left click does.
TEST_F(windowtest, format_caption_and_list_set_by_right_click_survive_a_restart) {
  make();
  auto* picker = window->formatwindow();
  clickkey(fmt(5), Qt::RightButton);  // objects have no caption to set
  EXPECT_FALSE(picker->isVisible());
  EXPECT_TRUE(fmt(5)->lit);  // the release selects, as for any click
  clickkey(fmt(1));
  EXPECT_EQ(text("trkfmt"), "L,R");

  // The picker shows the list of the key right-clicked, not the field's.
  clickkey(fmt(2), Qt::RightButton);
  ASSERT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->windowTitle(), "Set Format");
  // The picker has a fixed size of 294 by 185, and its fields start from the right-clicked key's
  // caption and list.
  EXPECT_EQ(picker->size(), QSize(294, 185));
  auto* tname = picker->findChild<QLineEdit*>("tname");
  auto* tformat = picker->findChild<QLineEdit*>("tformat");
  EXPECT_EQ(tname->text(), "5.1");
  EXPECT_EQ(tformat->text(), "L,C,R,Ls,Rs,LFE");
  EXPECT_EQ(tname->toolTip(), "Enter Stem format here");
  EXPECT_EQ(tformat->toolTip(), "Enter stem track list here as a comma separated list");
  type(tname, "LCR");
  type(tformat, "L,C,R");
  QTest::mouseClick(picker->findChild<QToolButton*>("kset"), Qt::LeftButton);
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(fmt(2)->caption, "LCR");
  EXPECT_EQ(text("trkfmt"), "L,C,R");

  // "Abort" changes nothing; the same window comes back.
  clickkey(fmt(3), Qt::RightButton);
  EXPECT_EQ(window->formatwindow(), picker);
  type(tname, "never");
  QTest::mouseClick(picker->findChild<QToolButton*>("kabort"), Qt::LeftButton);
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(fmt(3)->caption, "7.1");

  // After the restart, the caption set through the picker, its list and the last selected key come
  // back from the store, but the table does not.
  restart();
  EXPECT_EQ(fmt(2)->caption, "LCR");
  EXPECT_TRUE(fmt(3)->lit);  // the last selection comes back
  clickkey(fmt(2));
  EXPECT_EQ(text("trkfmt"), "L,C,R");
  EXPECT_EQ(window->document().doc().table.rows(), 0);
}

// A list typed for a key stays with that key after the focus leaves the field and another key has
// been chosen.
TEST_F(windowtest, track_list_edited_for_a_key_is_kept_when_the_field_is_left) {
  make();
  clickkey(fmt(1));
  type(get<QLineEdit>("trkfmt"), "Lt,Rt");
  get<QLineEdit>("pfix")->setFocus();  // leaving the field
  EXPECT_TRUE(fmt(1)->lit);
  clickkey(fmt(0));
  clickkey(fmt(1));
  EXPECT_EQ(text("trkfmt"), "Lt,Rt");
}

// Moving into the object fields changes no key and no list; typing in
// them selects objects.
TEST_F(windowtest, object_fields_select_objects_when_typed_in_not_when_focused) {
  make();
  clickkey(fmt(1));
  type(get<QLineEdit>("trkfmt"), "DlgL,DlgR");
  // Tab focus alone, on either object field, must leave the key and the typed list as they were.
  for (const char* field : {"pfix", "oqty"}) {
    get<QLineEdit>(field)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(fmt(1)->lit) << field;
    EXPECT_EQ(text("trkfmt"), "DlgL,DlgR") << field;
  }
  type(get<QLineEdit>("oqty"), "3");
  EXPECT_TRUE(fmt(5)->lit);
  EXPECT_EQ(text("trkfmt"), "O1,O2,O3");
}

// Tab through every control of the window with a typed list, then Add:
// the focus moving changes neither the key nor the list.
TEST_F(windowtest, tab_through_the_editor_keeps_a_typed_list) {
  make();
  addstem("Mx, Music", 0);
  clickkey(fmt(1));
  type(get<QLineEdit>("trkfmt"), "DlgL,DlgR");
  QWidget* const start = QApplication::focusWidget();
  ASSERT_NE(start, nullptr);
  QSet<QWidget*> visited;
  // Sixty Tab presses are used to reach every control. The focus widget is read again each time
  // because each press moves it.
  for (int i = 0; i < 60; ++i) {
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    visited.insert(at);
    QTest::keyClick(at, Qt::Key_Tab);
  }
  // Reaching both object fields on the way proves that passing through them did not switch the key
  // to objects.
  EXPECT_TRUE(visited.contains(get<QLineEdit>("pfix")));
  EXPECT_TRUE(visited.contains(get<QLineEdit>("oqty")));
  EXPECT_TRUE(fmt(1)->lit);
  EXPECT_EQ(text("trkfmt"), "DlgL,DlgR");
  typename_("Dlg, Dialogue");
  click("kadd");
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(cell(1, t::t_tracks), "DlgL,DlgR");
  EXPECT_EQ(cell(1, t::t_len), "2");
  // The new stem keeps the typed two-track list and becomes the second row.
  EXPECT_EQ(cell(1, t::t_index), "1");
}

// A click on the Port cell of the stem in the editor moves the editor's
// port with it: the next Update keeps the stem where it was moved.
TEST_F(windowtest, port_cell_click_moves_the_editors_port_too) {
  make();
  addstem("Dx, Dialogue", 0);
  addstem("Mx, Music", 1);
  clickcell(0, t::t_name);
  // Reading the stem into the editor sets the editor's port to the stem's port, O/P 1 (rbport 0).
  ASSERT_TRUE(member<QRadioButton>("rbport", 0)->isChecked());
  clickcell(0, t::t_port);
  EXPECT_TRUE(member<QRadioButton>("rbport", 1)->isChecked());
  EXPECT_EQ(cell(0, t::t_port), "O/P 2 (I/P)");
  const auto undos = window->document().undostack()->count();
  click("kupdate");
  EXPECT_EQ(cell(0, t::t_port), "O/P 2 (I/P)");
  // An Update after the port cell click finds nothing new, so the undo stack must not grow.
  EXPECT_EQ(window->document().undostack()->count(), undos) << "an Update that changes nothing is no step";
  // The other stem's port cell leaves the editor's port alone.
  clickcell(1, t::t_port);
  EXPECT_TRUE(member<QRadioButton>("rbport", 1)->isChecked());
  EXPECT_EQ(cell(0, t::t_port), "O/P 2 (I/P)");
}

TEST_F(windowtest, stem_name_typed_is_the_name_added_without_completion) {
  make();
  // A typed "D" is added as "D" even though stored names begin with it.
  typename_("D");
  EXPECT_EQ(get<QComboBox>("znstemname")->currentText(), "D");
  clickkey(fmt(0));
  click("kadd");
  EXPECT_EQ(cell(0, t::t_name), "D");
}

TEST_F(windowtest, stem_names_added_and_removed_survive_a_restart) {
  make();
  typename_("Bg, Background");
  click("kstemname_add1");
  auto* names = get<QComboBox>("znstemname");
  ASSERT_EQ(names->count(), 5);
  EXPECT_EQ(names->itemText(4), "Bg, Background");
  EXPECT_EQ(names->currentIndex(), 4);
  // The names are stored under "znstemname0", joined by ':', in list order, and the current index
  // survives a restart.
  EXPECT_EQ(settings.getstring("znstemname0"),
            "Dx, Dialogue Stem:Mx, Music Stem:Fx, Effects Stem:Comp, Composite:Bg, Background");

  restart();
  names = get<QComboBox>("znstemname");
  ASSERT_EQ(names->count(), 5);
  EXPECT_EQ(names->currentIndex(), 4);
  EXPECT_EQ(names->currentText(), "Bg, Background");

  // Removing a name by its text takes it out of the stored list as well, so it is gone after the
  // restart.
  typename_("Mx, Music Stem");
  click("kstemname_del1");
  restart();
  names = get<QComboBox>("znstemname");
  QStringList shown;
  for (int i = 0; i < names->count(); ++i) shown << names->itemText(i);
  EXPECT_EQ(shown, (QStringList{"Dx, Dialogue Stem", "Fx, Effects Stem", "Comp, Composite", "Bg, Background"}));
}

TEST_F(windowtest, link_to_sets_aborts_and_never_writes_into_a_row_that_moved) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  addstem("Mx, Music Stem", 1);
  addstem("Fx, Effects Stem", 2);
  auto* link = window->linkwindow();
  auto* plink = link->findChild<QComboBox*>("plink");
  auto* kset = link->findChild<QToolButton*>("kset");
  ASSERT_NE(plink, nullptr);

  clickcell(1, t::t_gv1);
  ASSERT_TRUE(link->isVisible());
  // The title ends in a space, and the test expects exactly that text.
  EXPECT_EQ(link->windowTitle(), "Gv-1 #1 Stem ");
  EXPECT_EQ(link->accessibleDescription(), "Links row 2 (Mx) to a stem of GV-1 #1");
  EXPECT_EQ(link->size(), QSize(146, 101));
  // With Stems 1 to 3 taken by the three rows, the list holds the row's current stem, an empty
  // entry for none, and then 13 free stems, starting at Stem 4.
  ASSERT_EQ(plink->count(), 2 + 13);  // current, none, and the 13 stems no row links to
  EXPECT_EQ(plink->itemText(0), "Stem 2");
  EXPECT_EQ(plink->itemText(1), "");
  EXPECT_EQ(plink->itemText(2), "Stem 4");
  plink->setCurrentIndex(plink->findText("Stem 9"));
  QTest::mouseClick(kset, Qt::LeftButton);
  EXPECT_FALSE(link->isVisible());
  EXPECT_EQ(cell(1, t::t_gv1), "Stem 9");
  EXPECT_EQ(lbstem()->model()->index(1, t::t_gv1).data().toString(), "Stem 9");

  // Opening the link window again reuses the same window. Abort keeps "Stem 9" even with the empty
  // entry chosen.
  clickcell(1, t::t_gv1);
  EXPECT_EQ(window->linkwindow(), link);
  plink->setCurrentIndex(1);
  QTest::mouseClick(link->findChild<QToolButton*>("kabort"), Qt::LeftButton);
  EXPECT_FALSE(link->isVisible());
  EXPECT_EQ(cell(1, t::t_gv1), "Stem 9");

  // Open for row 2, then the stem above it goes: row 2 no longer exists as
  // it did, so the window closes and writes nothing.
  clickcell(2, t::t_gv1);
  plink->setCurrentIndex(1);
  clickcell(0, t::t_name);
  click("kdelete");
  EXPECT_FALSE(link->isVisible());
  kset->click();
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(cell(0, t::t_gv1), "Stem 9");
  EXPECT_EQ(cell(1, t::t_gv1), "Stem 3");
}

// An invalid back colour means the cell has no colour to check, and the text colour is then
// skipped.
struct flagcase {
  const char* name;
  int column;
  const char* set;
  QColor back;
  QColor text;
  friend void PrintTo(const flagcase& c, std::ostream* os) { *os << c.name; }
};

class flags : public windowtest, public ::testing::WithParamInterface<flagcase> {};

TEST_P(flags, toggle_with_their_colours) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  addstem("Mx, Music Stem", 1);
  const auto& c = GetParam();
  // The value is read from row 1 and later compared against row 0 too, so both rows must start
  // alike.
  const std::string before = cell(1, c.column);
  clickcell(1, c.column);
  EXPECT_EQ(cell(1, c.column), c.set);
  EXPECT_EQ(lbstem()->model()->index(1, c.column).data().toString(), c.set);
  EXPECT_EQ(lbstem()->paintback(1, c.column), c.back);
  if (c.back.isValid()) {
    EXPECT_EQ(lbstem()->painttext(1, c.column), c.text);
  }
  clickcell(1, c.column);
  EXPECT_EQ(cell(1, c.column), before);
  EXPECT_EQ(cell(0, c.column), before);  // the other row is untouched
  // A flag click leaves the editor and the selection where they were.
  EXPECT_EQ(lbstem()->selectedrow(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    cells, flags,
    ::testing::Values(flagcase{"solosafe", t::t_ssafe, "S.Safe", QColor(0x00, 0xFF, 0x00), QColor(0, 0, 0)},
                      flagcase{"playmaster", t::t_pmast, "PM", QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF)},
                      flagcase{"port", t::t_port, "O/P 2 (I/P)", QColor(), QColor()}),
    [](const auto& c) { return std::string(c.param.name); });

// A click on a continuation row's "Port" moves the whole stem to the other
// port and turns "O/P 2" on, so its names go with it.
TEST_F(windowtest, port_click_moves_the_whole_stem_and_turns_op2_on) {
  make();
  typename_("Obj, Objects");
  clickkey(fmt(5));
  type(get<QLineEdit>("oqty"), "20");
  click("kadd");
  ASSERT_EQ(rows(), 2);
  EXPECT_FALSE(get<QCheckBox>("znop2")->isChecked());
  // A click on the continuation row's port moves both rows, and the continuation now starts at 17.
  // O/P 2 turns on both in the box and in the store.
  clickcell(1, t::t_port);
  EXPECT_EQ(cell(0, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, t::t_start), "17");
  EXPECT_TRUE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_TRUE(settings.getbool("mcnformat"));
  // An empty string from checkwrite means the moved table passes the write check.
  EXPECT_EQ(stemdesk::checkwrite(window->document().doc()), "");
}

TEST_F(windowtest, edit_items_act_on_the_focused_field) {
  make();
  auto* field = get<QLineEdit>("trkfmt");
  type(field, "L,R,C");
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  // Each Edit item is triggered by object name and must act on the focused field, not on the
  // table. EditPaste restores the text that EditCut took.
  auto trigger = [&](const char* name) { window->findChild<QAction*>(name)->trigger(); };
  trigger("EditSelectAll");
  EXPECT_EQ(field->selectedText(), "L,R,C");
  trigger("EditCut");
  EXPECT_EQ(field->text(), "");
  trigger("EditUndo");
  EXPECT_EQ(field->text(), "L,R,C");
  trigger("EditSelectAll");
  trigger("EditClear");
  EXPECT_EQ(field->text(), "");
  trigger("EditPaste");
  EXPECT_EQ(field->text(), "L,R,C");
}

// Each kind of change is one undo step with its name; undo and redo give back
// the table before and after it, "O/P 2" included.
struct undocase {
  const char* name;
  const char* text;  // the Undo item's text after the change
  std::function<void(windowtest&)> change;
};

// These using-declarations make the fixture's protected helpers public, so the case lambdas,
// written outside the class, can reach them through static_cast<undo&>. The cast holds because
// gtest runs each case on an undo fixture.
class undo : public windowtest, public ::testing::WithParamInterface<undocase> {
 public:
  // The cases reach the fixture's helpers through these.
  using windowtest::addstem;
  using windowtest::click;
  using windowtest::clickcell;
  using windowtest::window;
  using windowtest::chosen;
  using windowtest::dir;
};

TEST_P(undo, each_change_is_one_step_undone_and_redone) {
  make();
  // The rows end up in the order added: Dx, Fx, Mx. The cases below pick their row by that order.
  addstem("Dx, Dialogue Stem", 0);
  addstem("Fx, Effects", 2);
  addstem("Mx, Music", 1);
  std::vector<row> before;
  for (int r = 0; r < rows(); ++r) before.push_back(cells(r));
  const bool op2before = window->document().doc().op2;

  GetParam().change(*this);
  std::vector<row> after;
  for (int r = 0; r < rows(); ++r) after.push_back(cells(r));
  const bool op2after = window->document().doc().op2;
  // The change must alter the rows or O/P 2, or the undo and redo checks below would pass without
  // testing anything.
  ASSERT_TRUE(after != before || op2after != op2before);
  EXPECT_EQ(action(*window, "EditUndo")->text(), QString("&Undo ") + GetParam().text);

  // Focus moves to the table, because in a focused text field Undo would be the field's own.
  lbstem()->setFocus();
  action(*window, "EditUndo")->trigger();
  std::vector<row> undone;
  for (int r = 0; r < rows(); ++r) undone.push_back(cells(r));
  EXPECT_EQ(undone, before);
  EXPECT_EQ(window->document().doc().op2, op2before);
  EXPECT_EQ(get<QCheckBox>("znop2")->isChecked(), op2before);
  EXPECT_EQ(lbstem()->model()->rowCount(), static_cast<int>(before.size()));

  action(*window, "EditRedo")->trigger();
  std::vector<row> redone;
  for (int r = 0; r < rows(); ++r) redone.push_back(cells(r));
  EXPECT_EQ(redone, after);
  EXPECT_EQ(window->document().doc().op2, op2after);
}

INSTANTIATE_TEST_SUITE_P(
    windowtest, undo,
    ::testing::Values(
        undocase{"add", "Add Vo", [](windowtest& w) { static_cast<undo&>(w).addstem("Vo, Vocals", 0); }},
        undocase{"delete", "Delete Fx",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   u.clickcell(1, t::t_name);
                   u.click("kdelete");
                 }},
        undocase{"update", "Update Fx",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   u.clickcell(1, t::t_name);
                   // A left click on the first key named "fmt" changes Fx's format, so the Update
                   // is a real change.
                   QTest::mouseClick(u.window->findChild<stemdeskui::znkey*>("fmt"), Qt::LeftButton);
                   u.click("kupdate");
                 }},
        undocase{"clear_selected", "Clear Selected",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   u.clickcell(0, t::t_name);
                   u.click("BevelButton3");
                 }},
        undocase{"clear_all", "Clear All", [](windowtest& w) { static_cast<undo&>(w).click("kclear"); }},
        undocase{"port", "Port Dx", [](windowtest& w) { static_cast<undo&>(w).clickcell(0, t::t_port); }},
        undocase{"solo_safe", "S.Safe Fx", [](windowtest& w) { static_cast<undo&>(w).clickcell(1, t::t_ssafe); }},
        undocase{"play_master", "P.Mast Mx", [](windowtest& w) { static_cast<undo&>(w).clickcell(2, t::t_pmast); }},
        undocase{"op2", "O/P 2",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   QTest::mouseClick(u.window->findChild<QCheckBox*>("znop2"), Qt::LeftButton);
                 }},
        undocase{"load", "Load one.znt",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   stemdesk::stemdoc doc = stemdesk::demotable();
                   // The demo table is saved to one.znt and chosen is set to that path before
                   // kload is clicked.
                   ASSERT_EQ(stemdesk::savelayout(u.dir.filePath("one.znt").toStdString(), doc), "");
                   u.chosen = u.dir.filePath("one.znt");
                   u.click("kload");
                 }}),
    [](const auto& c) { return std::string(c.param.name); });

// In a focused text field Undo is the field's own.
TEST_F(windowtest, undo_in_a_text_field_stays_the_fields) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  auto* field = get<QLineEdit>("trkfmt");
  type(field, "L,R");
  // The focus is still in the field after typing, so EditUndo undoes the typing there and the stem
  // row stays.
  ASSERT_EQ(QApplication::focusWidget(), field);
  action(*window, "EditUndo")->trigger();
  EXPECT_EQ(rows(), 1);
}

}  // namespace
