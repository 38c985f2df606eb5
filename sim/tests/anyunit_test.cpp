// A unit set directly, holding what no write leaves: a read gets the
// answers the wire rules give, and writes and the O/P 2 switch change it as
// they change a written unit.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gvsim.h"
#include "line.h"
#include "unit.h"
#include "znsr.h"

namespace {

using gvsimtest::frame;

std::string hexof(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) text += " " + znsr::byte2hex(static_cast<std::uint8_t>(c));
  return text;
}

p2sr::frame bytesof(const std::string& hex) {
  const std::string f = frame(hex);
  return {f.begin(), f.end()};
}

std::vector<std::uint8_t> run(std::uint8_t first, std::uint8_t last) {
  std::vector<std::uint8_t> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(static_cast<std::uint8_t>(n));
  return numbers;
}

const std::string control = std::string("\x00\x01\x0A\x1B\x7F\x80\xC3\xFF", 8);

gvsim::unitstate overlapping() {
  gvsim::unitstate s;
  gvsim::stemtable& t = s.table;
  t.tracks[0] = run(1, 20);            // more than the 16 a write gives
  t.tracks[1] = {0x05, 0x81, 0x15};    // track 5 is row 0's too
  t.tracks[9] = {0x81};                // O/P 2 track 1, row 1's first
  t.stemnames[0] = control;
  t.stemnames[4] = "Mx      ";
  t.stemnames[128] = "Fx      ";
  t.tracknames[4] = std::string("L\0R     ", 8);
  t.tracknames[20] = "C       ";
  t.tracknames[128] = "Ls      ";
  t.solosafe[0] = 0x10;     // track 5: row 1's first
  t.solosafe[16] = 0x01;    // O/P 2 track 1: row 9's first
  t.playmaster[0] = 0x01;   // track 1: row 0's first
  t.playmaster[2] = 0x08;   // track 20: no row's first
  t.playmaster[12] = 0x08;  // track 100: in no row
  return s;
}

TEST(gvsimanyunit, a_read_gets_the_rows_as_held) {
  gvsim::options o;
  o.state = overlapping();
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  EXPECT_TRUE(sim.state() == *o.state);
  gvsimtest::line program(sim.device());
  ASSERT_TRUE(program.isopen());
  const std::string blanks = hexof("        ");
  struct exchange {
    const char* request;
    std::string reply;
  } const exchanges[] = {
      {"C1 51 00", "D9 51 00" + hexof(control)},                   // names of any bytes, as held
      {"C1 51 10", "D9 51 10" + hexof("Mx      ")},                // the name of the row's first track
      {"C1 51 90", "D9 51 90" + hexof("Fx      ")},                // a row on O/P 2
      {"C1 51 40", "D0 5A"},                                       // an empty row
      {"C1 52 13", "DA 52 00 13" + blanks},                        // row 0's 20th track, never named
      {"C1 52 04", "DA 52 00 04" + hexof(std::string("L\0R     ", 8))},  // in rows 0 and 1: the first
      {"C1 52 14", "DA 52 10 14" + hexof("C       ")},              // track 21, row 1's third
      {"C1 52 80", "DA 52 10 80" + hexof("Ls      ")},              // in rows 1 and 9: the first
      {"C1 52 15", "D0 5A"},                                       // track 22, in no row
      {"C1 52 FF", "D0 5A"},                                       // no track number 256
      {"C0 53", "D2 53 02 02"},                                    // rows 1 and 9
      {"C0 54", "D2 54 01 00"},                                    // row 0 only
  };
  for (const exchange& e : exchanges)
    EXPECT_EQ(program.ask(frame(e.request)), std::vector<std::string>{e.reply}) << e.request;

  // The switch over the line, kept by a new table.
  EXPECT_EQ(program.ask(frame("03 B1 02 18 01")), std::vector<std::string>{"10 01"});
  EXPECT_EQ(program.ask(frame("C0 40")), std::vector<std::string>{"D0 40"});
  gvsim::unitstate after;
  after.op2 = true;
  EXPECT_TRUE(sim.state() == after) << gvsim::writestate(sim.state());
}

// A write's frames go on top of the state given.
TEST(gvsimanyunit, frames_follow_the_state) {
  gvsim::options o;
  o.state = overlapping();
  o.stemframes = {frame("C9 43 10 07 00 00 00 00 00 00 00"), frame("03 B1 02 18 01")};
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  gvsim::unitstate expected = overlapping();
  expected.table.tracks[1] = {0x07};
  expected.op2 = true;
  EXPECT_TRUE(sim.state() == expected) << gvsim::writestate(sim.state());
}

