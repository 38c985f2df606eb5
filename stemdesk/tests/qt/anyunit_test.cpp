// Laws of the batch read and write over units in states no write of
// stemdesk's made: the simulated GV-2 set to random states, read and
// written over a pseudo-terminal as a user would.
//
// The expectations come from the simulator, not from stemdesk: what the
// unit answers to every read request (asked of a unit of its own made from
// the state), and its state as text.
//
//   1. A read ends with status 0 and a layout file whose table loads, saves
//      and loads again to the same model.
//   2. When the read says nothing is odd, writing its file back (GV-1 links
//      and O/P 2 cleared, which a read cannot learn) leaves the unit
//      answering every read request byte for byte as before.
//   3. On a state that such a write made, the same read and write leave the
//      unit's state byte for byte as it was.
//   4. A read into a file whose links are known marks exactly the rows it
//      says are odd: a plain write of it is refused, sending nothing, if and
//      only if one of them holds tracks.
//   5. A compare of the file a read made finds the unit holding it (status
//      0), odd rows and all; after a write, so does a compare that knows
//      the table written, links and "O/P 2" included.
//
// STEMDESK_UNIT_STATES sets the number of states of each kind (default 40),
// STEMDESK_UNIT_SEED the first seed (default: random, printed on failure).
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "batch.h"
#include "batchrun.h"
#include "config.h"
#include "gvsim.h"
#include "layoutfile.h"
#include "p2frame.h"
#include "stemmodel.h"
#include "unit.h"
#include "unitlink.h"

namespace {

using stemdesk::stemdoc;

// Every answer the unit in `state` gives to the requests of a read, in order.
std::vector<std::string> answers(const gvsim::unitstate& state) {
  gvsim::unit unit(gvsim::options{});
  unit.set(state);
  std::vector<std::string> out;
  const auto ask = [&](std::vector<std::uint8_t> request) {
    for (std::string& a : unit.answer(p2sr::frame(request.begin(), request.end()))) out.push_back(std::move(a));
  };
  // A row's name of blanks says no more than no name: a read keeps
  // neither, and no write can make the one rather than the other.
  for (int row = 0; row < 16; ++row) {
    ask({0xC1, 0x51, static_cast<std::uint8_t>(row * 16)});
    if (!out.empty() && out.back().size() == 12 && out.back().compare(3, 8, std::string(8, ' ')) == 0)
      out.back() = "(no name)";
    else if (!out.empty() && static_cast<std::uint8_t>(out.back()[0]) == 0xD0)
      out.back() = "(no name)";
  }
  ask({0xC0, 0x53});
  ask({0xC0, 0x54});
  for (int track = 0; track < 256; ++track) ask({0xC1, 0x52, static_cast<std::uint8_t>(track)});
  return out;
}

// A unit as a real one may hold it after other programs wrote it: rows of
// neighbouring tracks on one port, a wide stem's rows under their
// continuation names; names plain, of 8 bytes, with blanks inside or of
// several bytes a character; flags, links and continuations anywhere. Half
// of them are odd as well: rows overlapping, with gaps or past 16 tracks,
// names with blanks, commas or control bytes at their ends. They lie
// between the tables stemdesk writes and the simulator's random states.
gvsim::unitstate plausiblestate(std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto below = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
  // Half of the units are odd in one way, so that a way the read does not
  // notice shows in the laws instead of hiding behind another.
  enum { clean, leadingblank, comma, nul, tab, overlap, gap, past16, ways };
  const std::uint32_t odd = below(2) == 0 ? std::uint32_t{clean} : 1 + below(ways - 1);
  gvsim::unitstate s;
  auto& t = s.table;
  static const char* plain[] = {"Dx", "Mx", "Fx", "Comp", "L", "R", "LFE", "Dialogue", "Fx  Alt", "a b c d",
                                "\xE3\x82\xBB\xE3\x83\xAA", "\xC3\x9C" "ber", ""};
  const auto name = [&] {
    std::string n = plain[below(sizeof plain / sizeof *plain)];
    if (below(6) == 0) switch (odd) {
        case leadingblank: n = " " + n; break;
        case comma: n += ","; break;
        case nul: n.push_back('\0'); break;
        case tab: n = "\t" + n; break;
        default: break;
      }
    n.resize(8, ' ');
    return n;
  };
  std::uint32_t next[2] = {1, 1};
  std::string stem, base;
  std::uint32_t wide = 0;  // continuation rows of the stem still to come
  int k = 0;
  const std::uint32_t rows = below(17);
  for (std::uint32_t r = 0; r < rows; ++r) {
    std::uint32_t port = below(4) == 0 ? 1 : 0;
    std::uint32_t count = 1 + below(16);
    if (wide > 0) {
      // The next tracks of the wide stem, on its port, under the first 3
      // characters of its name and the row's distance from it.
      port = !t.tracks[r - 1].empty() && t.tracks[r - 1].front() >= 0x80 ? 1 : 0;
      stem = base + std::to_string(++k);
      stem.resize(8, ' ');
      count = wide == 1 ? 1 + below(16) : 16;
      --wide;
    } else {
      stem = name();
      const std::string bare = stem.substr(0, stem.find_last_not_of(' ') + 1);
      const bool ascii = !bare.empty() && bare[0] != ' ' &&
                         std::all_of(bare.begin(), bare.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
      if (ascii && below(6) == 0) {
        count = 16;
        wide = 1 + below(2);
        base = bare.substr(0, 3);
        k = 0;
      }
    }
    std::uint32_t first = next[port];
    if (odd == overlap && below(3) == 0 && first > 4) first -= 1 + below(4);  // over the row before
    if (odd == gap && below(3) == 0 && r > 0) {  // a track of the row before inside it
      t.tracks[r - 1].push_back(static_cast<std::uint8_t>((port ? 0x80 : 0) + first + 1 + below(count)));
    }
    if (odd == past16 && below(3) == 0) count += 1 + below(20);  // past a row's 16
    for (std::uint32_t i = 0; i < count && first + i <= 127; ++i)
      t.tracks[r].push_back(static_cast<std::uint8_t>((port ? 0x80 : 0) + first + i));
    next[port] = first + count;
    for (const std::uint8_t number : t.tracks[r]) {
      t.stemnames[static_cast<std::size_t>(number - 1)] = stem;
      t.tracknames[static_cast<std::size_t>(number - 1)] = name();
    }
  }
  for (auto* bits : {&t.solosafe, &t.playmaster})
    for (auto& b : *bits) b = below(3) == 0 ? static_cast<std::uint8_t>(random()) : 0;
  for (auto* bytes : {&t.gv1links, &t.gv1links2, &t.continuation})
    for (auto& b : *bytes) b = below(4) == 0 ? static_cast<std::uint8_t>(below(17)) : 0;
  t.complete = true;
  s.op2 = below(2) == 1;
  return s;
}

class anyunit : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }

