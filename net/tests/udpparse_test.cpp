// Discovery replies: what one datagram adds to the log and to the unit list.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "udpparse.h"

namespace {

using namespace std::string_literals;

const std::string serial = "\x00\x1B\x47\x56\x00\x00\x01\x23\x45\x67"s;
// The shown form of the serial above: each byte in uppercase hexadecimal without a leading zero,
// each followed by a blank.
const std::string shown = "0 1B 47 56 0 0 1 23 45 67 ";

// logged true means the log holds exactly the "udp1:" line and then "Data Received"; false means
// nothing is logged.
struct parsecase {
  const char* name;
  std::string datagram;
  std::string sender;
  bool logged;  // "udp1:" + datagram, then "Data Received"
  std::optional<gvnet::unitrow> row;
};

// serialno is derived with shownserial from the raw bytes, so expected rows follow that function
// rather than a hand-written string.
gvnet::unitrow unit(std::string device, std::string name, std::string format, std::string ip, std::string date,
                    std::string raw) {
  return {device, name, format, ip, date, gvnet::shownserial(raw), raw};
}

class udpparsetest : public ::testing::TestWithParam<parsecase> {};

TEST_P(udpparsetest, logs_and_row) {
  const auto& c = GetParam();
  const auto r = gvnet::Udpparse(c.datagram, c.sender);
  if (c.logged)
    EXPECT_EQ(r.log, (std::vector<std::string>{"udp1:" + c.datagram, "Data Received"}));
  else
    EXPECT_TRUE(r.log.empty());
  // A row must appear exactly when the case expects one; every field is then compared separately
  // so a failure names the field.
  ASSERT_EQ(r.row.has_value(), c.row.has_value());
  if (!c.row) return;
  EXPECT_EQ(r.row->device, c.row->device);
  EXPECT_EQ(r.row->unitname, c.row->unitname);
  EXPECT_EQ(r.row->format, c.row->format);
  EXPECT_EQ(r.row->ipaddress, c.row->ipaddress);
  EXPECT_EQ(r.row->builddate, c.row->builddate);
  EXPECT_EQ(r.row->serialno, c.row->serialno);
  EXPECT_EQ(r.row->rawserial, c.row->rawserial);
}

// Per the rows, the keyword is matched without letter case and trimmed, and fields are trimmed,
// but the date keeps everything after its first colon untrimmed (" 2024", "12:30"). A date field
// without a colon gives an empty date. The serial is the first ten bytes after the first colon
// following the format field, even across commas and colons. A mapped sender in either case
// becomes dotted. Short serials, a missing colon and other keywords still log but add no row, and
// anything not starting with a star is not logged.
INSTANTIATE_TEST_SUITE_P(
    datagrams, udpparsetest,
    ::testing::Values(
        parsecase{"announcement", "*ZNdev,GV-2,build:2024-03-18,GVSIM,5.1,serial:" + serial, "192.168.1.7", true,
                  unit("GV-2", "GVSIM", "5.1", "192.168.1.7", "2024-03-18", serial)},
        parsecase{"fieldstrimmed_dateuntrimmed", "*ZNdev , GV-2 ,b: 2024 , Stage left , 7.1 ,s:" + serial, "10.0.0.2",
                  true, unit("GV-2", "Stage left", "7.1", "10.0.0.2", " 2024", serial)},
        parsecase{"keywordcaseignored", "*zndev,GV-1,b:1,N,F,s:" + serial, "10.0.0.2", true,
                  unit("GV-1", "N", "F", "10.0.0.2", "1", serial)},
        parsecase{"datewithoutcolon", "*ZNdev,GV-2,2024-03-18,N,F,s:" + serial, "10.0.0.2", true,
                  unit("GV-2", "N", "F", "10.0.0.2", "", serial)},
        parsecase{"dateafterfirstcolon", "*ZNdev,GV-2,b:12:30,N,F,s:" + serial, "10.0.0.2", true,
                  unit("GV-2", "N", "F", "10.0.0.2", "12:30", serial)},
        parsecase{"longserialtakesfirstten", "*ZNdev,GV-2,b:d,N,F,s:" + serial + "\xFF\xFE"s, "10.0.0.2", true,
                  unit("GV-2", "N", "F", "10.0.0.2", "d", serial)},
        parsecase{"serialholdingcommasandcolons", "*ZNdev,GV-2,b:d,N,F,serial:,:,:,:,:,:"s, "10.0.0.2", true,
                  unit("GV-2", "N", "F", "10.0.0.2", "d", ",:,:,:,:,:")},
        parsecase{"textbeforeserialcolonwithcommas", "*ZNdev,GV-2,b:d,N,F,x,y:"s + serial, "10.0.0.2", true,
                  unit("GV-2", "N", "F", "10.0.0.2", "d", serial)},
        parsecase{"mappedsenderisdotted", "*ZNdev,GV-2,b:d,N,F,s:" + serial, "::ffff:10.1.2.3", true,
                  unit("GV-2", "N", "F", "10.1.2.3", "d", serial)},
        parsecase{"mappedsenderuppercase", "*ZNdev,GV-2,b:d,N,F,s:" + serial, "::FFFF:10.1.2.3", true,
                  unit("GV-2", "N", "F", "10.1.2.3", "d", serial)},
        parsecase{"shortserialnorow", "*ZNdev,GV-2,2024-03-18,GVSIM,5.1,serial:" + serial.substr(0, 4), "10.0.0.2",
                  true, std::nullopt},
        parsecase{"nineserialbytesnorow", "*ZNdev,GV-2,b:d,N,F,s:" + serial.substr(0, 9), "10.0.0.2", true,
                  std::nullopt},
        parsecase{"nocolonbeforeserialnorow", "*ZNdev,GV-2,b:d,N,F," + serial, "10.0.0.2", true, std::nullopt},
        parsecase{"fourfieldsnorow", "*ZNdev,GV-2,b:d,N,F:" + serial, "10.0.0.2", true, std::nullopt},
        parsecase{"keywordalone", "*ZNdev", "10.0.0.2", true, std::nullopt},
        parsecase{"keywordtrimmed", "*ZNdev ,GV-2,b:d,N,F,s:" + serial, "10.0.0.2", true,
                  unit("GV-2", "N", "F", "10.0.0.2", "d", serial)},
        parsecase{"palletchangesnothing", "*ZNpallet,GV-2,b:d,N,F,s:" + serial, "10.0.0.2", true, std::nullopt},
        parsecase{"getzncchangesnothing", "*ZNgetznc,GV-2,b:d,N,F,s:" + serial, "10.0.0.2", true, std::nullopt},
        parsecase{"ntpiochangesnothing", "*ZNntpio,GV-2,b:d,N,F,s:" + serial, "10.0.0.2", true, std::nullopt},
        parsecase{"ntpnamechangesnothing", "*ZNntpname,GV-2,b:d,N,F,s:" + serial, "10.0.0.2", true, std::nullopt},
        parsecase{"otherstarkeyword", "*hello", "10.0.0.2", true, std::nullopt},
        parsecase{"nostarignored", "@ZNdev", "10.0.0.2", false, std::nullopt},
        parsecase{"leadingblankignored", " *ZNdev,GV-2,b:d,N,F,s:" + serial, "10.0.0.2", false, std::nullopt},
        parsecase{"emptyignored", "", "10.0.0.2", false, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

// 0x0A shows as "A", 0x10 as "10" and 0xFF as "FF", each followed by a blank; an empty serial
// shows as empty.
TEST(shownserial, hexadecimal_without_leading_zero_each_followed_by_a_blank) {
  EXPECT_EQ(gvnet::shownserial(serial), shown);
  EXPECT_EQ(gvnet::shownserial("\x0A\x10\xFF"s), "A 10 FF ");
  EXPECT_EQ(gvnet::shownserial(""), "");
}

TEST(printable, bytes_that_do_not_print_shown_in_hexadecimal) {
  struct testcase {
    const char* name;
    std::string entry;
    std::string shown;
  };
  // Bytes below 0x20 and 0x7F become <XX> in uppercase hexadecimal, while whole valid UTF-8
  // characters stay. A cut character, a lone continuation byte, an overlong form, a surrogate, a
  // code point past U+10FFFF and a two-byte C1 control each show every byte in hexadecimal.
  const testcase cases[] = {
      {"serial number of an announcement", "udp1:*ZNdev,GV-2,b:d,N,F,s:" + serial,
       "udp1:*ZNdev,GV-2,b:d,N,F,s:<00><1B>GV<00><00><01>#Eg"},
      {"plain text unchanged", "UDP1 connected to 0.0.0.0-10008", "UDP1 connected to 0.0.0.0-10008"},
      {"tab, line ends and delete", "a\tb\r\nc\x7F", "a<09>b<0D><0A>c<7F>"},
      {"whole UTF-8 characters kept", "B\xC3\xBChne \xE2\x80\x93 \xF0\x9F\x8E\xB5",
       "B\xC3\xBChne \xE2\x80\x93 \xF0\x9F\x8E\xB5"},
      {"a cut character", "ab\xE2\x80", "ab<E2><80>"},
      {"a lone continuation byte", "\x80x", "<80>x"},
      {"an overlong form", "\xC0\xAF", "<C0><AF>"},
      {"a surrogate", "\xED\xA0\x80", "<ED><A0><80>"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "<F4><90><80><80>"},
      {"a C1 control", "\xC2\x85", "<C2><85>"},
      {"empty", "", ""},
  };
  for (const testcase& c : cases) EXPECT_EQ(gvnet::printable(c.entry), c.shown) << c.name;
}

// Only "::ffff:" followed by a dotted IPv4 address loses its prefix. The prefix alone, a
// hexadecimal tail, or any other address is returned as given.
TEST(dottedaddress, only_a_mapped_ipv4_address_changes) {
  EXPECT_EQ(gvnet::dottedaddress("::ffff:192.168.1.20"), "192.168.1.20");
  EXPECT_EQ(gvnet::dottedaddress("192.168.1.20"), "192.168.1.20");
  EXPECT_EQ(gvnet::dottedaddress("fe80::1"), "fe80::1");
  EXPECT_EQ(gvnet::dottedaddress("::ffff:"), "::ffff:");
  EXPECT_EQ(gvnet::dottedaddress("::ffff:abcd:1"), "::ffff:abcd:1");
}

TEST(logtexts, sends_binding_and_errors) {
  EXPECT_EQ(gvnet::connectedentry("192.168.1.5", 10008), "UDP1 connected to 192.168.1.5-10008");
  EXPECT_EQ(gvnet::allentry("@ZNdev"), "All:255.255.255.255:@ZNdev");
  EXPECT_EQ(gvnet::suggestedentry("10.0.0.9", "@ZNdev"), "Suggested:10.0.0.9:@ZNdev");
  // Codes map to their words by exact value, so 7 and 101 fall back to "Unknown Error" even though
  // 100 and 102 have their own words.
  const std::vector<std::pair<int, std::string>> errors = {
      {65, "Error: 65 - Select Different Network"}, {100, "Error: 100 - No Driver"},
      {102, "Error: 102 - lost connection"},        {105, "Error: 105 - Port in Use"},
      {106, "Error: 106 - Not connected"},          {107, "Error: 107 - Invalid Port"},
      {108, "Error: 108 - Out of Memory"},          {7, "Error: 7 - Unknown Error"},
      {101, "Error: 101 - Unknown Error"}};
  for (const auto& [code, text] : errors) EXPECT_EQ(gvnet::errorentry(code), text) << code;
}

}  // namespace
