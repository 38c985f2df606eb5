// The typed address and the no-reply deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "addresscheck.h"
#include "deadline.h"

namespace {

// Each row pairs the typed text with whether checkaddress accepts it and the dotted address it
// suggests; every rejected row expects an empty suggestion.
struct addresscase {
  const char* name;
  std::string typed;
  bool valid;
  std::string suggestedip;
};

class addresstest : public ::testing::TestWithParam<addresscase> {};

// Both fields of the result are checked, so an accepted address must also come back rewritten
// exactly as the row expects.
TEST_P(addresstest, validity_and_suggested_address) {
  const auto& c = GetParam();
  const auto r = gvnet::checkaddress(c.typed);
  EXPECT_EQ(r.valid, c.valid);
  EXPECT_EQ(r.suggestedip, c.suggestedip);
}

INSTANTIATE_TEST_SUITE_P(
    typed, addresstest,
    ::testing::Values(addresscase{"plain", "192.168.1.20", true, "192.168.1.20"},
                      addresscase{"fourthpartempty", "192.168.1.", false, ""},
                      addresscase{"onepart", "10", false, ""},
                      addresscase{"firstpartover255", "300.1.1.1", false, ""},
                      addresscase{"lastpartover255", "1.1.1.300", false, ""},
                      addresscase{"leadingzeros", "01.002.3.4", true, "1.2.3.4"},
                      addresscase{"empty", "", false, ""},
                      addresscase{"threeparts", "1.2.3", false, ""},
                      addresscase{"blanksaroundparts", " 10 . 0 . 0 . 7 ", true, "10.0.0.7"},
                      addresscase{"lettersreadaszero", "a.b.c.d", true, "0.0.0.0"},
                      addresscase{"trailingtextignored", "10.0.0.7x", true, "10.0.0.7"},
                      addresscase{"fifthpartinfourth", "1.2.3.4.5", true, "1.2.3.4"},
                      addresscase{"boundary255", "255.255.255.255", true, "255.255.255.255"},
                      addresscase{"boundary256", "255.255.256.255", false, ""},
                      addresscase{"hugenumber", "99999999999999999999.1.1.1", false, ""},
                      addresscase{"negativepart", "-1.2.3.4", false, ""},
                      addresscase{"negativelast", "1.2.3.-4", false, ""}),
    [](const auto& row) { return std::string(row.param.name); });

// Ticks from one point on; each row lists what happens before which tick.
struct deadlinecase {
  const char* name;
  std::int32_t start;                 // tcount before the first tick
  std::vector<int> requests;          // a request before tick k (1-based)
  std::vector<int> datagrams;         // a datagram before tick k
  std::vector<int> reported;          // ticks that report the missing reply
};

class deadlinetest : public ::testing::TestWithParam<deadlinecase> {};

// Within each tick k, a request is applied before a datagram, and both come before tick(). This is
// why a datagram listed at the reporting tick still cancels the report.
TEST_P(deadlinetest, reports_once_four_ticks_after_a_request) {
  const auto& c = GetParam();
  std::int32_t tcount = c.start;
  gvnet::replydeadline d(tcount);
  std::vector<int> reported;
  auto has = [](const std::vector<int>& v, int k) { return std::find(v.begin(), v.end(), k) != v.end(); };
  // Twenty ticks, so every row's events and reports must fall between tick 1 and tick 20.
  for (int k = 1; k <= 20; ++k) {
    if (has(c.requests, k)) d.requestsent();
    if (has(c.datagrams, k)) d.datagramarrived();
    if (d.tick()) reported.push_back(k);
  }
  EXPECT_EQ(reported, c.reported);
  // After 20 ticks the counter equals start advanced by 20 through wrapadd, so it wraps past the
  // int32 maximum instead of overflowing.
  EXPECT_EQ(tcount, gvnet::wrapadd(c.start, 20));
}

// A request before tick 1 is reported on tick 4. A request at 3 moves it to 6, and requests at 1
// and 10 give 4 and 13. With a start of 0 nothing is reported, while a start of 7 reports on tick
// 4. Starting at one below the maximum, so the count wraps, also reports nothing.
INSTANTIATE_TEST_SUITE_P(
    ticks, deadlinetest,
    ::testing::Values(deadlinecase{"noreply", 20, {1}, {}, {4}},
                      deadlinecase{"datagramcancels", 20, {1}, {3}, {}},
                      deadlinecase{"datagramonthelasttick", 20, {1}, {4}, {}},
                      deadlinecase{"secondrequestmovesit", 20, {1, 3}, {}, {6}},
                      deadlinecase{"tworequestsfarapart", 20, {1, 10}, {}, {4, 13}},
                      deadlinecase{"nothingwithoutrequest", 20, {}, {}, {}},
                      deadlinecase{"tooearlyafterstart", 0, {1}, {}, {}},
                      deadlinecase{"firstcountedtick", 7, {1}, {}, {4}},
                      deadlinecase{"acrossthewrap", std::numeric_limits<std::int32_t>::max() - 1, {1}, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

// Two deadlines built on one counter each advance it, so one tick apiece moves it by 2, and both
// read the same value.
TEST(deadline, counter_is_shared) {
  std::int32_t tcount = 7;
  const std::int32_t before = tcount;
  gvnet::replydeadline a(tcount);
  gvnet::replydeadline b(tcount);
  a.tick();
  b.tick();
  EXPECT_EQ(tcount, before + 2);
  EXPECT_EQ(a.tcount(), b.tcount());
}

}  // namespace