  struct outcome : batchrun::outcome {
    // The rows (from 1) the read's sentences name.
    std::set<int> noted() const {
      std::set<int> rows;
      static const std::regex line("stemdesk: row ([0-9]+): ");
      for (auto it = std::sregex_iterator(messages.begin(), messages.end(), line); it != std::sregex_iterator(); ++it)
        rows.insert(std::stoi((*it)[1]));
      return rows;
    }
    // The read's sentences, without its progress lines.
    std::string notes() const {
      std::string out;
      static const std::regex line("stemdesk: (row [0-9]+|the unit marks)[^\n]*\n");
      for (auto it = std::sregex_iterator(messages.begin(), messages.end(), line); it != std::sregex_iterator(); ++it)
        out += it->str();
      return out;
    }
    bool odd() const { return messages.find("stemdesk: row ") != std::string::npos ||
                              messages.find("stemdesk: the unit marks") != std::string::npos; }
  };

  outcome run(gvsim::simulator& sim, const QString& file, bool write, bool clearunknown = false) {
    stemdesk::batchsettings s;
    s.port = QString::fromStdString(sim.device());
    s.layout = file.toStdString();
    s.write = write;
    s.fast = true;
    s.clearunknown = clearunknown;
    outcome o;
    static_cast<batchrun::outcome&>(o) = batchrun::run(s, settings);
    return o;
  }

  // --compare of `file` with the unit; `before` the tables written to it.
  outcome compare(gvsim::simulator& sim, const QString& file, std::vector<stemdoc> before = {}) {
    stemdesk::batchsettings s;
    s.port = QString::fromStdString(sim.device());
    s.layout = file.toStdString();
    s.compare = true;
    s.fast = true;
    if (!before.empty()) s.writtenbefore = [before] { return before; };
    std::FILE* lines = std::tmpfile();
    s.lines = lines;
    outcome o;
    static_cast<batchrun::outcome&>(o) = batchrun::run(s, settings);
    std::fclose(lines);
    return o;
  }

  static stemdoc load(const QString& file) {
    const auto loaded = stemdesk::loadlayout(file.toStdString(), false);
    EXPECT_TRUE(loaded) << loaded.error;
    return loaded ? *loaded.doc : stemdoc{};
  }

  // Law 1, and the unit read into `file`.
  outcome readinto(gvsim::simulator& sim, const QString& file) {
    const outcome o = run(sim, file, false);
    EXPECT_EQ(o.status, 0) << o.messages;
    const stemdoc doc = load(file);
    const auto model = stemdesk::parse(doc);
    EXPECT_TRUE(model) << model.error;
    const QString again = dir.filePath("again.znt");
    EXPECT_EQ(stemdesk::savelayout(again.toStdString(), doc), "");
    const auto reloaded = stemdesk::parse(load(again));
    EXPECT_TRUE(reloaded && reloaded.model == model.model) << "load, save, load changed the table read";
    return o;
  }

