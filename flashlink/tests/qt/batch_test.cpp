// The download end to end: the batch mode against the simulated units over a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <optional>
#include <random>
#include <string>

#include "batch.h"
#include "unitlink.h"
#include "config.h"
#include "gvsim.h"
#include "testsupport.h"

namespace {

const auto hex = [](const p2sr::frame& f) { return testsupport::hexframe(f); };

class batchtest : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString())); }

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

  int run(gvsim::simulator& sim, const QString& path, bool gv1 = false, std::int64_t limit = 1 << 20) {
    if (!sim.start()) ADD_FAILURE() << sim.error();
    messages.clear();
    flashlink::batchsettings s;
    s.port = QString::fromStdString(sim.device());
    s.image = path.toStdString();
    s.gv1 = gv1;
    s.limit = limit;
    s.message = [this](const QString& m) { messages << m; };
    const testsupport::sentframes sent(link.wire());
    const int status = flashlink::runbatch(s, link);
    // Everything was written before the port closed; the unit has logged
    // the last frames once it has received as many as went to the line (a
    // unit that vanished never will: the deadline ends that wait).
    sim.waitfor([&] { return sim.receivedcount() >= sent.count(); }, std::chrono::seconds(5));
    return status;
  }

  // The frames of the update the unit received from the image selected
  // command on (the questions after it left out).
  static std::vector<std::string> download(const gvsim::simulator& sim) {
    std::vector<std::string> frames;
    bool on = false;
    for (const auto& e : sim.received()) {
      const auto text = hex(e.frame);
      if (text == "02 B0 0B 00") on = true;
      if (on && e.frame[1] == 0xB0) frames.push_back(text);
    }
    return frames;
  }
  static std::vector<std::string> wire(const gvsim::simulator& sim) {
    std::vector<std::string> frames;
    for (const auto& e : sim.received()) frames.push_back(hex(e.frame));
    return frames;
  }
  // Whether an update command (CMD2 0xB0) ever reached the unit.
  static bool updated(const gvsim::simulator& sim) {
    for (const auto& e : sim.received())
      if (e.frame[1] == 0xB0) return true;
    return false;
  }

  QTemporaryDir dir;
  config::store settings;
  QStringList messages;
  unitlink link{settings};
  std::vector<std::uint8_t> imagebytes;
};

gvsim::options unit(gvsim::model m) {
  gvsim::options o;
  o.unit = m;
  return o;
}

// The unit says what it is and its revisions before Enable; after the end
// of the image it is asked again, once it has restarted, and the revisions
// are shown beside the earlier ones.
TEST_F(batchtest, gv2_twenty_bytes_on_the_wire) {
  gvsim::simulator sim(unit(gvsim::model::gv2));
  const QString path = image(20);
  ASSERT_EQ(run(sim, path), 0);
  const auto w = wire(sim);
  ASSERT_GE(w.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 3), (std::vector<std::string>{"00 11", "00 B3", "01 B0 00"}));
  EXPECT_EQ(download(sim), (std::vector<std::string>{"02 B0 0B 00", "09 B0 01 00 01 02 03 04 05 06 07",
                                                     "09 B0 01 08 09 0A 0B 0C 0D 0E 0F", "05 B0 01 10 11 12 13",
                                                     "01 B0 01"}));
  const auto end = std::find(w.begin(), w.end(), "01 B0 01");
  EXPECT_EQ(std::vector<std::string>(end + 1, w.end()), (std::vector<std::string>{"00 11", "00 B3"}));
  EXPECT_EQ(messages, (QStringList{path + ": 20 bytes, SHA-256 " +
                                       "e7aebf577f60412f, about 1 s at 38,400 bit/s",
                                   "pcb rev 00 03 → 00 03", "core rev 01 07 → 01 07, build 00 2A → 00 2A",
                                   "main rev 02 11 → 02 11, build 01 05 → 01 05"}));
  // The port named for the run is not remembered.
  EXPECT_EQ(settings.getstring("controlport"), "");
  EXPECT_EQ(settings.getstring("serport-2147483648"), "");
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
                              42}),
    [](const auto& row) { return std::string(row.param.name); });

// Files that are no image are refused before the port opens: the unit
// hears nothing at all.
TEST_F(batchtest, images_refused_with_nothing_sent) {
  struct row {
    const char* name;
    QString path;
    QString message;
  };
  const QString empty = image(0), large = image(1001);
  const row rows[] = {
      {"empty", empty, "The image file " + empty + " is empty; nothing was sent"},
      {"folder", dir.path(), "The image " + dir.path() + " is a folder, not a file"},
      {"absent", dir.filePath("absent.bin"), "Cannot read the image file " + dir.filePath("absent.bin")},
      // Reading it fails with an error (as root too), as a bad disk would.
      {"read error", "/proc/self/mem", "Cannot read the image file /proc/self/mem"},
      {"over the limit", large,
       "The image file " + large + " is larger than a unit takes (1000 bytes, the \"imagelimit\" setting)"},
  };
  for (const auto& r : rows) {
    gvsim::simulator sim(unit(gvsim::model::gv2));
    EXPECT_EQ(run(sim, r.path, false, 1000), 1) << r.name;
    EXPECT_TRUE(sim.received().empty()) << r.name;
    EXPECT_EQ(messages, QStringList{r.message}) << r.name;
  }
}

