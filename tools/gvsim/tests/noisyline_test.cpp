// stemdesk's read and write through the link against a unit whose answers
// are hit on the line (gvsim's --corrupt-every and --corrupt-chance): the
// link reports the bytes it drops, the sequencer sends the frame again, and
// the exchange completes as on a clean line; on a line no answer gets
// through it stops and says why.
#include <gtest/gtest.h>

#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <filesystem>

#include "config.h"
#include "demotable.h"
#include "gvsim.h"
#include "qtsupport.h"
#include "replies.h"
#include "sequencer.h"
#include "unitlink.h"

namespace {

using namespace stemdesk;
using ticks = std::chrono::duration<std::int64_t, std::ratio<1, 60>>;

// The sequencer on the link, answer-paced, as the batch mode runs it: the
// 50 ms timer lets waits run out, each answer takes the next step, and the
// link's line errors go to the sequencer.
class exchange : public sequencerview {
  unitlink& link_;

 public:
  explicit exchange(unitlink& link) : link_(link) {
    stemdeskreplies replies;
    replies.parsegv2 = [this](const p2sr::frame& f) { sequencer.gv2reply(f); };
    installhooks(link_.parser().hooks, replies);
    QObject::connect(&link_, &unitlink::received, &context_, [this] { kick(); });
    QObject::connect(&link_, &unitlink::lineerror, &context_,
                     [this](p2sr::linefault fault) { sequencer.lineerror(fault, now()); });
    QObject::connect(&timer_, &QTimer::timeout, &context_, [this] { sequencer.tick(now()); });
    sequencer.setpaced(false);
    timer_.start(50);
  }
  ~exchange() override { installhooks(link_.parser().hooks, {}); }
  exchange(const exchange&) = delete;
  exchange& operator=(const exchange&) = delete;

  // Runs the sequence started to its end; true when it completed.
  bool run() {
    ended_.reset();
    kick();
    EXPECT_TRUE(testsupport::waitfor([this] { return ended_.has_value(); }, 60000));
    return ended_.value_or(false);
  }

  stemdoc doc;
  commsequencer sequencer{doc, *this, link_.waitack()};
  int asks = 0;

 private:
  std::int64_t now() const { return std::chrono::duration_cast<ticks>(clock::now() - start_).count(); }
  void kick() {
    QTimer::singleShot(0, &context_, [this] { sequencer.advance(now()); });
  }

  void send(const std::string& frame) override { link_.p2write(frame); }
  void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) override {
    link_.writeconfig(block, address, value);
  }
  void wheel(bool) override {}
  void errorcount(int) override {}
  void incnoack() override {}
  void idle() override {}
  void scrolltop() override {}
  // Nobody to ask: stopped, as the batch mode stops.
  void askrestart() override {
    ++asks;
    sequencer.answer(false);
  }
  void message(const std::string&) override {}
  void readdone(const stemdoc& read) override { doc = read; }
  void ended(sequencekind which, bool complete) override {
    // A write waits for its last acknowledge before it is done.
    if (which == sequencekind::write && complete) {
      QTimer::singleShot(0, &context_, [this] { finishwrite(); });
      return;
    }
    ended_ = complete;
  }
  void finishwrite() {
    if (sequencer.waiting())
      QTimer::singleShot(10, &context_, [this] { finishwrite(); });
    else
      ended_ = true;
  }

  using clock = std::chrono::steady_clock;
  QObject context_;
  QTimer timer_;
  const clock::time_point start_ = clock::now();
  std::optional<bool> ended_;
};

struct noisecase {
  const char* name;
  bool write;
  int every;
  double chance;
  std::uint32_t seed;
};

void PrintTo(const noisecase& c, std::ostream* out) { *out << c.name; }

class noisyline : public ::testing::TestWithParam<noisecase> {
 protected:
  void SetUp() override { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }

