// The misplaced-name fault: the unit model alone, frames in, table out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "unit.h"

namespace {

// Builds a track-name record: C9 42, the track index, then the first eight characters of `eight`,
// so the caller must pass at least eight. makeframe returns text, which is copied back into the
// byte frame that answer and preload take.
p2sr::frame name(std::uint8_t index, const char* eight) {
  p2sr::frame f{0xC9, 0x42, index};
  for (int i = 0; i < 8; ++i) f.push_back(static_cast<std::uint8_t>(eight[i]));
  const std::string text = p2sr::makeframe(f);
  return {text.begin(), text.end()};
}

// One row per case. `fault` goes straight into the misplacename option, and the healthy row passes
// -1. For example, with fault 3 and sent {2, 3, 4}, the name for index 3 ("n1") is stored at slot
// 2, where it overwrites "n0", and slot 3 stays empty.
struct misplacecase {
  const char* name;
  int fault;
  std::vector<std::uint8_t> sent;  // track indexes, named "n0", "n1", ... in order
  std::vector<std::string> stored;  // the first two bytes of tracknames[0], [1], ...
};

void PrintTo(const misplacecase& c, std::ostream* out) { *out << c.name; }

class gvsimmisplace : public ::testing::TestWithParam<misplacecase> {};

TEST_P(gvsimmisplace, one_name_lands_beside_its_track) {
  const misplacecase& c = GetParam();
  gvsim::options o;
  o.fault.misplacename = c.fault;
  gvsim::unit u(o);
  for (std::size_t i = 0; i < c.sent.size(); ++i) {
    // For a one-digit i this is exactly eight bytes, such as "n0" plus six spaces, which is all
    // that name() reads.
    const std::string text = "n" + std::to_string(i) + "      ";
    const auto replies = u.answer(name(c.sent[i], text.c_str()));
    // Answered as any stored record is.
    EXPECT_EQ(replies, std::vector<std::string>{p2sr::makeframe({0xD0, 0x42})});
  }
  std::vector<std::string> got;
  // Only the first two bytes are compared, the "nK" tag. An unwritten slot is empty, so its substr
  // is "".
  for (std::size_t k = 0; k < c.stored.size(); ++k) got.push_back(u.table().tracknames[k].substr(0, 2));
  EXPECT_EQ(got, c.stored);
}

// In only_the_first_time, index 3 arrives twice: "n1" moves to slot 2, but "n3" stays at 3. In
// first_index_onto_the_next, fault 0 moves "n0" onto slot 1, and then "n1" overwrites it there,
// leaving slot 0 empty.
INSTANTIATE_TEST_SUITE_P(
    gvsim, gvsimmisplace,
    ::testing::Values(misplacecase{"healthy", -1, {2, 3, 4}, {"", "", "n0", "n1", "n2"}},
                      misplacecase{"onto_the_track_before", 3, {2, 3, 4}, {"", "", "n1", "", "n2"}},
                      misplacecase{"only_the_first_time", 3, {2, 3, 4, 3}, {"", "", "n1", "n3", "n2"}},
                      misplacecase{"first_index_onto_the_next", 0, {0, 1}, {"", "n1"}}),
    [](const auto& row) { return std::string(row.param.name); });

// A table given before the start is stored as sent.
TEST(gvsimmisplace, preloaded_names_stay_in_place) {
  gvsim::options o;
  o.fault.misplacename = 1;
  gvsim::unit u(o);
  // preload is not affected by the fault, even though fault 1 is set. The live name sent
  // afterwards to index 1 is moved to slot 0.
  u.preload(name(1, "pre     "));
  EXPECT_EQ(u.table().tracknames[1], "pre     ");
  EXPECT_EQ(u.table().tracknames[0], "");
  u.answer(name(1, "live    "));
  EXPECT_EQ(u.table().tracknames[0], "live    ");
}

}  // namespace