// The variant is the unit's answer to Enable, whatever bytes its device
// type answer holds: without --gv1 a 0xCB chooses the GV-1 form; --gv1 on
// a unit that does not answer Enable with one is refused with the restart,
// before any data frame. A unit that answers nothing at all hears nothing.
TEST_F(batchtest, variant_from_the_answer_to_enable) {
  std::mt19937 random(std::random_device{}());
  const auto anybytes = [&] {
    return std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
  };
  struct row {
    std::string name;
    gvsim::model model;
    std::optional<std::array<std::uint8_t, 2>> devicetype;
    gvsim::enablereply enable;
    int silentafter;
    bool gv1;
    const char* refusal;  // after "The unit on DEVICE "
  };
  const std::string after = "; Enable was sent; restart sent, the unit was not finished";
  const row rows[] = {
      {"gv2", gvsim::model::gv2, {}, gvsim::enablereply::asmodel, -1, false, nullptr},
      {"gv2 answering 47 31", gvsim::model::gv2, std::array<std::uint8_t, 2>{0x47, 0x31}, gvsim::enablereply::asmodel, -1, false, nullptr},
      {"gv2 answering F0 2A", gvsim::model::gv2, std::array<std::uint8_t, 2>{0xF0, 0x2A}, gvsim::enablereply::asmodel, -1, false, nullptr},
      {"gv2 answering random bytes", gvsim::model::gv2, anybytes(), gvsim::enablereply::asmodel, -1, false, nullptr},
      {"gv1", gvsim::model::gv1, {}, gvsim::enablereply::asmodel, -1, false, nullptr},
      {"gv1 with the flag", gvsim::model::gv1, {}, gvsim::enablereply::asmodel, -1, true, nullptr},
      {"gv1 answering 47 32", gvsim::model::gv1, std::array<std::uint8_t, 2>{0x47, 0x32}, gvsim::enablereply::asmodel, -1, false, nullptr},
      {"gv1 answering random bytes", gvsim::model::gv1, anybytes(), gvsim::enablereply::asmodel, -1, true, nullptr},
      {"gv1 flag on a gv2", gvsim::model::gv2, {}, gvsim::enablereply::asmodel, -1, true, "did not answer Enable as a GV-1 does"},
      {"gv1 flag, Enable unanswered", gvsim::model::gv1, {}, gvsim::enablereply::none, -1, true, "did not answer Enable as a GV-1 does"},
      {"gv1 that acknowledges Enable", gvsim::model::gv1, {}, gvsim::enablereply::acknowledge, -1, false,
       "answered as a GV-1 during a download in the GV-2 form; restart sent, the unit was not finished"},
  };
  for (const auto& r : rows) {
    auto o = unit(r.model);
    o.devicetype = r.devicetype;
    o.enableanswer = r.enable;
    o.fault.silentafter = r.silentafter;
    gvsim::simulator sim(o);
    const int status = run(sim, image(300), r.gv1);
    if (r.refusal) {
      EXPECT_EQ(status, 1) << r.name;
      QString expected = QString("The unit on %1 %2").arg(QString::fromStdString(sim.device()), r.refusal);
      if (!QString(r.refusal).contains("restart")) expected += QString::fromStdString(after);
      EXPECT_EQ(messages.value(messages.size() - 1), expected) << r.name;
      EXPECT_TRUE(sim.waitfor([&] { return !sim.received().empty() && hex(sim.received().back().frame) == "01 B0 04"; },
                              std::chrono::seconds(10)))
          << r.name;
      EXPECT_FALSE(sim.endofimage()) << r.name;
    } else {
      EXPECT_EQ(status, 0) << r.name << ": " << messages.join(" / ").toStdString();
      EXPECT_EQ(sim.image(), imagebytes) << r.name;
      EXPECT_EQ(download(sim).back(), r.model == gvsim::model::gv1 ? "03 B0 02 01 00" : "01 B0 01") << r.name;
    }
  }
  // Nobody there: nothing of an update goes out.
  auto o = unit(gvsim::model::gv2);
  o.fault.silentafter = 0;
  gvsim::simulator sim(o);
  EXPECT_EQ(run(sim, image(300)), 1);
  EXPECT_FALSE(updated(sim));
  EXPECT_EQ(messages.value(0), QString("no answer from the unit on %1; nothing was sent").arg(QString::fromStdString(sim.device())));
}

