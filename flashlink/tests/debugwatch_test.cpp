/*
 * Checks the frame debugwatch builds from an address text and a watch length against the exact
 * expected hex line, one parameterised row at a time. The rows cover an empty address, a length of
 * 0, lowercase digits, more than four digits and trailing non-hexadecimal characters.
 */
#include "debugwatch.h"

#include <gtest/gtest.h>

#include "testsupport.h"

namespace {

// hexline prints each byte as two uppercase digits followed by a space, trailing space included.
const auto hex = [](const std::string& f) { return testsupport::hexline(f); };

struct watchcase {
  const char* name;
  const char* address;
  int length;
  const char* frame;
  // Makes gtest print a failing row by its name instead of its raw bytes.
  friend void PrintTo(const watchcase& c, std::ostream* os) { *os << c.name; }
};

class debugwatchcases : public ::testing::TestWithParam<watchcase> {};

TEST_P(debugwatchcases, builds_the_maker_command) {
  EXPECT_EQ(hex(flashlink::debugwatch(GetParam().address, GetParam().length)), GetParam().frame);
}

// The name generator turns each row's name into its test name, so the names must stay unique and
// made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    watch, debugwatchcases,
    ::testing::Values(watchcase{"addressandlength", "1A2", 3, "04 A0 9A 01 A2 03 E4 "},
                      watchcase{"emptyaddress", "", 4, "04 A0 9A 00 00 04 42 "},
                      watchcase{"off", "1A2", 0, "04 A0 9A 00 00 00 3E "},
                      watchcase{"lowercase", "ffff", 1, "04 A0 9A FF FF 01 3D "},
                      watchcase{"fourdigitsatmost", "123456", 2, "04 A0 9A 12 34 02 86 "},
                      watchcase{"leadingdigitsonly", "2gx", 1, "04 A0 9A 00 02 01 41 "}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
