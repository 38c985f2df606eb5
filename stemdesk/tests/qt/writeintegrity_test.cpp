// What a write leaves on the unit, track by track: random tables written to
// the simulated GV-2 and read back with the batch mode, a unit that misplaces
// a name, a read written back unchanged, and a stem deleted from the middle.
//
// Each table is made together with what every track must hold, so the
// expectations come from the generator, not from the code under test.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "batch.h"
#include "config.h"
#include "editor.h"
#include "gvsim.h"
#include "layoutfile.h"
#include "sequencer.h"
#include "tempstore.h"
#include "verify.h"

namespace {

using stemdesk::stemdoc;
using stemdesk::stemtable;
using stemdesk::trackfacts;
using stemdesk::trackmap;
using st = stemdesk::stemtable;

// The unit's side of the comparison, straight from its stored records.
trackmap held(const gvsim::stemtable& table) {
  trackmap tracks;
  for (const gvsim::heldtrack& h : gvsim::heldtracks(table)) {
    const trackfacts facts{h.row, h.stem, h.name, h.solosafe, h.playmaster};
    if (!tracks.try_emplace({h.port, h.track}, facts).second) ADD_FAILURE() << "track in two rows: " << h.track;
  }
  return tracks;
}

std::string lines(const trackmap& expected, const trackmap& got) {
  std::string text;
  for (const std::string& line : stemdesk::comparetracks(expected, got, 0).lines) text += line + "\n";
  return text;
}

bool endswith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class writeintegrity : public ::testing::Test {
 protected:
  void SetUp() override { config::initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }

  struct outcome {
    int status = -1;
    std::string messages;
  };

  static outcome run(stemdesk::batchsettings s) {
    std::FILE* out = std::tmpfile();
    s.messages = out;
    outcome o;
    o.status = stemdesk::runbatch(s);
    std::rewind(out);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) o.messages.append(buffer, n);
    std::fclose(out);
    return o;
  }

  QString save(const stemdoc& doc) {
    const QString file = dir.filePath("written.znt");
    EXPECT_EQ(stemdesk::savelayout(file.toStdString(), doc), "");
    return file;
  }

  outcome write(gvsim::simulator& sim, const stemdoc& doc, bool verify = true) {
    return run({QString::fromStdString(sim.device()), save(doc), true, true, verify, nullptr, {}});
  }

  // The unit's table as --read saves it, loaded again.
  stemdoc read(gvsim::simulator& sim) {
    const QString file = dir.filePath("read.znt");
    QFile::remove(file);
    const auto o = run({QString::fromStdString(sim.device()), file, false, true, false, nullptr, {}});
    EXPECT_EQ(o.status, 0) << o.messages;
    auto load = stemdesk::loadlayout(file.toStdString(), false);
    EXPECT_TRUE(load) << load.error;
    return load ? *load.doc : stemdoc{};
  }

  static void start(gvsim::simulator& sim) { ASSERT_TRUE(sim.start()) << sim.error(); }

  QTemporaryDir dir;
};

// A name and what the unit keeps of it: at most 8 bytes, never half a
// character, without the blanks around it.
struct name {
  const char* text;
  const char* stored;
};

