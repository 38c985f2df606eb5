#include "replies.h"

#include <algorithm>
#include <cstdint>

#include "p2codes.h"
#include "znsr.h"

namespace stemdesk {

namespace {

using st = stemtable;

namespace code = p2sr::code;
// Track numbers from 128 on belong to the second port.
constexpr int secondport = 128;

// A name field: byte for byte but the blanks the unit padded it with, which
// a write puts back.
std::string text8(const p2sr::frame& f, std::size_t first) {
  std::string name(f.begin() + static_cast<std::ptrdiff_t>(first), f.begin() + static_cast<std::ptrdiff_t>(first + 8));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

void rowsupto(stemtable& table, int row) {
  while (table.rows() <= row) table.addrow();
}

void track(stemdoc& doc, const p2sr::frame& f, int row) {
  stemtable& table = doc.table;
  rowsupto(table, row);
  const int t = f[3];
  const bool firsttrack = table.cell(row, st::t_start).empty();
  if (firsttrack) {
    const bool second = t >= secondport;
    table.setcell(row, st::t_port, std::string(second ? port2 : port1));
    table.setcell(row, st::t_start, std::to_string(t + 1 - (second ? secondport : 0)));
    if (second) doc.op2 = true;
  }
  // Counted on the unit's numbering (0 to 255 across both ports) so that the
  // last track of the second port needs no wrap.
  const int first = table.number(row, st::t_start) + (table.firstport(row) ? 0 : secondport);
  table.setcell(row, st::t_len, std::to_string(t + 1 + 1 - first));

  // Every track after the row's first adds its comma, so a blank name
  // keeps its place and the names after it keep their tracks.
  std::string tracks = table.cell(row, st::t_tracks);
  if (!firsttrack) tracks += ',';
  tracks += text8(f, 4);
  table.setcell(row, st::t_tracks, std::move(tracks));
}

void flags(stemtable& table, const p2sr::frame& f, int column, const char* mark) {
  for (int k = 0; k < 16; ++k) {
    const std::uint8_t bits = f[2 + static_cast<std::size_t>(k / 8)];
    // Rows the table does not have are left alone: a read appends rows only
    // for names and tracks.
    if ((bits >> (k % 8)) & 1u && k < table.rows()) table.setcell(k, column, mark);
  }
}

}  // namespace

void parsegv2(stemdoc& doc, const p2sr::frame& f, bool& gv2flag) {
  gv2flag = false;
  if (!p2sr::hasbyte(f, 2)) return;
  const int row = f[2] >> 4;
  switch (f[1]) {
    case code::trackrequest:  // "R"
      if (p2sr::hasbyte(f, 11)) track(doc, f, row);
      break;
    case code::namerequest:  // "Q"
      if (p2sr::hasbyte(f, 10)) {
        rowsupto(doc.table, row);
        doc.table.setcell(row, st::t_name, text8(f, 3));
      }
      break;
    case code::solosaferequest:  // "S"
      if (p2sr::hasbyte(f, 3)) flags(doc.table, f, st::t_ssafe, "S.Safe");
      break;
    case code::playmasterrequest:  // "T"
      if (p2sr::hasbyte(f, 3)) flags(doc.table, f, st::t_pmast, "PM");
      break;
    default:
      break;
  }
}

std::string stemdeskrevision(const p2sr::frame& f) {
  if (!p2sr::fullrevision(f)) return {};
  std::string text = "core rev - ";
  for (std::size_t i = 4; i <= 7; ++i) text += znsr::byte2hex(f[i]) + " ";
  return text;
}

void installhooks(p2sr::replyhooks& hooks, const stemdeskreplies& r) {
  hooks.Rxack = r.Rxack;
  hooks.branch = [Rxname = r.Rxname](const p2sr::frame& f) {
    if (f[1] == code::update && p2sr::hasbyte(f, 2) && f[2] == code::updatenames && Rxname) Rxname(f);
    return false;
  };
  hooks.revision = [corerev = r.corerev](const p2sr::frame& f) {
    if (corerev) corerev(stemdeskrevision(f));
  };
  hooks.parsegv2 = r.parsegv2;
}

}  // namespace stemdesk
