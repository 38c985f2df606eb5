#include "stemtable.h"

#include <algorithm>

#include "znsr.h"

namespace stemdesk {

std::string_view porttext(int index) { return index == 0 ? port1 : port2; }

const std::array<std::string_view, stemtable::columns>& stemtable::headings() {
  static const std::array<std::string_view, columns> text = {
      "Description", "Name", "GV-1 #1", "GV-1 #2", "Index", "tracks",
      "Fmt/Obj",     "Len",  "Start",   "S.Safe",  "P.Mast", "Port"};
  return text;
}

int stemtable::number(int row, int column) const { return znsr::val(cell(row, column)); }

void stemtable::setcell(int row, int column, std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  grid_.setcell(row, column, std::move(text));
}

int stemtable::addrow() {
  grid_.addrow();
  ++revision_;
  return rows() - 1;
}

void stemtable::insertrow(int row) {
  grid_.insertrow(row);
  ++revision_;
}

void stemtable::removerow(int row) {
  grid_.removerow(row);
  ++revision_;
}

void stemtable::clear() {
  grid_.clear();
  ++revision_;
}

void stemtable::assign(const stemtable& other) {
  grid_ = other.grid_;
  revision_ = std::max(revision_, other.revision_) + 1;
}

void stemtable::Rowadd(std::string_view text) {
  grid_.Rowadd(text);
  ++revision_;
}

bool stemtable::iscontinuation(int row) const { return znsr::trim(cell(row, t_index)) == "6"; }

bool stemtable::firstport(int row) const { return znsr::sametext(znsr::trim(cell(row, t_port)), port1); }

int stemtable::stemrow(int row) const {
  while (row > 0 && iscontinuation(row)) --row;
  return row;
}

void stemtable::numbertracks(std::string_view port) {
  const bool first = znsr::sametext(port, port1);
  int counter = 1;
  // Tracks of the last stem row past its first 16 that no continuation row
  // has carried yet: a stem whose continuation rows are missing still holds
  // them, and the next stem starts after them.
  int owed = 0;
  for (int row = 0; row < rows(); ++row) {
    if (firstport(row) != first) continue;
    const bool continuation = row > 0 && iscontinuation(row);
    if (!continuation) {
      counter += owed;
      owed = 0;
    }
    setcell(row, t_start, std::to_string(counter));
    // A negative "Len" must not pull the next stems below track 1.
    const std::string lentext = znsr::trim(cell(row, t_len));
    std::string_view len = lentext;
    if (!len.empty() && len.front() == '*') len.remove_prefix(1);
    const int count = std::clamp(static_cast<int>(znsr::val(len)), 0, 255);
    const int carried = std::min(count, rowtracks);
    counter += carried;
    if (continuation)
      owed = std::max(0, owed - carried);
    else
      owed = count - carried;
  }
}

void stemtable::numberboth() {
  numbertracks(port1);
  numbertracks(port2);
}

std::string stemtable::Setwidths(bool showall, bool gv1x2) {
  if (showall) return "130,60,70,70,70,70,*";
  if (gv1x2) return "130,60,70,70,0,0,*";
  return "130,60,70,0,0,0,*";
}

std::uint32_t stemtable::getbackcolor(int /*row*/, int column) const {
  if (column == t_ssafe) return 0x00FF00;
  if (column == t_pmast) return 0xFF0000;
  return 0xFFFFFF;
}

std::uint32_t stemtable::gettextcolor(int /*row*/, int column) const {
  return column == t_pmast ? 0xFFFFFF : 0x000000;
}

clickaction stemtable::cellclick(int row, int column) {
  if (row < 0 || row >= rows() || column < 0 || column >= columns) return clickaction::none;
  switch (column) {
    case t_port: {
      // A stem and its continuation rows share one port: moving one row
      // alone would split the stem across the two ports.
      const int stem = stemrow(row);
      const std::string moved(firstport(stem) ? port2 : port1);
      for (int r = stem; r == stem || (r < rows() && iscontinuation(r)); ++r) setcell(r, t_port, moved);
      // "Start" is derived from the ports; a stem moved to the other port
      // must not keep a start that overlaps that port's stems.
      numberboth();
      return moved == port2 ? clickaction::toport2 : clickaction::toggled;
    }
    case t_ssafe:
    case t_pmast: {
      // A flag is the whole stem's: clicked on any of its rows it is set or
      // cleared on the stem row, and its continuation rows show none.
      const int stem = stemrow(row);
      const bool set = znsr::trim(cell(stem, column)).empty() && znsr::trim(cell(row, column)).empty();
      setcell(stem, column, set ? (column == t_ssafe ? "S.Safe" : "PM") : "");
      for (int r = stem + 1; r < rows() && iscontinuation(r); ++r) setcell(r, column, "");
      return clickaction::toggled;
    }
    case t_gv1:
    case t_gv2:
      return clickaction::linkto;
    default:
      return clickaction::editor;
  }
}

}  // namespace stemdesk
