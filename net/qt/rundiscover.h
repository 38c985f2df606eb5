#pragma once
// `stemdesk --discover [--ip ADDRESS] [--wait SECONDS]`: no window. Binds
// the discovery socket on all interfaces, sends "@ZNdev" as Discover does
// (to 255.255.255.255 and, with an address, to it as well), collects the
// answers for the wait and prints one line per unit in the unit list's
// order:
//
//   device TAB Unit Name TAB Format TAB IP Address TAB Build Date TAB Serial No.
//
// each cell as the list shows it ("Serial No." ends with a blank), with any
// TAB, CR or LF inside a cell turned into a blank so that a line stays one
// line of six cells. Socket errors go to `err` as the log words them.
//
// Returns 0 when at least one unit answered; 1 when none did (the no-reply
// text on `err`) or the socket could not be bound; 2 when `ip` is not an
// address. Needs a QCoreApplication; runs its own event loop for the wait.
// The ports are for tests: requests go to `destport`, answers come to
// `bindport` (0: any free port).
#include <QString>
#include <cstdio>

#include "udpparse.h"

int rundiscover(const QString& ip, double waitseconds, std::FILE* out = stdout, std::FILE* err = stderr,
                quint16 destport = gvnet::requestport, quint16 bindport = gvnet::replyport);
