#pragma once
// Text helpers shared by both programs: hexadecimal bytes, list splitting,
// leading-number parsing and bit setting.
#include <cstdint>
#include <string>
#include <string_view>

namespace znsr {

// Two upper-case hexadecimal digits: 05, 0A, FF.
std::string byte2hex(std::uint8_t b);

// Take the first field off a list. The field is trimmed when a separator
// follows it; the last field is returned untrimmed and leaves `text` empty.
std::string splittab(std::string& text);
std::string splitcomma(std::string& text);
std::string splitstop(std::string& text);
std::string splitcolon(std::string& text);
// The text before the first space, untrimmed; `text` keeps the rest trimmed.
// Without a space the result is empty and `text` is trimmed whole.
std::string splitspace(std::string& text);

// Sets bit n (0..7) of b; any other n leaves b alone.
void setbit(std::uint8_t& b, int n);

// White space removed from both ends.
std::string trim(std::string_view text);
// The number in the leading decimal digits of a text (after optional blanks
// and a sign); 0 when there are none. Saturates at the 32-bit limits.
std::int32_t val(std::string_view text);
// Letter case ignored (ASCII).
bool sametext(std::string_view a, std::string_view b);

}  // namespace znsr
