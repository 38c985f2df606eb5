#include "textgrid.h"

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
  std::string line;
  for (int c = 0; c < columns_; ++c) {
    if (c > 0) line += '\t';
    line += cell(row, c);
  }
  return line;
}

void textgrid::Rowadd(std::string text) {
  addrow();
  const int row = rows() - 1;
  setcell(row, 0, splittab(text));
  for (int c = 1; !text.empty(); ++c) setcell(row, c, splittab(text));
}

}  // namespace znsr
