#include "deframer.h"

#include <gtest/gtest.h>

#include <random>

#include "testsupport.h"

namespace {

using testsupport::bytes;
const auto hex = [](const p2sr::frame& f) { return testsupport::hexline(f); };

struct recorder {
  p2sr::deframer d;
  std::vector<std::string> frames;
  std::vector<std::string> errors;
  // Each report's reason and byte count.
  std::vector<std::pair<p2sr::linefault, std::size_t>> faults;
  recorder() {
    d.parseinput = [this](const p2sr::frame& f) { frames.push_back(hex(f)); };
    d.debugerror = [this](const std::string& e) { errors.push_back(e); };
    d.fault = [this](p2sr::linefault f, std::size_t n) { faults.emplace_back(f, n); };
  }
};

// Bytes dropped as they arrive did not add up to their checksum: each
// report of them says so, with as many bytes as it lists.
void expectbadchecksums(const recorder& r) {
  ASSERT_EQ(r.faults.size(), r.errors.size());
  for (std::size_t i = 0; i < r.faults.size(); ++i) {
    EXPECT_EQ(r.faults[i].first, p2sr::linefault::badchecksum) << r.errors[i];
    EXPECT_EQ(r.faults[i].second, (r.errors[i].size() - 7) / 3) << r.errors[i];
  }
}

struct streamcase {
  const char* name;
  std::vector<std::string> reads;        // each element is one read from the port
  std::vector<std::size_t> framesafter;  // frames delivered after each read
  std::vector<std::string> frames;
  std::vector<std::string> errors;
  std::size_t pending;
  friend void PrintTo(const streamcase& c, std::ostream* os) { *os << c.name; }
};

class deframercases : public ::testing::TestWithParam<streamcase> {};

TEST_P(deframercases, delivers_and_reports) {
  const auto& c = GetParam();
  recorder r;
  for (std::size_t i = 0; i < c.reads.size(); ++i) {
    r.d.newrxdata(c.reads[i]);
    if (i < c.framesafter.size()) {
      EXPECT_EQ(r.frames.size(), c.framesafter[i]) << "after read " << i;
    }
  }
  EXPECT_EQ(r.frames, c.frames);
  EXPECT_EQ(r.errors, c.errors);
  EXPECT_EQ(r.d.pending(), c.pending);
  expectbadchecksums(r);
}

const std::string devicetype = bytes({0x00, 0x11, 0x11});
const std::string ack = bytes({0x10, 0x01, 0x11});
const std::string ready = p2sr::makeframe({0x11, 0xB0, 0x01});

INSTANTIATE_TEST_SUITE_P(
    streams, deframercases,
    ::testing::Values(
        streamcase{"nodata", {devicetype}, {1}, {"00 11 11 "}, {}, 0},
        streamcase{"splitovertworeads",
                   {ready.substr(0, 2), ready.substr(2)},
                   {0, 1},
                   {"11 B0 01 C2 "},
                   {},
                   0},
        streamcase{"severalinoneread", {devicetype + ack + ready}, {3}, {"00 11 11 ", "10 01 11 ", "11 B0 01 C2 "}, {}, 0},
        streamcase{"noisebeforeframe", {bytes({0x30, 0x00}) + ack}, {1}, {"10 01 11 "}, {"EParse 30 00 "}, 0},
        streamcase{"badchecksumdropsonebyte", {bytes({0x00, 0x11, 0x12})}, {0}, {}, {"EParse 00 "}, 2},
        streamcase{"straylargenibbleholdsback",
                   {bytes({0x0F}) + ack + ack + ack + ack + ack, ack},
                   {0, 6},
                   {"10 01 11 ", "10 01 11 ", "10 01 11 ", "10 01 11 ", "10 01 11 ", "10 01 11 "},
                   {"EParse 0F "},
                   0},
        streamcase{"bytebybyte",
                   {ack.substr(0, 1), ack.substr(1, 1), ack.substr(2, 1)},
                   {0, 0, 1},
                   {"10 01 11 "},
                   {},
                   0}),
    [](const auto& row) { return std::string(row.param.name); });

// The frame's handler clears the pending acknowledgement as it handles the
// frame; the deframer runs ahead of it on the reader thread.
TEST(deframer, leaves_the_pending_acknowledgement_to_the_handler) {
  recorder r;
  p2sr::wire line;
  line.waitack = 10;
  r.d.newrxdata(bytes({0x00, 0x11, 0x11}));
  EXPECT_EQ(r.frames.size(), 1u);
  EXPECT_EQ(line.waitack, 10);
}

// A stray byte with a large count holds back a good frame; once the line is
// quiet it is dropped and the frame behind it delivered.
TEST(deframer, quiet_line_drops_what_holds_back_a_frame) {
  recorder r;
  r.d.newrxdata(bytes({0x3F, 0x00}) + ack);
  EXPECT_TRUE(r.frames.empty());
  r.d.flushstale();
  EXPECT_EQ(r.frames, std::vector<std::string>{"10 01 11 "});
  EXPECT_EQ(r.errors, std::vector<std::string>{"EParse 3F 00 "});
  EXPECT_EQ(r.d.pending(), 0u);
  // A lone partial frame is stale as well.
  r.d.newrxdata(bytes({0x11, 0xB0}));
  r.d.flushstale();
  EXPECT_EQ(r.errors.back(), "EParse 11 B0 ");
  EXPECT_EQ(r.d.pending(), 0u);
  // Bytes the line left stuck never made a whole frame.
  using fault = std::pair<p2sr::linefault, std::size_t>;
  EXPECT_EQ(r.faults, (std::vector<fault>{{p2sr::linefault::incomplete, 2}, {p2sr::linefault::incomplete, 2}}));
}

// The ring holds 255 bytes; a burst of several kilobytes in one read must
// still come out in order and complete.
TEST(deframer, burst_far_larger_than_the_ring_keeps_order) {
  recorder r;
  std::string burst;
  std::vector<std::string> expected;
  for (int i = 0; i < 800; ++i) {
    const auto f = p2sr::makeframe({0x19, 0xB0, 0x01, static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8),
                                    3, 4, 5, 6, 7, 8});
    burst += f;
    expected.push_back(hex(p2sr::frame(f.begin(), f.end())));
  }
  ASSERT_GT(burst.size(), 8000u);
  r.d.newrxdata(burst);
  EXPECT_EQ(r.frames, expected);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(r.d.pending(), 0u);
}

