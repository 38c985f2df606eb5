/*
 * Builds maker frames for the unit. zns3cmd puts a length byte, the maker code and a subcommand
 * byte before the payload, then appends the checksum; debugwatch fills a three-byte payload of
 * address and length code for the debug-watch subcommand.
 */
#include "debugwatch.h"

#include "p2codes.h"
#include "p2frame.h"

namespace flashlink {

std::string zns3cmd(const std::string& s, std::uint8_t v) {
  std::string f;
  f += static_cast<char>(s.size() + 1);
  f += static_cast<char>(p2sr::code::maker);
  f += static_cast<char>(v);
  f += s;
  p2sr::appendsum(f);
  return f;
}

std::int32_t hexaddress(std::string_view text) {
  std::int32_t a = 0;
  // Stops at four digits or the first non-hex character: "1AZ" gives 0x1A = 26.
  for (std::size_t i = 0; i < text.size() && i < 4; ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    a = a * 16 + digit;
  }
  return a;
}

std::string debugwatch(std::string_view address, int lengthcode) {
  std::string data(3, '\0');
  // A length code of zero or less sends three zero bytes, which switches the watch off.
  if (lengthcode > 0) {
    const std::int32_t a = hexaddress(address);
    // High byte then low byte: "1A2B" gives 0x1A, 0x2B.
    data[0] = static_cast<char>(a / 256);
    data[1] = static_cast<char>(a & 0xFF);
    data[2] = static_cast<char>(lengthcode);
  }
  return zns3cmd(data, p2sr::code::debugwatch);
}

}  // namespace flashlink
