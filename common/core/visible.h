#pragma once
// Text from outside (a unit, the network, a file, a file name) as it may be
// shown on a terminal or in a one-line message: printable UTF-8 stays as it
// is; ESC is "\e", other control characters (C0, DEL, C1), bytes that are
// not UTF-8 and the backslash itself are escaped ("\x07", "\xE9", "\\"),
// so that nothing a text holds can move the cursor, set a title, clear the
// screen or break a line, and two different texts never look the same.
#include <string>
#include <string_view>

namespace gvtext {

std::string visible(std::string_view text);
void appendvisible(std::string& out, std::string_view text);

// The length of the well-formed UTF-8 sequence at the start of `text`
// (no overlong forms, no surrogates); 0 when there is none.
std::size_t utf8length(std::string_view text);

}  // namespace gvtext
