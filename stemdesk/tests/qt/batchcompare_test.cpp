// --compare and the write's preview end to end against the simulated GV-2:
// what the unit holds said line by line, diff's exit codes, and a write
// that finds its table on the unit sending nothing.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

#include "batchrun.h"
#include "demotable.h"
#include "gvsim.h"
#include "layoutfile.h"
#include "sequencer.h"
#include "stemfixture.h"

namespace {

using stemdesk::stemdoc;
using stemfixture::document;

// Builds simulator options so the simulated unit already holds the frames a write of doc would
// send, before any run starts.
gvsim::options holding(const stemdoc& doc) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(doc);
  return o;
}

// Reads the file from its start, one entry per line with the trailing newline dropped; a line
// longer than 1023 bytes would come back split over entries, since fgets stops at the buffer's
// size.
std::vector<std::string> linesof(std::FILE* f) {
  std::rewind(f);
  std::vector<std::string> lines;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, f)) {
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Frames of a write's records went out.
bool wrote(const gvsim::simulator& sim) {
  // Checks each received frame; only frames of at least two bytes whose first two bytes are 0xC0
  // then 0x40 count.
  for (const auto& e : sim.received())
    if (e.frame.size() >= 2 && e.frame[0] == 0xC0 && e.frame[1] == 0x40) return true;
  return false;
}

class batchcompare : public ::testing::Test {
 protected:
  // Each test gets its own config under its own temporary directory, so no test sees another's
  // settings.
  void SetUp() override { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }
  // An empty string from savelayout is success; any error fails the test without stopping it, and
  // the path is returned either way.
  std::string save(const stemdoc& doc, const char* name) {
    const std::string file = dir.filePath(name).toStdString();
    EXPECT_EQ(stemdesk::savelayout(file, doc), "");
    return file;
  }
  // Every run built here talks to the simulator's device and sets fast.
  stemdesk::batchsettings settingsfor(const gvsim::simulator& sim, const std::string& file) {
    stemdesk::batchsettings s;
    s.port = QString::fromStdString(sim.device());
    s.layout = file;
    s.fast = true;
    return s;
  }
  QTemporaryDir dir;
  config::store settings;
};

// One row per unit: what the unit holds, what the file holds, the expected exit status, the lines
// the run writes, and its final message.
struct comparecase {
  const char* name;
  stemdoc unit;
  stemdoc file;
  bool known;  // the unit's table was written before, links and all
  int status;
  std::vector<std::string> lines;
  std::string summary;  // the last message line
};

class compares : public batchcompare, public ::testing::WithParamInterface<comparecase> {};

TEST_P(compares, linesAndStatus) {
  const comparecase& c = GetParam();
  gvsim::simulator sim(holding(c.unit));
  ASSERT_TRUE(sim.start()) << sim.error();
  auto s = settingsfor(sim, save(c.file, "table.znt"));
  s.compare = true;
  // Without writtenbefore the run cannot vouch for links, so the summary gains "GV-1 links and O/P
  // 2 are not reported by the unit", as rows sameButLinksUnreported and emptyUnit show.
  if (c.known) s.writtenbefore = [unit = c.unit] { return std::vector<stemdoc>{unit}; };
  std::vector<std::string> recorded;
  // Each record call is flattened to one string so the whole list compares at once; exactly one is
  // expected: a compare that succeeded and carried a table.
  s.record = [&recorded](const char* kind, bool ok, const std::string& result, const stemdoc* table) {
    recorded.push_back(std::string(kind) + (ok ? " ok: " : " failed: ") + result + (table ? " (table)" : ""));
  };
  // The file stays open through the run; linesof rewinds it before reading, and it is closed only
  // afterwards.
  std::FILE* lines = std::tmpfile();
  s.lines = lines;
  const auto o = batchrun::run(s, settings);
  EXPECT_EQ(o.status, c.status) << o.messages;
  EXPECT_EQ(linesof(lines), c.lines);
  std::fclose(lines);
  // The summary must stand as a whole message line after the program's prefix, not as part of a
  // longer one.
  EXPECT_NE(o.messages.find("stemdesk: " + c.summary + "\n"), std::string::npos) << o.messages;
  EXPECT_EQ(recorded, std::vector<std::string>{"compare ok: " + c.summary + " (table)"});
  // A compare never sends a write's records, whether the tables match or not.
  EXPECT_FALSE(wrote(sim));
}

// Status follows diff: 0 when the unit matches, 1 when it differs; in differs, Mx became Fx and
// Dx's second track changed, giving two lines, status 1.
INSTANTIATE_TEST_SUITE_P(
    units, compares,
    ::testing::ValuesIn(std::vector<comparecase>{
        {"same", stemdesk::demotable(), stemdesk::demotable(), true, 0, {}, "the unit holds this table"},
        {"sameButLinksUnreported",
         stemdesk::demotable(),
         stemdesk::demotable(),
         false,
         0,
         {},
         "the unit holds this table; GV-1 links and O/P 2 are not reported by the unit"},
        {"differs",
         document({{"Dx", "L,R"}, {"Mx", "a,b,c"}}),
         document({{"Dx", "L,X"}, {"Fx", "a,b,c"}}),
         true,
         1,
         {"\"Dx\": O/P 1 track 2 renamed", "\"Fx\": renamed from \"Mx\" on the unit"},
         "2 stems changed: \"Dx\": O/P 1 track 2 renamed; \"Fx\": renamed from \"Mx\" on the unit"},
        {"emptyUnit",
         stemdoc{},
         document({{"Dx", "L"}}),
         false,
         1,
         {"\"Dx\": added, O/P 1 track 1"},
         "1 stem added: \"Dx\": added, O/P 1 track 1; GV-1 links and O/P 2 are not reported by the unit"},
    }),
    [](const auto& testrow) { return std::string(testrow.param.name); });

// Trouble is 2, as diff says it: a file that is no layout, a port that
// will not open.
TEST_F(batchcompare, troubleIsTwo) {
  // The first run names a layout that was never saved; the second has a valid layout but a port
  // path that does not exist.
  gvsim::simulator sim(holding(stemdesk::demotable()));
  ASSERT_TRUE(sim.start()) << sim.error();
  auto s = settingsfor(sim, dir.filePath("missing.znt").toStdString());
  s.compare = true;
  EXPECT_EQ(batchrun::run(s, settings).status, 2);
  s.layout = save(stemdesk::demotable(), "table.znt");
  s.port = dir.filePath("no-such-port");
  const auto o = batchrun::run(s, settings);
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.messages.find("cannot open serial port"), std::string::npos) << o.messages;
}

