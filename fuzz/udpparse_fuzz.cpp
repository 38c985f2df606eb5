// Discovery replies, fed any datagrams from a few kinds of sender.
//
// Input: one flags byte, then datagrams, each a length byte and that many
// bytes (the last one cut short by the end of the input). Flags bits 0 and 1
// pick the first sender; bits 2 to 4 and 5 to 7 set small limits for the
// unit list (1 to 8 rows) and the log (2 to 16 entries), so that the limits
// are passed cheaply; all bits set keeps the program's limits.
//
// Checked for every input:
// - a datagram starting with "*" logs "udp1:" and its text, then "Data
//   Received"; any other logs nothing and adds no row;
// - a row comes only from a device announcement and holds exactly 10 raw
//   serial bytes, their shown form, and the sender in dotted form (never
//   "::ffff:");
// - the unit list holds at most one row per raw serial (letter case ignored),
//   agrees with a plain model of first-come rows, and never passes 1,000
//   rows (or the smaller limit); the log never passes 10,000 entries (or
//   the smaller limit) and keeps the newest on top;
// - a datagram taken as a typed address either fails the check or gives four
//   numbers from 0 to 255 that check again to themselves;
// - what is shown of it holds no control byte (C0, DEL, C1) and no invalid
//   UTF-8, whatever bytes came: the log's lines (gvnet::printable), each
//   cell of the unit list (gvtext::visible), the line `--discover` prints
//   (six such cells, TAB between, LF at the end) and the words about
//   malformed answers and failed sends;
// - an announcement gives a row or says why not, never both.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "addresscheck.h"
#include "discoveryround.h"
#include "netlists.h"
#include "udpparse.h"
#include "visible.h"
#include "znsr.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

constexpr std::string_view senders[] = {"192.168.1.7", "::ffff:10.0.0.1", "::FFFF:127.0.0.1", "fe80::1"};

// No control byte, no C1 control, nothing but well-formed UTF-8: checked
// here by its own reading of UTF-8, not by the code under test.
bool clean(std::string_view text) {
  static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<std::uint8_t>(text[i]);
    if (b < 0x80) {
      if (b < 0x20 || b == 0x7F) return false;
      ++i;
      continue;
    }
    std::size_t n = 0;
    std::uint32_t point = 0;
    if ((b & 0xE0) == 0xC0) {
      n = 2;
      point = b & 0x1Fu;
    } else if ((b & 0xF0) == 0xE0) {
      n = 3;
      point = b & 0x0Fu;
    } else if ((b & 0xF8) == 0xF0) {
      n = 4;
      point = b & 0x07u;
    } else {
      return false;
    }
    if (i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k) {
      const auto c = static_cast<std::uint8_t>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      point = (point << 6) | (c & 0x3Fu);
    }
    if (point < least[n] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    if (point <= 0x9F) return false;  // the C1 controls
    i += n;
  }
  return true;
}

// The printed line: six clean cells, TAB between them, LF at the end.
void checkline(const std::string& line) {
  require(!line.empty() && line.back() == '\n', "a printed line ends with LF");
  std::string_view rest(line.data(), line.size() - 1);
  int cells = 0;
  for (;;) {
    const auto tab = rest.find('\t');
    require(clean(rest.substr(0, tab)), "a printed cell shows no control byte");
    ++cells;
    if (tab == std::string_view::npos) break;
    rest.remove_prefix(tab + 1);
  }
  require(cells == gvnet::unitlist::shown, "a printed line holds six cells");
}

