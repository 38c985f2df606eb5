#pragma once
// The progress line of the batch mode: percent, bytes, rate and time left.
#include <cstdint>
#include <string>

namespace flashlink {

std::string progresstext(std::int64_t sent, std::int64_t total, double seconds);

}  // namespace flashlink