// SIGINT, SIGTERM or SIGHUP during a download: the unit is told to restart,
// as Abort does, and the status says which signal came.
TEST_F(batchtest, signals_stop_the_download_with_a_restart) {
  for (int number : {SIGINT, SIGTERM, SIGHUP}) {
    auto o = unit(gvsim::model::gv2);
    o.linerate = true;
    gvsim::simulator sim(o);
    ASSERT_TRUE(sim.start()) << sim.error();
    // Sent once the download runs: after a few data frames.
    std::atomic<bool> raised{false};
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (!raised && sim.receivedcount() > 20) {
        raised = true;
        std::raise(number);
      }
    });
    poll.start(20);
    flashlink::batchsettings s;
    s.port = QString::fromStdString(sim.device());
    s.image = image(16384).toStdString();
    s.message = [this](const QString& m) { messages << m; };
    messages.clear();
    EXPECT_EQ(flashlink::runbatch(s, link), 128 + number);
    poll.stop();
    EXPECT_TRUE(sim.waitfor([&] { return !sim.received().empty() && hex(sim.received().back().frame) == "01 B0 04"; },
                            std::chrono::seconds(10)));
    EXPECT_FALSE(sim.endofimage());
    EXPECT_EQ(messages.back(), QString(number == SIGINT ? "interrupted" : number == SIGHUP ? "hung up" : "terminated") +
                                   "; restart sent, the unit was not finished");
  }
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
    // Too large for one-byte block numbers: with --gv1 refused before
    // anything is sent; a GV-1 that says so in answer to Enable gets the
    // restart before any data frame.
    gvsim::simulator flagged(unit(gvsim::model::gv1));
    EXPECT_EQ(run(flagged, image(65537), true), 1);
    EXPECT_EQ(messages.back(), "The image file " + dir.filePath("image65537-0.bin") + " is larger than a GV-1 takes (65536 bytes)");
    EXPECT_TRUE(flagged.received().empty());
    gvsim::simulator sim(unit(gvsim::model::gv1));
    EXPECT_EQ(run(sim, image(65537)), 1);
    EXPECT_EQ(messages.back(), QString("The unit on %1 answered Enable as a GV-1 does, and the image %2 is larger than a "
                                       "GV-1 takes (65536 bytes); Enable was sent; restart sent, the unit was not finished")
                                   .arg(QString::fromStdString(sim.device()), dir.filePath("image65537-0.bin")));
    for (const auto& e : sim.received()) EXPECT_FALSE(e.frame[1] == 0xB0 && e.frame[2] == 0x01) << "no data frame may go out";
  }
}

struct portcase {
  const char* name;
  QString device;  // "FOLDER" stands for the test's folder
  friend void PrintTo(const portcase& c, std::ostream* os) { *os << c.name; }
};

class unopened : public batchtest, public ::testing::WithParamInterface<portcase> {};

// A port that will not open is named with the link's reason for it, and
// the run ends before anything else.
TEST_P(unopened, says_which_port_and_why) {
  QString device = GetParam().device;
  device.replace("FOLDER", dir.path());
  QFile(dir.filePath("plain")).open(QIODevice::WriteOnly);
  flashlink::batchsettings s;
  s.port = device;
  s.image = image(8).toStdString();
  s.message = [this](const QString& m) { messages << m; };
  EXPECT_EQ(flashlink::runbatch(s, link), 1);
  ASSERT_FALSE(link.lasterror().isEmpty());
  EXPECT_EQ(messages, QStringList{"cannot open serial port " + device + ": " + link.lasterror()});
}

INSTANTIATE_TEST_SUITE_P(ports, unopened,
                         ::testing::Values(portcase{"absent", "/dev/gv-no-such-port"}, portcase{"folder", "FOLDER"},
                                           portcase{"plain_file", "FOLDER/plain"},
                                           portcase{"not_a_terminal", "/dev/null"}),
                         [](const auto& row) { return std::string(row.param.name); });

class latesignal : public batchtest, public ::testing::WithParamInterface<int> {};

// A signal after the end of the image, while the restarted unit is awaited:
// the status says which signal, and the message that the unit holds the
// whole image though its revisions were never read.
TEST_P(latesignal, after_the_end_of_the_image) {
  auto o = unit(gvsim::model::gv2);
  // The device type and revision questions, Enable, image selected, three
  // data frames and the end: then the unit says nothing more, so the run
  // waits for its restart until the signal comes.
  o.fault.silentafter = 8;
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  std::atomic<bool> raised{false};
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!raised && sim.endofimage()) {
      raised = true;
      std::raise(GetParam());
    }
  });
  poll.start(20);
  flashlink::batchsettings s;
  s.port = QString::fromStdString(sim.device());
  s.image = image(20).toStdString();
  // Longer than any test: only the signal ends the wait.
  s.restartwait = 600000;
  s.message = [this](const QString& m) { messages << m; };
  EXPECT_EQ(flashlink::runbatch(s, link), 128 + GetParam());
  poll.stop();
  EXPECT_TRUE(sim.endofimage());
  EXPECT_EQ(messages.back(), QString(GetParam() == SIGINT ? "interrupted" : "terminated") +
                                 " after the end of the image was sent; the unit has the whole image and may be "
                                 "restarting into it, its revisions were not read");
}

INSTANTIATE_TEST_SUITE_P(stopped, latesignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& row) { return std::string(row.param == SIGINT ? "sigint" : "sigterm"); });

}  // namespace
