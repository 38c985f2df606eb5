#include "flashreplies.h"

namespace flashlink {

void flashreplies(p2sr::replyparser& parser, download& d) {
  parser.hooks.branch = [&d](const p2sr::frame& f) {
    if (f[1] == 0xCB) {
      d.gv1datarq();
      return false;
    }
    return f[1] == 0xB0 && p2sr::hasbyte(f, 2) && f[2] == 0x01;
  };
  parser.hooks.followup = [&d](const p2sr::frame&) { d.rxdatarq(); };
}

}  // namespace flashlink
