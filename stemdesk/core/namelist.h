#pragma once
// The logic of a `zncombobox`: an editable text with a drop-down list of
// ready-made entries that the user extends ("Add") and prunes ("Remove"),
// kept in the configuration store under a key made from the control's name.
//
// The window's combo box only mirrors this object: after each forwarded call
// it copies `rows`, `listindex` and `text` into the widget with its signals
// blocked, and it forwards the user's own acts: typing (set `text`), picking
// a row (`select`), the two buttons (`Addt`, `Delt`).
//
// Stored form: the entries joined by ":" under `sn`; the selected row's index
// under `sn` + "lastindex".
#include <functional>
#include <string>
#include <vector>

#include "config.h"

namespace stemdesk {

// The rows `znstemname` offers until a list has been stored.
const std::vector<std::string>& builtinstemnames();

class namelist {
 public:
  // `rows` are the built-in rows, shown until a list has been stored.
  namelist(config::store& store, std::string controlname, std::vector<std::string> rows = {});

  const std::string controlname;
  // Tells several lists of one control apart.
  int suffix = 0;
  // The configuration key of the list: controlname + suffix.
  std::string sn;
  // The row selected whenever a stored list is loaded, before the stored
  // selection is applied.
  int lastindex = 0;

  std::vector<std::string> rows;
  // The editable text; picking a row copies the row into it.
  std::string text;
  // The selected row, -1 for none.
  int listindex = -1;

  // Raised when Set_suffix finds nothing stored under the new key, so that
  // the owner can put rows of its own in `rows`.
  std::function<void(int)> setdefault;
  // Raised after a selection made by the user has been stored.
  std::function<void()> change1;

  // The control's opening: sn from the name and suffix, then Updlist.
  void open();
  // Rows from the store. An empty stored value leaves the rows as they are;
  // then the stored selection is applied (none stored, or past the last row:
  // no row selected, text kept).
  void Updlist();
  // Adds `text` to the list unless a row already equals it (letter case
  // ignored), stores the list and selects the new row.
  void Addt();
  // Stores the list without the rows equal to `text` (letter case ignored).
  // An empty text does nothing.
  void Delt();
  void Set_suffix(int n);
  // The user picked row `index` (-1 or out of range: none): the text takes
  // the row, the index is stored under sn + "lastindex", then change1.
  void select(int index);

 private:
  // A selection of the list's own (loading a list): nothing is stored.
  void show(int index);

  config::store& store_;
};

}  // namespace stemdesk
