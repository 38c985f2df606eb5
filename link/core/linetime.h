#pragma once
// Times of monitor lines and trace lines.
#include <cstdint>
#include <string>

namespace p2sr {

// Milliseconds since the epoch, from the system clock.
std::int64_t wallclock();

// Local time to the millisecond: "2024-03-18 14:02:03.417" with the date,
// "14:02:03.417" without. Safe from any thread.
void appendclock(std::string& out, std::int64_t ms, bool date);
// Seconds to the millisecond: "12.345", "-0.002".
void appendelapsed(std::string& out, std::int64_t ms);

}  // namespace p2sr
