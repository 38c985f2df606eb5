// The unit link over pseudo-terminals: opening and closing, a lost device
// coming back, the watchdog and what reaches the monitor and the trace.
#include "unitlink.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <condition_variable>
#include <mutex>
#include <span>

#include "config.h"
#include "p2serial.h"
#include "p2view.h"
#include "ptypair.h"
#include "qtsupport.h"
#include "tracefile.h"

namespace {

using testsupport::waitfor;

std::string frame(std::initializer_list<std::uint8_t> bytes) { return p2sr::makeframe(bytes); }

class unitlinktest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString()));
    link.setmessages([this](const QString& m) { messages << m; });
    QObject::connect(&link, &unitlink::coms, &link, [this](bool lit) { coms.push_back(lit); });
  }
  // Opens `device` as a chooser row would.
  void open(const QString& device) { link.openindex(link.addport(device)); }
  QString text(const std::string& device, const char* state) const {
    return QString::fromStdString(device) + QString::fromUtf8(" \u00B7 38,400 8O2 \u00B7 ") + state;
  }
  // The bytes that reach the line in the next moment.
  std::string wire(ptypair& p) const { return p.drain(); }

  QTemporaryDir dir;
  config::store settings;
  unitlink link{settings};
  QStringList messages;
  std::vector<bool> coms;
};

