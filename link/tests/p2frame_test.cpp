/*
 * Tests how frames are built and checked, and how the wire writes them out. makeframe appends the
 * low byte of the sum of the bytes, and checksumok accepts a frame whose last byte equals the low
 * byte of the sum of the bytes before it. The wire sends each frame to the port given by setport,
 * then passes it to the mirror and to the watchers. With no port set, a frame reaches none of
 * these. Writes from several threads reach the port as whole frames, in the same order the monitor
 * lists them. writeconfig sends a configuration write and waits for no acknowledgement.
 */
#include <gtest/gtest.h>

#include <thread>

#include "p2frame.h"
#include "testsupport.h"
#include "znsr.h"

namespace {

// Turns a frame into the spaced, upper-case hex text the tables compare against, such as "00 11 11
// ".
const auto hex = [](const std::string& f) { return testsupport::hexline(f); };

// The bytes before the checksum, and the hex line makeframe should produce from them.
struct sumcase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  const char* sent;
  friend void PrintTo(const sumcase& c, std::ostream* os) { *os << c.name; }
};

class appendsumtest : public ::testing::TestWithParam<sumcase> {};

TEST_P(appendsumtest, appendsthelowbyteofthesum) {
  EXPECT_EQ(hex(p2sr::makeframe(GetParam().bytes)), GetParam().sent);
}

// configwrite: 03+B1+02+0C+01 = 0xC3, so the frame ends in C3. largestwraps: 0x0F+0xB0+15×0xFF =
// 4016 = 0xFB0, and only the low byte B0 is sent. An empty input sums to 0 and yields the single
// byte 00.
INSTANTIATE_TEST_SUITE_P(
    frames, appendsumtest,
    ::testing::Values(sumcase{"devicetype", {0x00, 0x11}, "00 11 11 "},
                      sumcase{"configwrite", {0x03, 0xB1, 0x02, 0x0C, 0x01}, "03 B1 02 0C 01 C3 "},
                      sumcase{"readversion", {0x00, 0xB3}, "00 B3 B3 "},
                      sumcase{"empty", {}, "00 "},
                      sumcase{"largestwraps",
                              {0x0F, 0xB0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF},
                              "0F B0 FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF B0 "}),
    [](const auto& row) { return std::string(row.param.name); });

// A whole frame, last byte included, and whether checksumok should accept it.
struct checkcase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  bool ok;
  friend void PrintTo(const checkcase& c, std::ostream* os) { *os << c.name; }
};

class checksumtest : public ::testing::TestWithParam<checkcase> {};

TEST_P(checksumtest, last_byte_is_the_low_byte_of_the_sum) {
  EXPECT_EQ(p2sr::checksumok(GetParam().bytes), GetParam().ok);
}

