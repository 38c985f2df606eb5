#pragma once
// Rows of text cells, the data behind a list box. Rows move in and out of
// files and clipboards as tab-separated text.
#include <string>
#include <string_view>
#include <vector>

namespace znsr {

class textgrid {
 public:
  explicit textgrid(int columns) : columns_(columns < 1 ? 1 : columns) {}

  int columns() const { return columns_; }
  int rows() const { return static_cast<int>(cells_.size() / static_cast<std::size_t>(columns_)); }

  // Empty text for a cell outside the grid.
  const std::string& cell(int row, int column) const;
  void setcell(int row, int column, std::string text);

  void addrow();
  // A new empty row at `row` (0 to rows()); the rows from there move down.
  void insertrow(int row);
  void removerow(int row);
  void clear() { cells_.clear(); }

  // The row's cells joined by single TABs, none after the last.
  std::string getrow(int row) const;
  // The same text appended to `out`, for writers that join many rows.
  void appendrow(int row, std::string& out) const;
  // Appends a row from tab-separated text. A field followed by a TAB is
  // trimmed, the last one is not; fields beyond the last column are dropped;
  // a TAB at the very end adds no column.
  void Rowadd(std::string_view text);

  // Same columns and the same text in every cell.
  bool operator==(const textgrid&) const = default;

 private:
  std::size_t at(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column);
  }

  int columns_;
  // Row after row, `columns_` cells each: adding a row takes no allocation
  // of its own.
  std::vector<std::string> cells_;
};

}  // namespace znsr
