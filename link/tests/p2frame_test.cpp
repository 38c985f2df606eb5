#include <gtest/gtest.h>

#include <thread>

#include "p2frame.h"
#include "testsupport.h"
#include "znsr.h"

namespace {

const auto hex = [](const std::string& f) { return testsupport::hexline(f); };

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
  std::string wire;
  std::vector<std::string> port;
  std::vector<std::string> monitor;
  p2sr::setport([&](const std::string& f) {
    for (char c : f) {
      wire += c;
      std::this_thread::yield();
    }
    port.push_back(f);
  });
  p2sr::setmirror([&](const std::string& f) { monitor.push_back(f); });
  auto sender = [](std::uint8_t cmd2) {
    for (int i = 0; i < 500; ++i) p2sr::p2write(p2sr::makeframe({0x02, cmd2, static_cast<std::uint8_t>(i), 0x55}));
  };
  std::thread a(sender, 0x01);
  std::thread b(sender, 0x02);
  a.join();
  b.join();
  p2sr::setport(nullptr);
  p2sr::setmirror(nullptr);
  ASSERT_EQ(port.size(), 1000u);
  EXPECT_EQ(monitor, port);
  std::string joined;
  for (const auto& f : port) joined += f;
  EXPECT_EQ(wire, joined);
}

TEST(p2write, with_no_port_still_mirrors) {
  std::vector<std::string> monitor;
  p2sr::setmirror([&](const std::string& f) { monitor.push_back(f); });
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  p2sr::setmirror(nullptr);
  ASSERT_EQ(monitor.size(), 1u);
  EXPECT_EQ(hex(monitor[0]), "00 11 11 ");
}

}  // namespace

namespace {

TEST(wrteemu, sends_the_configuration_write_and_awaits_nothing) {
  std::vector<std::string> port;
  p2sr::setport([&](const std::string& f) { port.push_back(f); });
  p2sr::waitack = 0;
  p2sr::wrteemu(2, 0x0C, 0);
  p2sr::wrteemu(2, 0x0C, 1);
  p2sr::setport(nullptr);
  ASSERT_EQ(port.size(), 2u);
  EXPECT_EQ(hex(port[0]), "03 B1 02 0C 00 C2 ");
  EXPECT_EQ(hex(port[1]), "03 B1 02 0C 01 C3 ");
  EXPECT_EQ(p2sr::waitack, 0);
}

}  // namespace
