/*
 * Tests for p2serial, run against a pseudo-terminal pair: the fixture points the port at the
 * pair's device, the test plays the unit by writing and reading the other end, and a recorder
 * collects what the port emits. The tests cover the line settings, cutting incoming bytes into
 * frames and reporting bytes that make none, writing, the switch between reading on the GUI thread
 * and on a reader thread, handlers that run nested event loops, and a device that disappears. The
 * last test checks that taskqueue runs tasks posted from other threads on its own thread, in
 * order.
 */
#include "p2serial.h"

#include <gtest/gtest.h>
#include <termios.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <set>
#include <thread>

#include "config.h"
#include "ptypair.h"
#include "qtsupport.h"
#include "testsupport.h"
#include "znsr.h"

namespace {

using testsupport::bytes;
using testsupport::waitfor;
// Frames are compared as hexline text, e.g. "11 B0 01 C2 ", with a space after every byte.
const auto hex = [](const p2sr::frame& f) { return testsupport::hexline(f); };

// Records what the port raises; frames are noted with the thread they came on.
struct recorder {
  std::mutex lock;
  std::vector<std::string> frames;
  std::vector<bool> ongui;
  std::vector<QString> errors;
  std::vector<QString> lost;

  explicit recorder(p2serial& port) {
    // A direct connection runs the lambda on whichever thread emits parseinput, so ongui shows
    // which reading path delivered each frame; the lock is needed because the reader thread pushes
    // while the test thread counts.
    QObject::connect(
        &port, &p2serial::parseinput, &port,
        [this](const p2sr::frame& f) {
          std::lock_guard l(lock);
          frames.push_back(hex(f));
          ongui.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        },
        Qt::DirectConnection);
    // Unlike frames, errors and lost are pushed without the lock.
    QObject::connect(&port, &p2serial::debugerror, &port, [this](const QString& e) { errors.push_back(e); });
    QObject::connect(&port, &p2serial::portlost, &port, [this](const QString& n) { lost.push_back(n); });
  }
  std::size_t count() {
    std::lock_guard l(lock);
    return frames.size();
  }
};

class p2serialtest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store lives in the temporary directory, so the controlport that open() saves lands in a
    // throwaway folder.
    settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString()));
    // Messages are captured instead of shown, so tests can require there were none or exactly one.
    port.showmessage = [this](const QString& m) { messages << m; };
  }
  void open() {
    // addport registers the device and returns the index that portopen takes.
    port.portopen(port.addport(QString::fromStdString(pty.device)));
    ASSERT_TRUE(port.serialopen());
  }

  QTemporaryDir dir;
  ptypair pty;
  p2sr::wire line;
  config::store settings;
  // Declared after line and settings, so both are constructed before the port that uses them.
  p2serial port{line, settings};
  QStringList messages;
};

TEST_F(p2serialtest, opens_with_the_nine_pin_line_settings) {
  open();
  EXPECT_EQ(port.portname(), QString::fromStdString(pty.device));
  EXPECT_EQ(settings.getstring("controlport"), pty.device);
  termios t{};
  ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B38400));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  // Linux pseudo-terminals clear PARENB whatever is asked; PARODD survives.
  EXPECT_TRUE(t.c_cflag & PARODD);
  EXPECT_TRUE(t.c_cflag & CSTOPB);
  EXPECT_FALSE(t.c_cflag & CRTSCTS);
  EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(p2serialtest, failed_or_absent_port) {
  QStringList names;
  QObject::connect(&port, &p2serial::newname, [&](const QString& n) { names << n; });
  // -1 opens nothing and gives no message; a device that does not exist names the port "None" and
  // gives exactly one message. Each attempt emits newname once.
  port.portopen(-1);
  EXPECT_FALSE(port.serialopen());
  EXPECT_TRUE(messages.isEmpty());
  const int missing = port.addport("/dev/gv-no-such-port");
  port.portopen(missing);
  EXPECT_FALSE(port.serialopen());
  EXPECT_EQ(port.portname(), "None");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().startsWith("Error opening Controller serial port\n")) << messages.front().toStdString();
  EXPECT_EQ(names, (QStringList{"None", "None"}));
}

