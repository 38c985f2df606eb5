#pragma once
// The progress line of the batch mode: percent, bytes, rate and time left.
#include <cstdint>
#include <string>

namespace flashlink {

std::string progresstext(std::int64_t sent, std::int64_t total, double seconds);
// The window's part of it: "1598 bytes/s, 12 s left"; empty before the
// first byte.
std::string ratetext(std::int64_t sent, std::int64_t total, double seconds);

}  // namespace flashlink