TEST(gvsimanyunit, a_gv1_takes_no_state) {
  gvsim::options o;
  o.unit = gvsim::model::gv1;
  o.state = gvsim::unitstate{};
  gvsim::simulator sim(o);
  EXPECT_FALSE(sim.start());
  EXPECT_EQ(sim.error(), "a GV-1 keeps no stem table");
}

// Track numbers written over a row: the 16-byte record the frames leave,
// without its unused zeros.
struct recordcase {
  const char* name;
  std::vector<std::string> frames;  // hex, without checksum
  std::vector<std::uint8_t> row0;
  std::vector<std::uint8_t> row5;
};

void PrintTo(const recordcase& c, std::ostream* out) { *out << c.name; }

class gvsimrecords : public ::testing::TestWithParam<recordcase> {};

TEST_P(gvsimrecords, a_row_holds_what_its_frames_leave) {
  gvsim::unit u(gvsim::options{});
  gvsim::unitstate s;
  s.table.tracks[0] = run(1, 20);
  u.set(s);
  for (const std::string& f : GetParam().frames) u.answer(bytesof(f));
  EXPECT_EQ(u.table().tracks[0], GetParam().row0);
  EXPECT_EQ(u.table().tracks[5], GetParam().row5);
}

INSTANTIATE_TEST_SUITE_P(
    gvsim, gvsimrecords,
    ::testing::Values(
        recordcase{"untouched", {}, run(1, 20), {}},
        recordcase{"first_part_replaces_the_row", {"C9 43 00 05 00 00 00 00 00 00 00"}, {0x05}, {}},
        recordcase{"second_part_over_a_longer_row", {"C9 43 08 AA 00 00 00 00 00 00 00"},
                   {1, 2, 3, 4, 5, 6, 7, 8, 0xAA}, {}},
        recordcase{"zeros_are_unused", {"C9 43 50 01 00 03 00 00 00 00 00"}, run(1, 20), {1, 3}},
        recordcase{"both_parts",
                   {"C9 43 50 01 02 03 04 05 06 07 08", "C9 43 58 09 0A 0B 0C 0D 0E 0F 10"},
                   run(1, 20),
                   run(1, 16)},
        recordcase{"second_part_replaces_its_half",
                   {"C9 43 50 01 00 00 00 00 00 00 00", "C9 43 58 09 0B 00 00 00 00 00 00",
                    "C9 43 58 0A 00 00 00 00 00 00 00"},
                   run(1, 20),
                   {1, 10}},
        recordcase{"new_table", {"C0 40", "C9 43 58 09 00 00 00 00 00 00 00"}, {}, {9}}),
    [](const auto& row) { return std::string(row.param.name); });

struct switchcase {
  const char* name;
  bool before;
  std::string frame;  // hex, without checksum
  bool preload;
  bool after;
};

void PrintTo(const switchcase& c, std::ostream* out) { *out << c.name; }

class gvsimop2 : public ::testing::TestWithParam<switchcase> {};

TEST_P(gvsimop2, the_configuration_write_sets_it) {
  const switchcase& c = GetParam();
  gvsim::unit u(gvsim::options{});
  gvsim::unitstate s;
  s.op2 = c.before;
  s.table.tracks[2] = {0x03};
  u.set(s);
  if (c.preload) u.preload(bytesof(c.frame));
  else u.answer(bytesof(c.frame));
  EXPECT_EQ(u.state().op2, c.after);
}

INSTANTIATE_TEST_SUITE_P(gvsim, gvsimop2,
                         ::testing::Values(switchcase{"on", false, "03 B1 02 18 01", false, true},
                                           switchcase{"any_value_but_0", false, "03 B1 02 18 80", false, true},
                                           switchcase{"off", true, "03 B1 02 18 00", false, false},
                                           switchcase{"other_address", false, "03 B1 02 0C 01", false, false},
                                           switchcase{"other_block", true, "03 B1 03 18 00", false, true},
                                           switchcase{"without_value", false, "02 B1 02 18", false, false},
                                           switchcase{"new_table_keeps_it", true, "C0 40", false, true},
                                           switchcase{"preloaded", false, "03 B1 02 18 01", true, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
