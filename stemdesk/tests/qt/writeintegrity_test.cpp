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
#include <array>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "batch.h"
#include "batchrun.h"
#include "unitlink.h"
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
using stemdesk::trackfactmap;
using st = stemdesk::stemtable;

// A name as the unit gives it back: its 8 bytes without the blank padding.
std::string unpadded(const std::string& stored) {
  const auto last = stored.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : stored.substr(0, last + 1);
}

// The unit's side of the comparison, straight from its stored records: a
// track's stem row follows the continuation record back.
trackfactmap held(const gvsim::stemtable& table) {
  trackfactmap tracks;
  for (const gvsim::heldtrack& h : gvsim::heldtracks(table)) {
    const std::size_t index = static_cast<std::size_t>(h.track - 1 + (h.port == 2 ? 128 : 0));
    int stemrow = h.row;
    while (stemrow > 0 && table.continuation[static_cast<std::size_t>(stemrow - 1)] == stemrow + 1) --stemrow;
    const trackfacts facts{h.row, unpadded(table.stemnames[index]), unpadded(table.tracknames[index]), h.solosafe,
                           h.playmaster, stemrow};
    if (!tracks.try_emplace({h.port, h.track}, facts).second) ADD_FAILURE() << "track in two rows: " << h.track;
  }
  return tracks;
}

std::string lines(const trackfactmap& expected, const trackfactmap& got) {
  std::string text;
  for (const std::string& line : stemdesk::comparetracks(expected, got, 0).lines) text += line + "\n";
  return text;
}

bool endswith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class writeintegrity : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }

  using outcome = batchrun::outcome;


  outcome run(const stemdesk::batchsettings& s) { return batchrun::run(s, settings); }

  QString save(const stemdoc& doc) {
    const QString file = dir.filePath("written.znt");
    EXPECT_EQ(stemdesk::savelayout(file.toStdString(), doc), "");
    return file;
  }

  outcome write(gvsim::simulator& sim, const stemdoc& doc, bool verify = true, bool clearunknown = false) {
    return run({QString::fromStdString(sim.device()), save(doc).toStdString(), true, true, verify, nullptr, {}, clearunknown});
  }

  // The unit's table as --read saves it, loaded again.
  stemdoc read(gvsim::simulator& sim, QString file = {}) {
    if (file.isEmpty()) {
      file = dir.filePath("read.znt");
      QFile::remove(file);
    }
    const auto o = run({QString::fromStdString(sim.device()), file.toStdString(), false, true, false, nullptr, {}});
    EXPECT_EQ(o.status, 0) << o.messages;
    auto load = stemdesk::loadlayout(file.toStdString(), false);
    EXPECT_TRUE(load) << load.error;
    return load ? *load.doc : stemdoc{};
  }

  static void start(gvsim::simulator& sim) { ASSERT_TRUE(sim.start()) << sim.error(); }

  QTemporaryDir dir;
  config::store settings;
};

// A name and what the unit keeps of it: at most 8 bytes, never half a
// character, without the blanks it is padded with.
struct name {
  const char* text;
  const char* stored;
};

