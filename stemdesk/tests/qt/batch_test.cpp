// The batch read and write end to end: stemdesk::runbatch against the
// simulated GV-2 over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "batch.h"
#include "batchrun.h"
#include "unitlink.h"
#include "config.h"
#include "demotable.h"
#include "gvsim.h"
#include "stemmodel.h"
#include "layoutfile.h"
#include "sequencer.h"
#include "verify.h"
#include "stemfixture.h"
#include "testsupport.h"
#include "znsr.h"

namespace {

using stemdesk::stemdoc;
using stemdesk::stemtable;
using stemfixture::document;
using stemfixture::objects;

// The demo table read back: names as the unit holds them, the rest of each
// row from its tracks and flags; nothing else of the rows comes back.
// Names without the unit's padding; GV-1 links are not reported ("?").
const std::string demoread =
    "[Stem]\n"
    "\tDx\t?\t?\t\tM\t\t1\t1\tS.Safe\t\tO/P 1\n"
    "\tMx\t?\t?\t\tL,R\t\t2\t2\t\t\tO/P 1\n"
    "\tFx\t?\t?\t\tL,C,R,Ls,Rs,LFE\t\t6\t4\t\tPM\tO/P 1\n"
    "\tComp\t?\t?\t\tL,R,C,LFE,Ls,Rs,Lb,Rb\t\t8\t1\tS.Safe\tPM\tO/P 2 (I/P)\n"
    "[O/P2]\n"
    "true\n";

const std::string oldfile = "[Stem]\n\told\t\t\t\t\t\t\t\t\t\t\n[O/P2]\nfalse\n";

bool endswith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

gvsim::options healthy() { return {}; }

// A unit that holds `doc` from the start.
gvsim::options holding(const stemdoc& doc) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(doc);
  return o;
}

gvsim::options withfault(const gvsim::faults& f) {
  gvsim::options o;
  o.fault = f;
  return o;
}

class batchtest : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }

  using outcome = batchrun::outcome;


  QString path(const char* name) const { return dir.filePath(name); }

  QString save(const stemdoc& doc, const char* name = "table.znt") {
    const QString file = path(name);
    EXPECT_EQ(stemdesk::savelayout(file.toStdString(), doc), "");
    return file;
  }

  static void put(const QString& file, const std::string& text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.data(), static_cast<qint64>(text.size()));
  }

  static std::string contents(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return "(missing)";
    return f.readAll().toStdString();
  }

  outcome run(const stemdesk::batchsettings& s) { return batchrun::run(s, settings); }

  outcome write(gvsim::simulator& sim, const QString& file, bool verify = true, bool fast = true) {
    return run({QString::fromStdString(sim.device()), file.toStdString(), true, fast, verify, nullptr, {}});
  }

  outcome read(gvsim::simulator& sim, const QString& file, bool fast = true) {
    return run({QString::fromStdString(sim.device()), file.toStdString(), false, fast, false, nullptr, {}});
  }

  static void start(gvsim::simulator& sim) { ASSERT_TRUE(sim.start()) << sim.error(); }

  // The frames the unit received, checksums included.
  static std::vector<std::string> received(const gvsim::simulator& sim) {
    std::vector<std::string> frames;
    for (const auto& e : sim.received()) frames.emplace_back(e.frame.begin(), e.frame.end());
    return frames;
  }

  // Every frame goes out only once the unit's answer to the frame before it
  // is out (the unit answers each frame once, in order), so no step takes an
  // earlier answer for its own. The frame after a configuration write is
  // exempt: that write waits for nothing.
  static void expectinturn(const gvsim::simulator& sim) {
    const auto in = sim.received();
    const auto out = sim.sent();
    for (std::size_t i = 1; i < in.size() && i - 1 < out.size(); ++i) {
      if (testsupport::hexframe(in[i - 1].frame).rfind("03 B1", 0) == 0) continue;
      const auto early = std::chrono::duration_cast<std::chrono::microseconds>(out[i - 1].when - in[i].when);
      EXPECT_LE(early.count(), 0) << "frame " << i << " (" << testsupport::hexframe(in[i].frame)
                                  << ") came this many microseconds before the answer to the frame before it";
    }
  }

  QTemporaryDir dir;
  config::store settings;
};

