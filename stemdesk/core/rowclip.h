#pragma once
// Rows of the stem table as text and back, for the clipboard: a header line
// of the column headings, then one line per row with its 12 cells separated
// by TABs (a layout file's row lines), so that rows paste into a
// spreadsheet and back.
#include <string>
#include <string_view>
#include <vector>

#include "stemtable.h"

namespace stemdesk {

// The header line and the given rows, in table order, each line ended by
// "\n". Rows outside the table are left out.
std::string copyrows(const stemtable& table, std::vector<int> rows);

struct pasteresult {
  int first = -1;  // the first row pasted
  int count = 0;   // rows pasted
  std::string error;
};
// Appends the rows of `text` (CR LF or LF lines; a header line, blank lines
// and a final line end are skipped) at the end of the table and numbers
// "Start" again. Each line must have exactly the table's 12 cells; a line
// that has not refuses the whole paste, naming it, and the table stays as
// it was. A pasted GV-1 link that another row already holds is cleared:
// one GV-1 stem is never given to two rows.
pasteresult pasterows(stemtable& table, std::string_view text);

// The stems of the given rows, each with its continuation rows, removed.
// Returns how many stems went.
int deletestems(stemtable& table, const std::vector<int>& rows);

}  // namespace stemdesk