TEST_F(p2serialtest, frames_are_cut_from_what_the_unit_sends) {
  recorder r(port);
  open();
  const std::string ack = bytes({0x10, 0x01, 0x11});
  const std::string ready = p2sr::makeframe({0x11, 0xB0, 0x01});
  pty.write(ready.substr(0, 2));
  // Only "11 B0" of the 4-byte frame (the last byte is 11+B0+01 = C2): no frame may appear within
  // 30 ms.
  ASSERT_FALSE(waitfor([&] { return r.count() > 0; }, 30));
  pty.write(ready.substr(2));
  ASSERT_TRUE(waitfor([&] { return r.count() == 1; }));
  // Three acks and "30 00": the count reaches 4 with the earlier frame, and the two bytes that
  // make no frame come back as one error.
  pty.write(ack + ack + bytes({0x30, 0x00}) + ack);
  ASSERT_TRUE(waitfor([&] { return r.count() == 4; }));
  ASSERT_TRUE(waitfor([&] { return !r.errors.empty(); }));
  EXPECT_EQ(r.errors.front(), "EParse 30 00 ");
  // A stray 0F ahead of six acks is discarded, and all six acks still arrive: 4 + 6 = 10 frames.
  pty.write(bytes({0x0F}) + ack + ack + ack + ack + ack + ack);
  ASSERT_TRUE(waitfor([&] { return r.count() == 10; }));
  EXPECT_EQ(r.frames[0], "11 B0 01 C2 ");
  EXPECT_EQ(r.frames[9], "10 01 11 ");
  for (bool gui : r.ongui) EXPECT_TRUE(gui);
}

TEST_F(p2serialtest, frame_held_back_by_noise_comes_once_the_line_is_quiet) {
  recorder r(port);
  open();
  // 3F claims fifteen data bytes, so the parser waits for more; only when the line stays quiet is
  // 3F dropped and "10 01 11" found behind it.
  pty.write(bytes({0x3F, 0x10, 0x01, 0x11}));
  ASSERT_TRUE(waitfor([&] { return r.count() == 1; }));
  EXPECT_EQ(r.frames[0], "10 01 11 ");
  ASSERT_TRUE(waitfor([&] { return !r.errors.empty(); }));
  EXPECT_EQ(r.errors.front(), "EParse 3F ");
}

TEST_F(p2serialtest, burst_of_kilobytes_arrives_whole_and_in_order) {
  recorder r(port);
  open();
  std::string burst;
  std::vector<std::string> expected;
  for (int i = 0; i < 1000; ++i) {
    // Bytes 2 and 3 hold i, so every frame is distinct and order can be checked; 13 bytes each,
    // 13,000 in one write.
    const auto f = p2sr::makeframe({0x1A, 0xB3, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8), 1, 2,
                                    3, 4, 5, 6, 7, 8});
    burst += f;
    expected.push_back(hex(p2sr::frame(f.begin(), f.end())));
  }
  pty.write(burst);
  ASSERT_TRUE(waitfor([&] { return r.count() == expected.size(); }));
  EXPECT_EQ(r.frames, expected);
  EXPECT_TRUE(r.errors.empty());
}

TEST_F(p2serialtest, p2write_puts_exact_bytes_on_the_line) {
  open();
  // makeframe appends the sum of the bytes: 00 11 gets 11, and 03+B1+02+0C+01 = C3, 9 bytes in
  // all.
  line.p2write(p2sr::makeframe({0x00, 0x11}));
  line.p2write(p2sr::makeframe({0x03, 0xB1, 0x02, 0x0C, 0x01}));
  EXPECT_EQ(pty.read(9), bytes({0x00, 0x11, 0x11, 0x03, 0xB1, 0x02, 0x0C, 0x01, 0xC3}));
}

// In thread reading the handler runs on the reader thread and its answer goes
// straight out from there.
TEST_F(p2serialtest, thread_reading_handles_and_answers_on_the_reader_thread) {
  recorder r(port);
  QObject::connect(
      &port, &p2serial::parseinput, &port,
      [this](const p2sr::frame& f) {
        // Answers from inside the handler, echoing byte 2; pty.read(5) below waits for it, so each
        // round trip ends before the next frame is written.
        if (f[1] == 0xB0) line.p2write(p2sr::makeframe({0x02, 0xB0, 0x01, f[2]}));
      },
      Qt::DirectConnection);
  open();
  port.setthreadreading(true);
  for (int i = 0; i < 50; ++i) {
    pty.write(p2sr::makeframe({0x11, 0xB0, static_cast<std::uint8_t>(i)}));
    ASSERT_EQ(pty.read(5), p2sr::makeframe({0x02, 0xB0, 0x01, static_cast<std::uint8_t>(i)}));
  }
  port.setthreadreading(false);
  ASSERT_EQ(r.count(), 50u);
  // Every frame reached the handler on the reader thread.
  for (bool gui : r.ongui) EXPECT_FALSE(gui);
}

