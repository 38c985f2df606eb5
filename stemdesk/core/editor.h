#pragma once
// The stem editor beside the stem table: the fields that describe one stem,
// the six format keys with the object prefix and count, and the operations
// that turn the fields into rows or remove rows.
//
// The window holds no state of its own here. It forwards each event with one
// call and then copies the editor's state into its widgets (with their
// signals blocked, so that mirroring is not taken for a user's edit):
//   znstemname.text / rows / listindex  -> the stem-name combo box
//   port                                -> which of the two port buttons is on
//   trkfmt, pfix(), oqty()              -> the three text fields
//   caption(i), litkey()                -> the format keys
//   updateenabled()                     -> the "Update" button
//   selected()                          -> the table's selected row
//   op2()                               -> the "O/P 2" check box
// The user's typing goes the other way: into `znstemname.text`, `trkfmt`
// and `port` directly, into the object fields through setpfix/setoqty.
//
// Every write to a cell goes through stemtable::setcell, so no cell holds a
// TAB or a line end.
#include <array>
#include <cstdint>
#include <string>

#include "config.h"
#include "namelist.h"
#include "stemtable.h"

namespace stemdesk {

class stemeditor {
 public:
  static constexpr int formatkeys = 6;
  static constexpr int objectskey = 5;
  // The most objects one list is made of: what the count buttons allow and a
  // port can carry.
  static constexpr int maxobjects = 128;

  stemeditor(stemdoc& doc, config::store& store);

  // The main window's opening: format captions, object prefix and count,
  // the stem-name list, "O/P 2" cleared, and the stored format selected
  // (none lit on a first start).
  void open();

  // Fields the window writes as the user edits them.
  namelist znstemname;  // its text: name, comma, description
  int port = 0;         // 0 "O/P 1", 1 "O/P 2 (I/P)"
  std::string trkfmt;   // comma-separated track names

  int fmtindex() const { return fmtindex_; }
  const std::string& sformat() const { return sformat_; }
  const std::string& formatname() const { return formatname_; }
  const std::string& pfix() const { return pfix_; }
  const std::string& oqty() const { return oqty_; }
  // Caption of format key 0 to 5 (empty text for any other index).
  const std::string& caption(int key) const;
  // The track list stored for format key 0 to 5, the built-in list where
  // none is stored yet; empty text for any other index. Selects nothing, so
  // Set Format can show the key that was right-clicked, whichever is lit.
  std::string formatlist(int key) const;
  // The lit format key, -1 when none is.
  int litkey() const { return litkey_; }
  // The selected row, -1 for none. A row that no longer exists, or a
  // selection made before rows were added or removed by anything other than
  // this editor (a read from the unit, a layout load), counts as none.
  int selected() const;
  bool updateenabled() const { return updateenabled_; }
  bool op2() const { return doc_.op2; }

  // Stem editing.