const name names[] = {
    {"", ""},
    {"M", "M"},
    {"L R", "L R"},
    {"Dialogue", "Dialogue"},
    {"Left-hand-side", "Left-han"},
    {"x y z w v", "x y z w"},
    {"abcdefg\xC3\x9C", "abcdefg"},
    {"\xC3\x9C" "berbreite", "\xC3\x9C" "berbre"},
    {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC"},
    {"\xF0\x9F\x8E\xB5" "drums", "\xF0\x9F\x8E\xB5" "drum"},
    {"ab\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5", "ab\xF0\x9F\x8E\xB5"},
    {"O17", "O17"},
};

// A valid table and what each of its tracks must hold on the unit.
struct randomtable {
  stemdoc doc;
  trackmap tracks;
  int stems = 0;
};

randomtable maketable(std::mt19937& rng) {
  auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  auto anyname = [&] { return names[pick(0, static_cast<int>(std::size(names)) - 1)]; };
  randomtable t;
  t.doc.op2 = pick(0, 3) != 0;
  stemtable& table = t.doc.table;
  int next[3] = {0, 1, 1};  // the first free track of each port
  const int rows = pick(1, 16);
  while (table.rows() < rows) {
    const int port = t.doc.op2 && pick(0, 2) == 0 ? 2 : 1;
    const int shape = pick(0, 9);
    int count = shape == 0 ? 0 : shape <= 6 ? pick(1, 8) : shape <= 8 ? pick(9, 16) : pick(17, 40);
    count = std::min(count, 16 * (rows - table.rows()));
    const bool solosafe = pick(0, 3) == 0;
    const bool playmaster = pick(0, 3) == 0;
    // A flag marks "Len" tracks from the stem's start: a flagged stem's
    // rows follow each other without gaps.
    const bool flagged = solosafe || playmaster;

    std::vector<int> starts, counts;
    int at = next[port] + (pick(0, 2) == 0 ? pick(1, 5) : 0);
    for (int left = count; starts.empty() || left > 0;) {
      if (!starts.empty() && !flagged && pick(0, 2) == 0) at += pick(1, 3);
      starts.push_back(at);
      counts.push_back(std::min(left, 16));
      at += counts.back();
      left -= counts.back();
    }
    if (at - 1 > (port == 2 && flagged ? 64 : 127)) break;
    next[port] = at;

    // The stem's list: as long as its tracks, shorter, longer, with a
    // trailing comma, or empty.
    std::vector<name> list;
    const int mode = pick(0, 4);
    const int entries = mode == 0 ? count : mode == 1 ? count - pick(0, count) : mode == 2 ? count + pick(1, 3)
                                                       : mode == 3 ? count : 0;
    for (int i = 0; i < entries; ++i) list.push_back(anyname());
    std::string tracks;
    for (std::size_t i = 0; i < list.size(); ++i) tracks += (i ? "," : "") + std::string(list[i].text);
    if (mode == 3) tracks += ",";

    const std::string porttext = port == 2 ? std::string(stemdesk::port2) : pick(0, 4) == 0 ? "o/p 1" : "O/P 1";
    std::size_t k = 0;
    for (std::size_t r = 0; r < starts.size(); ++r) {
      const int row = table.addrow();
      const name stem = anyname();
      table.setcell(row, st::t_name, stem.text);
      table.setcell(row, st::t_port, porttext);
      table.setcell(row, st::t_start, std::to_string(starts[r]));
      if (pick(0, 1)) table.setcell(row, st::t_gv1, "Stem " + std::to_string(pick(1, 16)));
      if (pick(0, 3) == 0) table.setcell(row, st::t_gv2, "Stem " + std::to_string(pick(1, 16)));
      if (r == 0) {
        table.setcell(row, st::t_index, count > 16 ? "5" : std::to_string(pick(0, 4)));
        table.setcell(row, st::t_tracks, tracks);
        table.setcell(row, st::t_len, std::to_string(count));
        table.setcell(row, st::t_ssafe, solosafe ? "S.Safe" : "");
        table.setcell(row, st::t_pmast, playmaster ? "PM" : "");
      } else {
        table.setcell(row, st::t_index, "6");
        // A continuation row's own list is never sent.
        if (pick(0, 3) == 0) table.setcell(row, st::t_tracks, "not,sent");
        table.setcell(row, st::t_len, std::to_string(counts[r]));
      }
      for (int i = 0; i < counts[r]; ++i, ++k)
        t.tracks[{port, starts[r] + i}] =
            trackfacts{row, stem.stored, k < list.size() ? list[k].stored : "", solosafe, playmaster};
    }
    if (count > 0) ++t.stems;
  }
  return t;
}

int fromenvironment(const char* variable, int otherwise) {
  const char* text = std::getenv(variable);
  return text && *text ? std::atoi(text) : otherwise;
}

// Every random table, written with --verify and read back, is on the unit
// and in the read-back table exactly as its generator says. More tables:
// STEMDESK_PROPERTY_TABLES; another series: STEMDESK_PROPERTY_SEED.
TEST_F(writeintegrity, random_tables_arrive_track_by_track) {
  const int tables = fromenvironment("STEMDESK_PROPERTY_TABLES", 25);
  const int base = fromenvironment("STEMDESK_PROPERTY_SEED", 1);
  for (int i = 0; i < tables && !HasFailure(); ++i) {
    const int seed = base + i;
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    const randomtable t = maketable(rng);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", table:\n" + stemdesk::writelayout(t.doc));

    const trackmap derived = stemdesk::tracksof(t.doc);
    EXPECT_TRUE(derived == t.tracks) << "verify's derivation\n" << lines(t.tracks, derived);
    EXPECT_EQ(stemdesk::checkwrite(t.doc), "");

    gvsim::simulator sim;
    start(sim);
    const auto o = write(sim, t.doc);
    EXPECT_EQ(o.status, 0) << o.messages;
    const std::string verified = "verified: " + std::to_string(t.stems) + (t.stems == 1 ? " stem, " : " stems, ") +
                                 std::to_string(t.tracks.size()) + (t.tracks.size() == 1 ? " track\n" : " tracks\n");
    EXPECT_TRUE(endswith(o.messages, verified)) << o.messages;

    const trackmap unit = held(sim.table());
    EXPECT_TRUE(unit == t.tracks) << "on the unit\n" << lines(t.tracks, unit);

    const stemdoc back = read(sim);
    const auto r = stemdesk::verifytracks(t.doc, back);
    std::string report;
    for (const auto& line : r.lines) report += line + "\n";
    EXPECT_TRUE(r.ok) << "read back\n" << report << stemdesk::writelayout(back);
  }
}