TEST_F(p2serialtest, switching_reading_paths_mid_stream_loses_and_doubles_nothing) {
  recorder r(port);
  open();
  constexpr int total = 3000;
  std::atomic<int> switches{0};
  std::thread unit([&] {
    for (int i = 0; i < total; ++i) {
      // Each frame is 5 bytes, so 50 of them are 250 bytes, well under the kilobyte the comment
      // below allows.
      pty.write(p2sr::makeframe({0x12, 0x11, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}));
      if (i % 50 != 49) continue;
      // Every 50 frames the unit waits until the program has taken them all
      // and changed paths since: both paths carry frames however busy the
      // machine is, and the line never holds a kilobyte, so no write is cut
      // short by a full buffer, which could leave half a frame waiting while
      // a stalled reader let the line look quiet.
      const int seen = switches.load();
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while ((switches.load() == seen || r.count() < static_cast<std::size_t>(i + 1)) &&
             std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  bool on = false;
  // Each poll flips the reading path; waitfor's result is ignored because the count is asserted
  // below after the join.
  waitfor(
      [&] {
        on = !on;
        port.setthreadreading(on);
        ++switches;
        return r.count() == total;
      },
      30000);
  unit.join();
  port.setthreadreading(false);
  ASSERT_EQ(r.count(), static_cast<std::size_t>(total));
  // Both true and false must appear, i.e. both paths carried frames.
  std::set<bool> paths(r.ongui.begin(), r.ongui.end());
  EXPECT_EQ(paths.size(), 2u) << "both paths should have carried frames";
  for (int i = 0; i < total; ++i) {
    const auto expected =
        p2sr::makeframe({0x12, 0x11, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)});
    ASSERT_EQ(r.frames[static_cast<std::size_t>(i)], hex(p2sr::frame(expected.begin(), expected.end())));
  }
  EXPECT_GT(switches.load(), 2);
}

// A handler that runs a nested event loop (a message box) is not re-entered;
// frames that arrive meanwhile follow once it returns.
TEST_F(p2serialtest, nested_event_loop_does_not_reenter_the_handler) {
  int depth = 0;
  int deepest = 0;
  std::vector<int> order;
  QObject::connect(&port, &p2serial::parseinput, &port, [&](const p2sr::frame& f) {
    ++depth;
    deepest = std::max(deepest, depth);
    order.push_back(f[2]);
    if (f[2] == 0) {
      // Two more frames arrive while this handler is still running.
      pty.write(p2sr::makeframe({0x11, 0x01, 1}) + p2sr::makeframe({0x11, 0x01, 2}));
      QEventLoop nested;
      QTimer::singleShot(300, &nested, &QEventLoop::quit);
      // The nested loop runs for 300 ms and processes events, but frames 1 and 2 must not reach
      // the handler until it returns.
      nested.exec();
      EXPECT_TRUE(port.p2flag());
    }
    --depth;
  });
  open();
  pty.write(p2sr::makeframe({0x11, 0x01, 0}));
  ASSERT_TRUE(waitfor([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  // A depth of 1 shows the handler was never entered twice at once.
  EXPECT_EQ(deepest, 1);
}

TEST_F(p2serialtest, vanishing_device_is_reported_once) {
  recorder r(port);
  open();
  // After the hangup the port must close, call itself "None" and emit portlost exactly once.
  pty.hangup();
  ASSERT_TRUE(waitfor([&] { return !r.lost.empty(); }));
  EXPECT_FALSE(port.serialopen());
  EXPECT_EQ(port.portname(), "None");
  EXPECT_EQ(r.lost.size(), 1u);
}

}  // namespace

// Tasks posted from other threads run on the queue's thread in the order each
// thread posted them; under ThreadSanitizer, the hand-over orders each task
// after its posting.
TEST(taskqueue, tasks_from_other_threads_run_on_the_owning_thread_in_order) {
  taskqueue queue;
  constexpr int perthread = 200;
  // seen and offthread are plain variables: the test relies on every task running on this thread.
  std::vector<int> seen[2];
  bool offthread = false;
  std::vector<std::thread> posters;
  for (int t = 0; t < 2; ++t) {
    posters.emplace_back([&, t] {
      for (int i = 0; i < perthread; ++i) {
        queue.post([&, t, i] {
          // Set if any task runs away from the queue's own thread.
          offthread |= !queue.onthread();
          seen[t].push_back(i);
        });
        // The sleeps let the event loop run tasks while posting goes on.
        if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  // Handled while the posters still run: joining them first would order
  // everything for ThreadSanitizer and hide a missing edge.
  const bool all = waitfor([&] { return seen[0].size() + seen[1].size() == 2 * perthread; });
  for (auto& p : posters) p.join();
  ASSERT_TRUE(all);
  std::vector<int> expected(perthread);
  for (int i = 0; i < perthread; ++i) expected[static_cast<std::size_t>(i)] = i;
  // Each thread's tasks ran in the order that thread posted them, 0 to 199.
  EXPECT_EQ(seen[0], expected);
  EXPECT_EQ(seen[1], expected);
  EXPECT_FALSE(offthread);
}
