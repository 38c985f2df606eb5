// --trace against the simulated units: the trace of a batch download holds
// every frame on the line, in order, each with its meaning, though the
// download sends and answers on the link's reader thread.
#include <gtest/gtest.h>

#include <QFile>
#include <random>
#include <string>
#include <vector>

#include "batch.h"
#include "configuredtest.h"
#include "gvsim.h"
#include "tracecheck.h"
#include "tracefile.h"
#include "unitlink.h"

namespace {

struct tracecase {
  const char* name;
  gvsim::model model;
  std::string noise;  // in front of every answer
  const char* request;  // the meaning of the unit's request for data
  friend void PrintTo(const tracecase& c, std::ostream* os) { *os << c.name; }
};

class flashtrace : public testsupport::configuredtest, public ::testing::WithParamInterface<tracecase> {
 protected:
  flashtrace() : configuredtest("burnix") {}
};

TEST_P(flashtrace, holds_every_frame_of_a_download) {
  const auto& c = GetParam();
  std::mt19937 random(5);
  QByteArray image;
  for (int i = 0; i < 65536; ++i) image.append(static_cast<char>(random()));
  const QString imagepath = dir.filePath("image.bin");
  {
    QFile file(imagepath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(image);
  }
  gvsim::options o;
  o.unit = c.model;
  o.fault.noise = c.noise;
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  const QString path = dir.filePath("trace.txt");
  {
    unitlink link(settings);
    tracefile trace(link.wire());
    ASSERT_EQ(trace.open(path), "");
    flashlink::batchsettings batch;
    batch.port = QString::fromStdString(sim.device());
    batch.image = imagepath.toStdString();
    ASSERT_EQ(flashlink::runbatch(batch, link), 0);
  }
  // The end of the image was written before the port closed; the unit reads
  // it in its own time.
  ASSERT_TRUE(sim.waitfor([&] { return sim.endofimage(); }, std::chrono::seconds(20)));
  // The batch closes the port once the end of the image (for a GV-1 the last
  // commit and the end) is out, so the answers to them may never be read.
  const auto got = tracecheck::compare(path.toStdString(), sim, 2);
  std::size_t requests = 0;
  for (const auto& r : got.records) requests += r.meaning == c.request ? 1 : 0;
  EXPECT_GE(requests, 8192u);
  // The noise in front of each answer that was read, and nothing else, was
  // dropped.
  std::string dropped(got.dropped.begin(), got.dropped.end());
  std::string noise;
  while (noise.size() < dropped.size()) noise += c.noise;
  EXPECT_EQ(dropped, noise);
  EXPECT_GE(dropped.size(), c.noise.size() * got.received);
  EXPECT_LE(dropped.size(), c.noise.size() * (got.received + 1));
}

INSTANTIATE_TEST_SUITE_P(
    units, flashtrace,
    ::testing::Values(tracecase{"gv2", gvsim::model::gv2, "", "firmware request"},
                      tracecase{"gv1", gvsim::model::gv1, "", "firmware request (GV-1)"},
                      tracecase{"gv2noise", gvsim::model::gv2, std::string("\x30\x00", 2), "firmware request"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
