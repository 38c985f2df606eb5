// A read of the stem table, fed any answers a unit may give: track answers
// naming any row for any track with names of any bytes, row names, flag
// bitmaps, in any order and number.
//
// Checked for every input:
// - the answers become a model and its sentences without a crash or a
//   sanitizer report;
// - every stem of the model has as many rows as its tracks need;
// - the table shown holds the model exactly: its cells parse back to the
//   same model, names and all, and so does the layout file made of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "p2frame.h"
#include "layoutfile.h"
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
  // Each answer: a kind byte, then what that answer carries.
  while (at < size) {
    const std::uint8_t kind = next() % 4;
    std::vector<std::uint8_t> f;
    if (kind == 0) {  // a track: its row, its index, 8 name bytes
      f = {0xDA, 0x52, static_cast<std::uint8_t>(next() & 0xF0), next()};
      for (int i = 0; i < 8; ++i) f.push_back(next());
    } else if (kind == 1) {  // a row's name
      f = {0xD9, 0x51, static_cast<std::uint8_t>(next() & 0xF0)};
      for (int i = 0; i < 8; ++i) f.push_back(next());
    } else {  // solo-safe or play-master bits
      f = {0xD2, static_cast<std::uint8_t>(kind == 2 ? 0x53 : 0x54), next(), next()};
    }
    const std::string frame = p2sr::makeframe(f);
    stemdesk::parsegv2(read, p2sr::frame(frame.begin(), frame.end()), waiting);
  }
  const stemdesk::readresult r = stemdesk::readmodel(read, stemdesk::stemmodel{});
  for (const auto& x : r.model.stems)
    require(static_cast<int>(x.more.size()) + 1 == stemdesk::rowsfor(x.tracks.size()), "a stem has the rows it needs");
  const stemdesk::stemdoc shown = stemdesk::renderdoc(r.model);
  const auto again = stemdesk::parse(shown);
  require(static_cast<bool>(again), "what a read shows parses");
  require(again.model == r.model, "the cells shown hold the model read");
  const auto file = stemdesk::readlayout(stemdesk::writelayout(shown));
  require(file.has_value(), "the layout file of a read loads");
  const auto loaded = stemdesk::parse(*file);
  require(static_cast<bool>(loaded) && loaded.model == r.model, "the layout file of a read holds the model read");
  return 0;
}
