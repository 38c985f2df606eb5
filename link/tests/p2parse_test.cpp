/*
 * Checks replyparser::parsep2, which takes one received frame, calls the hooks a program wires
 * into it and echoes the frame to the monitor as "Rx-" plus hex. recorded wires the hooks the way
 * each of the two programs does and logs every call in order. The tables can then check which
 * hooks ran, whether they ran before or after the echo, and whether any echo happened. Separate
 * tests cover the monitor-visible and showcyclic switches, the change filter on leddata, the four
 * configuration images and reading no byte past the length CMD1 gives.
 */
#include "p2parse.h"

#include <gtest/gtest.h>

#include "testsupport.h"

namespace {

// The two ways the programs wire the hooks: one takes name reports and the
// GV-2's replies (sd), the other steps a download on the ready replies (fl).
enum class program { sd, fl };

// p2sr::makeframe gives the frame, sum included, as a string; this copies those bytes into a frame
// for the parser.
p2sr::frame makeframe(const std::vector<std::uint8_t>& bytes) {
  const std::string f = p2sr::makeframe(bytes);
  return {f.begin(), f.end()};
}

std::string hex(const p2sr::frame& f) { return testsupport::hexline(f); }

// Wires the hooks the way each program does and writes down every call.
struct recorded {
  p2sr::replyparser parser;
  std::vector<std::string> calls;
  bool visible = true;

