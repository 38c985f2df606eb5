// Answers hit on the line or lost: what a program reads when the simulator
// corrupts or drops them.
#include <gtest/gtest.h>

#include "gvsim.h"
#include "line.h"

namespace {

using gvsimtest::frame;

// 00 11 answered 12 11 47 32 9C; 00 B3 answered 1A B3 and ten bytes.
const std::string devicetype = "12 11 47 32 9C";
const std::string revision = "1A B3 00 03 01 07 00 2A 02 11 01 05 1B";

struct faultcase {
  const char* name;
  gvsim::faults fault;
  // Each request's answer as its bytes came, in order; a dropped one is
  // not there.
  std::vector<std::string> requests;
  std::vector<std::string> read;
  int corrupted;
  int dropped;
};

void PrintTo(const faultcase& c, std::ostream* out) { *out << c.name; }

class gvsimlinefaults : public ::testing::TestWithParam<faultcase> {};

TEST_P(gvsimlinefaults, hit_or_lose_the_answers_they_count) {
  const faultcase& c = GetParam();
  gvsim::options o;
  o.fault = c.fault;
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  gvsimtest::line program(sim.device());
  ASSERT_TRUE(program.isopen());
  for (const auto& r : c.requests) program.send(frame(r));
  std::vector<std::string> got;
  for (const auto& expected : c.read) got.push_back(program.raw((expected.size() + 1) / 3));
  EXPECT_EQ(got, c.read);
  EXPECT_EQ(sim.corrupted(), c.corrupted);
  EXPECT_EQ(sim.dropped(), c.dropped);
}

gvsim::faults corruptevery(int n) {
  gvsim::faults f;
  f.corruptevery = n;
  return f;
}

gvsim::faults dropevery(int n) {
  gvsim::faults f;
  f.dropevery = n;
  return f;
}

gvsim::faults chance(double p) {
  gvsim::faults f;
  f.corruptchance = p;
  return f;
}

INSTANTIATE_TEST_SUITE_P(
    faults, gvsimlinefaults,
    ::testing::Values(
        faultcase{"none", {}, {"00 11", "00 B3"}, {devicetype, revision}, 0, 0},
        // The first hit changes CMD1 (its count with it), the next CMD2, then
        // the first data byte: XOR 21 each time.
        faultcase{"every_second",
                  corruptevery(2),
                  {"00 11", "00 11", "00 11", "00 11", "00 B3", "00 B3"},
                  {devicetype, "33 11 47 32 9C", devicetype, "12 30 47 32 9C", revision,
                   "1A B3 21 03 01 07 00 2A 02 11 01 05 1B"},
                  3, 0},
        faultcase{"every_one", corruptevery(1), {"00 B3", "00 B3"},
                  {"3B B3 00 03 01 07 00 2A 02 11 01 05 1B", "1A 92 00 03 01 07 00 2A 02 11 01 05 1B"}, 2, 0},
        // The third answer never comes: the fourth follows the second.
        faultcase{"drop_every_third", dropevery(3), {"00 11", "00 11", "00 11", "00 B3"},
                  {devicetype, devicetype, revision}, 0, 1},
        faultcase{"chance_zero", chance(0), {"00 11", "00 B3"}, {devicetype, revision}, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The answers a seeded chance hits, as a program reads them.
std::vector<std::string> hits(double p, std::uint32_t seed) {
  gvsim::options o;
  o.fault.corruptchance = p;
  o.fault.corruptseed = seed;
  gvsim::simulator sim(o);
  EXPECT_TRUE(sim.start()) << sim.error();
  gvsimtest::line program(sim.device());
  std::vector<std::string> got;
  for (int i = 0; i < 40; ++i) {
    program.send(frame("00 B3"));
    got.push_back(program.raw(13));
  }
  EXPECT_EQ(sim.corrupted(), std::count_if(got.begin(), got.end(), [](const auto& s) { return s != revision; }));
  return got;
}

TEST(gvsimlinefaults, a_seed_hits_the_same_answers_in_the_same_places) {
  const auto first = hits(0.3, 7);
  EXPECT_EQ(hits(0.3, 7), first);
  const auto hit = std::count_if(first.begin(), first.end(), [](const auto& s) { return s != revision; });
  EXPECT_GT(hit, 0);
  EXPECT_LT(hit, 40);
  EXPECT_NE(hits(0.3, 8), first);
  const auto all = hits(1, 7);
  EXPECT_EQ(std::count(all.begin(), all.end(), revision), 0);
}

}  // namespace
