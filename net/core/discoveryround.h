#pragma once
// One discovery as a windowless run reports it: the units as printed lines,
// and in words what the log's own lines leave unsaid. "Error: 65 - Select
// Different Network" and "Error: 00 - No Reply, ..." stay as they are; the
// words beside them say which request was not sent and why, and which
// answers came but could not be listed.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "netlists.h"
#include "udpparse.h"

namespace gvnet {

// A unit as one printed line: the six shown cells separated by TAB, ending
// with LF. TAB, CR and LF inside a cell become blanks, so that the line
// keeps its six cells; every other byte that does not print is escaped as
// gvtext::visible escapes it, so that no answer can act on a terminal.
std::string unitline(const unitlist& units, std::size_t row);

// Why a request to `address` was not sent, in words, for the log code of the
// socket's error: "no network with a broadcast route: the request to
// 255.255.255.255 was not sent".
std::string sendfailure(std::string_view address, int code);
// "a malformed answer from 10.0.0.5: no colon before the serial number".
std::string malformedanswer(std::string_view sender, std::string_view why);

struct sendresult {
  std::string address;
  int code = 0;  // the log code of the socket's error; 0: sent
};

// What happened since the last Discover. Bounded whatever the network
// sends: a few sends and named answers are kept, the rest only counted.
class discoveryround {
 public:
  static constexpr std::size_t mostsends = 16;
  // Malformed answers named one by one; the rest are counted.
  static constexpr std::size_t mostnamed = 8;

  void clear() { *this = discoveryround(); }
  void sent(std::string address, int code);
  // A datagram from `sender` (dotted) and what Udpparse made of it.
  void received(const udpresult& parsed, std::string_view sender);

  const std::vector<sendresult>& sends() const { return sends_; }
  std::size_t malformed() const { return malformed_; }
  std::size_t others() const { return others_; }

  // The words after the units: each malformed answer, and, when `listed`
  // is false, why nothing was (the no-reply line itself is the caller's).
  std::vector<std::string> closing(bool listed) const;

 private:
  std::vector<sendresult> sends_;
  std::vector<std::string> named_;  // malformedanswer() lines
  std::size_t malformed_ = 0;
  std::size_t others_ = 0;  // datagrams that were no device announcement
};

}  // namespace gvnet
