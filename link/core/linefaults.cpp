#include "linefaults.h"

#include "p2codes.h"

namespace p2sr {

const char* faultword(linefault fault) {
  switch (fault) {
    case linefault::badchecksum: return "bad checksum";
    case linefault::incomplete: break;
  }
  return "incomplete frame";
}

bool repeatable(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 3) return false;
  const std::uint8_t group = code::groupof(bytes[0]);
  const std::uint8_t cmd2 = bytes[1];
  if (group == code::command) {
    switch (cmd2) {
      case code::devicetype:   // asks
      case code::revision:     // asks
      case code::configwrite:  // sets one value of a block
        return true;
      default:
        // The update steps above all: a data frame is stored behind the
        // bytes before it, so a second copy would be part of the image.
        return false;
    }
  }
  if (group == code::stemcommand) {
    switch (cmd2) {
      case code::stemtest:
      case code::namerequest:
      case code::trackrequest:
      case code::solosaferequest:
      case code::playmasterrequest:
        return true;
      // Each record sets the bytes its index byte names; C0 40 empties the
      // table a write fills, and sent again before any record it empties
      // the same empty table; C0 46 marks that table whole.
      case code::stembegin:
      case code::stemname:
      case code::trackname:
      case code::tracknumbers:
      case code::solosafe:
      case code::playmaster:
      case code::stemend:
      case code::gv1links1:
      case code::gv1links2:
      case code::continuation:
        return true;
      default:
        return false;
    }
  }
  return false;
}

}  // namespace p2sr
