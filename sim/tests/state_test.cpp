// The unit-state file: what a dump holds loads as the same unit, random
// units hold what readers must survive, and a malformed file is refused by
// its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "gvsim.h"

namespace {

// The awkward parts a random unit must have, so that a round trip over it
// proves something; what holds for every track number and name besides.
void expectawkward(const gvsim::unitstate& s) {
  // Checks that a random unit holds the cases a round trip should cover: long rows, a track shared
  // by two rows, second-port numbers, and awkward names.
  const gvsim::stemtable& t = s.table;
  std::size_t longest = 0;
  std::set<std::uint8_t> seen;
  bool shared = false;
  bool secondport = false;
  for (const auto& row : t.tracks) {
    EXPECT_LE(row.size(), 60u);
    longest = std::max(longest, row.size());
    // Only a row's distinct numbers are compared, so a number repeated within one row does not
    // count as shared.
    std::set<std::uint8_t> own(row.begin(), row.end());
    for (const std::uint8_t n : own) shared = shared || !seen.insert(n).second;
    for (const std::uint8_t n : row) {
      EXPECT_NE(n, 0);
      // Only numbers above 0x80 count as second-port; 0x80 itself does not.
      secondport = secondport || n > 0x80;
    }
  }
  EXPECT_GT(longest, 16u) << "no row longer than a write gives";
  EXPECT_TRUE(shared) << "no track in two rows";
  EXPECT_TRUE(secondport) << "nothing on the second port";

  std::set<std::uint8_t> bytes;
  bool unwritten = false;
  bool blank = false;
  // Every name is either empty (never written) or exactly eight bytes. Both an empty name and an
  // all-spaces name must occur.
  for (const auto* names : {&t.stemnames, &t.tracknames})
    for (const std::string& n : *names) {
      EXPECT_TRUE(n.empty() || n.size() == 8) << n.size() << " name bytes";
      unwritten = unwritten || n.empty();
      blank = blank || n == "        ";
      for (const char c : n) bytes.insert(static_cast<std::uint8_t>(c));
    }
  EXPECT_TRUE(unwritten && blank) << "no name never written or all blanks";
  // Each of the six listed byte values must occur in some name.
  for (const int b : {0x00, 0x0A, 0x1B, 0x7F, 0xC3, 0xFF}) EXPECT_TRUE(bytes.count(static_cast<std::uint8_t>(b))) << b;
}

class gvsimstate : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(gvsimstate, a_dump_loads_as_the_same_unit) {
  std::string error;
  // Random unit, then write, then read, then write again. The second dump must read back equal and
  // write out byte for byte the same, so the format is stable.
  const auto loaded = gvsim::readstate(gvsim::writestate(gvsim::randomstate(GetParam())), error);
  ASSERT_TRUE(loaded) << error;
  expectawkward(*loaded);
  const std::string dump = gvsim::writestate(*loaded);
  const auto again = gvsim::readstate(dump, error);
  ASSERT_TRUE(again) << error;
  EXPECT_TRUE(*again == *loaded) << dump;
  EXPECT_EQ(gvsim::writestate(*again), dump);
}

TEST_P(gvsimstate, a_seed_gives_one_unit) {
  EXPECT_TRUE(gvsim::randomstate(GetParam()) == gvsim::randomstate(GetParam()));
  // The largest seed is 4294967294, so GetParam() + 1 does not wrap.
  EXPECT_FALSE(gvsim::randomstate(GetParam()) == gvsim::randomstate(GetParam() + 1));
}

INSTANTIATE_TEST_SUITE_P(seeds, gvsimstate, ::testing::Values(0u, 1u, 2u, 7u, 42u, 1000u, 65535u, 123456789u, 4294967294u));

// The format as documented, both ways: written in full, and read with the
// freedoms a hand-written file takes (comments, blank lines, lower case,
// records left out).
TEST(gvsimstatefile, written_and_read_as_documented) {
  // Rows and names appear in the dump only when set. All five bitmaps are always written, even
  // when every byte is zero.
  gvsim::unitstate s;
  s.op2 = true;
  s.table.complete = true;
  s.table.tracks[0] = {0x01, 0x02};
  s.table.tracks[1] = {0x02, 0x81};
  s.table.stemnames[0] = "Dx      ";
  // The explicit length of 8 keeps the embedded NUL, which is written as 4C 00 FF.
  s.table.tracknames[1] = std::string("L\0\xFF     ", 8);
  // Byte 16 opens the third group of eight in the solosafe line.
  s.table.solosafe[16] = 0x01;
  s.table.continuation[0] = 2;
  const std::string zeros8 = " 00 00 00 00 00 00 00 00";
  EXPECT_EQ(gvsim::writestate(s), "gvsim state 1\n"
                                   "op2 on\n"
                                   "complete yes\n"
                                   "row 0 01 02\n"
                                   "row 1 02 81\n"
                                   "stemname 0 44 78 20 20 20 20 20 20\n"
                                   "trackname 1 4C 00 FF 20 20 20 20 20\n"
                                   "solosafe" + zeros8 + zeros8 + " 01 00 00 00 00 00 00 00\n"
                                   "playmaster" + zeros8 + zeros8 + zeros8 + "\n"
                                   "gv1links" + zeros8 + zeros8 + "\n"
                                   "gv1links2" + zeros8 + zeros8 + "\n"
                                   "continuation 02 00 00 00 00 00 00 00" + zeros8 + "\n");

  std::string error;
  // Exercises the freedoms: a comment, a blank line, leading whitespace, CRLF, a tab, doubled
  // spaces, lower-case hex, records out of order, no final newline, and playmaster and the links
  // left out.
  const auto read = gvsim::readstate("# by hand\n\n  gvsim state 1\r\n"
                                     "row 1 02 81\n"
                                     "\trow 0  01 02 \n"
                                     "continuation 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                                     "trackname 1 4c 00 ff 20 20 20 20 20\n"
                                     "solosafe 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00\n"
                                     "stemname 0 44 78 20 20 20 20 20 20\n"
                                     "op2 on\ncomplete yes",
                                     error);
  ASSERT_TRUE(read) << error;
  // Passing here shows that omitted records read as all zeros, matching s.
  EXPECT_TRUE(*read == s) << gvsim::writestate(*read);
}

struct malformedcase {
  const char* name;
  std::string text;
  std::string error;
};

void PrintTo(const malformedcase& c, std::ostream* out) { *out << c.name; }

class gvsimmalformed : public ::testing::TestWithParam<malformedcase> {};

TEST_P(gvsimmalformed, refused_by_its_line) {
  std::string error;
  // A refused file reads as false, and the error names the line.
  EXPECT_FALSE(gvsim::readstate(GetParam().text, error));
  EXPECT_EQ(error, GetParam().error);
}

const std::string head = "gvsim state 1\n";
// Repeats " 01" n times, giving n bytes.
std::string numbers(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += " 01";
  return text;
}

// Comments and blank lines still count toward line numbers (another_version, row_twice). Row
// numbers are decimal 0 to 15, and track numbers 01 to FF. Every byte must be exactly two hex
// digits. A second header is an unknown record, and duplicate records name both lines.
INSTANTIATE_TEST_SUITE_P(
    gvsim, gvsimmalformed,
    ::testing::Values(
        malformedcase{"empty", "", "line 1: no \"gvsim state 1\" line: not a gvsim state file"},
        malformedcase{"a_layout_file", "[Stem 1]\nName=Dx\n",
                      "line 1: not a gvsim state file: it starts with \"gvsim state 1\""},
        malformedcase{"another_version", "# comment\ngvsim state 2\n",
                      "line 2: not a gvsim state file: it starts with \"gvsim state 1\""},
        malformedcase{"unknown_record", head + "rows 0 01\n", "line 2: unknown record \"rows\""},
        malformedcase{"header_twice", head + head, "line 2: unknown record \"gvsim\""},
        malformedcase{"op2_word", head + "op2 yes\n", "line 2: op2 is on or off"},
        malformedcase{"complete_missing", head + "complete\n", "line 2: complete is yes or no"},
        malformedcase{"row_out_of_range", head + "row 16 01\n", "line 2: row needs a row number, 0 to 15"},
        malformedcase{"row_number_in_hex", head + "row 0A 01\n", "line 2: row needs a row number, 0 to 15"},
        malformedcase{"track_number_zero", head + "row 3 01 00\n",
                      "line 2: track number 00 in row 3: numbers are 01 to FF"},
        malformedcase{"not_hex", head + "row 3 01 1G\n", "line 2: \"1G\" is not a byte in two hexadecimal digits"},
        malformedcase{"three_digits", head + "row 3 001\n", "line 2: \"001\" is not a byte in two hexadecimal digits"},
        malformedcase{"row_too_long", head + "row 0" + numbers(256) + "\n",
                      "line 2: row 0 holds 256 track numbers, more than 255"},
        malformedcase{"row_twice", head + "row 3 01\n\nrow 3 02\n", "line 4: row 3 given twice (first on line 2)"},
        malformedcase{"name_short", head + "stemname 4 44 78 20 20 20 20 20\n", "line 2: stemname needs 8 bytes, not 7"},
        malformedcase{"name_index", head + "trackname 256 44 78 20 20 20 20 20 20\n",
                      "line 2: trackname needs a track index, 0 to 255"},
        malformedcase{"name_without_index", head + "trackname\n", "line 2: trackname needs a track index, 0 to 255"},
        malformedcase{"bitmap_short", head + "solosafe" + numbers(23) + "\n", "line 2: solosafe needs 24 bytes, not 23"},
        malformedcase{"links_long", head + "gv1links2" + numbers(17) + "\n", "line 2: gv1links2 needs 16 bytes, not 17"},
        malformedcase{"bitmap_twice", head + "op2 on\nplaymaster" + numbers(24) + "\nplaymaster" + numbers(24) + "\n",
                      "line 4: playmaster given twice (first on line 3)"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
