#include "udpparse.h"

#include "znsr.h"

namespace gvnet {

namespace {

constexpr std::string_view mapped = "::ffff:";

bool dottedquad(std::string_view text) {
  int parts = 1;
  int digits = 0;
  for (char c : text) {
    if (c == '.') {
      if (digits == 0) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      if (++digits > 3) return false;
    } else {
      return false;
    }
  }
  return parts == 4 && digits > 0;
}

}  // namespace

std::string shownserial(std::string_view raw) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  for (char c : raw) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b >= 16) text += digits[b >> 4];
    text += digits[b & 0x0F];
    text += ' ';
  }
  return text;
}

std::string dottedaddress(std::string_view address) {
  if (address.size() > mapped.size() && znsr::sametext(address.substr(0, mapped.size()), mapped) &&
      dottedquad(address.substr(mapped.size())))
    return std::string(address.substr(mapped.size()));
  return std::string(address);
}

udpresult Udpparse(std::string_view datagram, std::string_view sender) {
  udpresult result;
  if (datagram.empty() || datagram.front() != '*') return result;
  result.log.push_back("udp1:" + std::string(datagram));

  std::string text(datagram);
  const std::string keyword = znsr::splitcomma(text);
  if (znsr::sametext(keyword, "*ZNdev")) {
    unitrow row;
    row.device = znsr::splitcomma(text);
    std::string build = znsr::splitcomma(text);
    znsr::splitcolon(build);  // what follows the first colon stays; nothing without one
    row.builddate = build;
    row.unitname = znsr::splitcomma(text);
    row.format = znsr::splitcomma(text);
    // The serial bytes are taken whole: they may hold commas of their own.
    const auto colon = text.find(':');
    const std::string_view serial =
        colon == std::string::npos ? std::string_view() : std::string_view(text).substr(colon + 1);
    if (serial.size() >= serialbytes) {
      row.rawserial = std::string(serial.substr(0, serialbytes));
      row.serialno = shownserial(row.rawserial);
      row.ipaddress = dottedaddress(sender);
      result.row = std::move(row);
    }
  }
  // The other keywords ("*ZNgetznc", "*ZNntpio", "*ZNntpname", "*ZNpallet")
  // and anything else change nothing.
  result.log.emplace_back(datareceived);
  return result;
}

std::string connectedentry(std::string_view address, std::uint16_t port) {
  return "UDP1 connected to " + std::string(address) + "-" + std::to_string(port);
}

std::string allentry(std::string_view text) {
  return "All:" + std::string(broadcastaddress) + ":" + std::string(text);
}

std::string suggestedentry(std::string_view address, std::string_view text) {
  return "Suggested:" + std::string(address) + ":" + std::string(text);
}

std::string_view socketerrortext(int code) {
  switch (code) {
    case e_noroute: return "Select Different Network";
    case e_nodriver: return "No Driver";
    case e_lost: return "lost connection";
    case e_inuse: return "Port in Use";
    case e_notconnected: return "Not connected";
    case e_badport: return "Invalid Port";
    case e_nomemory: return "Out of Memory";
    default: return "Unknown Error";
  }
}

std::string errorentry(int code) {
  return "Error: " + std::to_string(code) + " - " + std::string(socketerrortext(code));
}

}  // namespace gvnet
