#include "flashreplies.h"

namespace flashlink {

void flashreplies(p2sr::replyparser& parser, download& d, std::function<void(const p2sr::frame&)> devicetype) {
  parser.hooks.branch = [&d, devicetype = std::move(devicetype)](const p2sr::frame& f) {
    if (f[1] == 0xCB) {
      d.gv1datarq();
      return false;
    }
    if (f[1] == 0x11) {
      if (devicetype) devicetype(f);
      return false;
    }
    return f[1] == 0xB0 && p2sr::hasbyte(f, 2) && f[2] == 0x01;
  };
  parser.hooks.followup = [&d](const p2sr::frame&) { d.rxdatarq(); };
}

}  // namespace flashlink
