#pragma once
// Faults of the line itself, as opposed to a unit that says nothing: bytes
// from the unit that made no frame, and which frames may go again when
// their answer was lost to such bytes.
#include <cstdint>
#include <span>
#include <string>

namespace p2sr {

// Why bytes the unit sent made no frame.
enum class linefault {
  // The bytes were all there but did not add up to their checksum.
  badchecksum,
  // The line went quiet inside a frame (a byte lost, or a length byte hit).
  incomplete,
};

// "bad checksum", "incomplete frame": the words the status lines use.
const char* faultword(linefault fault);

// Whether the frame `bytes` (checksum included) may be sent again, unchanged, when
// its answer was lost to a line fault. Asking again is harmless, and so is
// a frame that sets bytes the unit holds to the same values again. A frame
// the unit acts on each time it comes (firmware data, which a unit stores
// again behind what it has; Enable, which starts a new image; a restart)
// is not, and neither is any frame this table does not know.
bool repeatable(std::span<const std::uint8_t> bytes);
inline bool repeatable(const std::string& bytes) {
  return repeatable({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

}  // namespace p2sr