TEST_F(unitlinktest, opens_closes_and_opens_again_with_its_status) {
  ptypair pty;
  linestatus label(link);
  QSignalSpy changes(&link, &unitlink::statechanged);
  EXPECT_EQ(link.linestate(), unitlink::state::closed);
  EXPECT_EQ(label.text(), QString::fromUtf8("38,400 8O2 \u00B7 closed"));
  EXPECT_FALSE(link.openport());  // no device yet

  open(QString::fromStdString(pty.device));
  ASSERT_TRUE(link.isopen());
  EXPECT_EQ(label.text(), text(pty.device, "connected"));
  EXPECT_EQ(link.device(), QString::fromStdString(pty.device));

  link.closeport();
  EXPECT_EQ(link.linestate(), unitlink::state::closed);
  EXPECT_FALSE(link.findChild<p2serial*>("p2serial1")->serialopen());
  EXPECT_EQ(label.text(), text(pty.device, "closed"));
  link.p2write(frame({0x00, 0x11}));
  EXPECT_EQ(wire(pty), "");

  ASSERT_TRUE(link.openport());
  EXPECT_EQ(label.text(), text(pty.device, "connected"));
  link.p2write(frame({0x00, 0x11}));
  EXPECT_EQ(pty.read(3), frame({0x00, 0x11}));
  EXPECT_GE(changes.count(), 3);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// An adapter pulled out and plugged in again: the device path (here a link
// to a pseudo-terminal) goes, the port is lost, and once the path is back
// the link opens it by itself.
TEST_F(unitlinktest, lost_device_is_reopened_when_it_comes_back) {
  auto pty = std::make_unique<ptypair>();
  const QString path = dir.filePath("ttyUSB0");
  ASSERT_TRUE(QFile::link(QString::fromStdString(pty->device), path));
  linestatus label(link);
  QStringList lost;
  QObject::connect(&link, &unitlink::portlost, &link, [&](const QString& device) {
    // Told once the link knows: lost, with the system's reason.
    EXPECT_EQ(link.linestate(), unitlink::state::lost);
    EXPECT_FALSE(link.lasterror().isEmpty());
    lost << device;
  });
  open(path);
  ASSERT_TRUE(link.isopen());
  EXPECT_EQ(label.text(), text(path.toStdString(), "connected"));

  pty->hangup();
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(waitfor([&] { return link.linestate() == unitlink::state::lost; }));
  EXPECT_EQ(lost, QStringList{path});
  EXPECT_EQ(label.text(), text(path.toStdString(), "lost, waiting for it to come back"));
  // Nothing goes anywhere meanwhile.
  link.p2write(frame({0x00, 0x11}));

  pty = std::make_unique<ptypair>();
  ASSERT_TRUE(QFile::link(QString::fromStdString(pty->device), path));
  ASSERT_TRUE(waitfor([&] { return link.isopen(); }));
  EXPECT_EQ(label.text(), text(path.toStdString(), "connected"));
  link.p2write(frame({0x00, 0xB3}));
  EXPECT_EQ(pty->read(3), frame({0x00, 0xB3}));
  // Quietly: no message for the tries while it was away.
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// The watchdog asks after 50 quiet ticks and darkens "Connect" from the
// 51st; a frame from the unit lights it and starts the count again. With
// the port closed it sends nothing and sets no wait.
TEST_F(unitlinktest, watchdog_asks_only_while_the_port_is_open) {
  ptypair pty;
  open(QString::fromStdString(pty.device));
  ASSERT_TRUE(link.isopen());
  for (int tick = 1; tick < unitlink::quietticks; ++tick) link.tick();
  EXPECT_EQ(wire(pty), "");
  link.tick();
  EXPECT_EQ(pty.read(3), frame({0x00, 0x11}));
  EXPECT_EQ(link.waitack(), 10);
  EXPECT_TRUE(coms.empty());
  link.tick();
  ASSERT_FALSE(coms.empty());
  EXPECT_FALSE(coms.back());

  pty.write(frame({0x10, 0x01}));
  ASSERT_TRUE(waitfor([&] { return !coms.empty() && coms.back(); }));
  EXPECT_EQ(link.comscheck(), 0);
  EXPECT_EQ(link.waitack(), 0);

  link.closeport();
  for (int tick = 1; tick <= 2 * unitlink::quietticks; ++tick) link.tick();
  EXPECT_EQ(link.waitack(), 0);
  EXPECT_FALSE(coms.back());
  EXPECT_EQ(wire(pty), "");
}

// Every frame takes one path: the parser's hooks first, then `received`,
// once each and in the order the frames came, on the GUI thread; with
// thread reading on, both on the reader thread. A burst lights "Connect"
// once.
TEST_F(unitlinktest, each_frame_reaches_the_parser_then_its_subscribers_once) {
  ptypair pty;
  open(QString::fromStdString(pty.device));
  ASSERT_TRUE(link.isopen());
  struct heard {
    std::string by;
    std::uint8_t cmd2;
    bool gui;
  };
  std::mutex lock;
  std::vector<heard> seen;
  const auto note = [&](const char* by, const p2sr::frame& f) {
    std::lock_guard l(lock);
    seen.push_back({by, f[1], QThread::currentThread() == link.thread()});
  };
  const auto count = [&] {
    std::lock_guard l(lock);
    return seen.size();
  };
  link.parser().hooks.branch = [&](const p2sr::frame& f) {
    note("parser", f);
    return false;
  };
  QObject::connect(&link, &unitlink::received, &link, [&](const p2sr::frame& f) { note("received", f); },
                   Qt::DirectConnection);

  for (const bool reader : {false, true}) {
    SCOPED_TRACE(reader ? "thread reading" : "GUI thread");
    link.setthreadreading(reader);
    {
      std::lock_guard l(lock);
      seen.clear();
    }
    coms.clear();
    pty.write(frame({0x11, 0xB0, 0x03}) + frame({0x11, 0xB1, 0x04}) + frame({0x11, 0xB4, 0x05}));
    ASSERT_TRUE(waitfor([&] { return count() >= 6; }));
    std::lock_guard l(lock);
    std::vector<std::string> order;
    for (const auto& h : seen) {
      order.push_back(h.by + " " + std::to_string(h.cmd2));
      EXPECT_EQ(h.gui, !reader) << h.by;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"parser 176", "received 176", "parser 177", "received 177",
                                               "parser 180", "received 180"}));
    // Lit by the first of the three; the link never went dark in between.
    ASSERT_TRUE(waitfor([&] { return !coms.empty(); }));
    EXPECT_EQ(coms, (std::vector<bool>{true}));
    for (int tick = 0; tick <= unitlink::quietticks; ++tick) link.tick();  // dark again
  }
  link.setthreadreading(false);

  // Lit, then the port closes: dark at once, with no tick.
  pty.write(frame({0x10, 0x01}));
  ASSERT_TRUE(waitfor([&] { return !coms.empty() && coms.back(); }));
  link.closeport();
  EXPECT_FALSE(coms.back());
}