// The bytes before the last one in sumnotlowbyte and wraps sum to 0xFB0, so B0 is accepted and AF
// is refused. lonezero passes because nothing comes before its 00, and the sum of nothing is 0.
// empty has no last byte to check, so it is refused.
INSTANTIATE_TEST_SUITE_P(
    frames, checksumtest,
    ::testing::Values(checkcase{"devicetype", {0x00, 0x11, 0x11}, true},
                      checkcase{"configwrite", {0x03, 0xB1, 0x02, 0x0C, 0x01, 0xC3}, true},
                      checkcase{"oneoff", {0x00, 0x11, 0x12}, false},
                      checkcase{"sumnotlowbyte",
                                {0x0F, 0xB0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xAF},
                                false},
                      checkcase{"wraps",
                                {0x0F, 0xB0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF, 0xFF, 0xB0},
                                true},
                      checkcase{"lonezero", {0x00}, true},
                      checkcase{"empty", {}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(byte2hex, pads_and_uses_upper_case) {
  EXPECT_EQ(znsr::byte2hex(5), "05");
  EXPECT_EQ(znsr::byte2hex(10), "0A");
  EXPECT_EQ(znsr::byte2hex(255), "FF");
  EXPECT_EQ(znsr::byte2hex(0), "00");
}

// Frames written from two threads at once reach the port whole, and the
// monitor lists them in the order the port received them.
TEST(p2write, frames_never_interleave_and_monitor_follows_the_wire) {
  // The port appends one character at a time and yields between characters. If p2write did not
  // keep a frame together, the two senders' characters would mix in wire.
  std::string wire;
  std::vector<std::string> port;
  std::vector<std::string> monitor;
  p2sr::wire line;
  line.setport([&](const std::string& f) {
    for (char c : f) {
      wire += c;
      std::this_thread::yield();
    }
    port.push_back(f);
  });
  line.setmirror([&](const std::string& f) { monitor.push_back(f); });
  // The two threads send different second bytes, so frames from each thread stay distinct; 500
  // each gives the 1000 checked below.
  auto sender = [&line](std::uint8_t cmd2) {
    for (int i = 0; i < 500; ++i) line.p2write(p2sr::makeframe({0x02, cmd2, static_cast<std::uint8_t>(i), 0x55}));
  };
  std::thread a(sender, 0x01);
  std::thread b(sender, 0x02);
  a.join();
  b.join();
  // Detaches the port and mirror, whose lambdas refer to locals of this test.
  line.setport(nullptr);
  line.setmirror(nullptr);
  ASSERT_EQ(port.size(), 1000u);
  // The monitor matching the port shows the mirror kept the port's order. wire equalling the
  // joined frames shows no frame's characters were split by another frame's.
  EXPECT_EQ(monitor, port);
  std::string joined;
  for (const auto& f : port) joined += f;
  EXPECT_EQ(wire, joined);
}

// A closed line: what is sent reaches neither the monitor nor the watchers;
// once the port is there again frames flow as before.
TEST(p2write, with_no_port_goes_nowhere) {
  // Counts the frames the wire reports to it and ignores dropped bytes.
  struct counter : p2sr::linewatcher {
    int frames = 0;
    void frame(bool, std::span<const std::uint8_t>) override { ++frames; }
    void dropped(std::span<const std::uint8_t>) override {}
  } watcher;
  std::vector<std::string> monitor;
  std::vector<std::string> port;
  p2sr::wire line;
  line.watch(&watcher);
  line.setmirror([&](const std::string& f) { monitor.push_back(f); });
  // No port is set yet, so the write that follows must reach neither the monitor nor the watcher.
  EXPECT_FALSE(line.hasport());
  line.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_TRUE(monitor.empty());
  EXPECT_EQ(watcher.frames, 0);

  line.setport([&](const std::string& f) { port.push_back(f); });
  EXPECT_TRUE(line.hasport());
  line.p2write(p2sr::makeframe({0x00, 0x11}));
  ASSERT_EQ(monitor.size(), 1u);
  EXPECT_EQ(hex(monitor[0]), "00 11 11 ");
  EXPECT_EQ(port, monitor);
  EXPECT_EQ(watcher.frames, 1);
  // Removed while the local watcher still exists.
  line.unwatch(&watcher);
}

}  // namespace

namespace {

// 03+B1+02+0C sums to 0xC2, so a value of 0 gives checksum C2 and a value of 1 gives C3. waitack
// stays 0 because no acknowledgement is awaited.
TEST(writeconfig, sends_the_configuration_write_and_awaits_nothing) {
  std::vector<std::string> port;
  p2sr::wire line;
  line.setport([&](const std::string& f) { port.push_back(f); });
  line.writeconfig(2, 0x0C, 0);
  line.writeconfig(2, 0x0C, 1);
  ASSERT_EQ(port.size(), 2u);
  EXPECT_EQ(hex(port[0]), "03 B1 02 0C 00 C2 ");
  EXPECT_EQ(hex(port[1]), "03 B1 02 0C 01 C3 ");
  EXPECT_EQ(line.waitack, 0);
}

}  // namespace
