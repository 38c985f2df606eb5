#pragma once
// The stem table of a GV-2: rows of 12 text cells, as the list box shows
// them and the layout file stores them.
//
// A row carries at most 16 tracks. A wider stem is one stem row followed by
// continuation rows, which are known only by "6" in the "Index" column.
// Everything that reads or writes cells names the column through the t_
// constants below, never by number.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "textgrid.h"

namespace stemdesk {

// The captions of the two port buttons, and what the "Port" column holds.
inline constexpr std::string_view port1 = "O/P 1";
inline constexpr std::string_view port2 = "O/P 2 (I/P)";
// Port text of radio button 0 or 1.
std::string_view porttext(int index);

// What a click on a cell asks of the window once the table has done its part.
enum class clickaction {
  none,     // nothing further (a row outside the table)
  toggled,  // "Port", "S.Safe" or "P.Mast" changed
  toport2,  // "Port" moved a stem to the second port: "O/P 2" must be on
  linkto,   // open the Link To window for the cell
  editor,   // offer the row to the stem editor
};

class stemtable {
 public:
  static constexpr int columns = 12;
  static constexpr int t_desc = 0;
  static constexpr int t_name = 1;
  static constexpr int t_gv1 = 2;
  static constexpr int t_gv2 = 3;
  static constexpr int t_index = 4;
  static constexpr int t_tracks = 5;
  static constexpr int t_format = 6;
  static constexpr int t_len = 7;
  static constexpr int t_start = 8;
  static constexpr int t_ssafe = 9;
  static constexpr int t_pmast = 10;
  static constexpr int t_port = 11;

  // The "Index" of a continuation row, and of an objects stem.
  static constexpr int continuationindex = 6;
  static constexpr int objectsindex = 5;
  // Tracks one row carries.
  static constexpr int rowtracks = 16;

  static const std::array<std::string_view, columns>& headings();

  int rows() const { return grid_.rows(); }
  // Empty text outside the table.
  const std::string& cell(int row, int column) const { return grid_.cell(row, column); }
  // The numeric value of a cell: its leading decimal number, 0 without one.
  int number(int row, int column) const;
  // TAB, CR and LF become blanks: a cell never splits a layout line.
  void setcell(int row, int column, std::string text);

  // Returns the new row's index.
  int addrow();
  void insertrow(int row);
  void removerow(int row);
  void clear();
  // Takes the rows of `other`; counted as a change of rows like any other.
  void assign(const stemtable& other);
  // The row's 12 cells joined by TABs; a row appended from such text.
  std::string getrow(int row) const { return grid_.getrow(row); }
  void appendrow(int row, std::string& out) const { grid_.appendrow(row, out); }
  void Rowadd(std::string_view text);

  // "6" in "Index".
  bool iscontinuation(int row) const;
  // The stem row of `row`: up from it while the row is a continuation row.
  int stemrow(int row) const;
  // Whether the row's "Port" names the first port (blanks around it and
  // letter case ignored); any other text is the second port.
  bool firstport(int row) const;
  // The row's port as 0 (first) or 1 (second).
  int portof(int row) const { return firstport(row) ? 0 : 1; }

  // Renumbers "Start" of the rows on `port` (as firstport counts it), from 1
  // in table order, each row advancing by its "Len" taken as 0 to 16; a stem
  // row's tracks past 16 that no continuation row carries (rows cleared, or
  // a file without them) still come before the next stem.
  void numbertracks(std::string_view port);
  // Both ports, "O/P 1" first.
  void numberboth();

  // The column width list for the two check boxes: pixels in column order,
  // 0 hides a column, "*" takes what is left.
  static std::string Setwidths(bool showall, bool gv1x2);

  // Colours as 0xRRGGBB.
  std::uint32_t getbackcolor(int row, int column) const;
  std::uint32_t gettextcolor(int row, int column) const;

  // A click on a cell: toggles "Port" of the whole stem the row belongs to
  // (and renumbers "Start"), "S.Safe" and "P.Mast" of that stem on its stem
  // row, and tells the window what else to do.
  clickaction cellclick(int row, int column);

  // Grows whenever rows are added, inserted, removed or cleared, so that a
  // window holding a row number can tell that it may point elsewhere now.
  std::uint64_t rowsrevision() const { return revision_; }

  const znsr::textgrid& grid() const { return grid_; }

 private:
  znsr::textgrid grid_{columns};
  std::uint64_t revision_ = 0;
};

// The table the program edits and the "O/P 2" flag that goes with it: the
// layout file keeps both, and a write sends the second port's names only
// when the flag is set.
struct stemdoc {
  stemtable table;
  bool op2 = false;
  // A read cannot learn "O/P 2" unless a stem shows it: unknown until the
  // user sets the box or loads a file.
  bool op2known = true;
};

}  // namespace stemdesk
