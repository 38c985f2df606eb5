#pragma once
// flashlink's own branch of the reply parser: the replies that drive a
// download, and the device type answer. The window, the batch mode and the
// benchmark all use it.
#include <functional>

#include "download.h"
#include "p2parse.h"

namespace flashlink {

// A GV-1's 0xCB reply runs its step at once, before the echo; a GV-2's ready
// reply (0xB0, first data byte 0x01) runs the GV-2 step after the echo; an
// acknowledge or another update reply tells the download the unit answered
// without a 0xCB. A device type answer (12 11 ...) goes to `devicetype`, on
// the thread that handles the frame; its bytes mean nothing here.
void flashreplies(p2sr::replyparser& parser, download& d,
                  std::function<void(const p2sr::frame&)> devicetype = {});

}  // namespace flashlink
