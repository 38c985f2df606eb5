/*
 * Small string tools: splitting a field off the front of a list, trimming, reading a leading
 * integer, hex formatting, bit setting and ASCII case-blind comparison. The four split functions
 * share splitby and differ only in the separator; blank defines white space for trim and for val's
 * leading blanks alike.
 */
#include "znsr.h"

#include <limits>

namespace znsr {

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// With no separator left, the whole text is swapped out untrimmed and `text` is left empty;
// otherwise the field is trimmed and the separator dropped, e.g. " a , b" gives "a" and leaves "
// b".
std::string splitby(std::string& text, char separator) {
  const auto p = text.find(separator);
  if (p == std::string::npos) {
    std::string all;
    all.swap(text);
    return all;
  }
  std::string field = trim(std::string_view(text).substr(0, p));
  text.erase(0, p + 1);
  return field;
}

}  // namespace

std::string byte2hex(std::uint8_t b) {
  static constexpr char digits[] = "0123456789ABCDEF";
  return {digits[b >> 4], digits[b & 0x0F]};
}

std::string splittab(std::string& text) { return splitby(text, '\t'); }
std::string splitcomma(std::string& text) { return splitby(text, ','); }
std::string splitstop(std::string& text) { return splitby(text, '.'); }
std::string splitcolon(std::string& text) { return splitby(text, ':'); }

std::string splitspace(std::string& text) {
  const auto p = text.find(' ');
  if (p == std::string::npos) {
    text = trim(text);
    return {};
  }
  // The field is not trimmed, so a leading space makes it empty: " a b" gives "" and leaves "a b".
  std::string field = text.substr(0, p);
  text = trim(std::string_view(text).substr(p + 1));
  return field;
}

void setbit(std::uint8_t& b, int n) {
  if (n >= 0 && n <= 7) b = static_cast<std::uint8_t>(b | (1u << n));
}

std::string trim(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && blank(text[first])) ++first;
  while (last > first && blank(text[last - 1])) --last;
  return std::string(text.substr(first, last - first));
}

std::int32_t val(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  std::int64_t n = 0;
  constexpr std::int64_t limit = std::numeric_limits<std::int32_t>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Clamping at limit+1 keeps a long run of digits from overflowing 64 bits and still lets
    // "-2147483648" reach the 32-bit minimum; a positive value is cut back to the maximum below.
    if (n > limit + 1) n = limit + 1;
  }
  if (negative) return static_cast<std::int32_t>(-n);
  return static_cast<std::int32_t>(n > limit ? limit : n);
}

bool sametext(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // ASCII letters only, whatever locale the GUI toolkit sets, so a byte of a
  // UTF-8 sequence only ever matches itself.
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  const char* x = a.data();
  const char* y = b.data();
  for (const char* end = x + a.size(); x != end; ++x, ++y) {
    // Letters are lowered only when the bytes differ, so equal bytes cost one comparison.
    if (*x != *y && lower(*x) != lower(*y)) return false;
  }
  return true;
}

}  // namespace znsr