std::string folded(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool announcement(std::string_view datagram) {
  std::string text(datagram);
  return znsr::sametext(znsr::splitcomma(text), "*ZNdev");
}

void checkaddress(std::string_view typed) {
  const auto r = gvnet::checkaddress(typed);
  if (!r.valid) {
    require(r.suggestedip.empty(), "an invalid address suggests nothing");
    return;
  }
  std::string rest = r.suggestedip;
  for (int part = 0; part < 4; ++part) {
    const std::string field = part < 3 ? znsr::splitstop(rest) : rest;
    require(!field.empty() && field.size() <= 3, "four numbers");
    require(field.size() == 1 || field[0] != '0', "no leading zeros");
    for (char c : field) require(c >= '0' && c <= '9', "digits only");
    require(znsr::val(field) <= 255, "each part below 256");
  }
  const auto again = gvnet::checkaddress(r.suggestedip);
  require(again.valid && again.suggestedip == r.suggestedip, "the suggested address checks to itself");
}

struct lists {
  gvnet::unitlist units;
  gvnet::netlog log;
  gvnet::discoveryround round;
  std::set<std::string> model;  // folded serials of the rows, first come
  std::size_t logged = 0;

  lists(std::size_t rows, std::size_t entries) : units(rows), log(entries) {}

  void receive(std::string_view datagram, std::string_view sender) {
    const auto r = gvnet::Udpparse(datagram, sender);
    round.received(r, gvnet::dottedaddress(sender));
    const bool star = !datagram.empty() && datagram.front() == '*';
    if (!star) {
      require(r.log.empty() && !r.row, "a datagram without \"*\" is dropped");
      return;
    }
    require(r.log.size() == 2, "two log entries");
    require(r.log[0] == "udp1:" + std::string(datagram), "the datagram is logged whole");
    require(r.log[1] == "Data Received", "then Data Received");
    for (const auto& e : r.log) log.add(e);
    logged += 2;
    require(log.size() == std::min(logged, log.limit()), "the log keeps the newest entries up to its limit");
    require(log.entry(0) == "Data Received", "the newest entry is on top");
    if (log.size() > 1) require(clean(gvnet::printable(log.entry(1))), "the log shows no control byte");

    require(r.malformed.empty() || (announcement(datagram) && !r.row), "only an announcement without a row is malformed");
    require(clean(gvnet::malformedanswer(gvnet::dottedaddress(sender), r.malformed)), "the words show no control byte");
    if (!r.row) {
      require(!announcement(datagram) || !r.malformed.empty(), "an announcement without a row says why");
      return;
    }
    require(announcement(datagram), "rows come from device announcements only");
    const auto& row = *r.row;
    require(row.rawserial.size() == gvnet::serialbytes, "a raw serial is exactly 10 bytes");
    require(row.serialno == gvnet::shownserial(row.rawserial), "the shown serial is the raw one in hexadecimal");
    require(row.ipaddress == gvnet::dottedaddress(sender), "the sender's address");
    require(!znsr::sametext(std::string_view(row.ipaddress).substr(0, 7), "::ffff:"), "never a mapped address");

    const std::size_t before = units.size();
    const int added = units.add(row);
    const std::string key = folded(row.rawserial);
    const bool expected = model.count(key) == 0 && before < units.limit();
    require((added >= 0) == expected, "a row is added for a new serial while there is room");
    if (added >= 0) {
      model.insert(key);
      require(added == static_cast<int>(before), "rows are appended");
      const auto at = static_cast<std::size_t>(added);
      for (int c = 0; c < gvnet::unitlist::columns; ++c)
        require(clean(gvtext::visible(units.cell(at, c))), "the unit list shows no control byte");
      checkline(gvnet::unitline(units, at));
    }
    require(units.size() == model.size(), "one row per serial");
    require(units.size() <= units.limit(), "never more rows than the limit");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  std::vector<std::string> datagrams;
  for (std::size_t i = 1; i < size;) {
    const std::size_t length = data[i++];
    const std::size_t take = std::min(length, size - i);
    datagrams.emplace_back(reinterpret_cast<const char*>(data + i), take);
    i += take;
  }

  const bool programlimits = flags == 0xFF;
  lists l(programlimits ? gvnet::unitlist::maxrows : 1u + ((flags >> 2) & 7u),
          programlimits ? gvnet::netlog::maxentries : 2u + 2u * ((flags >> 5) & 7u));
  std::size_t which = flags & 3u;
  for (const auto& d : datagrams) {
    l.receive(d, senders[which++ % std::size(senders)]);
    checkaddress(d);
    // A datagram taken as where a request went.
    l.round.sent(d, d.empty() ? 0 : static_cast<std::uint8_t>(d[0]) % 2 * gvnet::e_noroute);
    require(clean(gvnet::sendfailure(d, gvnet::e_noroute)), "the words about a send show no control byte");
  }
  const auto closing = l.round.closing(!l.units.empty());
  require(closing.size() <= gvnet::discoveryround::mostnamed + 1, "the closing words are bounded");
  for (const auto& line : closing) require(clean(line), "the closing words show no control byte");
  return 0;
}
