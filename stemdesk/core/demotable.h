#pragma once
// A small stem table to show and try the program without a layout file:
// stems on both ports, solo-safe and play-master flags, "O/P 2" set.
#include "stemtable.h"

namespace stemdesk {

// Dx (Mono, solo-safe), Mx (Stereo) and Fx (5.1, play-master) on "O/P 1";
// Comp (7.1, solo-safe and play-master) on "O/P 2 (I/P)". Rows as the editor
// makes them, with "Start" numbered on both ports.
stemdoc demotable();

}  // namespace stemdesk
