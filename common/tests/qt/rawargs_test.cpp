// A path's bytes come from the command line as the system gave them.
#include "rawargs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

namespace {

struct rawcase {
  const char* name;
  std::vector<std::string> argv;  // after the program's name
  std::string wanted;             // the path asked for, as the file system has it
  bool ambiguous;
};

class rawpaths : public ::testing::TestWithParam<rawcase> {};

TEST_P(rawpaths, keep_the_bytes_the_user_typed) {
  const rawcase& c = GetParam();
  std::vector<char*> argv{const_cast<char*>("program")};
  for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
  rawargs::keep(static_cast<int>(argv.size()), argv.data());
  // What QCommandLineParser hands over: the decoded name.
  const rawargs::path p = rawargs::bytesof(QFile::decodeName(QByteArray::fromStdString(c.wanted)));
  EXPECT_EQ(p.ambiguous, c.ambiguous);
  if (!c.ambiguous) {
    EXPECT_EQ(p.bytes, c.wanted);
  }
  rawargs::keep(0, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    rawargs, rawpaths,
    ::testing::Values(rawcase{"utf8", {"--read", "Caf\xC3\xA9.znt"}, "Caf\xC3\xA9.znt", false},
                      rawcase{"latin1_value", {"--batch", "--read", "caf\xE9.znt"}, "caf\xE9.znt", false},
                      rawcase{"latin1_after_equals", {"--write=caf\xE9.znt", "--verify"}, "caf\xE9.znt", false},
                      rawcase{"latin1_positional", {"--lang", "de", "/tmp/\xFF\xFE/t.znt"}, "/tmp/\xFF\xFE/t.znt", false},
                      rawcase{"blank_and_newline", {"--trace", "a b\nc.txt"}, "a b\nc.txt", false},
                      // Two names that read the same: neither is guessed.
                      rawcase{"two_that_read_the_same", {"--write", "caf\xE9.znt", "--backup", "caf\xE8.znt"},
                              "caf\xE9.znt", true},
                      rawcase{"not_on_the_line", {"--batch"}, "default.znt", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(rawargs, shows_a_name_that_is_not_utf8_with_escapes) {
  EXPECT_EQ(rawargs::shown("caf\xE9\x1B[2J.znt"), QString("caf\\xE9\\e[2J.znt"));
  EXPECT_TRUE(rawargs::qtcanname("Caf\xC3\xA9.znt"));
  EXPECT_FALSE(rawargs::qtcanname("caf\xE9.znt"));
}

}  // namespace
