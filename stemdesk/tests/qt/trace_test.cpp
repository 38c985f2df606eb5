// --trace against the simulated GV-2: the trace of a batch write or read
// holds every frame the unit received and sent, in order, each with its
// meaning.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "batch.h"
#include "configuredtest.h"
#include "demotable.h"
#include "gvsim.h"
#include "layoutfile.h"
#include "sequencer.h"
#include "tracecheck.h"
#include "tracefile.h"
#include "unitlink.h"

namespace {

struct tracecase {
  const char* name;
  bool write;
  bool fast;
  bool verify;
  const char* first;  // the meaning of the first frame sent
  const char* last;   // and of the last one
  friend void PrintTo(const tracecase& c, std::ostream* os) { *os << c.name; }
};

class stemtrace : public testsupport::configuredtest, public ::testing::WithParamInterface<tracecase> {
 protected:
  stemtrace() : configuredtest("gv-2") {}
};

TEST_P(stemtrace, holds_every_frame_on_the_line) {
  const auto& c = GetParam();
  gvsim::options o;
  // A read finds the demo table on the unit; a write sends it.
  if (!c.write) o.stemframes = stemdesk::writeframes(stemdesk::demotable());
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  const QString layout = dir.filePath("table.znt");
  if (c.write) {
    ASSERT_EQ(stemdesk::savelayout(layout.toStdString(), stemdesk::demotable()), "");
  }
  const QString path = dir.filePath("trace.txt");
  {
    unitlink link(settings);
    tracefile trace(link.wire());
    ASSERT_EQ(trace.open(path), "");
    std::FILE* messages = std::tmpfile();
    EXPECT_EQ(stemdesk::runbatch({QString::fromStdString(sim.device()), layout.toStdString(), c.write, c.fast, c.verify, messages, {}}, link), 0);
    std::fclose(messages);
  }
  const auto o2 = tracecheck::compare(path.toStdString(), sim);
  EXPECT_TRUE(o2.dropped.empty());
  // Every request of a write or read is answered: as many lines each way.
  EXPECT_EQ(o2.received, sim.received().size());
  ASSERT_FALSE(o2.records.empty());
  EXPECT_EQ(o2.records.front().meaning, c.first);
  std::string last;
  for (const auto& r : o2.records)
    if (r.line.rfind("Rx-", 0) != 0) last = r.meaning;
  EXPECT_EQ(last, c.last);
}

INSTANTIATE_TEST_SUITE_P(
    batch, stemtrace,
    ::testing::Values(tracecase{"write", true, true, false, "test", "end stem table"},
                      tracecase{"pacedwrite", true, false, false, "test", "end stem table"},
                      tracecase{"writeandverify", true, true, true, "test", "track request, O/P 2 track 128"},
                      tracecase{"read", false, true, false, "name request, row 0", "track request, O/P 2 track 128"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
