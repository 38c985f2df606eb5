// Text from outside as a terminal or a message line shows it.
#include "visible.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One input and the exact text visible must return for it.
struct visiblecase {
  const char* name;
  std::string text;
  std::string shown;
};

class visibletext : public ::testing::TestWithParam<visiblecase> {};

TEST_P(visibletext, escapes_what_a_terminal_would_act_on) {
  EXPECT_EQ(gvtext::visible(GetParam().text), GetParam().shown);
}

// Control bytes become \xNN and ESC becomes \e. Bytes that are not valid UTF-8 are escaped one by
// one, whether cut, overlong or surrogate. The C1 control encoded as C2 9B is escaped even though
// it is valid UTF-8. A literal backslash is doubled.
INSTANTIATE_TEST_SUITE_P(
    gvtext, visibletext,
    ::testing::Values(visiblecase{"plain", "GV-2 Studio A", "GV-2 Studio A"},
                      visiblecase{"utf8_kept", "Caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x8E\xB5", "Caf\xC3\xA9 \xE2\x80\x93 \xF0\x9F\x8E\xB5"},
                      visiblecase{"title_sequence", "\x1B]0;owned\x07", "\\e]0;owned\\x07"},
                      visiblecase{"clear_screen", "\x1B[2J", "\\e[2J"},
                      visiblecase{"line_ends_and_tab", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
                      visiblecase{"nul_and_del", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
                      visiblecase{"c1_csi", "\xC2\x9B" "2J", "\\xC2\\x9B2J"},
                      visiblecase{"latin1_byte", "caf\xE9.znt", "caf\\xE9.znt"},
                      visiblecase{"cut_sequence", "\xE2\x80", "\\xE2\\x80"},
                      visiblecase{"overlong_slash", "\xC0\xAF", "\\xC0\\xAF"},
                      visiblecase{"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                      // A backslash of its own cannot pass for an escape.
                      visiblecase{"backslash", "\\x41", "\\\\x41"}),
    [](const auto& row) { return std::string(row.param.name); });

// Nothing shown holds a control byte, whatever the bytes were.
TEST(visibletext, never_holds_a_control_byte) {
  // All 65536 two-byte prefixes are tried, each followed by 'x', so every start and cut of a
  // multibyte sequence meets a following byte.
  for (int a = 0; a < 256; ++a)
    for (int b = 0; b < 256; ++b) {
      const std::string text{static_cast<char>(a), static_cast<char>(b), 'x'};
      const std::string shown = gvtext::visible(text);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        // No C0 control or DEL may appear in the output.
        ASSERT_FALSE(c < 0x20 || c == 0x7F) << a << " " << b;
        // C2 followed by a byte below A0 encodes a C1 control (U+0080 to U+009F), so that pair
        // must never appear either.
        ASSERT_FALSE(c == 0xC2 && i + 1 < shown.size() && static_cast<unsigned char>(shown[i + 1]) < 0xA0)
            << a << " " << b;
      }
    }
}

}  // namespace
