/*
 * Keeps a combo box's rows, text and selection in step with the configuration store. The rows are
 * stored as one colon-joined string under sn and read back by Updlist. Addt and Delt write that
 * string first and then reload it, so the rows shown are the ones the store gives back.
 */
#include "namelist.h"

#include "znsr.h"

namespace stemdesk {

const std::vector<std::string>& builtinstemnames() {
  static const std::vector<std::string> rows = {"Dx, Dialogue Stem", "Mx, Music Stem", "Fx, Effects Stem",
                                                "Comp, Composite"};
  return rows;
}

// sn starts as controlname + "0", which matches the default suffix before open runs.
namelist::namelist(config::store& store, std::string name, std::vector<std::string> builtin)
    : controlname(std::move(name)), sn(controlname + "0"), rows(std::move(builtin)), store_(store) {}

void namelist::open() {
  sn = controlname + std::to_string(suffix);
  Updlist();
}

void namelist::show(int index) {
  // An out-of-range index clears the selection but keeps the text.
  if (index < 0 || index >= static_cast<int>(rows.size())) {
    listindex = -1;
    return;
  }
  listindex = index;
  text = rows[static_cast<std::size_t>(index)];
}

void namelist::Updlist() {
  std::string list = store_.getstring(sn);
  if (!list.empty()) {
    rows.clear();
    while (!list.empty()) {
      std::string piece = znsr::trim(znsr::splitcolon(list));
      if (!piece.empty()) rows.push_back(std::move(piece));
    }
    // show(lastindex) runs first, so a stored selection of -1 or one past the last row still
    // leaves the text of row lastindex. For example, with lastindex 0 and -1 stored, the text is
    // rows[0] and nothing is selected.
    show(lastindex);
  }
  // Selections made while loading are the list's own, not the user's, so
  // they store nothing and the stored selection survives to be applied here.
  show(store_.getint(sn + "lastindex"));
}

void namelist::Addt() {
  for (const std::string& row : rows) {
    if (!row.empty() && znsr::sametext(row, text)) return;
  }
  std::string list;
  for (const std::string& row : rows) {
    if (!row.empty()) list += row + ":";
  }
  list += text;
  if (!store_.putstring(sn, list)) return;  // refused (store full): the list stays as it was
  Updlist();
  // The reloaded list ends with the new entry, so the last row is the one just added.
  select(static_cast<int>(rows.size()) - 1);
}

void namelist::Delt() {
  if (text.empty()) return;
  std::string list;
  for (const std::string& row : rows) {
    if (znsr::sametext(row, text)) continue;
    if (!list.empty()) list += ":";
    list += row;
  }
  store_.putstring(sn, list);
  Updlist();
}

void namelist::Set_suffix(int n) {
  suffix = n;
  sn = controlname + std::to_string(n);
  // setdefault runs before Updlist, and Updlist leaves the rows as they are when nothing is
  // stored, so the owner's rows survive.
  if (store_.getstring(sn).empty() && setdefault) setdefault(n);
  Updlist();
}

void namelist::select(int index) {
  show(index);
  // -1 is stored as well when nothing is selected.
  store_.putint(sn + "lastindex", listindex);
  if (change1) change1();
}

}  // namespace stemdesk
