/*
 * Builds the words that a windowless discovery prints. unitline and the two message helpers each
 * format one line. discoveryround gathers each send result and the outcome of each received
 * datagram during the round, and closing turns them into the lines printed after the units.
 */
#include "discoveryround.h"

#include "visible.h"

namespace gvnet {

// TAB, CR and LF in a cell are blanked before appendvisible, so the TABs added here are the only
// separators.
std::string unitline(const unitlist& units, std::size_t row) {
  std::string line;
  for (int c = 0; c < unitlist::shown; ++c) {
    if (c > 0) line += '\t';
    std::string cell = units.cell(row, c);
    for (char& b : cell)
      if (b == '\t' || b == '\r' || b == '\n') b = ' ';
    gvtext::appendvisible(line, cell);
  }
  line += '\n';
  return line;
}

std::string sendfailure(std::string_view address, int code) {
  const std::string to = gvtext::visible(address);
  if (code == e_noroute) {
    // No route on the broadcast address means no network has a broadcast route, so that is what
    // the message says instead of naming a route.
    if (address == broadcastaddress) return "no network with a broadcast route: the request to " + to + " was not sent";
    return "no route to " + to + ": the request was not sent";
  }
  return "the request to " + to + " was not sent";
}

std::string malformedanswer(std::string_view sender, std::string_view why) {
  return "a malformed answer from " + gvtext::visible(sender) + ": " + std::string(why);
}

void discoveryround::sent(std::string address, int code) {
  // Sends past mostsends are dropped without a word, which keeps the round bounded.
  if (sends_.size() < mostsends) sends_.push_back({std::move(address), code});
}

void discoveryround::received(const udpresult& parsed, std::string_view sender) {
  if (!parsed.malformed.empty()) {
    // Only the first mostnamed are kept as text; malformed_ counts every one of them for closing's
    // "and N more".
    if (named_.size() < mostnamed) named_.push_back(malformedanswer(sender, parsed.malformed));
    ++malformed_;
  } else if (!parsed.row) {
    ++others_;
  }
}

std::vector<std::string> discoveryround::closing(bool listed) const {
  std::vector<std::string> lines = named_;
  if (malformed_ > named_.size())
    lines.push_back("and " + std::to_string(malformed_ - named_.size()) + " more malformed answers");
  // Once units were listed or a malformed answer was counted, nothing more is said about an empty
  // list.
  if (listed || malformed_ > 0) return lines;
  if (others_ > 0) {
    lines.push_back(others_ == 1 ? "1 datagram came, and it was no device announcement"
                                 : std::to_string(others_) + " datagrams came, none of them a device announcement");
    return lines;
  }
  // Nothing came: say so only when the request itself went wrong.
  bool broadcast = false;
  bool noroute = false;
  std::string asked;
  for (const sendresult& s : sends_) {
    const bool all = s.address == broadcastaddress;
    if (s.code == 0) {
      broadcast = broadcast || all;
      if (!all) asked = s.address;
    } else if (all && s.code == e_noroute) {
      noroute = true;
    }
  }
  if (broadcast) return lines;
  const std::string why = noroute ? "no network with a broadcast route, so " : "the broadcast was not sent, so ";
  if (asked.empty())
    lines.push_back(why + "no unit was asked");
  else
    lines.push_back(why + "only " + gvtext::visible(asked) + " was asked, and it did not answer");
  return lines;
}

}  // namespace gvnet