  void laws(const gvsim::unitstate& state) {
    const QString file = dir.filePath("unit.znt");
    QFile::remove(file);
    gvsim::options o;
    o.state = state;
    gvsim::simulator sim(o);
    ASSERT_TRUE(sim.start()) << sim.error();

    // 4: a file whose links are known, then the same unit read into it.
    const outcome first = readinto(sim, file);
    if (HasFailure()) return;
    // 5: read, then compared, the unit holds what was read.
    const outcome same = compare(sim, file);
    EXPECT_EQ(same.status, 0) << "a table just read compares as different:\n" << same.messages;
    stemdoc known = load(file);
    stemdesk::stemmodel m = stemdesk::clearunknowns(stemdesk::parse(known).model);
    ASSERT_EQ(stemdesk::savelayout(file.toStdString(), stemdesk::renderdoc(m)), "");
    const outcome reread = readinto(sim, file);
    EXPECT_EQ(reread.notes(), first.notes()) << "the same unit read twice says other things";
    const stemdoc marked = load(file);
    bool refusable = false;
    for (const int row : reread.noted())
      refusable = refusable || marked.table.number(row - 1, stemdesk::stemtable::t_len) > 0 ||
                  !marked.table.cell(row - 1, stemdesk::stemtable::t_name).empty();
    const std::size_t before = sim.receivedcount();
    const outcome plain = run(sim, file, true);
    if (marked.table.rows() == 0) {
      // A unit that holds no stem reads as an empty table, which no write sends.
      EXPECT_NE(plain.messages.find("No Stems defined"), std::string::npos) << plain.messages;
      EXPECT_EQ(sim.receivedcount(), before) << "an empty table sent frames";
      return;
    }
    if (refusable) {
      ++reached[0];
      EXPECT_EQ(plain.status, 1) << "a table read with odd rows was written:\n" << reread.messages;
      EXPECT_NE(plain.messages.find("Not written."), std::string::npos) << plain.messages;
      EXPECT_EQ(sim.receivedcount(), before) << "a refused write sent frames";
      return;
    }
    ASSERT_EQ(plain.status, 0) << "a read that marked nothing was refused:\n" << reread.messages << plain.messages;
    if (first.odd()) {
      ++reached[1];
      return;
    }
    ++reached[2];

    // 2: the unit answers as before.
    EXPECT_EQ(answers(sim.state()), answers(state)) << "read, then written back, the unit answers otherwise";

    // 3: on what the write left, read and write are the identity.
    const gvsim::unitstate written = sim.state();
    QFile::remove(file);
    const outcome again = readinto(sim, file);
    ASSERT_FALSE(again.odd()) << "what stemdesk wrote reads as odd:\n" << again.messages;
    const outcome back = run(sim, file, true, true);
    ASSERT_EQ(back.status, 0) << back.messages;
    // 5: the table written, known whole, is what the unit holds.
    const stemdoc sent = stemdesk::renderdoc(stemdesk::clearunknowns(stemdesk::parse(load(file)).model));
    ASSERT_EQ(stemdesk::savelayout(file.toStdString(), sent), "");
    const outcome whole = compare(sim, file, {sent});
    EXPECT_EQ(whole.status, 0) << whole.messages;
    EXPECT_NE(whole.messages.find("stemdesk: the unit holds this table\n"), std::string::npos) << whole.messages;
    EXPECT_EQ(gvsim::writestate(sim.state()), gvsim::writestate(written))
        << "read and written back, the unit changed";
  }

  QTemporaryDir dir;
  config::store settings;
  // States that ended in a refusal, in a write of odd rows that hold no
  // tracks, and in the identity laws.
  int reached[3] = {};
};

struct statekind {
  const char* name;
  gvsim::unitstate (*make)(std::uint32_t);
  friend void PrintTo(const statekind& k, std::ostream* os) { *os << k.name; }
};

class anyunitlaws : public anyunit, public ::testing::WithParamInterface<statekind> {};

TEST_P(anyunitlaws, hold_over_random_states) {
  const int states = batchrun::fromenvironment("STEMDESK_UNIT_STATES", 40);
  const auto base = static_cast<std::uint32_t>(batchrun::fromenvironment("STEMDESK_UNIT_SEED", static_cast<int>(std::random_device{}() >> 1)));
  for (std::uint32_t seed = base; seed < base + static_cast<std::uint32_t>(states) && !HasFailure(); ++seed) {
    const gvsim::unitstate state = GetParam().make(seed);
    SCOPED_TRACE("STEMDESK_UNIT_SEED=" + std::to_string(seed) + ", the unit:\n" + gvsim::writestate(state));
    laws(state);
  }
  std::printf("%s: %d refused, %d odd but written, %d through the identity laws\n", GetParam().name, reached[0],
              reached[1], reached[2]);
}

INSTANTIATE_TEST_SUITE_P(states, anyunitlaws,
                         ::testing::Values(statekind{"random", gvsim::randomstate}, statekind{"plausible", plausiblestate}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