struct tablecase {
  const char* name;
  stemdoc doc;
  const char* verified;  // what --verify prints last
  friend void PrintTo(const tablecase& c, std::ostream* os) { *os << c.name; }
};

class roundtrip : public batchtest, public ::testing::WithParamInterface<tablecase> {};

// The write sends exactly the window's frames, and the read that --verify
// runs after it finds the table the unit now holds.
TEST_P(roundtrip, write_then_verify) {
  const stemdoc& doc = GetParam().doc;
  gvsim::simulator sim(healthy());
  start(sim);
  const auto o = write(sim, save(doc));
  ASSERT_EQ(o.status, 0) << o.messages;
  // Every line says whose it is.
  for (std::size_t at = 0; at < o.messages.size(); at = o.messages.find('\n', at) + 1)
    EXPECT_EQ(o.messages.compare(at, 10, "stemdesk: "), 0) << o.messages.substr(at);

  const auto frames = stemdesk::writeframes(doc);
  const auto got = received(sim);
  ASSERT_GE(got.size(), frames.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(frames.size())), frames);
  // The read back followed: all 274 requests, nothing else.
  EXPECT_EQ(got.size(), frames.size() + stemdesk::commsequencer::readframes);
  EXPECT_TRUE(sim.table().complete);
  expectinturn(sim);
  EXPECT_NE(o.messages.find("write  100%"), std::string::npos) << o.messages;
  EXPECT_NE(o.messages.find("verify 100%  274/274 frames"), std::string::npos) << o.messages;
  const std::string verified = std::string(GetParam().verified) + "; " + std::string(stemdesk::notverified) + "\n";
  EXPECT_TRUE(endswith(o.messages, verified)) << o.messages;
}

INSTANTIATE_TEST_SUITE_P(
    tables, roundtrip,
    ::testing::Values(
        tablecase{"demo", stemdesk::demotable(), "verified: 4 stems, 17 tracks"},
        tablecase{"demoonthefirstport",
                  [] {
                    auto d = stemdesk::demotable();
                    for (int r = 0; r < d.table.rows(); ++r)
                      d.table.setcell(r, stemtable::t_port, std::string(stemdesk::port1));
                    d.table.numberboth();
                    d.op2 = false;
                    return d;
                  }(),
                  "verified: 4 stems, 17 tracks"},
        tablecase{"objects40andstereo", document({{"Obj", objects(40), stemdesk::port1, true, false},
                                                  {"St", "L,R", stemdesk::port1, false, true}},
                                                 false),
                  "verified: 2 stems, 42 tracks"},
        tablecase{"objects40onsecondport", document({{"Mx", "L,R"}, {"Obj", objects(40), stemdesk::port2, true, true}},
                                                    true),
                  "verified: 2 stems, 42 tracks"},
        tablecase{"longnamesandablankname",
                  document({{"Dialogue", "Left-hand,Right-hand"}, {"Fx", "L,,R"}, {"Mx", "A,B"}}, false),
                  "verified: 3 stems, 7 tracks"}),
    [](const auto& row) { return std::string(row.param.name); });

