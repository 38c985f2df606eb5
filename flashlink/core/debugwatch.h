#pragma once
// The maker command and the debug watch it sets on a unit address.
#include <cstdint>
#include <string>
#include <string_view>

namespace flashlink {

// CMD1 = length of `s` + 1, CMD2 0xA0, then `v` and the bytes of `s`;
// checksum appended.
std::string zns3cmd(const std::string& s, std::uint8_t v);

// The value of the leading hexadecimal digits (at most four); 0 for none.
std::int32_t hexaddress(std::string_view text);

// 04 A0 9A h l c: a watch of length code c (1..4) on the address typed;
// code 0 turns the watch off.
std::string debugwatch(std::string_view address, int lengthcode);

}  // namespace flashlink
