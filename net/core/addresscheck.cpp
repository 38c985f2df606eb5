#include "addresscheck.h"

#include "znsr.h"

namespace gvnet {

addresscheck checkaddress(std::string_view typed) {
  addresscheck result;
  if (typed.empty()) return result;
  std::string text(typed);
  std::string address;
  for (int part = 0; part < 4; ++part) {
    // The first three parts end at a "."; the fourth is all that is left.
    const std::string field = part < 3 ? znsr::splitstop(text) : text;
    const std::int32_t n = znsr::val(field);
    // A minus sign would make a green light for an address nobody can ask.
    if (n < 0 || n > 255) return result;
    if (part < 3 && text.empty()) return result;
    if (part > 0) address += '.';
    address += std::to_string(n);
  }
  result.valid = true;
  result.suggestedip = address;
  return result;
}

}  // namespace gvnet
