#include "flashreplies.h"

namespace flashlink {

void flashreplies(const p2sr::frame& f, download& d) {
  if (f.size() < 3 || (f[0] >> 4) != 1) return;
  if (f[1] == 0xCB)
    d.gv1datarq();
  else if (f[1] == 0xB0 && f.size() >= 4 && f[2] == 0x01)
    d.rxdatarq();
}

}  // namespace flashlink
