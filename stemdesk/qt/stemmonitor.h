#pragma once
// stemdesk's monitor: it counts the commands the unit did not acknowledge
// and stays hidden until asked for.
#include "p2view.h"

namespace stemdesk {

inline p2viewoptions monitoroptions() {
  p2viewoptions o;
  o.height = 400;
  o.noack = true;
  o.hidden = true;
  return o;
}

}  // namespace stemdesk