  // A GV-2 holding the demo table, hit as the case says.
  static gvsim::options unit(const noisecase& c) {
    gvsim::options o;
    o.stemframes = writeframes(demotable());
    o.fault.corruptevery = c.every;
    o.fault.corruptchance = c.chance;
    o.fault.corruptseed = c.seed;
    return o;
  }

  QTemporaryDir dir;
  config::store settings;
  unitlink link{settings};
};

TEST_P(noisyline, completes_through_answers_sent_again) {
  const noisecase& c = GetParam();
  link.setmessages([](const QString&) {});
  // What a clean line reads from the same unit.
  stemdoc clean;
  if (!c.write) {
    gvsim::simulator reference(unit({"", false, 0, 0, 1}));
    ASSERT_TRUE(reference.start()) << reference.error();
    ASSERT_TRUE(link.opendevice(QString::fromStdString(reference.device())));
    exchange y(link);
    y.sequencer.kread();
    ASSERT_TRUE(y.run());
    EXPECT_EQ(y.sequencer.lost(), 0);
    clean = y.doc;
    link.closeport();
  }
  gvsim::options o = unit(c);
  if (c.write) o.stemframes.clear();
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  ASSERT_TRUE(link.opendevice(QString::fromStdString(sim.device())));
  exchange x(link);
  if (c.write) {
    x.doc = demotable();
    ASSERT_TRUE(x.sequencer.kwrite());
  } else {
    x.sequencer.kread();
  }
  ASSERT_TRUE(x.run()) << x.sequencer.stopreason();
  EXPECT_EQ(x.asks, 0);
  EXPECT_GT(sim.corrupted(), 0);
  // Each answer lost went again, and the unit heard exactly those frames
  // more than a clean line carries. (A hit on an acknowledge nothing waits
  // for costs nothing; a hit that makes an answer swallow the next bytes
  // may cost two.)
  EXPECT_GT(x.sequencer.lost(), 0);
  EXPECT_EQ(x.sequencer.resent(), x.sequencer.lost());
  const std::size_t frames = c.write ? writeframes(demotable()).size() : commsequencer::readframes;
  EXPECT_EQ(sim.receivedcount(), frames + static_cast<std::size_t>(x.sequencer.resent()));
  if (c.write) {
    // The unit holds what a clean line leaves.
    gvsim::options written;
    written.stemframes = writeframes(demotable());
    gvsim::simulator reference(written);
    ASSERT_TRUE(reference.start());
    EXPECT_TRUE(sim.state() == reference.state()) << gvsim::describe(sim.table());
  } else {
    ASSERT_GT(clean.table.rows(), 0);
    EXPECT_TRUE(x.doc.table.grid() == clean.table.grid());
    EXPECT_EQ(x.doc.op2, clean.op2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    gvsim, noisyline,
    ::testing::Values(noisecase{"read_every_25th_hit", false, 25, 0, 1},
                      noisecase{"read_hit_by_chance", false, 0, 0.05, 3},
                      noisecase{"write_every_7th_hit", true, 7, 0, 1},
                      noisecase{"write_hit_by_chance", true, 0, 0.08, 11}),
    [](const auto& row) { return std::string(row.param.name); });

// Every answer hit: the first request goes four times, then the read stops
// and names the line errors rather than a silent unit.
TEST_F(noisyline, too_noisy_a_line_stops_and_says_so) {
  gvsim::options o = unit({"", false, 1, 0, 1});
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  link.setmessages([](const QString&) {});
  ASSERT_TRUE(link.opendevice(QString::fromStdString(sim.device())));
  exchange x(link);
  x.sequencer.kread();
  EXPECT_FALSE(x.run());
  EXPECT_EQ(x.asks, 1);
  EXPECT_EQ(sim.corrupted(), 4);
  EXPECT_EQ(sim.receivedcount(), 4u);
  EXPECT_EQ(x.sequencer.stopreason().rfind("4 replies in a row lost to line errors (", 0), 0u)
      << x.sequencer.stopreason();
}

}  // namespace