  explicit recorded(program which) {
    auto& h = parser.hooks;
    // Every hook appends an entry, so calls holds the order the parser ran them in. The echo entry
    // is its prefix plus the hex, for example "Rx-10 01 11 ".
    h.Rxack = [this] { calls.push_back("Rxack"); };
    h.monitorvisible = [this] { return visible; };
    h.echo = [this](const p2sr::frame& f, const std::string& prefix) { calls.push_back(prefix + hex(f)); };
    // Each program makes its own texts of a revision report.
    h.revision = [this](const p2sr::frame&) { calls.push_back("revision"); };
    if (which == program::sd) {
      h.branch = [this](const p2sr::frame& f) {
        // hasbyte guards f[2]. For {0x10, 0xB0}, index 2 is the sum, not data.
        if (f[1] == 0xB0 && p2sr::hasbyte(f, 2) && f[2] == 0x03) calls.push_back("Rxname");
        return false;
      };
      h.parsegv2 = [this](const p2sr::frame&) { calls.push_back("parsegv2"); };
    } else {
      // Records the GV-1 step on 0xCB before the echo and returns true only for B0 with code 01.
      // The cases below show that true leads to followup after the echo
      // (fl_gv2_ready_steps_after_echo), while false does not (fl_b0_other_subcode).
      h.branch = [this](const p2sr::frame& f) {
        if (f[1] == 0xCB) calls.push_back("gv1step");
        return f[1] == 0xB0 && p2sr::hasbyte(f, 2) && f[2] == 0x01;
      };
      h.followup = [this](const p2sr::frame&) { calls.push_back("gv2step"); };
    }
  }
};

struct replycase {
  const char* name;
  program which;
  std::vector<std::uint8_t> bytes;  // without the checksum
  std::vector<std::string> calls;   // "Rx-..." is the echo
};

void PrintTo(const replycase& c, std::ostream* os) { *os << c.name; }

class parsep2test : public ::testing::TestWithParam<replycase> {};

// Each case uses a fresh parser, so leddata starts all zero and sd_led_first_all_zero sees no
// change to echo.
TEST_P(parsep2test, runs_the_hooks_and_echoes_as_decided) {
  recorded r(GetParam().which);
  r.parser.parsep2(makeframe(GetParam().bytes));
  EXPECT_EQ(r.calls, GetParam().calls);
}

constexpr auto sd = program::sd;
constexpr auto fl = program::fl;
// 0x1A claims ten data bytes, as a full revision needs. fl_revision_short_is_ignored uses 0x19
// with nine, so it is only echoed.
const std::vector<std::uint8_t> revision{0x1A, 0xB3, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

// Echo sums are traced as in "Rx-12 11 20 01 44 ": 0x12+0x11+0x20+0x01 = 0x44. An empty call list
// means no hook ran and no echo was made.
INSTANTIATE_TEST_SUITE_P(
    replies, parsep2test,
    ::testing::Values(
        replycase{"sd_devicetype_request_seen", sd, {0x00, 0x11}, {"Rx-00 11 11 "}},
        replycase{"fl_devicetype_request_seen", fl, {0x00, 0x11}, {"Rx-00 11 11 "}},
        replycase{"sd_devicetype_reply", sd, {0x12, 0x11, 0x20, 0x01}, {"Rx-12 11 20 01 44 "}},
        replycase{"sd_acknowledge", sd, {0x10, 0x01}, {"Rxack", "Rx-10 01 11 "}},
        replycase{"fl_acknowledge", fl, {0x10, 0x01}, {"Rxack", "Rx-10 01 11 "}},
        replycase{"sd_revision", sd, revision, {"revision", "Rx-" + hex(makeframe(revision))}},
        replycase{"fl_revision", fl, revision, {"revision", "Rx-" + hex(makeframe(revision))}},
        replycase{"fl_revision_short_is_ignored", fl, {0x19, 0xB3, 1, 2, 3, 4, 5, 6, 7, 8, 9},
                  {"Rx-19 B3 01 02 03 04 05 06 07 08 09 F9 "}},
        replycase{"sd_led_change", sd, {0x14, 0xB9, 0x0A, 0x00, 0x00, 0x01}, {"Rx-14 B9 0A 00 00 01 D8 "}},
        replycase{"sd_led_first_all_zero", sd, {0x14, 0xB9, 0x0A, 0x00, 0x00, 0x00}, {}},
        replycase{"fl_led_short_is_ignored", fl, {0x12, 0xB9, 0x0A, 0x05}, {"Rx-12 B9 0A 05 DA "}},
        replycase{"sd_status_text_never_echoed", sd, {0x19, 0xB9, 0x01, 'G', 'V', '-', '2', ' ', ' ', ' ', ' '}, {}},
        replycase{"fl_status_without_subcode", fl, {0x10, 0xB9}, {}},
        replycase{"sd_config_data", sd, {0x1A, 0xB2, 0x00, 0x10, 1, 2, 3, 4, 5, 6, 7, 8},
                  {"Rx-1A B2 00 10 01 02 03 04 05 06 07 08 00 "}},
        replycase{"sd_name_report", sd, {0x13, 0xB0, 0x03, 0x41, 0x42}, {"Rxname", "Rx-13 B0 03 41 42 49 "}},
        replycase{"sd_b0_other_subcode", sd, {0x11, 0xB0, 0x01}, {"Rx-11 B0 01 C2 "}},
        replycase{"fl_gv2_ready_steps_after_echo", fl, {0x11, 0xB0, 0x01}, {"Rx-11 B0 01 C2 ", "gv2step"}},
        replycase{"fl_b0_other_subcode", fl, {0x11, 0xB0, 0x03}, {"Rx-11 B0 03 C4 "}},
        replycase{"fl_b0_without_subcode", fl, {0x10, 0xB0}, {"Rx-10 B0 C0 "}},
        replycase{"fl_gv1_ready_steps_before_echo", fl, {0x10, 0xCB}, {"gv1step", "Rx-10 CB DB "}},
        replycase{"sd_cb_only_echoed", sd, {0x10, 0xCB}, {"Rx-10 CB DB "}},
        replycase{"sd_cyclic_status", sd, {0x61, 0x20, 0x05}, {"Rx-61 20 05 86 "}},
        replycase{"sd_gv2_reply", sd, {0xD1, 0x53, 0x01}, {"parsegv2", "Rx-D1 53 01 25 "}},
        replycase{"fl_gv2_reply_only_echoed", fl, {0xD1, 0x53, 0x01}, {"Rx-D1 53 01 25 "}},
        replycase{"fl_other_group", fl, {0x20, 0x01}, {"Rx-20 01 21 "}}),
    [](const auto& row) { return std::string(row.param.name); });

// The return value says whether the frame was echoed. It is false while the monitor is hidden,
// though Rxack and gv2step still run, and true for the same acknowledge once it is visible again.
TEST(parsep2, nothing_is_echoed_while_the_monitor_is_hidden) {
  recorded r(program::fl);
  r.visible = false;
  EXPECT_FALSE(r.parser.parsep2(makeframe({0x10, 0x01})));
  EXPECT_FALSE(r.parser.parsep2(makeframe({0x11, 0xB0, 0x01})));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"Rxack", "gv2step"}));
  r.visible = true;
  EXPECT_TRUE(r.parser.parsep2(makeframe({0x10, 0x01})));
}

// With showcyclic off, the device type poll, the acknowledge and a group 6 report are not echoed,
// but a device type reply still is.
TEST(parsep2, cyclic_traffic_follows_showcyclic) {
  recorded r(program::sd);
  r.parser.showcyclic = false;
  for (auto bytes : {std::vector<std::uint8_t>{0x00, 0x11}, {0x10, 0x01}, {0x60, 0x00}})
    EXPECT_FALSE(r.parser.parsep2(makeframe(bytes))) << hex(makeframe(bytes));
  EXPECT_TRUE(r.parser.parsep2(makeframe({0x12, 0x11, 0x20, 0x01})));
}