// Bytes that make no frame are said on the GUI thread with their reason,
// after the frames read with them: a sequencer hears its answer first and
// the noise after it, never the other way round.
TEST_F(unitlinktest, line_errors_follow_the_frames_before_them) {
  ptypair pty;
  open(QString::fromStdString(pty.device));
  ASSERT_TRUE(link.isopen());
  std::vector<std::string> heard;
  QObject::connect(&link, &unitlink::received, &link,
                   [&](const p2sr::frame& f) { heard.push_back("frame " + std::to_string(f[1])); });
  QObject::connect(&link, &unitlink::lineerror, &link, [&](p2sr::linefault fault) {
    EXPECT_EQ(QThread::currentThread(), link.thread());
    heard.push_back(p2sr::faultword(fault));
  });
  // An answer with a byte hit, then a good frame in the same read: the
  // bytes are dropped as they come, and said once the read is cut up.
  std::string hit = frame({0xD0, 0x41});
  hit[1] = static_cast<char>(hit[1] ^ 0x21);
  pty.write(hit + frame({0x10, 0x01}));
  ASSERT_TRUE(waitfor([&] { return heard.size() >= 2; }));
  // A stray byte that claims a long frame holds the answer behind it until
  // the line has been quiet for a while.
  pty.write(std::string(1, '\x3F') + frame({0xD0, 0x42}));
  ASSERT_TRUE(waitfor([&] { return heard.size() >= 4; }));
  EXPECT_EQ(heard, (std::vector<std::string>{"frame 1", "bad checksum", "frame 66", "incomplete frame"}));
}

// The pending acknowledgement is cleared where the frame is handled, in the
// same step as the parser sees it, never on the reader thread ahead of it.
TEST_F(unitlinktest, frame_clears_the_pending_acknowledgement_as_it_is_handled) {
  ptypair pty;
  open(QString::fromStdString(pty.device));
  ASSERT_TRUE(link.isopen());
  // Told on the reader thread as the frame is cut out, before it is handled.
  struct cut : p2sr::linewatcher {
    std::mutex lock;
    std::condition_variable changed;
    bool seen = false;
    void frame(bool incoming, std::span<const std::uint8_t>) override {
      if (!incoming) return;
      std::lock_guard l(lock);
      seen = true;
      changed.notify_all();
    }
    void dropped(std::span<const std::uint8_t>) override {}
  } watcher;
  link.wire().watch(&watcher);
  std::vector<std::int32_t> whenhandled;
  link.parser().hooks.parsegv2 = [&](const p2sr::frame&) { whenhandled.push_back(link.waitack()); };

  link.waitack() = 10;
  pty.write(frame({0xD0, 0x5A}));
  {
    // This thread runs no events meanwhile, so the frame waits for it.
    std::unique_lock l(watcher.lock);
    ASSERT_TRUE(watcher.changed.wait_for(l, std::chrono::seconds(10), [&] { return watcher.seen; }));
  }
  EXPECT_EQ(link.waitack(), 10);
  ASSERT_TRUE(waitfor([&] { return !whenhandled.empty(); }));
  EXPECT_EQ(whenhandled, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(link.waitack(), 0);
  link.wire().unwatch(&watcher);
}

// What the monitor lists and the trace writes is what reached the port:
// frames sent while it is closed appear in neither.
TEST_F(unitlinktest, frames_sent_while_closed_reach_neither_monitor_nor_trace) {
  ptypair pty;
  const QString path = dir.filePath("trace.txt");
  tracefile trace(link.wire());
  ASSERT_EQ(trace.open(path), "");
  p2view monitor(p2viewoptions{}, link.wire(), settings);
  monitor.setUpdatesEnabled(false);
  monitor.setkeepall(true);

  link.p2write(frame({0x00, 0x11}));  // no port yet
  for (int tick = 1; tick <= unitlink::quietticks; ++tick) link.tick();
  open(QString::fromStdString(pty.device));
  ASSERT_TRUE(link.isopen());
  link.p2write(frame({0x00, 0xB3}));
  EXPECT_EQ(pty.read(3), frame({0x00, 0xB3}));
  link.closeport();
  link.p2write(frame({0x01, 0xB0, 0x04}));
  monitor.show();
  trace.flush();

  ASSERT_TRUE(waitfor([&] { return monitor.lines()->count() >= 1; }));
  std::vector<std::string> lines;
  for (int r = 0; r < monitor.lines()->count(); ++r) lines.push_back(monitor.lines()->line(r));
  EXPECT_EQ(lines, (std::vector<std::string>{"00 B3 B3 "}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList written = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(written.size(), 1) << written.join('|').toStdString();
  EXPECT_TRUE(written[0].contains("\t00 B3 B3 \t"));
}

}  // namespace
