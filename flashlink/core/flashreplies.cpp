/*
 * Installs the parser hooks that drive a download. Replies are routed by their second byte, and
 * acknowledges and follow-up frames report straight to the download `d`, which must outlive the
 * parser's hooks.
 */
#include "flashreplies.h"

#include "p2codes.h"

namespace flashlink {

namespace code = p2sr::code;

void flashreplies(p2sr::replyparser& parser, download& d, std::function<void(const p2sr::frame&)> devicetype) {
  parser.hooks.branch = [&d, devicetype = std::move(devicetype)](const p2sr::frame& f) {
    if (f[1] == code::gv1ready) {
      d.gv1datarq();
      return false;
    }
    if (f[1] == code::devicetype) {
      if (devicetype) devicetype(f);
      return false;
    }
    if (f[1] != code::update) return false;
    d.answered();
    // Any update reply first counts as an answer. The hook then returns true only when the reply's
    // third byte exists and is the update request; every other case returns false.
    return p2sr::hasbyte(f, 2) && f[2] == code::updaterequest;
  };
  parser.hooks.Rxack = [&d] { d.answered(); };
  parser.hooks.followup = [&d](const p2sr::frame&) { d.rxdatarq(); };
}

}  // namespace flashlink
