#include "textgrid.h"

#include <string_view>

#include "znsr.h"

namespace znsr {

const std::string& textgrid::cell(int row, int column) const {
  static const std::string none;
  if (row < 0 || row >= rows() || column < 0 || column >= columns_) return none;
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void textgrid::setcell(int row, int column, std::string text) {
  if (row < 0 || row >= rows() || column < 0 || column >= columns_) return;
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(text);
}

void textgrid::addrow() { cells_.emplace_back(static_cast<std::size_t>(columns_)); }

void textgrid::insertrow(int row) {
  if (row < 0 || row > rows()) return;
  cells_.insert(cells_.begin() + row, std::vector<std::string>(static_cast<std::size_t>(columns_)));
}

void textgrid::removerow(int row) {
  if (row >= 0 && row < rows()) cells_.erase(cells_.begin() + row);
}

std::string textgrid::getrow(int row) const {
  if (row < 0 || row >= rows()) return std::string(static_cast<std::size_t>(columns_ - 1), '\t');
  const auto& cells = cells_[static_cast<std::size_t>(row)];
  std::size_t size = cells.size() - 1;
  for (const auto& cell : cells) size += cell.size();
  std::string line;
  line.reserve(size);
  for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
    if (cell != cells.begin()) line += '\t';
    line += *cell;
  }
  return line;
}

void textgrid::Rowadd(std::string text) {
  addrow();
  auto& cells = cells_.back();
  // splittab's rule, walked along the text instead of cutting it down field
  // by field: a field followed by a TAB is trimmed, the last one is not, a
  // TAB at the very end adds no column.
  std::string_view rest(text);
  for (auto cell = cells.begin(); cell != cells.end(); ++cell) {
    const auto tab = rest.find('\t');
    if (tab == std::string_view::npos) {
      cell->assign(rest);
      return;
    }
    *cell = trim(rest.substr(0, tab));
    rest.remove_prefix(tab + 1);
    if (rest.empty()) return;
  }
}

}  // namespace znsr
