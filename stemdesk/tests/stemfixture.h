#pragma once
// Stem tables for tests, made as the editor makes them: a stem row, a
// continuation row for every further 16 tracks, links to the GV-1 stems of
// the same number, then the start numbering of both ports.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "stemtable.h"
#include "znsr.h"

namespace stemfixture {

struct stem {
  std::string name;
  std::string tracks;  // comma-separated
  std::string_view port = stemdesk::port1;
  bool solosafe = false;
  bool playmaster = false;
  // The format index; empty: objects ("5") past 16 tracks, else "0".
  std::string index = "";
};

inline void add(stemdesk::stemtable& t, const stem& s) {
  using stemdesk::stemtable;
  int count = 0;
  for (std::string rest = s.tracks; !rest.empty(); ++count) znsr::splitcomma(rest);
  auto links = [&t](int r) {
    t.setcell(r, stemtable::t_gv1, "Stem " + std::to_string(r + 1));
    t.setcell(r, stemtable::t_gv2, "Stem " + std::to_string(r + 1));
  };
  const int row = t.addrow();
  links(row);
  t.setcell(row, stemtable::t_name, s.name);
  t.setcell(row, stemtable::t_index, !s.index.empty() ? s.index : count > 16 ? "5" : "0");
  t.setcell(row, stemtable::t_tracks, s.tracks);
  t.setcell(row, stemtable::t_len, std::to_string(count));
  t.setcell(row, stemtable::t_port, std::string(s.port));
  t.setcell(row, stemtable::t_ssafe, s.solosafe ? "S.Safe" : "");
  t.setcell(row, stemtable::t_pmast, s.playmaster ? "PM" : "");
  for (int k = 1, left = count - 16; left > 0; ++k, left -= 16) {
    const int r = t.addrow();
    links(r);
    t.setcell(r, stemtable::t_name, s.name.substr(0, 3) + std::to_string(k));
    t.setcell(r, stemtable::t_index, "6");
    t.setcell(r, stemtable::t_len, std::to_string(std::min(left, 16)));
    t.setcell(r, stemtable::t_port, std::string(s.port));
  }
  t.numberboth();
}

inline stemdesk::stemdoc document(const std::vector<stem>& stems, bool op2 = false) {
  stemdesk::stemdoc doc;
  for (const stem& s : stems) add(doc.table, s);
  doc.op2 = op2;
  return doc;
}

// "O1,O2,...,On"
inline std::string objects(int n) {
  std::string list;
  for (int i = 1; i <= n; ++i) list += (i > 1 ? "," : "") + ("O" + std::to_string(i));
  return list;
}

}  // namespace stemfixture
