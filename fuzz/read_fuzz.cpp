// A read of the stem table, fed any answers a unit may give: track answers
// naming any row for any track with names of any bytes, row names, flag
// bitmaps, in any order and number.
//
// Checked for every input:
// - the answers become a model and its sentences without a crash or a
//   sanitizer report;
// - every stem of the model has as many rows as its tracks need;
// - the table shown holds the model exactly: its cells parse back to the
//   same model, names and all. (That the layout file keeps such a table is
//   a law over random units in the batch tests.)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "p2frame.h"
#include "stemmodel.h"
#include "unitread.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  stemdesk::unitread read;
  bool waiting = true;
  std::size_t at = 0;
  const auto next = [&]() -> std::uint8_t { return at < size ? data[at++] : 0; };
  // Each answer: a kind byte, then what that answer carries. One frame is
  // filled again for each; the checksum, which the deframer has checked by
  // then, is left 0.
  p2sr::frame f;
  f.reserve(13);
  while (at < size) {
    const std::uint8_t kind = next() % 4;
    f.clear();
    if (kind == 0) {  // a track: its row, its index, 8 name bytes
      f = {0xDA, 0x52, static_cast<std::uint8_t>(next() & 0xF0), next()};
      for (int i = 0; i < 8; ++i) f.push_back(next());
    } else if (kind == 1) {  // a row's name
      f = {0xD9, 0x51, static_cast<std::uint8_t>(next() & 0xF0)};
      for (int i = 0; i < 8; ++i) f.push_back(next());
    } else {  // solo-safe or play-master bits
      f = {0xD2, static_cast<std::uint8_t>(kind == 2 ? 0x53 : 0x54), next(), next()};
    }
    f.push_back(0);
    stemdesk::parsegv2(read, f, waiting);
  }
  const stemdesk::readresult r = stemdesk::readmodel(read, stemdesk::stemmodel{});
  for (const auto& x : r.model.stems)
    require(static_cast<int>(x.more.size()) + 1 == stemdesk::rowsfor(x.tracks.size()), "a stem has the rows it needs");
  const stemdesk::stemdoc shown = stemdesk::renderdoc(r.model);
  const auto again = stemdesk::parse(shown);
  require(static_cast<bool>(again), "what a read shows parses");
  require(again.model == r.model, "the cells shown hold the model read");
  return 0;
}
