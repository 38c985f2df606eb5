#pragma once
// The choices of the Link To window, which links a stem to a stem of GV-1
// unit 1 or 2.
#include <string>
#include <vector>

#include "stemtable.h"

namespace stemdesk {

// The items of the choice list for a cell of column t_gv1 or t_gv2 whose
// text is `text`: that text, an empty item (no link), then "Stem 1" to
// "Stem 16" except those a cell of the column already holds (cell text
// trimmed, letter case ignored).
std::vector<std::string> buildstem(const stemtable& table, int column, const std::string& text);

// The window's title for the column: "Gv-1 #1 Stem " or "Gv-1 #2 Stem ";
// empty for any other column.
std::string linktitle(int column);

}  // namespace stemdesk
