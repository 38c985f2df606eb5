/*
 * Turns discovery datagrams into unit rows and log entries, and builds the log's own fixed texts.
 * Udpparse drops anything not starting with "*", logs the rest raw, and for a "*ZNdev"
 * announcement takes its comma parts into a unitrow, the serial bytes whole after the last part's
 * colon, shown through shownserial, with the sender through dottedaddress. printable prepares any
 * log entry for display, keeping ASCII and well-formed printable UTF-8 (checked by utf8char) and
 * escaping every other byte. The remaining functions compose log lines and name socket error
 * codes.
 */
#include "udpparse.h"

#include "znsr.h"

namespace gvnet {

namespace {

// The prefix an IPv4-mapped IPv6 address carries before its dotted part.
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
  // digits > 0 rejects a trailing dot, which the loop itself lets through.
  return parts == 4 && digits > 0;
}

// Length of the printable UTF-8 character at the start of `text`, 0 when
// its first byte does not start one (overlong forms, surrogates, code
// points past U+10FFFF and the C1 controls do not).
std::size_t utf8char(std::string_view text) {
  // byte gives -1 past the end, so a sequence cut short fails every follows check instead of
  // reading beyond the view.
  const auto byte = [&](std::size_t i) -> int { return i < text.size() ? static_cast<std::uint8_t>(text[i]) : -1; };
  const auto follows = [&](std::size_t i, int low, int high) { return byte(i) >= low && byte(i) <= high; };
  const int lead = byte(0);
  // Lead C2 takes only A0..BF as its second byte, which rejects the C1 controls U+0080..U+009F;
  // leads C0 and C1 would be overlong forms and fall through to 0.
  if (lead == 0xC2) return follows(1, 0xA0, 0xBF) ? 2 : 0;
  if (lead >= 0xC3 && lead <= 0xDF) return follows(1, 0x80, 0xBF) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // A second byte from A0 after E0 rules out overlong forms; a cap of 9F after ED rules out the
    // surrogates U+D800..U+DFFF.
    const int low = lead == 0xE0 ? 0xA0 : 0x80;
    const int high = lead == 0xED ? 0x9F : 0xBF;
    return follows(1, low, high) && follows(2, 0x80, 0xBF) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    // A second byte from 90 after F0 rules out overlong forms; a cap of 8F after F4 stops at
    // U+10FFFF; leads F5 and up return 0.
    const int low = lead == 0xF0 ? 0x90 : 0x80;
    const int high = lead == 0xF4 ? 0x8F : 0xBF;
    return follows(1, low, high) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string printable(std::string_view entry) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(entry.size());
  for (std::size_t i = 0; i < entry.size();) {
    const auto b = static_cast<std::uint8_t>(entry[i]);
    if (b >= 0x20 && b < 0x7F) {
      text += entry[i++];
    } else if (const std::size_t n = utf8char(entry.substr(i)); n > 0) {
      text.append(entry.substr(i, n));
      i += n;
    } else {
      // Example: byte 0x1B becomes "<1B>".
      text += '<';
      text += digits[b >> 4];
      text += digits[b & 0x0F];
      text += '>';
      ++i;
    }
  }
  return text;
}

// Example: raw bytes 00 1B give "0 1B ".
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
  // Such a datagram gives neither log entries nor a row.
  if (datagram.empty() || datagram.front() != '*') return result;
  // Logged before parsing, so a malformed announcement shows in the log too.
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
    // Bytes past the tenth are dropped: twelve bytes after the colon keep the first ten.
    if (serial.size() >= serialbytes) {
      row.rawserial = std::string(serial.substr(0, serialbytes));
      row.serialno = shownserial(row.rawserial);
      row.ipaddress = dottedaddress(sender);
      result.row = std::move(row);
    } else if (colon == std::string::npos) {
      result.malformed = "no serial number after the format";
    } else {
      // Example: "...:abc" gives "only 3 of the 10 serial bytes".
      result.malformed = "only " + std::to_string(serial.size()) + " of the " + std::to_string(serialbytes) + " serial bytes";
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

// netlogmodel translates these texts by their English, so each must match its list there.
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
  // netlogmodel::words splits this line at " - " to translate the text after it.
  return "Error: " + std::to_string(code) + " - " + std::string(socketerrortext(code));
}

}  // namespace gvnet
