// A GV-2 that starts with a stem table: the frames a write of stemdesk's
// demo table sends, taken in before the device exists, read back over the
// line as the read sequence asks for them.
#include <gtest/gtest.h>

#include "demotable.h"
#include "gvsim.h"
#include "line.h"
#include "sequencer.h"

namespace {

using gvsimtest::frame;

TEST(gvsimpreload, starts_with_the_table_a_write_would_leave) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(stemdesk::demotable());
  ASSERT_FALSE(o.stemframes.empty());
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  EXPECT_TRUE(sim.table().complete);
  EXPECT_EQ(sim.receivedcount(), 0u);

  gvsimtest::line program(sim.device());
  ASSERT_TRUE(program.isopen());
  struct exchange {
    const char* request;
    std::string reply;
  };
  const exchange exchanges[] = {
      {"C1 51 00", "D9 51 00 44 78 20 20 20 20 20 20"},  // "Dx"
      {"C1 51 30", "D9 51 30 43 6F 6D 70 20 20 20 20"},  // "Comp"
      {"C0 53", "D2 53 09 00"},                          // Dx and Comp solo-safe
      {"C0 54", "D2 54 0C 00"},                          // Fx and Comp play-master
      {"C1 52 03", "DA 52 20 03 4C 20 20 20 20 20 20 20"},  // Fx's first track, L
      {"C1 52 87", "DA 52 30 87 52 62 20 20 20 20 20 20"},  // Comp's last track, Rb
  };
  for (const exchange& e : exchanges) EXPECT_EQ(program.ask(frame(e.request)), std::vector<std::string>{e.reply}) << e.request;
}

struct refusedcase {
  const char* name;
  gvsim::model unit;
  std::vector<std::string> frames;
  std::string error;
};

void PrintTo(const refusedcase& c, std::ostream* out) { *out << c.name; }

class gvsimrefused : public ::testing::TestWithParam<refusedcase> {};

TEST_P(gvsimrefused, start_fails_and_names_the_reason) {
  const refusedcase& c = GetParam();
  gvsim::options o;
  o.unit = c.unit;
  o.stemframes = c.frames;
  gvsim::simulator sim(o);
  EXPECT_FALSE(sim.start());
  EXPECT_EQ(sim.error(), c.error);
  EXPECT_EQ(sim.device(), "");
}

INSTANTIATE_TEST_SUITE_P(
    gvsim, gvsimrefused,
    ::testing::Values(refusedcase{"gv1_keeps_no_table", gvsim::model::gv1, {frame("C0 40")}, "a GV-1 keeps no stem table"},
                      refusedcase{"bad_checksum", gvsim::model::gv2, {frame("C0 40"), std::string("\xC0\x46\x00", 3)},
                                  "stem table frame 2 is not a frame: C0 46 00"},
                      refusedcase{"length_not_its_count", gvsim::model::gv2, {std::string("\xC1\x51\x12", 3)},
                                  "stem table frame 1 is not a frame: C1 51 12"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
