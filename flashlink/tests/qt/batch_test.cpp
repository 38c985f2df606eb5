// The download end to end: the batch mode against the simulated units over a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "batch.h"
#include "config.h"
#include "gvsim.h"
#include "testsupport.h"

namespace {

const auto hex = [](const p2sr::frame& f) { return testsupport::hexframe(f); };

class batchtest : public ::testing::Test {
 protected:
  void SetUp() override { config::initconfig("burnix", std::filesystem::path(dir.path().toStdString())); }

  QString image(std::size_t size, unsigned seed = 0) {
    std::mt19937 random(seed);
    QByteArray bytes;
    for (std::size_t i = 0; i < size; ++i)
      bytes.append(static_cast<char>(seed ? random() : i));
    const QString path = dir.filePath(QString("image%1-%2.bin").arg(size).arg(seed));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    imagebytes.assign(bytes.begin(), bytes.end());
    return path;
  }

  int run(gvsim::simulator& sim, const QString& path, bool gv1 = false) {
    if (!sim.start()) ADD_FAILURE() << sim.error();
    const int status = flashlink::runbatch({QString::fromStdString(sim.device()), path, gv1});
    // Everything was written before the port closed; give the unit's thread
    // a moment to log the last frames.
    sim.waitfor([] { return false; }, std::chrono::milliseconds(300));
    return status;
  }

  // The frames the unit received from the image selected command on.
  static std::vector<std::string> download(const gvsim::simulator& sim) {
    std::vector<std::string> frames;
    bool on = false;
    for (const auto& e : sim.received()) {
      const auto text = hex(e.frame);
      if (text == "02 B0 0B 00") on = true;
      if (on) frames.push_back(text);
    }
    return frames;
  }

