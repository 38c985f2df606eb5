#pragma once
// The replies that drive a download.
#include "download.h"
#include "p2frame.h"

namespace flashlink {

// A GV-1's 0xCB reply runs its step; a GV-2's ready reply (0xB0, first data
// byte 0x01) runs the GV-2 step. Everything else is left alone.
void flashreplies(const p2sr::frame& f, download& d);

}  // namespace flashlink