// A unit that holds the demo table gives it back to --read, in the layout
// file's own form.
TEST_F(batchtest, read_of_a_loaded_unit) {
  gvsim::simulator sim(holding(stemdesk::demotable()));
  start(sim);
  const QString file = path("read.znt");
  const auto o = read(sim, file);
  ASSERT_EQ(o.status, 0) << o.messages;
  EXPECT_EQ(contents(file), demoread);
  EXPECT_NE(o.messages.find("read   100%  274/274 frames"), std::string::npos) << o.messages;
  expectinturn(sim);
  // The port named for the run is not remembered.
  EXPECT_EQ(settings.getstring("controlport"), "");

  // Nothing on the second port, and the file read into describes another
  // unit: "[O/P2]" is not known. An existing file is replaced.
  gvsim::simulator first(holding(document({{"Mx", "L,R"}}, true)));
  start(first);
  ASSERT_EQ(read(first, file).status, 0);
  EXPECT_EQ(contents(file), "[Stem]\n\tMx\t?\t?\t\tL,R\t\t2\t1\t\t\tO/P 1\n[O/P2]\nunknown\n");

  // Read into a file of the same table, the links and "O/P 2" it holds are
  // kept, row by row under the same names.
  stemdoc linked = stemdesk::demotable();
  linked.table.setcell(1, stemtable::t_gv1, "Stem 5");
  linked.table.setcell(1, stemtable::t_desc, "music");
  put(file, stemdesk::writelayout(linked));
  ASSERT_EQ(read(sim, file).status, 0);
  const auto again = stemdesk::loadlayout(file.toStdString(), false);
  ASSERT_TRUE(again);
  EXPECT_EQ(again.doc->table.getrow(1), linked.table.getrow(1));
  EXPECT_TRUE(again.doc->op2known);
}

// --backup: the unit's table is read into the file first, as a read would
// keep it, and the write follows; a backup that cannot be kept stops the
// write before anything of it goes out.
TEST_F(batchtest, write_with_a_backup_first) {
  gvsim::simulator sim(holding(stemdesk::demotable()));
  start(sim);
  const QString file = save(document({{"Mx", "L,R"}}, false));
  stemdesk::batchsettings s{QString::fromStdString(sim.device()), file.toStdString(), true, true, false, nullptr, {}};
  s.backup = path("backup.znt").toStdString();
  const auto o = run(s);
  ASSERT_EQ(o.status, 0) << o.messages;
  EXPECT_EQ(contents(QString::fromStdString(s.backup)), demoread);
  EXPECT_TRUE(sim.table().complete);
  EXPECT_FALSE(sim.table().stored(1));

  gvsim::simulator other(holding(stemdesk::demotable()));
  start(other);
  s.port = QString::fromStdString(other.device());
  s.backup = path("no/such/folder/backup.znt").toStdString();
  const auto refused = run(s);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.messages.find("not written: the unit's table could not be backed up"), std::string::npos)
      << refused.messages;
  for (const std::string& f : received(other)) EXPECT_NE(f.substr(0, 2), std::string("\xC0\x40")) << "C0 40 sent";
  EXPECT_TRUE(other.table().stored(3));
}

// An empty unit reads as an empty table.
TEST_F(batchtest, read_of_an_empty_unit) {
  gvsim::simulator sim(healthy());
  start(sim);
  const QString file = path("empty.znt");
  ASSERT_EQ(read(sim, file).status, 0);
  EXPECT_EQ(contents(file), "[Stem]\n[O/P2]\nunknown\n");
}

// One run at the window's pace: one step per 50 ms tick, the same frames.
TEST_F(batchtest, paced_write) {
  const stemdoc doc = document({{"Dx", "M", stemdesk::port1, true}, {"Mx", "L,R", stemdesk::port2}}, true);
  gvsim::simulator sim(healthy());
  start(sim);
  const auto o = write(sim, save(doc), false, false);
  ASSERT_EQ(o.status, 0) << o.messages;
  const auto frames = stemdesk::writeframes(doc);
  ASSERT_TRUE(sim.waitfor([&] { return sim.receivedcount() >= frames.size(); }, std::chrono::seconds(10)));
  EXPECT_EQ(received(sim), frames);
  EXPECT_TRUE(sim.table().complete);
}

// --verify names each track that the unit holds otherwise than the table
// says: this unit stores Mx's second track name (track index 2) on its
// first track.
TEST_F(batchtest, verify_names_the_tracks_that_differ) {
  const stemdoc doc = document({{"Dx", "M"}, {"Mx", "L,R"}, {"Fx", "C"}}, false);
  gvsim::faults f;
  f.misplacename = 2;
  gvsim::simulator sim(withfault(f));
  start(sim);
  const auto o = write(sim, save(doc));
  EXPECT_EQ(o.status, 1);
  const std::string report =
      "stemdesk: the table read back differs on 2 tracks\n"
      "stemdesk:   O/P 1 track 2: track name \"R\" on the unit, \"L\" in the table\n"
      "stemdesk:   O/P 1 track 3: track name \"\" on the unit, \"R\" in the table\n";
  EXPECT_TRUE(endswith(o.messages, report)) << o.messages;
}

