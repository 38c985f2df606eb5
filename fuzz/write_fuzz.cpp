// A layout file written to the unit model, all in memory.
//
// Checked for every text that loads as a layout file:
// - a table the write refuses (or an empty one) sends no frame at all;
// - otherwise (unknown GV-1 links and "O/P 2" cleared, as the user may
//   choose) the unit ends up holding, for every track some row covers, that
//   row, the row of its stem (through the continuation record), its stem
//   name, the track's name and its flags, exactly as the track-by-track
//   derivation of --verify says, and no other track. The unit's side is
//   read straight from its stored records, not through the write's
//   builders.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "gvsim.h"
#include "layoutfile.h"
#include "records.h"
#include "sequencer.h"
#include "unit.h"
#include "verify.h"

namespace {

void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "property failed: %s\n%s\n", what, detail.c_str());
  std::abort();
}

bool before(const gvsim::heldtrack& a, const gvsim::heldtrack& b) {
  return a.port != b.port ? a.port < b.port : a.track < b.track;
}

// The unit's facts of one track: names as a read gives them back (without
// the blank padding), the stem row through the continuation record.
stemdesk::trackfacts facts(const gvsim::stemtable& table, const gvsim::heldtrack& h) {
  const auto unpadded = [](const std::string& stored) {
    const auto last = stored.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : stored.substr(0, last + 1);
  };
  const auto index = static_cast<std::size_t>(h.track - 1 + (h.port == 2 ? 128 : 0));
  int stemrow = h.row;
  while (stemrow > 0 && table.continuation[static_cast<std::size_t>(stemrow - 1)] == stemrow + 1) --stemrow;
  return {h.row, unpadded(table.stemnames[index]), unpadded(table.tracknames[index]), h.solosafe, h.playmaster,
          stemrow};
}

bool same(const gvsim::stemtable& table, const gvsim::heldtrack& h, const stemdesk::trackid& id,
          const stemdesk::trackfacts& f) {
  return h.port == id.first && h.track == id.second && facts(table, h) == f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Kept from input to input, as the window keeps its table: reading
  // replaces the rows and keeps their room.
  static stemdesk::stemdoc doc;
  doc.op2 = false;
  if (!stemdesk::readlayout(text, doc)) return 0;

  const std::string refused = stemdesk::checkwrite(doc);
  const std::vector<std::string> frames = stemdesk::writeframes(doc, true);
  if (!refused.empty() || doc.table.rows() == 0) {
    if (!frames.empty()) fail("a refused table sends nothing", refused);
    return 0;
  }
  if (frames.empty()) fail("an accepted table is sent", stemdesk::writelayout(doc));

  static gvsim::stemstore unit;
  static p2sr::frame bytes;
  for (const std::string& f : frames) {
    // The configuration writes are not the stem table's.
    if (f.size() < 3 || static_cast<std::uint8_t>(f[0]) >> 4 != 0xC) continue;
    bytes.assign(f.begin(), f.end());
    unit.answer(bytes);
  }
  if (!unit.table().complete) fail("the write ends the table", stemdesk::writelayout(doc));

  // Both sides in port and track order, walked once; the map of the unit's
  // side is built only to tell what differs.
  std::vector<gvsim::heldtrack> held = gvsim::heldtracks(unit.table());
  std::sort(held.begin(), held.end(), before);
  const stemdesk::trackfactmap expected = stemdesk::tracksof(doc);
  bool equal = held.size() == expected.size();
  auto e = expected.begin();
  for (std::size_t i = 0; equal && i < held.size(); ++i, ++e) equal = same(unit.table(), held[i], e->first, e->second);
  if (equal) return 0;

  stemdesk::trackfactmap unitside;
  for (const gvsim::heldtrack& h : held) {
    if (!unitside.try_emplace({h.port, h.track}, facts(unit.table(), h)).second)
      fail("no track is in two rows on the unit", gvsim::describe(unit.table()));
  }
  std::string detail;
  for (const std::string& line : stemdesk::comparetracks(expected, unitside, 0).lines) detail += line + "\n";
  fail("the unit holds every track as the table says", detail + stemdesk::writelayout(doc));
  return 0;
}
