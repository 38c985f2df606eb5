// A read of the stem table, fed any answers a unit may give: track answers
// naming any row for any track with names of any bytes, row names, flag
// bitmaps, in any order and number.
//
// Checked for every input:
// - the read's table becomes a model and is shown again (render) without a
//   crash or a sanitizer report;
// - what is shown parses back to a model, and showing that model gives the
//   same rows with the same ports, starts, lengths, indexes, links and
//   flags (render then parse then render is a fixed point but for the
//   names, whose blanks and commas the table's text does not yet keep);
// - every stem of the model has as many rows as its tracks need.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "p2frame.h"
#include "replies.h"
#include "stemmodel.h"

namespace {

using stemdesk::stemdoc;
using stemdesk::stemtable;

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

bool same(const stemtable& a, const stemtable& b) {
  if (a.rows() != b.rows()) return false;
  for (int r = 0; r < a.rows(); ++r)
    for (int c = 0; c < stemtable::columns; ++c) {
      if (c == stemtable::t_name || c == stemtable::t_tracks || c == stemtable::t_desc) continue;
      if (a.cell(r, c) != b.cell(r, c)) return false;
    }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stemdoc read;
  std::array<int, 16> answered{};
  bool waiting = true;
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  // Each answer: a kind byte, then what that answer carries.
  while (at < size) {
    const std::uint8_t kind = next() % 4;
    std::vector<std::uint8_t> f;
    if (kind == 0) {  // a track: its row, its index, 8 name bytes
      const std::uint8_t row = next() & 0xF0;
      f = {0xDA, 0x52, row, next()};
      for (int i = 0; i < 8; ++i) f.push_back(next());
      ++answered[row >> 4];
    } else if (kind == 1) {  // a row's name
      f = {0xD9, 0x51, static_cast<std::uint8_t>(next() & 0xF0)};
      for (int i = 0; i < 8; ++i) f.push_back(next());
    } else {  // solo-safe or play-master bits
      f = {0xD2, static_cast<std::uint8_t>(kind == 2 ? 0x53 : 0x54), next(), next()};
    }
    const std::string frame = p2sr::makeframe(f);
    stemdesk::parsegv2(read, p2sr::frame(frame.begin(), frame.end()), waiting);
  }
  const auto notes = stemdesk::readnotes(read, answered);
  const stemdesk::stemmodel model = stemdesk::readmodel(read, stemdesk::stemmodel{});
  for (const auto& x : model.stems)
    require(static_cast<int>(x.more.size()) + 1 >= stemdesk::rowsfor(x.tracks.size()), "a stem has the rows it needs");
  stemdoc shown = stemdesk::renderdoc(model);
  const auto again = stemdesk::parse(shown);
  require(static_cast<bool>(again), "what a read shows parses");
  require(same(stemdesk::render(again.model), shown.table), "render, parse, render is a fixed point");
  (void)notes;
  return 0;
}