struct refusedcase {
  const char* name;
  std::string file;     // layout file text; empty: no file at all
  std::string message;  // the reason given
  friend void PrintTo(const refusedcase& c, std::ostream* os) { *os << c.name; }
};

class refused : public batchtest, public ::testing::WithParamInterface<refusedcase> {};

// A table that cannot be written fails before the port opens: the unit
// hears nothing.
TEST_P(refused, nothing_is_sent) {
  gvsim::simulator sim(healthy());
  start(sim);
  const QString file = path("refused.znt");
  if (!GetParam().file.empty()) put(file, GetParam().file);
  const auto o = write(sim, file);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.messages, "stemdesk: " + GetParam().message + "\n");
  // Nothing went to the line, so nothing can still be on its way.
  EXPECT_EQ(o.sent, 0U);
  EXPECT_TRUE(sim.received().empty());
}

INSTANTIATE_TEST_SUITE_P(
    tables, refused,
    ::testing::Values(refusedcase{"empty", "[Stem]\n[O/P2]\nfalse\n", "No Stems defined"},
                      refusedcase{"pastthelasttrack", "[Stem]\n\tWide\t\t\t0\tL\t\t16\t120\t\t\tO/P 1\n",
                                  "row 1: track 135 passes track 127 of O/P 1"},
                      refusedcase{"seventeenrows",
                                  [] {
                                    std::string text = "[Stem]\n";
                                    for (int i = 0; i < 17; ++i) text += "\tS\t\t\t0\tM\t\t1\t" + std::to_string(i + 1) + "\t\t\tO/P 1\n";
                                    return text;
                                  }(),
                                  "row 17: a GV-2 holds at most 16 rows"}),
    [](const auto& row) { return std::string(row.param.name); });

// Files that are not layouts are refused before anything is sent: the unit
// keeps its table.
TEST_F(batchtest, write_of_a_file_that_is_not_a_layout_sends_nothing) {
  std::string binary(4096, '\0');
  for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37) & 0xFF);
  for (const std::string& text : {std::string("Call the studio.\nBring cables.\n"), binary, std::string()}) {
    gvsim::simulator sim(healthy());
    start(sim);
    const QString file = path("notes.txt");
    put(file, text);
    const auto o = write(sim, file);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.messages, "stemdesk: " + file.toStdString() + " is not a stemdesk layout file\n");
    EXPECT_EQ(o.sent, 0U);
    EXPECT_TRUE(sim.received().empty());
  }
}

TEST_F(batchtest, unreadable_file_absent_port_unsaved_read) {
  gvsim::simulator sim(healthy());
  start(sim);
  const auto absent = write(sim, path("absent.znt"));
  EXPECT_EQ(absent.status, 1);
  EXPECT_NE(absent.messages.find("absent.znt"), std::string::npos) << absent.messages;
  EXPECT_EQ(std::count(absent.messages.begin(), absent.messages.end(), '\n'), 1) << absent.messages;

  const QString file = path("kept.znt");
  put(file, oldfile);
  const auto o = run({"/dev/gv-no-such-port", file.toStdString(), false, true, false, nullptr, {}});
  EXPECT_EQ(o.status, 1);
  // The device and the system's reason, on one line.
  EXPECT_EQ(o.messages.rfind("stemdesk: cannot open serial port /dev/gv-no-such-port: ", 0), 0u) << o.messages;
  EXPECT_GT(o.messages.size(), std::string("stemdesk: cannot open serial port /dev/gv-no-such-port: \n").size());
  EXPECT_EQ(std::count(o.messages.begin(), o.messages.end(), '\n'), 1) << o.messages;
  EXPECT_EQ(contents(file), oldfile);

  // A read that cannot be saved fails, naming the file.
  const auto unsaved = read(sim, path("nofolder/read.znt"));
  EXPECT_EQ(unsaved.status, 1);
  EXPECT_NE(unsaved.messages.find("nofolder/read.znt"), std::string::npos) << unsaved.messages;
}