// said is matched in order against the messages, not as the whole output.
struct previewcase {
  const char* name;
  stemdoc file;
  bool known;
  bool dryrun;
  bool force;
  bool writes;
  std::vector<std::string> said;  // lines the run prints, in order
};

class previews : public batchcompare, public ::testing::WithParamInterface<previewcase> {};

// The unit holds the demo table; the write reads it first and says what it
// would change.
TEST_P(previews, sayWhatTheWriteChanges) {
  const previewcase& c = GetParam();
  gvsim::simulator sim(holding(stemdesk::demotable()));
  ASSERT_TRUE(sim.start()) << sim.error();
  auto s = settingsfor(sim, save(c.file, "table.znt"));
  s.write = true;
  s.dryrun = c.dryrun;
  s.force = c.force;
  s.clearunknown = true;
  // Only a real write gets a backup path.
  if (!c.dryrun) s.backup = dir.filePath("backup.znt").toStdString();
  if (c.known) s.writtenbefore = [] { return std::vector<stemdoc>{stemdesk::demotable()}; };
  const auto o = batchrun::run(s, settings);
  EXPECT_EQ(o.status, 0) << o.messages;
  // at moves to each match's start, so each expected line must appear at or after the one before
  // it.
  std::size_t at = 0;
  for (const std::string& line : c.said) {
    const std::size_t found = o.messages.find("stemdesk: " + line, at);
    ASSERT_NE(found, std::string::npos) << line << "\nin\n" << o.messages;
    at = found;
  }
  EXPECT_EQ(wrote(sim), c.writes);
  // The unit should end with the file's table when a write went out and keep the demo table
  // otherwise; whether index 3 is stored must match that table having more than three stems.
  const stemdoc held = c.writes ? c.file : stemdesk::demotable();
  EXPECT_EQ(sim.table().stored(3), stemdesk::parse(held).model.stems.size() > 3);
}

// heldAlready sends nothing because the unit holds the table and force is unset; heldButForced
// writes it anyway; dryRun previews three removals and sends nothing.
INSTANTIATE_TEST_SUITE_P(
    writes, previews,
    ::testing::ValuesIn(std::vector<previewcase>{
        {"heldAlready", stemdesk::demotable(), true, false, false, false,
         {"the unit holds this table", "nothing written: the unit holds this table already (--force writes it)"}},
        {"heldButForced", stemdesk::demotable(), true, false, true, true, {"the unit holds this table"}},
        {"linksUnknownStillWrites", stemdesk::demotable(), false, false, false, true,
         {"the write changes: the unit holds this table; GV-1 links and O/P 2 are not reported by the unit"}},
        {"changes", document({{"Dx", "M", stemdesk::port1, true}, {"Mx", "L,R"}}), true, false, false, true,
         {"the write changes: 2 stems removed: \"Fx\": removed, O/P 1 tracks 4\u20139 on the unit; \"Comp\": "
          "removed, O/P 2 tracks 1\u20138 on the unit; \u2026",
          "  \"Fx\": removed, O/P 1 tracks 4\u20139 on the unit", "  O/P 2: off in the table, on on the unit"}},
        {"dryRun", document({{"Dx", "M", stemdesk::port1, true}}), true, true, false, false,
         {"the write changes: 3 stems removed:", "nothing written (--dry-run)"}},
    }),
    [](const auto& testrow) { return std::string(testrow.param.name); });

}  // namespace