  QTemporaryDir dir;
  std::vector<std::uint8_t> imagebytes;
};

gvsim::options unit(gvsim::model m) {
  gvsim::options o;
  o.unit = m;
  return o;
}

TEST_F(batchtest, gv2_twenty_bytes_on_the_wire) {
  gvsim::simulator sim(unit(gvsim::model::gv2));
  ASSERT_EQ(run(sim, image(20)), 0);
  EXPECT_EQ(hex(sim.received().front().frame), "01 B0 00");
  EXPECT_EQ(download(sim), (std::vector<std::string>{"02 B0 0B 00", "09 B0 01 00 01 02 03 04 05 06 07",
                                                     "09 B0 01 08 09 0A 0B 0C 0D 0E 0F", "05 B0 01 10 11 12 13",
                                                     "01 B0 01"}));
}

struct gv1case {
  const char* name;
  std::size_t size;
  std::vector<std::string> tail;  // the last frames on the wire
  std::size_t frames;             // from the image selected command on
  friend void PrintTo(const gv1case& c, std::ostream* os) { *os << c.name; }
};

class gv1batch : public batchtest, public ::testing::WithParamInterface<gv1case> {};

// A GV-1 answers Enable with 0xCB, which selects its variant by itself.
TEST_P(gv1batch, blocks_offsets_and_commits) {
  gvsim::simulator sim(unit(gvsim::model::gv1));
  ASSERT_EQ(run(sim, image(GetParam().size)), 0);
  const auto frames = download(sim);
  ASSERT_EQ(frames.size(), GetParam().frames);
  const auto& tail = GetParam().tail;
  EXPECT_EQ(std::vector<std::string>(frames.end() - static_cast<std::ptrdiff_t>(tail.size()), frames.end()), tail);
  EXPECT_TRUE(sim.endofimage());
  EXPECT_EQ(sim.image(), imagebytes);
}

INSTANTIATE_TEST_SUITE_P(
    images, gv1batch,
    ::testing::Values(gv1case{"oneblock", 256, {"0A B0 01 F8 F8 F9 FA FB FC FD FE FF", "01 B0 01", "03 B0 02 00 00"}, 35},
                      gv1case{"blockandapart",
                              300,
                              {"0A B0 01 F8 F8 F9 FA FB FC FD FE FF", "03 B0 02 00 00", "0A B0 01 00 00 01 02 03 04 05 06 07",
                               "0A B0 01 08 08 09 0A 0B 0C 0D 0E 0F", "0A B0 01 10 10 11 12 13 14 15 16 17",
                               "0A B0 01 18 18 19 1A 1B 1C 1D 1E 1F", "0A B0 01 20 20 21 22 23 24 25 26 27",
                               "06 B0 01 28 28 29 2A 2B", "01 B0 01", "03 B0 02 01 00"},
                              42},
                      gv1case{"empty", 0, {"02 B0 0B 00", "01 B0 01"}, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(batchtest, gv2_empty_image) {
  gvsim::simulator sim(unit(gvsim::model::gv2));
  ASSERT_EQ(run(sim, image(0)), 0);
  EXPECT_EQ(download(sim), (std::vector<std::string>{"02 B0 0B 00", "01 B0 01"}));
}

struct imagecase {
  const char* name;
  gvsim::model model;
  std::string noise;
  friend void PrintTo(const imagecase& c, std::ostream* os) { *os << c.name; }
};

class wholeimage : public batchtest, public ::testing::WithParamInterface<imagecase> {};

// 64 KiB of random bytes arrive byte for byte, also with noise in front of
// every reply.
TEST_P(wholeimage, arrives_identical) {
  auto o = unit(GetParam().model);
  o.fault.noise = GetParam().noise;
  gvsim::simulator sim(o);
  ASSERT_EQ(run(sim, image(65536, 42)), 0);
  EXPECT_TRUE(sim.endofimage());
  EXPECT_EQ(sim.image(), imagebytes);
}

INSTANTIATE_TEST_SUITE_P(units, wholeimage,
                         ::testing::Values(imagecase{"gv2", gvsim::model::gv2, ""},
                                           imagecase{"gv1", gvsim::model::gv1, ""},
                                           imagecase{"gv2noise", gvsim::model::gv2, std::string("\x30\x00", 2)},
                                           imagecase{"gv1noise", gvsim::model::gv1, std::string("\x30\x01", 2)}),
                         [](const auto& row) { return std::string(row.param.name); });

// Noise with a large count in front of every reply holds each reply back
// until the line goes quiet; the download still completes.
TEST_F(batchtest, noise_that_holds_back_replies) {
  auto o = unit(gvsim::model::gv2);
  o.fault.noise = std::string("\x3F\x00\x0F", 3);
  gvsim::simulator sim(o);
  ASSERT_EQ(run(sim, image(64, 7)), 0);
  EXPECT_EQ(sim.image(), imagebytes);
}

TEST_F(batchtest, failures_end_with_status_one) {
  {
    // Silent unit: restart sent, status 1.
    auto o = unit(gvsim::model::gv2);
    o.fault.silentafter = 10;
    gvsim::simulator sim(o);
    EXPECT_EQ(run(sim, image(4096)), 1);
    // The unit's thread logs the restart a moment after the batch has sent it.
    EXPECT_TRUE(sim.waitfor(
        [&] {
          const auto r = sim.received();
          return !r.empty() && hex(r.back().frame) == "01 B0 04";
        },
        std::chrono::seconds(10)));
    EXPECT_FALSE(sim.endofimage());
  }
  {
    // The port vanishes mid-download.
    auto o = unit(gvsim::model::gv2);
    o.fault.vanishafter = 50;
    gvsim::simulator sim(o);
    EXPECT_EQ(run(sim, image(4096)), 1);
    EXPECT_FALSE(sim.endofimage());
  }
  {
    // Too large for one-byte block numbers: refused before the download.
    gvsim::simulator sim(unit(gvsim::model::gv1));
    EXPECT_EQ(run(sim, image(65537)), 1);
    for (const auto& e : sim.received()) EXPECT_NE(e.frame[0] & 0x0F, 0x0A) << "no data frame may go out";
  }
  {
    gvsim::simulator sim(unit(gvsim::model::gv2));
    EXPECT_EQ(run(sim, dir.filePath("absent.bin")), 1);
    EXPECT_TRUE(sim.received().empty());
  }
  EXPECT_EQ(flashlink::runbatch({"/dev/gv-no-such-port", image(8), false}), 1);
}

}  // namespace