struct misplacecase {
  const char* name;
  int index;  // the track index whose name lands on its neighbour
  std::vector<std::string> lines;
  friend void PrintTo(const misplacecase& c, std::ostream* os) { *os << c.name; }
};

class misplaced : public writeintegrity, public ::testing::WithParamInterface<misplacecase> {};

// --verify catches a unit that took the write without complaint but holds a
// name on the wrong track, on either port.
TEST_P(misplaced, verify_names_the_tracks) {
  stemdoc doc;
  doc.op2 = true;
  const struct {
    const char* name;
    const char* tracks;
    const char* start;
    const char* len;
    std::string_view port;
  } rows[] = {{"Dia", "M", "1", "1", stemdesk::port1},
              {"Mus", "L,R", "2", "2", stemdesk::port1},
              {"Fx", "L,R", "1", "2", stemdesk::port2}};
  for (const auto& r : rows) {
    const int row = doc.table.addrow();
    doc.table.setcell(row, st::t_name, r.name);
    doc.table.setcell(row, st::t_tracks, r.tracks);
    doc.table.setcell(row, st::t_start, r.start);
    doc.table.setcell(row, st::t_len, r.len);
    doc.table.setcell(row, st::t_port, std::string(r.port));
  }
  gvsim::options unit;
  unit.fault.misplacename = GetParam().index;
  gvsim::simulator sim(unit);
  start(sim);
  const auto o = write(sim, doc);
  EXPECT_EQ(o.status, 1);
  const auto n = GetParam().lines.size();
  std::string report =
      "stemdesk: the table read back differs on " + std::to_string(n) + (n == 1 ? " track\n" : " tracks\n");
  for (const auto& line : GetParam().lines) report += "stemdesk:   " + line + "\n";
  EXPECT_TRUE(endswith(o.messages, report)) << o.messages;
}

INSTANTIATE_TEST_SUITE_P(
    writeintegrity, misplaced,
    ::testing::Values(misplacecase{"firsttrack", 0, {"O/P 1 track 1: track name \"\" on the unit, \"M\" in the table"}},
                      misplacecase{"withinastem",
                                   2,
                                   {"O/P 1 track 2: track name \"R\" on the unit, \"L\" in the table",
                                    "O/P 1 track 3: track name \"\" on the unit, \"R\" in the table"}},
                      // Onto the first port's track 128, which no row covers.
                      misplacecase{"secondportfirst", 128, {"O/P 2 track 1: track name \"\" on the unit, \"L\" in the table"}},
                      misplacecase{"secondport",
                                   129,
                                   {"O/P 2 track 1: track name \"R\" on the unit, \"L\" in the table",
                                    "O/P 2 track 2: track name \"\" on the unit, \"R\" in the table"}}),
    [](const auto& row) { return std::string(row.param.name); });

void expectsame(const gvsim::stemtable& a, const gvsim::stemtable& b) {
  EXPECT_EQ(a.tracks, b.tracks);
  EXPECT_EQ(a.stemnames, b.stemnames);
  EXPECT_EQ(a.tracknames, b.tracknames);
  EXPECT_EQ(a.solosafe, b.solosafe);
  EXPECT_EQ(a.playmaster, b.playmaster);
  EXPECT_EQ(a.gv1links, b.gv1links);
  EXPECT_EQ(a.gv1links2, b.gv1links2);
  EXPECT_EQ(a.continuation, b.continuation);
  EXPECT_EQ(a.complete, b.complete);
}