// However a stream of good frames is cut into reads, the same frames come out.
TEST(deframer, any_cut_of_a_valid_stream_gives_the_same_frames) {
  std::mt19937 random(7);
  std::string stream;
  std::vector<std::string> expected;
  for (int i = 0; i < 400; ++i) {
    const int n = static_cast<int>(random() % 16);
    std::vector<std::uint8_t> f{static_cast<std::uint8_t>((random() % 16) << 4 | n),
                                static_cast<std::uint8_t>(random())};
    for (int k = 0; k < n; ++k) f.push_back(static_cast<std::uint8_t>(random()));
    const auto framed = p2sr::makeframe(f);
    stream += framed;
    expected.push_back(hex(p2sr::frame(framed.begin(), framed.end())));
  }
  for (int trial = 0; trial < 50; ++trial) {
    recorder r;
    std::size_t at = 0;
    while (at < stream.size()) {
      const std::size_t len = std::min<std::size_t>(stream.size() - at, random() % 40);
      r.d.newrxdata(stream.substr(at, len));
      EXPECT_LE(r.d.pending(), 255u);
      at += len;
    }
    ASSERT_EQ(r.frames, expected) << "trial " << trial;
    EXPECT_TRUE(r.errors.empty());
  }
}

// The ring's running sums judge a candidate as checksumok() judges it: a
// whole candidate comes out exactly when its checksum fits.
TEST(deframer, takes_a_candidate_exactly_when_its_checksum_fits) {
  std::mt19937 random(11);
  int taken = 0;
  for (int i = 0; i < 2000; ++i) {
    const int n = static_cast<int>(random() % 16);
    std::vector<std::uint8_t> f{static_cast<std::uint8_t>((random() % 16) << 4 | n)};
    for (int k = 0; k < n + 1; ++k) f.push_back(static_cast<std::uint8_t>(random()));
    // Half with the checksum made to fit, half with whatever came.
    f.push_back(i % 2 ? p2sr::sum8(f) : static_cast<std::uint8_t>(random()));
    recorder r;
    r.d.newrxdata(f.data(), f.size());
    const bool whole = !r.frames.empty() && r.frames.front() == hex(f);
    EXPECT_EQ(whole, p2sr::checksumok(f)) << hex(f);
    taken += whole ? 1 : 0;
  }
  EXPECT_GT(taken, 1000);
}

}  // namespace