// A unit that falls silent: the time-out is answered "Abort", the batch ends
// with status 1, and the file a read would have replaced stays as it was.
// The ticks run ten times as fast to reach the 5 s sooner.
TEST_F(batchtest, silent_unit_keeps_the_old_file) {
  for (const bool write : {false, true}) {
    SCOPED_TRACE(write ? "write" : "read");
    gvsim::faults f;
    f.silentafter = 20;
    gvsim::simulator sim(withfault(f));
    start(sim);
    const QString file = write ? save(stemdesk::demotable()) : path("kept.znt");
    if (!write) put(file, oldfile);
    const std::string before = contents(file);
    QElapsedTimer clock;
    clock.start();
    const auto o = run({QString::fromStdString(sim.device()), file.toStdString(), write, true, write, nullptr,
                        [clock] { return clock.elapsed() * 60 / 100; }});
    EXPECT_EQ(o.status, 1);
    const std::string reason = std::string("stemdesk: no answer from the GV-2 for 5 s during the ") +
                               (write ? "write" : "read") + "\n";
    EXPECT_NE(o.messages.find(reason), std::string::npos) << o.messages;
    EXPECT_EQ(contents(file), before);
    // No restart: the sequence's first frame went out once, and nothing
    // followed the first request that went unanswered.
    const auto frames = received(sim);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(std::count(frames.begin(), frames.end(), frames.front()), 1);
    EXPECT_LE(frames.size(), 21u);
  }
}

struct faultcase {
  const char* name;
  gvsim::options unit;
  int status;
  const char* reason;  // the start of the reason when the status is 1
  friend void PrintTo(const faultcase& c, std::ostream* os) { *os << c.name; }
};

class faulty : public batchtest, public ::testing::WithParamInterface<faultcase> {};

// Misbehaving lines: each run ends, either with the right table or with a
// reason and the old file untouched.
TEST_P(faulty, read_ends_cleanly) {
  gvsim::options unit = GetParam().unit;
  unit.stemframes = stemdesk::writeframes(stemdesk::demotable());
  gvsim::simulator sim(unit);
  start(sim);
  const QString file = path("read.znt");
  put(file, oldfile);
  const auto o = read(sim, file);
  EXPECT_EQ(o.status, GetParam().status) << o.messages;
  if (GetParam().status == 0) {
    EXPECT_EQ(contents(file), demoread);
    expectinturn(sim);
  } else {
    EXPECT_NE(o.messages.find(GetParam().reason), std::string::npos) << o.messages;
    EXPECT_EQ(contents(file), oldfile);
  }
}

TEST_P(faulty, write_and_verify_end_cleanly) {
  gvsim::simulator sim(GetParam().unit);
  start(sim);
  const auto o = write(sim, save(stemdesk::demotable()));
  EXPECT_EQ(o.status, GetParam().status) << o.messages;
  if (GetParam().status != 0) {
    EXPECT_NE(o.messages.find(GetParam().reason), std::string::npos) << o.messages;
  } else {
    expectinturn(sim);
  }
}

gvsim::options noise() {
  gvsim::faults f;
  f.noise = std::string("\xF0\xF0\xF0", 3);
  return withfault(f);
}

gvsim::options bytewise() {
  gvsim::faults f;
  f.bytewise = true;
  return withfault(f);
}

gvsim::options vanish(int after) {
  gvsim::faults f;
  f.vanishafter = after;
  return withfault(f);
}

gvsim::options delayed() {
  gvsim::faults f;
  f.delay = std::chrono::milliseconds(3);
  return withfault(f);
}

// The acknowledge of the configuration write and the answer to the last
// write frame arrive apart, as on a real line.
gvsim::options linerate() {
  gvsim::options o;
  o.linerate = true;
  return o;
}

