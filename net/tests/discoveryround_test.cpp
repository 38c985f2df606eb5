// What a windowless discovery says beside the log's own lines: why an
// announcement gave no row, why a request was not sent, and why no unit
// was listed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discoveryround.h"
#include "udpparse.h"

namespace {

using namespace std::string_literals;

// The s suffix keeps the embedded zero bytes, which a plain literal would end the string at; the
// serial must be exactly ten bytes.
const std::string serial = "\x00\x1B\x47\x56\x00\x00\x01\x23\x45\x67"s;
const std::string whole = "*ZNdev,GV-2,b:2024-03-18,GVSIM,5.1,s:" + serial;
// The same announcement cut to three serial bytes, which Udpparse reports as malformed.
const std::string three = "*ZNdev,GV-2,b:2024-03-18,GVSIM,5.1,s:" + serial.substr(0, 3);

struct whycase {
  const char* name;
  std::string datagram;
  std::string why;  // empty: not malformed
};

class malformedwhy : public ::testing::TestWithParam<whycase> {};

// Udpparse's malformed field carries the reason text itself, so these rows fix its wording.
TEST_P(malformedwhy, an_announcement_without_a_whole_serial_says_why) {
  EXPECT_EQ(gvnet::Udpparse(GetParam().datagram, "10.0.0.5").malformed, GetParam().why);
}

// A colon with too few bytes after it gives the byte count. No colon after the format field, or
// the keyword alone, gives the no-serial text. A pallet keyword or a datagram without a leading
// star is not malformed at all.
INSTANTIATE_TEST_SUITE_P(
    datagrams, malformedwhy,
    ::testing::Values(whycase{"whole", whole, ""}, whycase{"threebytes", three, "only 3 of the 10 serial bytes"},
                      whycase{"nothingaftercolon", "*ZNdev,GV-2,b:d,N,F,s:", "only 0 of the 10 serial bytes"},
                      whycase{"nocolon", "*ZNdev,GV-2,b:d,N,F," + serial, "no serial number after the format"},
                      whycase{"keywordalone", "*ZNdev", "no serial number after the format"},
                      whycase{"pallet", "*ZNpallet,x", ""}, whycase{"nostar", "ZNdev,GV-2", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// The wording depends on both address and code. No route to the broadcast address blames the
// broadcast route, no route to a single address names it, and any other code says only that the
// request was not sent.
TEST(sendfailure, says_which_request_and_why) {
  EXPECT_EQ(gvnet::sendfailure("255.255.255.255", gvnet::e_noroute),
            "no network with a broadcast route: the request to 255.255.255.255 was not sent");
  EXPECT_EQ(gvnet::sendfailure("10.0.0.5", gvnet::e_noroute), "no route to 10.0.0.5: the request was not sent");
  EXPECT_EQ(gvnet::sendfailure("255.255.255.255", gvnet::e_badport),
            "the request to 255.255.255.255 was not sent");
}

struct answer {
  std::string datagram;
  std::string sender;
};

// One discovery round: the sends made, the answers that came, whether the window listed any unit,
// and the closing lines expected after the units.
struct roundcase {
  const char* name;
  std::vector<gvnet::sendresult> sends;
  std::vector<answer> answers;
  bool listed;
  std::vector<std::string> closing;
};

class closingwords : public ::testing::TestWithParam<roundcase> {};

// All sends are recorded before any answer arrives. After clear(), the sends and both the
// malformed and other counts must be back to zero.
TEST_P(closingwords, after_the_units) {
  const auto& c = GetParam();
  gvnet::discoveryround round;
  for (const auto& s : c.sends) round.sent(s.address, s.code);
  for (const auto& a : c.answers) round.received(gvnet::Udpparse(a.datagram, a.sender), a.sender);
  EXPECT_EQ(round.closing(c.listed), c.closing);
  round.clear();
  EXPECT_TRUE(round.sends().empty());
  EXPECT_EQ(round.malformed() + round.others(), 0u);
}

// Code 0 marks a send that went out.
const gvnet::sendresult broadcast{"255.255.255.255", 0};
const gvnet::sendresult noroute{"255.255.255.255", gvnet::e_noroute};

std::vector<answer> malformedfrom(int n) {
  std::vector<answer> a;
  for (int i = 1; i <= n; ++i) a.push_back({three, "10.0.0." + std::to_string(i)});
  return a;
}

std::vector<std::string> namedup(int n) {
  std::vector<std::string> lines;
  for (int i = 1; i <= n; ++i)
    lines.push_back("a malformed answer from 10.0.0." + std::to_string(i) + ": only 3 of the 10 serial bytes");
  return lines;
}

// A round that listed a unit, or whose sends went out and met silence, adds no closing line. A
// broadcast with no route or refused says who was asked, unless an answer still listed a unit.
// Malformed answers are named even beside a listed unit. Datagrams that were no announcement are
// counted with singular or plural wording.
INSTANTIATE_TEST_SUITE_P(
    rounds, closingwords,
    ::testing::Values(
        roundcase{"answered", {broadcast}, {{whole, "10.0.0.5"}}, true, {}},
        roundcase{"silence", {broadcast, {"10.0.0.5", 0}}, {}, false, {}},
        roundcase{"nobroadcastroute", {noroute}, {}, false, {"no network with a broadcast route, so no unit was asked"}},
        roundcase{"nobroadcastrouteoneasked",
                  {noroute, {"10.0.0.5", 0}},
                  {},
                  false,
                  {"no network with a broadcast route, so only 10.0.0.5 was asked, and it did not answer"}},
        roundcase{"broadcastrefused", {{"255.255.255.255", gvnet::e_badport}}, {}, false,
                  {"the broadcast was not sent, so no unit was asked"}},
        roundcase{"nobroadcastroutebutananswer", {noroute, {"10.0.0.5", 0}}, {{whole, "10.0.0.5"}}, true, {}},
        roundcase{"malformedonly", {broadcast}, malformedfrom(1), false, namedup(1)},
        roundcase{"malformedbesideaunit", {broadcast}, {{three, "10.0.0.1"}, {whole, "10.0.0.9"}}, true, namedup(1)},
        roundcase{"manymalformed", {broadcast}, malformedfrom(11), false,
                  [] {
                    // Only the first eight malformed answers are named; of the eleven, the
                    // remaining 11 − 8 = 3 are summed in one line.
                    auto lines = namedup(8);
                    lines.push_back("and 3 more malformed answers");
                    return lines;
                  }()},
        roundcase{"oneother", {broadcast}, {{"*ZNpallet,x", "10.0.0.5"}}, false,
                  {"1 datagram came, and it was no device announcement"}},
        roundcase{"othersonly", {noroute}, {{"*ZNpallet,x", "10.0.0.5"}, {"hello", "10.0.0.6"}}, false,
                  {"2 datagrams came, none of them a device announcement"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
