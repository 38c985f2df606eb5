/*
 * Builds the Link To window's choice list and title. buildstem starts with the cell's current text
 * and an empty item, then adds each GV-1 stem from 1 to 16 that no cell of the column holds yet.
 */
#include "linkto.h"

#include "znsr.h"

namespace stemdesk {

namespace {

constexpr int gv1stems = 16;

// Every row is scanned, the edited cell included, so a cell's own link is left out of the numbered
// items and appears only as the first item.
bool linked(const stemtable& table, int column, const std::string& candidate) {
  for (int row = 0; row < table.rows(); ++row)
    if (znsr::sametext(znsr::trim(table.cell(row, column)), candidate)) return true;
  return false;
}

}  // namespace

std::vector<std::string> buildstem(const stemtable& table, int column, const std::string& text) {
  std::vector<std::string> items{text, ""};
  for (int n = 1; n <= gv1stems; ++n) {
    std::string candidate = "Stem " + std::to_string(n);
    if (!linked(table, column, candidate)) items.push_back(std::move(candidate));
  }
  return items;
}

std::string linktitle(int column) {
  if (column == stemtable::t_gv1) return "Gv-1 #1 Stem ";
  if (column == stemtable::t_gv2) return "Gv-1 #2 Stem ";
  return {};
}

}  // namespace stemdesk