INSTANTIATE_TEST_SUITE_P(
    lines, faulty,
    ::testing::Values(faultcase{"noise", noise(), 0, ""}, faultcase{"bytewise", bytewise(), 0, ""},
                      faultcase{"delayed", delayed(), 0, ""},
                      faultcase{"linerate", linerate(), 0, ""},
                      // A write and its read back: during the read back.
                      faultcase{"vanishing", vanish(100), 1, " failed during the "},
                      faultcase{"vanishingearly", vanish(5), 1, " failed during the "}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace

namespace {

// A noisy line: a reply lost to a hit byte is asked for again and the run
// completes as on a clean line; a line that loses every reply ends at once,
// naming the line errors rather than silence. The real batch run is driven,
// so its own counting of frames is what is checked: a request sent again is
// no frame more of the run.
struct noisecase {
  const char* name;
  bool write;
  int every;
  double chance;
  std::uint32_t seed;
};

class noisybatch : public batchtest, public ::testing::WithParamInterface<noisecase> {
 protected:
  // A GV-2 holding the demo table for a read, an empty one for a write, its
  // answers hit as `c` says.
  static gvsim::options unit(const noisecase& c) {
    gvsim::options o = c.write ? healthy() : holding(stemdesk::demotable());
    o.fault.corruptevery = c.every;
    o.fault.corruptchance = c.chance;
    o.fault.corruptseed = c.seed;
    return o;
  }

  outcome exchange(gvsim::simulator& sim, const noisecase& c, const char* name) {
    const QString file = path(name);
    if (c.write) {
      EXPECT_EQ(stemdesk::savelayout(file.toStdString(), stemdesk::demotable()), "");
    }
    return c.write ? write(sim, file, false) : read(sim, file);
  }
};

TEST_P(noisybatch, asks_again_and_completes_as_on_a_clean_line) {
  const noisecase& c = GetParam();
  // The same run on a clean line: the frames the unit hears and what it
  // holds after.
  gvsim::simulator clean(unit({"", c.write, 0, 0, 1}));
  start(clean);
  ASSERT_EQ(exchange(clean, c, "clean.znt").status, 0);
  const std::size_t frames = clean.receivedcount();

  gvsim::simulator sim(unit(c));
  start(sim);
  const outcome result = exchange(sim, c, "noisy.znt");
  EXPECT_EQ(result.status, 0) << result.messages;
  EXPECT_GT(sim.corrupted(), 0);
  // Requests went again, yet the run counts only the frames of a clean line.
  EXPECT_GT(sim.receivedcount(), frames);
  const std::string counted = std::string(c.write ? "write  100%  " : "read   100%  ") + std::to_string(frames) + "/" +
                              std::to_string(frames) + " frames";
  EXPECT_NE(result.messages.find(counted), std::string::npos) << result.messages;
  if (c.write) {
    EXPECT_TRUE(sim.state() == clean.state()) << gvsim::describe(sim.table());
  } else {
    EXPECT_EQ(contents(path("noisy.znt")), demoread);
  }
}

INSTANTIATE_TEST_SUITE_P(batch, noisybatch,
                         ::testing::Values(noisecase{"read_with_every_25th_reply_hit", false, 25, 0, 1},
                                           noisecase{"read_hit_by_chance", false, 0, 0.05, 3},
                                           noisecase{"write_with_every_7th_reply_hit", true, 7, 0, 1},
                                           noisecase{"write_hit_by_chance", true, 0, 0.08, 11}),
                         [](const auto& row) { return std::string(row.param.name); });

// Every reply hit: the first request goes four times, then the read ends
// and names the line errors rather than a silent unit.
TEST_F(batchtest, too_noisy_a_line_ends_the_read_naming_the_line_errors) {
  gvsim::options o = holding(stemdesk::demotable());
  o.fault.corruptevery = 1;
  gvsim::simulator sim(o);
  start(sim);
  const outcome result = read(sim, path("noisy.znt"));
  EXPECT_EQ(result.status, 1) << result.messages;
  EXPECT_NE(result.messages.find("4 replies in a row lost to line errors (bad checksum"), std::string::npos)
      << result.messages;
  EXPECT_EQ(sim.corrupted(), 4);
  EXPECT_EQ(sim.receivedcount(), 4u);
}

}  // namespace
