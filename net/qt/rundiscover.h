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
// line of six cells, and every other byte that does not print escaped ("\e",
// "\x07", "\xE9"), so that what a host on the network sends cannot act on
// the terminal (gvnet::unitline).
//
// Socket errors go to `err` as the log words them, each followed by a line
// that says what it meant ("no network with a broadcast route: the request
// to 255.255.255.255 was not sent"). After the units, `err` names each
// malformed answer ("a malformed answer from 10.0.0.5: only 3 of the 10
// serial bytes"); with no unit listed, the no-reply text and why when the
// request itself went wrong.
//
// Returns 0 when at least one unit answered; 1 when none did or the socket
// could not be bound; 2 when `ip` is not an address. Needs a
// QCoreApplication; runs its own event loop for the wait. The ports are for
// tests: requests go to `destport`, answers come to `bindport` (0: any free
// port).
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "udpdiscovery.h"
#include "udpparse.h"

int rundiscover(const QString& ip, double waitseconds, std::FILE* out = stdout, std::FILE* err = stderr,
                quint16 destport = gvnet::requestport, quint16 bindport = gvnet::replyport);

// rundiscover in its two halves, for tests that wait for the answers they
// expect rather than for a time.
class discoveryrun {
 public:
  discoveryrun(std::FILE* out, std::FILE* err, quint16 destport, quint16 bindport);
  // Checks the address, binds and sends the request. The status when the
  // run ends here, none when answers are awaited.
  std::optional<int> start(const QString& ip);
  // Prints the units and the closing words; returns the status.
  int finish();
  const udpdiscovery& network() const { return network_; }

 private:
  void say(const std::string& line) const;

  std::FILE* out_;
  std::FILE* err_;
  quint16 bindport_;
  udpdiscovery network_;
  // Socket errors wait while a step runs that may explain them.
  bool holding_ = true;
  QStringList held_;
};
