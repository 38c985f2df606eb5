/*
 * Builds a fixed demo document of four stems. Each entry of the constant table becomes one row
 * whose cells are all set as text, with both GV-1 columns linked by row number. Once every row is
 * filled, "Start" is numbered on each port and "O/P 2" is set.
 */
#include "demotable.h"

namespace stemdesk {

namespace {

struct demostem {
  const char* name;
  const char* description;
  int index;  // format key
  const char* format;
  const char* tracks;
  // Matches the number of entries in the track list; "L,C,R,Ls,Rs,LFE" gives 6.
  int len;
  std::string_view port;
  bool solosafe;
  bool playmaster;
};

}  // namespace

stemdoc demotable() {
  static constexpr demostem stems[] = {
      {"Dx", "Dialogue Stem", 0, "Mono", "M", 1, port1, true, false},
      {"Mx", "Music Stem", 1, "Stereo", "L,R", 2, port1, false, false},
      {"Fx", "Effects Stem", 2, "5.1", "L,C,R,Ls,Rs,LFE", 6, port1, false, true},
      {"Comp", "Composite", 3, "7.1", "L,R,C,LFE,Ls,Rs,Lb,Rb", 8, port2, true, true},
  };
  stemdoc doc;
  stemtable& t = doc.table;
  for (const demostem& s : stems) {
    // The first row added is 0, so its link reads "Stem 1".
    const int row = t.addrow();
    // Stem N links to stem N of each GV-1, as a new row does.
    const std::string link = "Stem " + std::to_string(row + 1);
    t.setcell(row, stemtable::t_desc, s.description);
    t.setcell(row, stemtable::t_name, s.name);
    t.setcell(row, stemtable::t_gv1, link);
    t.setcell(row, stemtable::t_gv2, link);
    t.setcell(row, stemtable::t_index, std::to_string(s.index));
    t.setcell(row, stemtable::t_tracks, s.tracks);
    t.setcell(row, stemtable::t_format, s.format);
    t.setcell(row, stemtable::t_len, std::to_string(s.len));
    // Flags become their column's marker text, or empty text when off.
    t.setcell(row, stemtable::t_ssafe, s.solosafe ? "S.Safe" : "");
    t.setcell(row, stemtable::t_pmast, s.playmaster ? "PM" : "");
    t.setcell(row, stemtable::t_port, std::string(s.port));
  }
  // Runs after the loop, once every row holds its port and length.
  t.numbertracks(port1);
  t.numbertracks(port2);
  doc.op2 = true;
  return doc;
}

}  // namespace stemdesk