// A unit's table read and written back is the table it held, byte for byte:
// blank track names (first, last and alone in a stem), a blank stem name,
// and tracks no row covers between the stems.
TEST_F(writeintegrity, read_then_write_leaves_the_unit_as_it_was) {
  stemdoc doc;
  doc.op2 = true;
  const struct {
    const char* name;
    const char* tracks;
    const char* start;
    const char* len;
    std::string_view port;
    const char* solosafe;
    const char* playmaster;
  } rows[] = {{"Dx", "", "1", "1", stemdesk::port1, "S.Safe", ""},
              {"Mx", ",R,", "4", "3", stemdesk::port1, "", ""},
              {"", "A,B", "10", "2", stemdesk::port1, "", "PM"},
              {"Fx", ",C", "3", "2", stemdesk::port2, "S.Safe", "PM"}};
  for (const auto& r : rows) {
    const int row = doc.table.addrow();
    doc.table.setcell(row, st::t_name, r.name);
    doc.table.setcell(row, st::t_tracks, r.tracks);
    doc.table.setcell(row, st::t_start, r.start);
    doc.table.setcell(row, st::t_len, r.len);
    doc.table.setcell(row, st::t_port, std::string(r.port));
    doc.table.setcell(row, st::t_ssafe, r.solosafe);
    doc.table.setcell(row, st::t_pmast, r.playmaster);
  }
  gvsim::options unit;
  unit.stemframes = stemdesk::writeframes(doc);
  gvsim::simulator sim(unit);
  start(sim);
  const gvsim::stemtable before = sim.table();
  ASSERT_TRUE(before.complete);

  const stemdoc back = read(sim);
  const auto o = write(sim, back, false);
  ASSERT_EQ(o.status, 0) << o.messages;
  SCOPED_TRACE("before:\n" + gvsim::describe(before) + "after:\n" + gvsim::describe(sim.table()) + "read:\n" +
               stemdesk::writelayout(back));
  expectsame(sim.table(), before);
}

// A stem deleted from the middle leaves a gap in "Start"; the stems after it
// keep their own names on their own tracks.
TEST_F(writeintegrity, deleting_a_stem_keeps_the_others_names) {
  stemdesktest::tempstore temp;
  stemdoc doc;
  stemdesk::stemeditor editor(doc, temp.store);
  editor.open();
  const auto add = [&](const char* text, int key) {
    editor.Formatkey(key);
    editor.znstemname.text = text;
    editor.Add();
  };
  add("Dia, Dialogue", 0);
  add("Mus, Music", 2);
  add("Efx, Effects", 2);
  editor.setpfix("O");
  editor.setoqty("20");
  add("Obj, Objects", stemdesk::stemeditor::objectskey);
  ASSERT_EQ(doc.table.rows(), 5);
  editor.selectrow(1);
  ASSERT_EQ(editor.deletecurrentstem(), "");
  ASSERT_EQ(doc.table.cell(1, st::t_name), "Efx");

  gvsim::simulator sim;
  start(sim);
  const auto o = write(sim, doc);
  EXPECT_EQ(o.status, 0) << o.messages;
  EXPECT_TRUE(endswith(o.messages, "verified: 3 stems, 27 tracks\n")) << o.messages;

  const stemdoc back = read(sim);
  ASSERT_EQ(back.table.rows(), 4) << stemdesk::writelayout(back);
  // The stem name as the unit sent it, with or without its padding.
  const auto row = [&](int r) {
    std::string name = back.table.cell(r, st::t_name);
    name.erase(name.find_last_not_of(' ') + 1);
    return name + "|" + back.table.cell(r, st::t_start) + "|" + back.table.cell(r, st::t_tracks);
  };
  EXPECT_EQ(row(0), "Dia|1|M");
  EXPECT_EQ(row(1), "Efx|8|L,C,R,Ls,Rs,LFE");
  EXPECT_EQ(row(2), "Obj|14|O1,O2,O3,O4,O5,O6,O7,O8,O9,O10,O11,O12,O13,O14,O15,O16");
  EXPECT_EQ(row(3).substr(row(3).find('|')), "|30|O17,O18,O19,O20");
}

}  // namespace
