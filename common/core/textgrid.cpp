/*
 * Keeps the grid as one flat vector of cells, row after row, so every method turns a row and
 * column into an index through at(), and rows() is the cell count divided by the column count.
 * Calls naming a row or column outside the grid change nothing, and cell() then returns a shared
 * empty string. Rows leave as TAB-joined text through appendrow and come back through Rowadd.
 */
#include "textgrid.h"

#include <string_view>

#include "znsr.h"

namespace znsr {

const std::string& textgrid::cell(int row, int column) const {
  static const std::string none;
  if (row < 0 || row >= rows() || column < 0 || column >= columns_) return none;
  return cells_[at(row, column)];
}

void textgrid::setcell(int row, int column, std::string text) {
  if (row < 0 || row >= rows() || column < 0 || column >= columns_) return;
  cells_[at(row, column)] = std::move(text);
}

void textgrid::addrow() { cells_.resize(cells_.size() + static_cast<std::size_t>(columns_)); }

void textgrid::insertrow(int row) {
  // The row may equal rows(); at(row, 0) is then the end of the vector and the new row is
  // appended.
  if (row < 0 || row > rows()) return;
  const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(at(row, 0));
  cells_.insert(from, static_cast<std::size_t>(columns_), std::string());
}

void textgrid::removerow(int row) {
  if (row < 0 || row >= rows()) return;
  const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(at(row, 0));
  cells_.erase(from, from + columns_);
}

std::string textgrid::getrow(int row) const {
  std::string line;
  appendrow(row, line);
  return line;
}

void textgrid::appendrow(int row, std::string& out) const {
  if (row < 0 || row >= rows()) {
    // A missing row still yields columns-1 TABs, e.g. "\t\t" for three columns, so every written
    // line has the same width.
    out.append(static_cast<std::size_t>(columns_ - 1), '\t');
    return;
  }
  const std::string* const first = cells_.data() + at(row, 0);
  const std::string* const end = first + columns_;
  // The final length is summed first so that one reserve covers all the appends.
  std::size_t size = out.size() + static_cast<std::size_t>(columns_ - 1);
  for (const std::string* cell = first; cell != end; ++cell) size += cell->size();
  out.reserve(size);
  out += *first;
  for (const std::string* cell = first + 1; cell != end; ++cell) {
    out += '\t';
    out += *cell;
  }
}

void textgrid::Rowadd(std::string_view text) {
  addrow();
  std::string* cell = cells_.data() + at(rows() - 1, 0);
  std::string* const end = cell + columns_;
  // splittab's rule, walked along the text instead of cutting it down field
  // by field.
  for (; cell != end; ++cell) {
    const auto tab = text.find('\t');
    if (tab == std::string_view::npos) {
      cell->assign(text);
      return;
    }
    *cell = trim(text.substr(0, tab));
    text.remove_prefix(tab + 1);
    // A TAB at the very end stops here: "a\t" fills only the first cell.
    if (text.empty()) return;
  }
}

}  // namespace znsr
