#pragma once
// Discovery datagrams: the request, the replies of the units and the texts
// the network log shows.
//
// A unit answers the request "@ZNdev" with
//   *ZNdev,<device>,<text>:<build date>,<unit name>,<format>,<text>:<10 serial bytes>
// Only datagrams that start with "*" are looked at.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "netlists.h"

namespace gvnet {

inline constexpr std::string_view request = "@ZNdev";
inline constexpr std::uint16_t requestport = 10004;  // where units listen
inline constexpr std::uint16_t replyport = 10008;    // where we listen
inline constexpr std::string_view broadcastaddress = "255.255.255.255";
inline constexpr std::size_t serialbytes = 10;

struct udpresult {
  // Log entries in the order they happen ("udp1:..." then "Data Received").
  std::vector<std::string> log;
  // A device announcement with a whole serial number.
  std::optional<unitrow> row;
  // Why a device announcement gave no row ("only 3 of the 10 serial bytes");
  // empty for any other datagram.
  std::string malformed;
};

// One datagram from `sender`. A datagram that does not start with "*" gives
// nothing at all. A device announcement gives its row unless fewer than 10
// bytes follow the colon of its last part (then it says why in `malformed`);
// it is logged either way.
udpresult Udpparse(std::string_view datagram, std::string_view sender);

// Each byte as upper-case hexadecimal without a leading zero, then a blank.
std::string shownserial(std::string_view raw);
// An IPv4-mapped IPv6 address ("::ffff:1.2.3.4") as plain "1.2.3.4"; any
// other address unchanged.
std::string dottedaddress(std::string_view address);

// A log entry as the log shows it: printable ASCII and whole UTF-8
// characters as they are, every other byte (a control byte, a byte of the
// raw serial number, a broken UTF-8 sequence) as "<1B>", two upper-case
// hexadecimal digits in angle brackets.
std::string printable(std::string_view entry);

// Log texts.
std::string connectedentry(std::string_view address, std::uint16_t port);
inline constexpr std::string_view connectfailed = "UDP1 connection failed!";
std::string allentry(std::string_view text);
std::string suggestedentry(std::string_view address, std::string_view text);
inline constexpr std::string_view noreply = "Error: 00 - No Reply, try different network interface or set subnet address";
inline constexpr std::string_view datareceived = "Data Received";

// Socket error codes as the log reports them.
enum socketcode : int {
  e_noroute = 65,
  e_nodriver = 100,
  e_lost = 102,
  e_inuse = 105,
  e_notconnected = 106,
  e_badport = 107,
  e_nomemory = 108,
};
// "Select Different Network", ..., "Unknown Error" for any other code.
std::string_view socketerrortext(int code);
// "Error: 105 - Port in Use".
std::string errorentry(int code);

}  // namespace gvnet
