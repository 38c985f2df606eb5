/*
 * Connects stemdesk's reply callbacks to the shared parser's hooks. The name report is filtered
 * and the revision report is formatted before they reach the program.
 */
#include "replies.h"

#include <cstdint>

#include "p2codes.h"
#include "znsr.h"

namespace stemdesk {

namespace code = p2sr::code;

std::string stemdeskrevision(const p2sr::frame& f) {
  if (!p2sr::fullrevision(f)) return {};
  std::string text = "core rev - ";
  for (std::size_t i = 4; i <= 7; ++i) text += znsr::byte2hex(f[i]) + " ";
  return text;
}

void installhooks(p2sr::replyhooks& hooks, const stemdeskreplies& r) {
  hooks.Rxack = r.Rxack;
  // The callbacks are copied into the lambdas, so later changes to r do not reach the hooks.
  hooks.branch = [Rxname = r.Rxname](const p2sr::frame& f) {
    if (f[1] == code::update && p2sr::hasbyte(f, 2) && f[2] == code::updatenames && Rxname) Rxname(f);
    return false;
  };
  hooks.revision = [corerev = r.corerev](const p2sr::frame& f) {
    // corerev also receives an empty text when the report is short.
    if (corerev) corerev(stemdeskrevision(f));
  };
  hooks.parsegv2 = r.parsegv2;
}

}  // namespace stemdesk