  // Writes the fields into `row` and makes its continuation rows below it
  // (appended at the end of the table, linked as Add links; inserted
  // elsewhere, unlinked), then renumbers "Start". Selects "O/P 2" when port
  // 1 is chosen.
  void Updatestem(int row);
  // "Add": appends a stem row. In each GV-1 column it, and every
  // continuation row appended with it, links to "Stem <row number>" when no
  // other row holds that link, else to the lowest of "Stem 1" to "Stem 16"
  // that none holds, else to nothing.
  void Add();
  // "Update": rewrites the stem of the selected row (the stem row above a
  // selected continuation row), replacing its continuation rows. Returns
  // "Select Stem to update" without a selection, else empty text. The
  // selection moves to the stem row. Does not look at updateenabled(); the
  // button does.
  std::string Update();
  // "Delete": removes the stem of the selected row with its continuation
  // rows. Returns "Select Stem to delete" without a selection, else empty
  // text. Leaves no selection.
  std::string deletecurrentstem();
  // Clear Selected: removes exactly the selected row, whatever its kind.
  void clearselected();
  // Clear All: every row, and "O/P 2".
  void clearall();
  // A click on a cell the editor handles (-1: no row). A continuation row
  // disables "Update" and leaves the fields; a stem row enables it and is
  // read into the fields.
  void selectrow(int row);
  // Copies a stem row into the fields: name and description (without the
  // blanks a unit pads names with), the format of its "Index" (selected as
  // by a click), its "Fmt/Obj" into sformat, its list into trkfmt, its port.
  // An objects row puts "Fmt/Obj" and "Len" into the prefix and count before
  // objects are selected, so the key lights whatever the count field held
  // before. A row that does not say its format (one read from a unit) lights
  // the key whose list its names are (matchformat), else none: the neutral
  // state, which keeps the row's own "Index" and "Fmt/Obj" and stores no
  // list. A continuation row, or a row outside the table, changes nothing.
  void Readstem(int row);
  // The table's port of `row`'s stem changed (a click on its Port cell):
  // when that stem is the one in the fields, the port field follows.
  void portmoved(int row);
  // The "O/P 2" check box; every change is stored under "mcnformat".
  // The box set by the user, a file or a read; `known` false when a read
  // could not learn it (nothing is stored then).
  void setop2(bool flag, bool known = true);

  // Track formats.

  // Lights key `index` and loads its list into trkfmt (the built-in list,
  // stored, when none is). An index outside 0 to 5 lights no key.
  void Settrkfmt(int index);
  // A click on format key `index`. Key 5 first stores "oqty" and "oprefix"
  // and makes the object list; with a count below 2 nothing else happens.
  void Formatkey(int index);
  // "+" (up) or "-": selects objects, then the count one up or down, kept
  // within 2 to 128.
  void incdec(bool up);
  // "Set" in the Set Format window for key 0 to 4: new caption and list,
  // both stored; the list goes into trkfmt only when the key is lit. Does
  // not select the key.
  void updateformat(int index, const std::string& caption, const std::string& list);
  // The track field lost the focus: a non-empty list is stored under
  // formatname().
  void trkfmtfocuslost();
  // Text changes of the prefix and count fields; while objects are lit the
  // object list is made again. Setting the text it already has does nothing.
  void setpfix(std::string text);
  void setoqty(std::string text);
  // The user typing in the prefix or count field: the text, and objects
  // selected. Only typing does this; the focus moving into the fields
  // changes no key and no list.
  void typepfix(std::string text);
  void typeoqty(std::string text);

  // The format key whose track list `tracks` is: key 0 to 4 whose list
  // (stored or built in) has the same names, else objects when the names
  // are a prefix numbered 1 to n (n from 2), with that prefix and count;
  // key -1 when none is.
  struct formatmatch {
    int key = -1;
    std::string prefix;
    int count = 0;
  };
  formatmatch matchformat(const std::string& tracks) const;

 private:
  // Removes the continuation rows directly below `row`.
  void removecontinuations(int row);
  // Keeps `row` as the selection, valid for the table as it is now.
  void keepselection(int row);
  // Readstem's outcome for a row that does not say its format.
  void readformat(int row);

  // The fields as Readstem left them, to tell an Update that changes
  // nothing (which leaves the table alone) from one that does.
  struct fields {
    std::string name;
    std::string tracks;
    int port = 0;
    int key = -1;
    int index = 0;
    std::string format;
    std::string prefix;
    std::string count;
    bool operator==(const fields&) const = default;
  };
  fields current() const;
  // The name Readstem put into the name field, without its padding.
  std::string readname_;
  int readrow_ = -1;
  std::uint64_t readrevision_ = 0;
  fields read_;

  stemdoc& doc_;
  config::store& store_;

  int fmtindex_ = 0;
  std::string sformat_;
  std::string formatname_ = "format2";
  std::string pfix_ = "O";
  std::string oqty_ = "10";
  std::array<std::string, formatkeys> captions_;
  int litkey_ = -1;

  int selected_ = -1;
  std::uint64_t selectedrevision_ = 0;
  bool updateenabled_ = true;
};

}  // namespace stemdesk
