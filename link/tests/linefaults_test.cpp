// Which frames may go again when their answer was lost on the line, and
// the words for what was wrong with the bytes.
#include "linefaults.h"

#include <gtest/gtest.h>

#include "p2frame.h"

namespace {

// One table row: the test name that PrintTo shows, the frame's bytes before any checksum, and
// whether repeatable() should accept the frame. The checksum is left out so each row stays short;
// makeframe adds it when the test runs.
struct repeatcase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // without the checksum
  bool repeatable;
};

// Gives gtest the row's name to print, so a failing case is reported by its name rather than by a
// dump of its byte vector.
void PrintTo(const repeatcase& c, std::ostream* out) { *out << c.name; }

class repeatframes : public ::testing::TestWithParam<repeatcase> {};

// The checksum is added with makeframe first, so repeatable() judges a whole frame, laid out as it
// would go out on the line.
TEST_P(repeatframes, only_frames_that_ask_or_set_the_same_again) {
  const repeatcase& c = GetParam();
  EXPECT_EQ(p2sr::repeatable(p2sr::makeframe(c.bytes)), c.repeatable);
}

// Eight data bytes that with() appends to the rows whose frames carry a block of data.
const std::vector<std::uint8_t> eight{1, 2, 3, 4, 5, 6, 7, 8};

// head is taken by value, so the caller's vector is left untouched; tail is appended to the copy,
// which is returned.
std::vector<std::uint8_t> with(std::vector<std::uint8_t> head, const std::vector<std::uint8_t>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The row names also become the test names. Questions, and writes that set the same bytes again,
// are repeatable. Steps the unit acts on each time are not, and neither are commands the table
// does not know.
INSTANTIATE_TEST_SUITE_P(
    kinds, repeatframes,
    ::testing::Values(
        // Questions.
        repeatcase{"device_type_request", {0x00, 0x11}, true},
        repeatcase{"revision_request", {0x00, 0xB3}, true},
        repeatcase{"stem_test", {0xC0, 0x4A}, true},
        repeatcase{"stem_name_request", {0xC1, 0x51, 0x30}, true},
        repeatcase{"track_request", {0xC1, 0x52, 0x7F}, true},
        repeatcase{"solo_safe_request", {0xC0, 0x53}, true},
        repeatcase{"play_master_request", {0xC0, 0x54}, true},
        // What sets the same bytes again.
        repeatcase{"configuration_write", {0x03, 0xB1, 0x02, 0x18, 0x01}, true},
        repeatcase{"new_table", {0xC0, 0x40}, true},
        repeatcase{"track_numbers", with({0xC9, 0x43, 0x10}, eight), true},
        repeatcase{"gv1_links_1", with({0xC9, 0x47, 0x00}, eight), true},
        repeatcase{"gv1_links_2", with({0xC9, 0x48, 0x08}, eight), true},
        repeatcase{"stem_name", with({0xC9, 0x41, 0x80}, eight), true},
        repeatcase{"track_name", with({0xC9, 0x42, 0x05}, eight), true},
        repeatcase{"solo_safe_bitmap", with({0xC9, 0x44, 0x10}, eight), true},
        repeatcase{"play_master_bitmap", with({0xC9, 0x45, 0x00}, eight), true},
        repeatcase{"continuation_links", with({0xC9, 0x49, 0x08}, eight), true},
        repeatcase{"end_of_table", {0xC0, 0x46}, true},
        // What the unit acts on each time: a second copy is a second act.
        repeatcase{"gv2_firmware_data", with({0x09, 0xB0, 0x01}, eight), false},
        repeatcase{"gv1_firmware_data", with({0x0A, 0xB0, 0x01, 0x00}, eight), false},
        repeatcase{"end_of_image", {0x01, 0xB0, 0x01}, false},
        repeatcase{"enable", {0x01, 0xB0, 0x00}, false},
        repeatcase{"image_selected", {0x02, 0xB0, 0x0B, 0x00}, false},
        repeatcase{"block_commit", {0x03, 0xB0, 0x02, 0x0C, 0x00}, false},
        repeatcase{"restart", {0x01, 0xB0, 0x04}, false},
        repeatcase{"debug_watch", {0x04, 0xA0, 0x9A, 0x01, 0xA2, 0x03}, false},
        // What the table does not know.
        repeatcase{"unknown_stem_command", {0xC0, 0x77}, false},
        repeatcase{"unknown_command", {0x00, 0x20}, false},
        repeatcase{"a_reply", {0x10, 0x01}, false},
        repeatcase{"gv2_answer", {0xD0, 0x41}, false}),
    [](const auto& row) { return std::string(row.param.name); });

// The two-byte string holds the same bytes as the stem_test row but has no checksum, so it is
// refused. The row above accepts those bytes once makeframe adds the checksum, which shows the
// length alone decides here.
TEST(repeatframes, bytes_too_few_for_a_frame_are_not_repeated) {
  EXPECT_FALSE(p2sr::repeatable(std::string()));
  EXPECT_FALSE(p2sr::repeatable(std::string("\xC0\x4A", 2)));
}

// Pins the exact text that faultword returns for each of the two faults.
TEST(linefaults, words) {
  EXPECT_STREQ(p2sr::faultword(p2sr::linefault::badchecksum), "bad checksum");
  EXPECT_STREQ(p2sr::faultword(p2sr::linefault::incomplete), "incomplete frame");
}

}  // namespace
