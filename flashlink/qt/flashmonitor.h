#pragma once
// flashlink's monitor: the plain window, without a "No Ack" count.
#include "p2view.h"

namespace flashlink {

inline p2viewoptions monitoroptions() { return {}; }

}  // namespace flashlink
