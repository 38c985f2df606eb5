// The layout file reader, fed any file content, all in memory.
//
// Checked for every input:
// - the text is refused exactly when it has no "[Stem]" line or holds a NUL
//   byte (a leading byte-order mark skipped), and a refused text leaves the
//   table and "O/P 2" as they were;
// - a written file is never refused, even when a cell holds a NUL;
// - every row has the table's 12 cells, none holding a TAB or a line end,
//   and there are no more rows than lines;
// - "O/P 2" is what the last line under "[O/P2]" says, and as it was
//   before reading when there is no such line;
// - what was read, written and read again is the same table and the same
//   "O/P 2" state, and writing that gives the same text (a fixed point).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "layoutfile.h"
#include "stemmodel.h"
#include "znsr.h"

namespace {

using stemdesk::stemdoc;
using stemdesk::stemtable;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

std::size_t occurrences(std::string_view text, char c) {
  std::size_t n = 0;
  for (auto at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1)) ++n;
  return n;
}

// What the file says, told apart from the reader: whether it is a layout
// file, and of "O/P 2" the last line under "[O/P2]" (nothing when no such
// line exists).
struct said {
  bool layout = false;
  std::optional<bool> op2;
  bool op2known = true;  // false after an "unknown" line
};

said whatitsays(std::string_view text) {
  said says;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  bool stem = false;
  bool inop2 = false;
  // Each kind of line end is searched for once, not again for every line.
  std::size_t cr = text.find('\r');
  std::size_t lf = text.find('\n');
  for (std::size_t start = 0; start < text.size();) {
    if (cr < start) cr = text.find('\r', start);
    if (lf < start) lf = text.find('\n', start);
    const std::size_t end = std::min({cr, lf, text.size()});
    const std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (line.front() == '[' && line.find('\t') == std::string_view::npos) {
      inop2 = znsr::sametext(line, "[O/P2]");
      stem = stem || znsr::sametext(line, "[Stem]");
    } else if (inop2) {
      says.op2 = znsr::sametext(znsr::trim(line), "true");
      says.op2known = !znsr::sametext(znsr::trim(line), "unknown");
    }
  }
  says.layout = stem && text.find('\0') == std::string_view::npos;
  return says;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The check box as it was before loading: a file that does not set it
  // leaves it so.
  const bool before = size % 2 == 1;
  // The documents are kept from input to input, as the window keeps its
  // own: reading replaces the whole table and keeps only its room.
  static stemdoc first;
  static stemdoc second;
  first.op2 = before;
  first.op2known = true;
  const said says = whatitsays(text);
  require(stemdesk::islayout(text) == says.layout, "refused exactly without a [Stem] line or with a NUL");
  if (!stemdesk::readlayout(text, first)) {
    require(!says.layout, "a layout file is read");
    // `second` holds the table of the last text read, as `first` still must.
    require(first.table.grid() == second.table.grid() && first.op2 == before,
            "a refused text leaves the doc as it was");
    // The refused text as a cell, NUL bytes and all: its file loads.
    static stemdoc cell;
    static stemdoc cellread;
    if (cell.table.rows() == 0) cell.table.addrow();
    cell.table.setcell(0, stemtable::t_desc, std::string(text));
    require(stemdesk::readlayout(stemdesk::writelayout(cell), cellread) && cellread.table.rows() == 1,
            "a written file is never refused");
    return 0;
  }
  require(says.layout, "a text that is not a layout file is refused");
  require(first.op2 == says.op2.value_or(before), "\"O/P 2\" is what the file says, else as it was");
  require(first.op2known == (says.op2 ? says.op2known : true), "\"O/P 2\" is unknown only where the file says so");
  require(first.table.grid().columns() == stemtable::columns, "the table has 12 columns");
  const std::size_t lines = 1 + occurrences(text, '\r') + occurrences(text, '\n');
  require(static_cast<std::size_t>(first.table.rows()) <= lines, "no more rows than lines");

  // The written file is "[Stem]", a line per row (its 12 cells joined by
  // TABs), "[O/P2]" and the state: walking it checks every row without
  // joining each one again.
  const std::string written = stemdesk::writelayout(first);
  require(occurrences(written, '\r') == 0, "no cell holds a line end");
  std::string_view rest(written);
  const std::string_view head = "[Stem]\n";
  require(rest.substr(0, head.size()) == head, "a written layout starts with [Stem]");
  rest.remove_prefix(head.size());
  for (int r = 0; r < first.table.rows(); ++r) {
    const std::size_t end = rest.find('\n');
    require(end != std::string_view::npos, "a line per row");
    require(occurrences(rest.substr(0, end), '\t') == stemtable::columns - 1, "a row is 12 cells, none holding a TAB");
    rest.remove_prefix(end + 1);
  }
  require(rest == (!first.op2known ? "[O/P2]\nunknown\n" : first.op2 ? "[O/P2]\ntrue\n" : "[O/P2]\nfalse\n"),
          "no cell holds a line end");

  second.op2 = !first.op2;
  second.op2known = !first.op2known;
  require(stemdesk::readlayout(written, second), "a written file is never refused");
  require(second.table.grid() == first.table.grid(), "written and read again it is the same table");
  require(second.op2 == first.op2 && second.op2known == first.op2known,
          "written and read again it is the same \"O/P 2\"");
  // The same table, not only the same text: the cells mean the same stems
  // (or are refused alike).
  const stemdesk::parsed a = stemdesk::parse(first);
  const stemdesk::parsed b = stemdesk::parse(second);
  require(a.error == b.error && a.model == b.model, "written and read again the cells mean the same stems");
  require(stemdesk::writelayout(second) == written, "writing it again gives the same text");
  return 0;
}
