#pragma once
// flashlink's own branch of the reply parser: the replies that drive a
// download. The window, the batch mode and the benchmark all use it.
#include "download.h"
#include "p2parse.h"

namespace flashlink {

// A GV-1's 0xCB reply runs its step at once, before the echo; a GV-2's ready
// reply (0xB0, first data byte 0x01) runs the GV-2 step after the echo.
void flashreplies(p2sr::replyparser& parser, download& d);

}  // namespace flashlink