// leddata keeps the last three status bytes, and only a frame that differs from them is echoed.
// These frames never write the fourth byte.
TEST(parsep2, led_status_is_echoed_only_when_it_changes) {
  recorded r(program::sd);
  auto& p = r.parser;
  EXPECT_TRUE(p.parsep2(makeframe({0x14, 0xB9, 0x0A, 0x11, 0x22, 0x33})));
  EXPECT_FALSE(p.parsep2(makeframe({0x14, 0xB9, 0x0A, 0x11, 0x22, 0x33})));
  EXPECT_EQ(p.leddata, (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x00}));
  EXPECT_TRUE(p.parsep2(makeframe({0x14, 0xB9, 0x0A, 0x11, 0x22, 0x44})));
  EXPECT_EQ(p.leddata, (std::array<std::uint8_t, 4>{0x11, 0x22, 0x44, 0x00}));
  // Too short for three status bytes: nothing is taken from it.
  p.parsep2(makeframe({0x12, 0xB9, 0x0A, 0x77}));
  EXPECT_EQ(p.leddata[0], 0x11);
}

struct configcase {
  const char* name;
  std::vector<std::uint8_t> bytes;
  int block;                           // 0 u, 2 b, 3 usb; -1 none filled
  std::vector<std::pair<int, int>> stored;  // index, value
};

void PrintTo(const configcase& c, std::ostream* os) { *os << c.name; }

class configdatatest : public ::testing::TestWithParam<configcase> {};

// Builds an all-zero expected image for each block and fills only the chosen one, so a write to a
// wrong image or index fails. The images are ordered u, a, b, usb to match blocks 0 to 3.
TEST_P(configdatatest, fills_the_chosen_image_within_its_bounds) {
  p2sr::replyparser p;
  p.parsep2(makeframe(GetParam().bytes));
  const std::array<const p2sr::replyparser::configimage*, 4> images{&p.uconfig, &p.aconfig, &p.bconfig, &p.usbconfig};
  for (int b = 0; b < 4; ++b) {
    p2sr::replyparser::configimage expected{};
    if (b == GetParam().block)
      for (auto [index, value] : GetParam().stored) expected[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value);
    EXPECT_EQ(*images[static_cast<std::size_t>(b)], expected) << "block " << b;
  }
}

// In block3_at_the_end, address 60 with eight values writes only indices 60 to 64; the rest lie
// past the image and are dropped. In too_short, 0x19 gives nine data bytes, one fewer than block,
// address and eight values.
INSTANTIATE_TEST_SUITE_P(
    replies, configdatatest,
    ::testing::Values(
        configcase{"block0", {0x1A, 0xB2, 0, 16, 1, 2, 3, 4, 5, 6, 7, 8}, 0,
                   {{16, 1}, {17, 2}, {18, 3}, {19, 4}, {20, 5}, {21, 6}, {22, 7}, {23, 8}}},
        configcase{"block2", {0x1A, 0xB2, 2, 0, 9, 9, 9, 9, 9, 9, 9, 7}, 2,
                   {{0, 9}, {1, 9}, {2, 9}, {3, 9}, {4, 9}, {5, 9}, {6, 9}, {7, 7}}},
        configcase{"block3_at_the_end_drops_the_overflow", {0x1A, 0xB2, 3, 60, 1, 2, 3, 4, 5, 6, 7, 8}, 3,
                   {{60, 1}, {61, 2}, {62, 3}, {63, 4}, {64, 5}}},
        configcase{"address_past_the_image", {0x1A, 0xB2, 0, 200, 1, 2, 3, 4, 5, 6, 7, 8}, -1, {}},
        configcase{"block1_is_never_filled", {0x1A, 0xB2, 1, 0, 1, 2, 3, 4, 5, 6, 7, 8}, -1, {}},
        configcase{"unknown_block", {0x1A, 0xB2, 4, 0, 1, 2, 3, 4, 5, 6, 7, 8}, -1, {}},
        configcase{"too_short", {0x19, 0xB2, 0, 0, 1, 2, 3, 4, 5, 6, 7}, -1, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// A frame handed over inside a longer buffer is read only as far as its CMD1
// says: the bytes behind it are never taken as data.
TEST(parsep2, bytes_past_the_frame_are_never_read) {
  // 0x13 means three data bytes at indices 2 to 4, with the sum at 5. The 0xEE bytes appended
  // behind must not count, so hasbyte(f, 4) holds and hasbyte(f, 5) does not, though f has 21
  // bytes.
  recorded r(program::fl);
  p2sr::frame f = makeframe({0x13, 0xB3, 1, 2, 3});
  f.resize(21, 0xEE);
  r.parser.parsep2(f);
  ASSERT_EQ(r.calls.size(), 1u);  // the echo only: too short for a revision report
  EXPECT_FALSE(p2sr::fullrevision(f));
  EXPECT_FALSE(p2sr::hasbyte(f, 5));
  EXPECT_TRUE(p2sr::hasbyte(f, 4));
}

}  // namespace
