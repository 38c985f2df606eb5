/*
 * Checks small znsr helpers. Each splitter takes the first field off a string in place and returns
 * it. setbit sets one bit of a byte only for bit numbers 0 to 7. val reads a leading integer and
 * saturates at the int range.
 */
#include "znsr.h"

#include <gtest/gtest.h>

namespace {

using splitter = std::string (*)(std::string&);

// split changes text in place; field is what it returns and rest is what text must hold
// afterwards.
struct splitcase {
  const char* name;
  splitter split;
  std::string text;
  std::string field;
  std::string rest;
  // Failure output shows the case name instead of a dump of the struct.
  friend void PrintTo(const splitcase& c, std::ostream* os) { *os << c.name; }
};

class splitcases : public ::testing::TestWithParam<splitcase> {};

TEST_P(splitcases, takes_the_first_field) {
  auto c = GetParam();
  std::string text = c.text;
  EXPECT_EQ(c.split(text), c.field);
  EXPECT_EQ(text, c.rest);
}

// splitcomma trims the field it returns, but the rest keeps its leading blank. With no comma the
// text comes back whole and untrimmed. splitspace returns an empty field when the text starts with
// a blank, and trims the rest.
INSTANTIATE_TEST_SUITE_P(
    helpers, splitcases,
    ::testing::Values(splitcase{"commatrimsfield", znsr::splitcomma, "Dx , Dialogue Stem", "Dx", " Dialogue Stem"},
                      splitcase{"commanonegivesall", znsr::splitcomma, " L R ", " L R ", ""},
                      splitcase{"commaempty", znsr::splitcomma, "", "", ""},
                      splitcase{"tab", znsr::splittab, " a \tb\tc", "a", "b\tc"},
                      splitcase{"tabtrailing", znsr::splittab, "c\t", "c", ""},
                      splitcase{"stop", znsr::splitstop, "192.168.1.20", "192", "168.1.20"},
                      splitcase{"colon", znsr::splitcolon, "Dialogue:Music", "Dialogue", "Music"},
                      splitcase{"spacekeepsfielduntrimmed", znsr::splitspace, "Dx  Dialogue  ", "Dx", "Dialogue"},
                      splitcase{"spacenonegivesempty", znsr::splitspace, " word ", "", "word"}),
    [](const auto& row) { return std::string(row.param.name); });

// Bit numbers 8 and -1 are ignored, so the byte stays at 0x80.
TEST(setbit, sets_bits_zero_to_seven_only) {
  std::uint8_t b = 0xFE;
  znsr::setbit(b, 0);
  EXPECT_EQ(b, 0xFF);
  b = 0;
  znsr::setbit(b, 7);
  EXPECT_EQ(b, 0x80);
  znsr::setbit(b, 8);
  znsr::setbit(b, -1);
  EXPECT_EQ(b, 0x80);
}

// Leading blanks are skipped and text without a number gives 0. 99999999999 clamps to 2147483647,
// and the most negative int reads exactly.
TEST(val, reads_leading_number) {
  EXPECT_EQ(znsr::val("42abc"), 42);
  EXPECT_EQ(znsr::val("  -7"), -7);
  EXPECT_EQ(znsr::val("yes"), 0);
  EXPECT_EQ(znsr::val(""), 0);
  EXPECT_EQ(znsr::val("99999999999"), 2147483647);
  EXPECT_EQ(znsr::val("-2147483648"), -2147483647 - 1);
}

}  // namespace
