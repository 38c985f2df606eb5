#include "names.h"

#include <algorithm>

namespace stemdesk {

namespace {

bool endbyte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == '\0';
}

bool linebreaker(char c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimends(std::string_view text) {
  while (!text.empty() && endbyte(text.front())) text.remove_prefix(1);
  while (!text.empty() && endbyte(text.back())) text.remove_suffix(1);
  return text;
}

// The first n characters (not bytes) of a text.
std::string_view leftchars(std::string_view text, int n) {
  std::size_t end = 0;
  for (int count = 0; end < text.size(); ++end) {
    const bool lead = (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80;
    if (lead && count++ == n) break;
  }
  return text.substr(0, end);
}

}  // namespace

std::string_view cut8(std::string_view name) {
  std::size_t end = std::min(name.size(), namebytes);
  if (end < name.size())
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

std::string heldname(std::string_view name) {
  // Trimmed before the cut, so that blanks in front take no room, and after
  // it, so that the cut ends on no blank.
  std::string text(trimends(cut8(trimends(name))));
  for (char& c : text)
    if (linebreaker(c)) c = ' ';
  return text;
}

std::string name8(std::string_view name) {
  std::string text = heldname(name);
  text.resize(namebytes, ' ');
  return text;
}

bool keepsname(std::string_view bytes) { return bytes.size() == namebytes && name8(bytes) == bytes; }

std::string continuationname(std::string_view stemname, int k) {
  return heldname(std::string(leftchars(heldname(stemname), 3)) + std::to_string(k));
}

}  // namespace stemdesk
