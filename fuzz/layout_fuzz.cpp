// The layout file reader, fed any file content, all in memory.
//
// Checked for every input:
// - every row has the table's 12 cells, none holding a TAB or a line end,
//   and there are no more rows than lines;
// - what was read, written and read again is the same table and the same
//   "O/P 2" state, and writing that gives the same text (a fixed point);
// - the "O/P 2" state the file does not set is kept as it was.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "layoutfile.h"

namespace {

using stemdesk::stemdoc;
using stemdesk::stemtable;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

bool sametable(const stemtable& a, const stemtable& b) {
  if (a.rows() != b.rows()) return false;
  for (int r = 0; r < a.rows(); ++r) {
    for (int c = 0; c < stemtable::columns; ++c) {
      if (a.cell(r, c) != b.cell(r, c)) return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  stemdoc first;
  stemdesk::readlayout(text, first);
  require(first.table.grid().columns() == stemtable::columns, "the table has 12 columns");
  std::size_t lines = 1;
  for (char c : text) lines += c == '\n' || c == '\r' ? 1u : 0u;
  require(static_cast<std::size_t>(first.table.rows()) <= lines, "no more rows than lines");
  for (int r = 0; r < first.table.rows(); ++r) {
    std::size_t tabs = 0;
    for (char c : first.table.getrow(r)) {
      require(c != '\r' && c != '\n', "no cell holds a line end");
      tabs += c == '\t' ? 1u : 0u;
    }
    require(tabs == stemtable::columns - 1, "a row is 12 cells without TABs inside");
  }

  // The file sets "O/P 2" or it does not; where it does not, the state
  // before reading stays.
  stemdoc set;
  set.op2 = true;
  stemdesk::readlayout(text, set);
  require(sametable(set.table, first.table), "the table does not depend on \"O/P 2\"");
  require(set.op2 == first.op2 || (set.op2 && !first.op2), "\"O/P 2\" is kept only when the file says nothing");

  const std::string written = stemdesk::writelayout(first);
  const stemdoc second = stemdesk::readlayout(written);
  require(sametable(second.table, first.table), "written and read again it is the same table");
  require(second.op2 == first.op2, "written and read again it is the same \"O/P 2\"");
  require(stemdesk::writelayout(second) == written, "writing it again gives the same text");
  return 0;
}
