#pragma once
// The address typed in "IP Address - If Known": four parts separated by ".",
// each read from its leading decimal number (0 when it has none) and below
// 256. A valid text gives the address discovery also asks, in plain form
// ("01.002.3.4" asks 1.2.3.4).
#include <string>
#include <string_view>

namespace gvnet {

struct addresscheck {
  bool valid = false;
  std::string suggestedip;  // empty when not valid
};

addresscheck checkaddress(std::string_view text);

}  // namespace gvnet
