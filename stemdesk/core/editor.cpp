#include "editor.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "linkto.h"
#include "stemmodel.h"
#include "znsr.h"

namespace stemdesk {

namespace {

using t = stemtable;

// Entries of a comma-separated list: an empty entry between two commas
// counts, a trailing comma adds nothing. One pass: lists can be long.
int counttracks(const std::string& list) {
  if (list.empty()) return 0;
  const auto commas = std::count(list.begin(), list.end(), ',');
  return static_cast<int>(std::min<std::ptrdiff_t>(commas + (list.back() == ',' ? 0 : 1), 1'000'000'000));
}

// The GV-1 stem a new row links to in `column`: "Stem <row+1>" unless
// another row holds it (a Delete leaves the numbers after it in use), else
// the lowest stem that no row holds, else none. The same rule as the
// choices Link To offers, so the two never give one stem to two rows.
std::string newlink(const stemtable& table, int column, int row) {
  const std::vector<std::string> choices = buildstem(table, column, {});
  // The first two choices are the cell's own text and "no link".
  if (choices.size() <= 2) return {};
  const std::string own = "Stem " + std::to_string(row + 1);
  const auto found = std::find(choices.begin() + 2, choices.end(), own);
  return found != choices.end() ? own : choices[2];
}

void linknewrow(stemtable& table, int row) {
  for (const int column : {t::t_gv1, t::t_gv2}) table.setcell(row, column, newlink(table, column, row));
}

}  // namespace

int stemeditor::selected() const {
  if (selected_ < 0 || selected_ >= doc_.table.rows()) return -1;
  if (selectedrevision_ != doc_.table.rowsrevision()) return -1;
  return selected_;
}

void stemeditor::keepselection(int row) {
  selected_ = row;
  selectedrevision_ = doc_.table.rowsrevision();
}

void stemeditor::setop2(bool flag, bool known) {
  doc_.op2 = flag;
  doc_.op2known = known;
  if (known) store_.putbool("mcnformat", flag);
}

void stemeditor::Updatestem(int row) {
  stemtable& table = doc_.table;
  if (row < 0 || row >= table.rows()) return;
  const int before = selected();

  if (port == 1) setop2(true);

  std::string rest = znstemname.text;
  std::string name;
  // A name that holds a comma (a unit may send one) stays whole while the
  // field still starts with it as Readstem put it there.
  if (readname_.find(',') != std::string::npos && rest.rfind(readname_ + ",", 0) == 0) {
    name = readname_;
    rest.erase(0, readname_.size() + 1);
  } else {
    name = znsr::splitcomma(rest);
  }
  // The names as the unit will hold them, in the table and in the fields,
  // before anything is written.
  name = heldname(name);
  const std::string description = znsr::trim(rest);
  const int count = counttracks(trkfmt);
  std::vector<std::string> names = splitnames(trkfmt);
  for (auto& n : names) n = heldname(n);
  // A blank name at the end keeps its comma, or the list would lose it.
  trkfmt = joinnames(names) + (!names.empty() && names.back().empty() ? "," : "");
  // In the table "Len" counts the blank names at the end.
  while (!names.empty() && names.back().empty()) names.pop_back();
  znstemname.text = name + "," + description;
  readname_ = name;
  table.setcell(row, t::t_name, name);
  table.setcell(row, t::t_desc, description);
  // No format chosen yet (a first start): no index rather than "-1".
  table.setcell(row, t::t_index, fmtindex_ >= 0 ? std::to_string(fmtindex_) : std::string());
  table.setcell(row, t::t_format, litkey_ == objectskey ? pfix_ : sformat_);
  table.setcell(row, t::t_tracks, joinnames(names));
  table.setcell(row, t::t_len, std::to_string(count));
  const std::string porttext(stemdesk::porttext(port));
  table.setcell(row, t::t_port, porttext);

  // Read back through the cells: they are what the continuation rows repeat.
  const std::string stemdesc = table.cell(row, t::t_desc);
  const std::string stemname = table.cell(row, t::t_name);
  const bool atend = row == table.rows() - 1;
  int remaining = count - t::rowtracks;
  for (int k = 1; remaining > 0; ++k) {
    const int r = row + k;
    if (atend) {
      table.addrow();
      linknewrow(table, r);
    } else {
      table.insertrow(r);
      table.setcell(r, t::t_desc, "Insert");
    }
    table.setcell(r, t::t_desc, "* " + stemdesc + " *");
    table.setcell(r, t::t_port, porttext);
    table.setcell(r, t::t_name, continuationname(stemname, k));
    table.setcell(r, t::t_len, std::to_string(std::min(remaining, t::rowtracks)));
    remaining -= t::rowtracks;
    table.setcell(r, t::t_index, "6");
  }
  table.numberboth();

  // Rows were made below `row` only, so a selection above it still holds.
  keepselection(before >= 0 && before <= row ? before : -1);
}

void stemeditor::Add() {
  stemtable& table = doc_.table;
  const int before = selected();
  const int row = table.addrow();
  linknewrow(table, row);
  keepselection(before);
  Updatestem(row);
}

void stemeditor::removecontinuations(int row) {
  stemtable& table = doc_.table;
  while (row + 1 < table.rows() && table.iscontinuation(row + 1)) table.removerow(row + 1);
}

std::string stemeditor::Update() {
  const int row = selected();
  if (row < 0) return "Select Stem to update";
  stemtable& table = doc_.table;
  const int stem = table.stemrow(row);
  updateenabled_ = true;
  // Fields as the row gave them: the row stays as it is, byte for byte,
  // even where rewriting it would tidy it (a list with blank names at its
  // end, a row read from a unit that does not say its format).
  if (stem == readrow_ && readrevision_ == table.rowsrevision() && current() == read_) {
    keepselection(stem);
    return {};
  }
  // The GV-1 links of the continuation rows, by their distance from the
  // stem row: the rows are made again, the links stay with them.
  std::vector<std::array<std::string, 2>> links;
  for (int r = stem + 1; r < table.rows() && table.iscontinuation(r); ++r)
    links.push_back({table.cell(r, t::t_gv1), table.cell(r, t::t_gv2)});
  // Whatever the format, the old continuation rows go first; otherwise a
  // wide stem would get a second set under the first.
  removecontinuations(stem);
  Updatestem(stem);
  int k = 1;
  for (; k <= static_cast<int>(links.size()) && stem + k < table.rows() && table.iscontinuation(stem + k); ++k) {
    table.setcell(stem + k, t::t_gv1, links[static_cast<std::size_t>(k - 1)][0]);
    table.setcell(stem + k, t::t_gv2, links[static_cast<std::size_t>(k - 1)][1]);
  }
  // Rows beyond the old ones that Updatestem linked at the end of the table
  // are linked again, now that the kept links are back in place.
  for (int r = stem + k; r < table.rows() && table.iscontinuation(r); ++r) {
    if (table.cell(r, t::t_gv1).empty() && table.cell(r, t::t_gv2).empty()) continue;
    table.setcell(r, t::t_gv1, "");
    table.setcell(r, t::t_gv2, "");
    linknewrow(table, r);
  }
  keepselection(stem);
  return {};
}

std::string stemeditor::deletecurrentstem() {
  const int row = selected();
  if (row < 0) return "Select Stem to delete";
  const int stem = doc_.table.stemrow(row);
  // Continuation rows of any format go with their stem, leaving no orphans.
  removecontinuations(stem);
  doc_.table.removerow(stem);
  keepselection(-1);
  return {};
}

void stemeditor::clearselected() {
  const int row = selected();
  if (row >= 0) doc_.table.removerow(row);
  keepselection(-1);
}

void stemeditor::clearall() {
  doc_.table.clear();
  setop2(false);
  keepselection(-1);
}

void stemeditor::selectrow(int row) {
  if (row < 0 || row >= doc_.table.rows()) {
    keepselection(-1);
    return;
  }
  keepselection(row);
  if (doc_.table.iscontinuation(row)) {
    updateenabled_ = false;
    return;
  }
  updateenabled_ = true;
  Readstem(row);
}

void stemeditor::Readstem(int row) {
  const stemtable& table = doc_.table;
  if (row < 0 || row >= table.rows() || table.iscontinuation(row)) return;

  std::string name = table.cell(row, t::t_name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  znstemname.text = name + "," + table.cell(row, t::t_desc);
  readname_ = name;
  const std::string index = znsr::trim(table.cell(row, t::t_index));
  if (index.size() != 1 || index[0] < '0' || index[0] >= '0' + formatkeys) {
    readformat(row);
  } else if (index[0] - '0' == objectskey) {
    // Prefix and count come from the row before objects are selected, so
    // the selection does not hang on whatever the fields held (a count
    // below 2 there would leave the previous key lit and the row would be
    // written back as that format).
    pfix_ = table.cell(row, t::t_format);
    oqty_ = table.cell(row, t::t_len);
    Formatkey(objectskey);
    if (litkey_ != objectskey) Settrkfmt(objectskey);  // fewer than 2 objects
  } else {
    Formatkey(index[0] - '0');
    sformat_ = table.cell(row, t::t_format);
  }
  trkfmt = table.cell(row, t::t_tracks);
  port = table.firstport(row) ? 0 : 1;
  readrow_ = row;
  readrevision_ = table.rowsrevision();
  read_ = current();
}

void stemeditor::readformat(int row) {
  const stemtable& table = doc_.table;
  const formatmatch m = matchformat(table.cell(row, t::t_tracks));
  if (m.key == objectskey) {
    pfix_ = m.prefix;
    oqty_ = std::to_string(m.count);
    Formatkey(objectskey);
  } else if (m.key >= 0) {
    Formatkey(m.key);
  } else {
    // Neutral: no key lit, and nothing stored from the fields until the
    // user chooses a key.
    litkey_ = -1;
    fmtindex_ = -1;
    formatname_.clear();
    sformat_ = table.cell(row, t::t_format);
  }
}

stemeditor::fields stemeditor::current() const {
  return {znstemname.text, trkfmt, port, litkey_, fmtindex_, sformat_, pfix_, oqty_};
}

void stemeditor::portmoved(int row) {
  const stemtable& table = doc_.table;
  const int held = selected();
  if (held < 0 || row < 0 || row >= table.rows() || table.stemrow(held) != table.stemrow(row)) return;
  port = table.firstport(table.stemrow(row)) ? 0 : 1;
  // The table moved with the field: an Update now still changes nothing.
  if (readrow_ == table.stemrow(row)) read_.port = port;
}

}  // namespace stemdesk
