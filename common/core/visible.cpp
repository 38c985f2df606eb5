/*
 * Makes outside text printable by walking it byte by byte: printable ASCII is copied, ESC and
 * backslash get their two-character escapes, other controls and any byte that starts no
 * well-formed UTF-8 sequence become \xHH, and a valid sequence is copied whole unless it is a
 * two-byte C1 control. utf8length decides where a sequence ends; visible only reserves room and
 * calls appendvisible.
 */
#include "visible.h"

#include <cstdint>

namespace gvtext {

std::size_t utf8length(std::string_view text) {
  if (text.empty()) return 0;
  const auto at = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t b = at(0);
  if (b < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // the second byte's range
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    // The narrower second-byte ranges reject overlong forms (E0 80..9F, F0 80..8F), surrogates (ED
    // A0..BF) and code points past U+10FFFF (F4 90 and up); leads C0, C1 and F5..FF return 0.
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (length > text.size() || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xBF) return 0;
  return length;
}

void appendvisible(std::string& out, std::string_view text) {
  static constexpr char digits[] = "0123456789ABCDEF";
  const auto escaped = [&out](std::uint8_t b) {
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 0x0F];
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b == 0x1B) {
      out += "\\e";
      ++i;
    } else if (b == '\\') {
      out += "\\\\";
      ++i;
    } else if (b < 0x20 || b == 0x7F) {
      escaped(b);
      ++i;
    } else if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
    } else if (const std::size_t length = utf8length(text.substr(i)); length == 0) {
      // An invalid byte is escaped alone and the walk resumes at the next byte, so a valid
      // sequence after it is still kept.
      escaped(b);
      ++i;
    } else if (length == 2 && b == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) < 0xA0) {
      // U+0080 to U+009F: the C1 controls, CSI among them.
      escaped(b);
      escaped(static_cast<std::uint8_t>(text[i + 1]));
      i += 2;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
}

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendvisible(out, text);
  return out;
}

}  // namespace gvtext