const name names[] = {
    {"", ""},
    {"M", "M"},
    {"L R", "L R"},
    {"Dialogue", "Dialogue"},
    {"Dialogue1", "Dialogue"},
    {"Dialogue2", "Dialogue"},
    {"Left-hand-side", "Left-han"},
    {"x y z w v", "x y z w"},
    {" lead", "lead"},
    {"   ", ""},
    {"abcdefg\xC3\x9C", "abcdefg"},
    {"\xC3\x9C" "berbreite", "\xC3\x9C" "berbre"},
    {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC"},
    {"\xF0\x9F\x8E\xB5" "drums", "\xF0\x9F\x8E\xB5" "drum"},
    {"ab\xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB5", "ab\xF0\x9F\x8E\xB5"},
    {"O17", "O17"},
};

// What the unit keeps of a name made here: 8 bytes at a character
// boundary, without trailing blanks.
std::string keep8(const std::string& text) {
  std::size_t end = std::min<std::size_t>(8, text.size());
  if (end < text.size())
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return unpadded(text.substr(0, end));
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A continuation row's name, as Add makes it: the stem name's first three
// characters and the row's distance from the stem row.
std::string continued(const std::string& stemname, int k) {
  const std::string base = unpadded(stemname);
  std::size_t end = 0;
  for (int chars = 0; end < base.size(); ++end)
    if ((static_cast<unsigned char>(base[end]) & 0xC0) != 0x80 && chars++ == 3) break;
  return base.substr(0, end) + std::to_string(k);
}

// A table a user can make in the window or in a file, and what a write of
// it must do: refuse it (`refusal` names what the message must hold, and
// nothing goes out) or leave each track and link on the unit as `tracks` and
// `links` say.
struct randomtable {
  stemdoc doc;
  trackfactmap tracks;
  int stems = 0;
  // GV-1 stem (1 to 16) of each unit -> the GV-2 row linked to it, from 1.
  std::array<std::array<int, 17>, 2> links{};
  std::string refusal;
  std::string fault;  // what was done to make it refused
};

randomtable maketable(std::mt19937& rng);

// The table as a layout file gives it: the batch mode writes from a file.
randomtable makefiletable(std::mt19937& rng) {
  randomtable t = maketable(rng);
  t.doc = *stemdesk::readlayout(stemdesk::writelayout(t.doc));
  return t;
}

randomtable maketable(std::mt19937& rng) {
  auto pick = [&rng](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
  auto anyname = [&] { return names[pick(0, static_cast<int>(std::size(names)) - 1)]; };
  randomtable t;
  t.doc.op2 = pick(0, 3) != 0;  // on with or without stems on the second port
  stemtable& table = t.doc.table;
  int next[3] = {0, 1, 1};  // the first free track of each port
  int unitrows = 0;         // rows the unit gets, continuation rows made or not
  std::vector<int> stemrows;  // table rows that begin a stem
  std::vector<int> continuationrows;
  const int wanted = pick(1, 16);
  bool usedlink[2][17] = {};
  while (unitrows < wanted) {
    const int port = t.doc.op2 && pick(0, 2) == 0 ? 2 : 1;
    const int shape = pick(0, 9);
    const int count = shape == 0 ? 0 : shape <= 5 ? pick(1, 8) : shape <= 7 ? pick(9, 16) : pick(17, 40);
    const int rows = std::max(1, (count + 15) / 16);
    if (unitrows + rows > 16) break;
    const bool solosafe = pick(0, 3) == 0;
    const bool playmaster = pick(0, 3) == 0;
    const int start = next[port] + (pick(0, 2) == 0 ? pick(1, 5) : 0);
    if (count > 0 && start + count - 1 > (port == 2 && (solosafe || playmaster) ? 64 : 127)) break;
    if (count > 0) next[port] = start + count;
    // Made by Add (its continuation rows in the table) or by a file that
    // leaves them out.
    const bool withrows = count > 16 && pick(0, 1) == 0;
    const bool starred = count > 0 && pick(0, 5) == 0;

    // The stem's list: as long as its tracks, shorter, or empty.
    std::vector<name> list;
    const int mode = pick(0, 2);
    const int entries = mode == 0 ? count : mode == 1 ? count - pick(0, count) : 0;
    for (int i = 0; i < entries; ++i) list.push_back(anyname());
    std::string tracks;
    for (std::size_t i = 0; i < list.size(); ++i) tracks += (i ? "," : "") + std::string(list[i].text);

    const char* port1texts[] = {"O/P 1", "o/p 1", " O/P 1 "};
    const char* port2texts[] = {"O/P 2 (I/P)", "o/p 2 (i/p)", "O/P 2 (I/P) "};
    const std::string porttext = port == 2 ? port2texts[pick(0, 2)] : port1texts[pick(0, 2)];
    const name stem = anyname();
    const auto link = [&](int unit, int row, int column) {
      if (pick(0, 2) == 0) return;
      int k = pick(1, 16);
      if (usedlink[unit][k]) return;
      usedlink[unit][k] = true;
      t.links[static_cast<std::size_t>(unit)][static_cast<std::size_t>(k)] = unitrows + (row - stemrows.back()) + 1;
      table.setcell(row, column, "Stem " + std::to_string(k));
    };

    const int row = table.addrow();
    stemrows.push_back(row);
    table.setcell(row, st::t_name, stem.text);
    table.setcell(row, st::t_desc, pick(0, 1) ? "desc" : "");
    table.setcell(row, st::t_port, porttext);
    table.setcell(row, st::t_start, count > 0 || pick(0, 1) ? std::to_string(start) : "");
    table.setcell(row, st::t_index, count > 16 ? "5" : std::to_string(pick(0, 4)));
    table.setcell(row, st::t_tracks, tracks);
    table.setcell(row, st::t_len, (starred ? "*" : "") + std::to_string(count));
    table.setcell(row, st::t_ssafe, solosafe ? "S.Safe" : "");
    table.setcell(row, st::t_pmast, playmaster ? "PM" : "");
    link(0, row, st::t_gv1);
    link(1, row, st::t_gv2);
    for (int k = 1; withrows && k < rows; ++k) {
      const int more = table.addrow();
      continuationrows.push_back(more);
      table.setcell(more, st::t_desc, "* desc *");
      table.setcell(more, st::t_name, continued(keep8(trimmed(stem.text)), k));
      table.setcell(more, st::t_index, "6");
      table.setcell(more, st::t_port, porttext);
      table.setcell(more, st::t_start, std::to_string(start + 16 * k));
      table.setcell(more, st::t_len, std::to_string(std::min(16, count - 16 * k)));
      link(0, more, st::t_gv1);
      link(1, more, st::t_gv2);
    }
    // The file trims every cell but the last; every name loses the blanks
    // at its ends, and a continuation row is named from what the unit
    // holds of its stem's name.
    const std::string stemname = trimmed(stem.text);
    for (int i = 0; i < count; ++i) {
      const int k = i / 16;
      const auto at = static_cast<std::size_t>(i);
      std::string trackname;
      if (at < list.size()) trackname = trimmed(list[at].text);
      t.tracks[{port, start + i}] = trackfacts{unitrows + k,
                                               k == 0 ? keep8(stemname) : keep8(continued(keep8(stemname), k)),
                                               keep8(trackname),
                                               solosafe,
                                               playmaster,
                                               unitrows};
    }
    if (count > 0) ++t.stems;
    unitrows += rows;
  }

  // One fault in a third of the tables: each is a cell that means nothing
  // or a table the records cannot carry exactly.
  if (pick(0, 2) != 0) return t;
  const int row = stemrows[static_cast<std::size_t>(pick(0, static_cast<int>(stemrows.size()) - 1))];
  const std::string at = "row " + std::to_string(row + 1);
  switch (pick(0, 7)) {
    case 0: {
      const char* bad[] = {"Stem3", "Stem 17", "Stem 0", "Stem", "GV 2"};
      const std::string text = bad[pick(0, 4)];
      table.setcell(row, st::t_gv1, text);
      t.fault = "link " + text;
      t.refusal = at + ", GV-1 #1";
      break;
    }
    case 1: {
      const int other = pick(0, table.rows() - 1);
      if (other == row) return maketable(rng);
      table.setcell(row, st::t_gv2, "Stem 9");
      table.setcell(other, st::t_gv2, "Stem 9");
      t.fault = "two rows linked to Stem 9";
      t.refusal = "both linked to GV-1 #2 Stem 9";
      break;
    }
    case 2: {
      const char* bad[] = {"O/P 3", "O/P", "2"};
      table.setcell(row, st::t_port, bad[pick(0, 2)]);
      t.fault = "port " + table.cell(row, st::t_port);
      t.refusal = at + ", Port";
      break;
    }
    case 3:
      {
        // One name more than the stem has tracks.
        std::string list = "n";
        std::string len = table.cell(row, st::t_len);
        if (!len.empty() && len[0] == '*') len.erase(0, 1);
        for (int i = 0; i < std::atoi(len.c_str()); ++i) list += ",n";
        table.setcell(row, st::t_tracks, list);
      }
      t.fault = "names past the tracks";
      t.refusal = at + ", tracks";
      break;
    case 4:
      table.setcell(row, st::t_len, "x" + table.cell(row, st::t_len));
      t.fault = "length not a number";
      t.refusal = at + ", Len";
      break;
    case 5:
      if (continuationrows.empty()) return maketable(rng);
      {
        const int more = continuationrows[static_cast<std::size_t>(pick(0, static_cast<int>(continuationrows.size()) - 1))];
        table.setcell(more, st::t_start, std::to_string(table.number(more, st::t_start) + 1));
        t.fault = "continuation row out of place";
        t.refusal = "row " + std::to_string(more + 1) + ": the continuation row does not continue";
      }
      break;
    case 6:
      if (continuationrows.empty()) return maketable(rng);
      {
        const int more = continuationrows[static_cast<std::size_t>(pick(0, static_cast<int>(continuationrows.size()) - 1))];
        int stem = more;
        while (table.cell(stem, st::t_index) == "6") --stem;
        if (!table.cell(stem, st::t_ssafe).empty()) return maketable(rng);
        table.setcell(more, st::t_ssafe, "S.Safe");
        t.fault = "solo-safe on a continuation row alone";
        t.refusal = "row " + std::to_string(more + 1) + ", S.Safe";
      }
      break;
    default:
      // A continuation row cleared on its own: the stem still holds its
      // tracks, so a stem added after it at the next number overlaps.
      if (continuationrows.empty()) return maketable(rng);
      {
        const int more = continuationrows.back();
        for (int c = 0; c < stemtable::columns; ++c) table.setcell(more, c, "");
        if (unitrows + 1 > 16) return maketable(rng);
        t.fault = "continuation row cleared";
        // The stem's rows are made again below it; the emptied row is a
        // row of its own, so one more row is needed.
        t.refusal = unitrows + 1 > 16 ? "16 rows" : "";
        if (t.refusal.empty()) {
          t.fault.clear();  // still a valid table: the tracks move down a row
          return maketable(rng);
        }
      }
      break;
  }
  return t;
}

void expectsame(const gvsim::stemtable& a, const gvsim::stemtable& b);

// Laws, over random tables a user can make (STEMDESK_PROPERTY_TABLES of
// them, from seed STEMDESK_PROPERTY_SEED):
//  - a table the write refuses sends nothing, and says the row and reason;
//  - written with --verify, every track and GV-1 link is on the unit as
//    the generator says, and the read back agrees track by track;
//  - read (into the file written) and written back unchanged, the unit's
//    table is byte for byte what it was;
//  - read into a new file, the links are unknown: the write is refused and
//    sends nothing, unless --clear-unknown;
//  - saved and loaded, the file means the same table;
//  - every stem row of a read table, clicked and Updated without an edit,
//    leaves the table as it was.
TEST_F(writeintegrity, random_tables_arrive_track_by_track) {
  const int tables = batchrun::fromenvironment("STEMDESK_PROPERTY_TABLES", 25);
  const int base = batchrun::fromenvironment("STEMDESK_PROPERTY_SEED", 1);
  for (int i = 0; i < tables && !HasFailure(); ++i) {
    const int seed = base + i;
    std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
    const randomtable t = makefiletable(rng);
    SCOPED_TRACE("seed " + std::to_string(seed) + (t.fault.empty() ? "" : ", " + t.fault) + ", table:\n" +
                 stemdesk::writelayout(t.doc));

    auto loaded = stemdesk::readlayout(stemdesk::writelayout(t.doc));
    ASSERT_TRUE(loaded);
    const stemdesk::parsed before = stemdesk::parse(t.doc);
    const stemdesk::parsed again = stemdesk::parse(*loaded);
    EXPECT_EQ(before.error, again.error);
    EXPECT_TRUE(before.model == again.model) << "saved and loaded, the file means another table";

    gvsim::simulator sim;
    start(sim);
    if (!t.refusal.empty()) {
      const std::string message = stemdesk::checkwrite(t.doc);
      EXPECT_NE(message.find(t.refusal), std::string::npos) << message;
      const auto o = write(sim, t.doc);
      EXPECT_EQ(o.status, 1) << o.messages;
      EXPECT_EQ(sim.receivedcount(), 0u) << "a refused table sent frames";
      continue;
    }
    EXPECT_EQ(stemdesk::checkwrite(t.doc), "");
    const trackfactmap derived = stemdesk::tracksof(t.doc);
    EXPECT_TRUE(derived == t.tracks) << "verify's derivation\n" << lines(t.tracks, derived);

    const auto o = write(sim, t.doc);
    EXPECT_EQ(o.status, 0) << o.messages;
    const std::string verified = "verified: " + std::to_string(t.stems) + (t.stems == 1 ? " stem, " : " stems, ") +
                                 std::to_string(t.tracks.size()) + (t.tracks.size() == 1 ? " track; " : " tracks; ");
    EXPECT_NE(o.messages.find(verified), std::string::npos) << o.messages;

    const gvsim::stemtable written = sim.table();
    const trackfactmap unit = held(written);
    EXPECT_TRUE(unit == t.tracks) << "on the unit\n" << lines(t.tracks, unit);
    for (int u = 0; u < 2; ++u)
      for (int k = 1; k <= 16; ++k)
        EXPECT_EQ((u == 0 ? written.gv1links : written.gv1links2)[static_cast<std::size_t>(k - 1)],
                  t.links[static_cast<std::size_t>(u)][static_cast<std::size_t>(k)])
            << "GV-1 #" << u + 1 << " stem " << k;

    // Read into the file that was written: what the unit does not report
    // comes from it, and the table goes back byte for byte.
    const stemdoc back = read(sim, dir.filePath("written.znt"));
    const auto again2 = write(sim, back, false);
    EXPECT_EQ(again2.status, 0) << again2.messages;
    {
      SCOPED_TRACE("read:\n" + stemdesk::writelayout(back) + "before:\n" + gvsim::describe(written) + "after:\n" +
                   gvsim::describe(sim.table()));
      expectsame(sim.table(), written);
    }

    // Read into a new file: the links are not known, so a plain write is
    // refused with nothing sent.
    const stemdoc fresh = read(sim);
    for (const stemdoc& from : {back, fresh}) {
      stemdoc edited;
      stemdesktest::tempstore temp;
      stemdesk::stemeditor editor(edited, temp.store);
      editor.open();
      edited = from;
      const std::string unchanged = stemdesk::writelayout(from);
      for (int row = 0; row < edited.table.rows(); ++row) {
        if (edited.table.iscontinuation(row)) continue;
        editor.selectrow(row);
        EXPECT_EQ(editor.Update(), "");
        const std::string after = stemdesk::writelayout(edited);
        EXPECT_TRUE(after == unchanged) << "Update of row " << row + 1 << " made\n" << after;
      }
    }
    const std::size_t frames = sim.receivedcount();
    const auto refused = write(sim, fresh, false);
    EXPECT_EQ(refused.status, 1) << refused.messages;
    EXPECT_NE(refused.messages.find(fresh.table.rows() > 0 ? "--clear-unknown" : "No Stems defined"), std::string::npos)
        << refused.messages;
    EXPECT_EQ(sim.receivedcount(), frames);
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

  // Read into a new file, the GV-1 links are not known: the write is
  // refused and sends nothing. Told to clear them (there were none), it
  // puts back what was there.
  const stemdoc back = read(sim);
  const std::size_t frames = sim.receivedcount();
  const auto refused = write(sim, back, false);
  EXPECT_EQ(refused.status, 1) << refused.messages;
  EXPECT_EQ(sim.receivedcount(), frames);
  const auto o = write(sim, back, false, true);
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
  EXPECT_NE(o.messages.find("verified: 3 stems, 27 tracks;"), std::string::npos) << o.messages;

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
  // The read rebuilds the continuation row: the stem has its 20 names.
  EXPECT_EQ(row(2), "Obj|14|O1,O2,O3,O4,O5,O6,O7,O8,O9,O10,O11,O12,O13,O14,O15,O16,O17,O18,O19,O20");
  EXPECT_EQ(row(3), "Obj1|30|");
  EXPECT_EQ(back.table.cell(3, st::t_index), "6");
}

// A wide stem whose continuation row was cleared on its own, another stem
// added after it and the wide one made solo-safe: the unit gets the whole
// wide stem (its continuation row made again) solo-safe, and the stem after
// it neither solo-safe nor on its tracks.
TEST_F(writeintegrity, cleared_continuation_row_keeps_flags_on_their_stem) {
  stemdesktest::tempstore temp;
  stemdoc doc;
  stemdesk::stemeditor editor(doc, temp.store);
  editor.open();
  editor.setpfix("O");
  editor.setoqty("20");
  editor.Formatkey(stemdesk::stemeditor::objectskey);
  editor.znstemname.text = "Obj, Objects";
  editor.Add();
  ASSERT_EQ(doc.table.rows(), 2);
  editor.selectrow(1);
  editor.clearselected();
  ASSERT_EQ(doc.table.rows(), 1);
  editor.Formatkey(1);
  editor.znstemname.text = "St, Stereo";
  editor.Add();
  doc.table.cellclick(0, st::t_ssafe);
  ASSERT_EQ(doc.table.cell(1, st::t_start), "21");

  gvsim::simulator sim;
  start(sim);
  const auto o = write(sim, doc);
  ASSERT_EQ(o.status, 0) << o.messages;
  const trackfactmap unit = held(sim.table());
  ASSERT_EQ(unit.size(), 22u);
  for (int track = 1; track <= 20; ++track) {
    const trackfacts& f = unit.at({1, track});
    EXPECT_TRUE(f.solosafe) << track;
    EXPECT_EQ(f.row, track <= 16 ? 0 : 1) << track;
    EXPECT_EQ(f.stemrow, 0) << track;
  }
  for (int track = 21; track <= 22; ++track) {
    EXPECT_FALSE(unit.at({1, track}).solosafe) << track;
    EXPECT_EQ(unit.at({1, track}).row, 2) << track;
    EXPECT_EQ(unit.at({1, track}).stem, "St") << track;
  }
}

}  // namespace
