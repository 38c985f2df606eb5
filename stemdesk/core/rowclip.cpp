/*
 * Moves stem-table rows through clipboard text. copyrows writes the heading line and the getrow
 * text of each chosen row. pasterows checks every line before it changes the table, then appends
 * the rows. deletestems removes whole stems, using stemrow and iscontinuation.
 */
#include "rowclip.h"

#include <algorithm>
#include <set>

#include "znsr.h"

namespace stemdesk {

namespace {

using t = stemtable;

std::string headerline() {
  std::string line;
  // The same line is what pasterows skips as a header.
  for (std::size_t c = 0; c < t::headings().size(); ++c) line += (c ? "\t" : "") + std::string(t::headings()[c]);
  return line;
}

std::vector<std::string> splitcells(std::string_view line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', from);
    // The last cell runs to the end of the line, so "a\t" gives two cells and an empty line gives
    // one.
    cells.emplace_back(line.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from));
    if (tab == std::string_view::npos) return cells;
    from = tab + 1;
  }
}

bool islink(const std::string& text) { return znsr::trim(text).rfind("Stem ", 0) == 0; }

}  // namespace

std::string copyrows(const stemtable& table, std::vector<int> rows) {
  // Sorting and dropping repeats copies a row picked twice only once, and in table order.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  std::string text = headerline() + "\n";
  for (const int r : rows)
    if (r >= 0 && r < table.rows()) text += table.getrow(r) + "\n";
  return text;
}

pasteresult pasterows(stemtable& table, std::string_view text) {
  std::vector<std::vector<std::string>> lines;
  const std::string header = headerline();
  std::size_t from = 0;
  // number counts every line, blank and header lines too, so the error names the line as it
  // appears in the text.
  for (int number = 1; from < text.size(); ++number) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line == header) continue;
    std::vector<std::string> cells = splitcells(line);
    if (static_cast<int>(cells.size()) != t::columns)
      return {-1, 0,
              "Line " + std::to_string(number) + " of the pasted text is not a row of the stem table (" +
                  std::to_string(t::columns) + " cells separated by TABs)"};
    lines.push_back(std::move(cells));
  }
  // Refusal happens before any addrow, so the table is untouched.
  if (lines.empty()) return {-1, 0, "The pasted text holds no rows of the stem table"};

  const int first = table.rows();
  for (const auto& cells : lines) {
    const int row = table.addrow();
    for (int c = 0; c < t::columns; ++c) {
      std::string cell = cells[static_cast<std::size_t>(c)];
      // A link cell is cleared when any row above it, pasted earlier or already in the table,
      // holds the same trimmed text; here letter case counts.
      if ((c == t::t_gv1 || c == t::t_gv2) && islink(cell)) {
        for (int other = 0; other < row; ++other)
          if (znsr::trim(table.cell(other, c)) == znsr::trim(cell)) {
            cell.clear();
            break;
          }
      }
      table.setcell(row, c, std::move(cell));
    }
  }
  table.numberboth();
  return {first, static_cast<int>(lines.size()), {}};
}

int deletestems(stemtable& table, const std::vector<int>& rows) {
  std::set<int> stems;
  // stemrow maps a picked continuation row to its stem, and the set drops repeats, so a stem is
  // deleted once.
  for (const int r : rows)
    if (r >= 0 && r < table.rows()) stems.insert(table.stemrow(r));
  // From the bottom up, so the rows above keep their numbers.
  for (auto s = stems.rbegin(); s != stems.rend(); ++s) {
    while (*s + 1 < table.rows() && table.iscontinuation(*s + 1)) table.removerow(*s + 1);
    // The rows below are no longer continuations at this point, so this removes the stem's own
    // row.
    table.removerow(*s);
  }
  // This counts stems, not rows removed.
  return static_cast<int>(stems.size());
}

}  // namespace stemdesk
