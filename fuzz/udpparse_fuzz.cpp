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
//   numbers from 0 to 255 that check again to themselves.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "addresscheck.h"
#include "netlists.h"
#include "udpparse.h"
#include "znsr.h"

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

constexpr std::string_view senders[] = {"192.168.1.7", "::ffff:10.0.0.1", "::FFFF:127.0.0.1", "fe80::1"};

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
  std::set<std::string> model;  // folded serials of the rows, first come
  std::size_t logged = 0;

  lists(std::size_t rows, std::size_t entries) : units(rows), log(entries) {}

  void receive(std::string_view datagram, std::string_view sender) {
    const auto r = gvnet::Udpparse(datagram, sender);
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

    if (!r.row) return;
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
  }
  return 0;
}
