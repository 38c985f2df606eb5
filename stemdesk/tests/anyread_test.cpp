// A read against units whose answers the table was never written to make:
// rows of any number of tracks, on either port, with gaps; names of any
// bytes; flags on any row. Every read ends in a table and the sentences
// about what it cannot show as the unit holds it, never a crash.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "p2frame.h"
#include "sequencer.h"
#include "stemmodel.h"

namespace {

using stemdesk::commsequencer;
using stemdesk::stemdoc;

// A unit as a read sees it: which row each track index answers for, the
// names it answers with, the rows' names and flags.
struct unitstate {
  std::map<int, int> rowof;  // track index (0 to 255) -> row (0 to 15)
  std::map<int, std::array<std::uint8_t, 8>> tracknames;
  std::array<std::array<std::uint8_t, 8>, 16> rownames{};
  std::array<std::uint8_t, 2> solosafe{}, playmaster{};
};

std::array<std::uint8_t, 8> blanks() {
  std::array<std::uint8_t, 8> b;
  b.fill(' ');
  return b;
}

// The unit's answer to one read request; "nothing" (D0 5A) where it holds
// nothing.
std::string answer(const unitstate& u, const p2sr::frame& request) {
  const std::uint8_t cmd2 = request[1];
  std::vector<std::uint8_t> out;
  if (cmd2 == 0x51) {
    const int row = request[2] >> 4;
    bool held = false;
    for (const auto& [track, r] : u.rowof) held = held || r == row;
    if (!held) return p2sr::makeframe({0xD0, 0x5A});
    out = {0xD9, 0x51, request[2]};
    out.insert(out.end(), u.rownames[static_cast<std::size_t>(row)].begin(), u.rownames[static_cast<std::size_t>(row)].end());
  } else if (cmd2 == 0x52) {
    const auto at = u.rowof.find(request[2]);
    if (at == u.rowof.end()) return p2sr::makeframe({0xD0, 0x5A});
    out = {0xDA, 0x52, static_cast<std::uint8_t>(at->second << 4), request[2]};
    const auto name = u.tracknames.count(at->first) ? u.tracknames.at(at->first) : blanks();
    out.insert(out.end(), name.begin(), name.end());
  } else if (cmd2 == 0x53 || cmd2 == 0x54) {
    const auto& bits = cmd2 == 0x53 ? u.solosafe : u.playmaster;
    out = {0xD2, cmd2, bits[0], bits[1]};
  } else {
    return p2sr::makeframe({0xD0, 0x5A});
  }
  return p2sr::makeframe(out);
}

struct quietview : stemdesk::sequencerview {
  std::vector<std::string> frames;
  int reads = 0;
  void send(const std::string& frame) override { frames.push_back(frame); }
  void writeconfig(std::uint8_t, std::uint8_t, std::uint8_t) override {}
  void wheel(bool) override {}
  void errorcount(int) override {}
  void incnoack() override {}
  void idle() override {}
  void scrolltop() override {}
  void askrestart() override {}
  void message(const std::string&) override {}
  void readdone(const stemdesk::stemdoc& read) override {
    ++reads;
    if (into) *into = read;
  }
  stemdesk::stemdoc* into = nullptr;
};

// Reads the unit through the sequencer, answer-paced; the table read, the
// sentences about it and whether the read completed.
struct readresult {
  stemdoc doc;
  std::vector<std::string> notes;
  bool done = false;
};

readresult read(const unitstate& u) {
  readresult r;
  std::atomic<std::int32_t> waitack{0};
  quietview view;
  view.into = &r.doc;
  commsequencer seq(r.doc, view, waitack);
  seq.kread();
  std::int64_t now = 0;
  for (int n = 0; n < 2000 && seq.running(); ++n) {
    const std::size_t before = view.frames.size();
    seq.step(now += 3);
    for (std::size_t i = before; i < view.frames.size(); ++i) {
      const std::string& sent = view.frames[i];
      const p2sr::frame request(sent.begin(), sent.end() - 1);
      const std::string reply = answer(u, request);
      seq.gv2reply(p2sr::frame(reply.begin(), reply.end()));
    }
    seq.endgv2wait();
    waitack = 0;
  }
  r.notes = seq.readnotes();
  r.done = view.reads == 1 && !seq.running();
  return r;
}

unitstate rowoftracks(int row, int first, int count) {
  unitstate u;
  for (int t = first; t < first + count && t < 256; ++t) u.rowof[t] = row;
  u.rownames[static_cast<std::size_t>(row)] = {'W', 'i', 'd', 'e', ' ', ' ', ' ', ' '};
  return u;
}

// The model a table shows holds a row for each of its rows, and every stem
// as many rows as its tracks need.
void expectwhole(const stemdoc& doc, const std::string& name) {
  const auto parsed = stemdesk::parse(doc);
  ASSERT_TRUE(parsed) << name << ": " << parsed.error;
  for (const auto& x : parsed.model.stems)
    EXPECT_EQ(static_cast<int>(x.more.size()) + 1, std::max(1, stemdesk::rowsfor(x.tracks.size()))) << name;
}

TEST(anyread, rows_a_table_cannot_hold_as_the_unit_does) {
  struct row {
    const char* name;
    unitstate unit;
    int rows;                            // rows of the table read
    std::vector<std::string> notes;      // beginnings of the sentences
  };
  unitstate gap = rowoftracks(0, 0, 2);
  gap.rowof[4] = 0;
  unitstate next = rowoftracks(0, 0, 8);
  for (int t = 4; t < 12; ++t) next.rowof[t] = t < 8 ? 0 : 1;
  next.rownames[1] = {'N', 'e', 'x', 't', ' ', ' ', ' ', ' '};
  unitstate padded = rowoftracks(0, 0, 2);
  padded.rownames[0] = {' ', 'D', 'x', 0, 0, 0, 0, 0};
  unitstate comma = rowoftracks(0, 0, 2);
  comma.tracknames[1] = {'L', ',', 'R', ' ', ' ', ' ', ' ', ' '};
  unitstate flagged = rowoftracks(0, 0, 2);
  flagged.solosafe = {0x03, 0x00};
  flagged.playmaster = {0x00, 0x80};
  const row rows[] = {
      {"16 tracks in a row", rowoftracks(0, 0, 16), 1, {}},
      {"20 tracks in a row", rowoftracks(0, 0, 20), 2, {"row 1: 20 tracks in one row"}},
      {"40 tracks in row 4 on the second port", rowoftracks(3, 130, 40), 6, {"row 4: 40 tracks in one row"}},
      {"a row across both ports", rowoftracks(2, 120, 20), 3,
       {"row 3: answered for tracks 1 to 12 of O/P 2 (I/P) too", "row 3: answered for track 128 of O/P 1, past"}},
      {"a gap in a row", gap, 1, {"row 1: tracks 3, 4 of O/P 1 between its first and last were not answered"}},
      {"one row after another", next, 2, {}},
      {"a name padded with NULs and a blank in front", padded, 1, {"row 1: its name \" Dx\\x00"}},
      {"a comma in a track name", comma, 1, {"row 1: the names of track 2 hold"}},
      {"flags on rows of no tracks", flagged, 1,
       {"the unit marks its row 2 solo-safe, which holds no tracks", "the unit marks its row 16 play-master"}},
  };
  for (const auto& r : rows) {
    const auto got = read(r.unit);
    ASSERT_TRUE(got.done) << r.name;
    EXPECT_EQ(got.doc.table.rows(), r.rows) << r.name;
    ASSERT_EQ(got.notes.size(), r.notes.size()) << r.name;
    for (std::size_t i = 0; i < r.notes.size(); ++i)
      EXPECT_EQ(got.notes[i].rfind(r.notes[i], 0), 0u) << r.name << ": " << got.notes[i];
    expectwhole(got.doc, r.name);
  }
}

// Random units: any row for any track, names of any bytes, any flags. The
// read completes, and the table it leaves parses to a whole model.
TEST(anyread, random_units_end_in_a_table) {
  const unsigned base = std::random_device{}();
  for (unsigned seed = base; seed < base + 60; ++seed) {
    std::mt19937 random(seed);
    unitstate u;
    const int tracks = static_cast<int>(random() % 200);
    for (int i = 0; i < tracks; ++i) {
      const int t = static_cast<int>(random() % 256);
      u.rowof[t] = static_cast<int>(random() % 16);
      std::array<std::uint8_t, 8> name;
      for (auto& b : name) b = static_cast<std::uint8_t>(random());
      u.tracknames[t] = name;
    }
    for (auto& name : u.rownames)
      for (auto& b : name) b = static_cast<std::uint8_t>(random());
    u.solosafe = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    u.playmaster = {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
    const auto got = read(u);
    ASSERT_TRUE(got.done) << "seed " << seed;
    expectwhole(got.doc, "seed " + std::to_string(seed));
  }
}

}  // namespace
