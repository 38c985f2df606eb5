#include "linestore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "linetime.h"

namespace {

using p2sr::linestore;
using p2sr::monitorline;

// 2024-03-18 14:02:03.417 UTC
constexpr std::int64_t at = 1710770523417;

void utc() {
  setenv("TZ", "UTC", 1);
  tzset();
}

using bytes = std::vector<std::uint8_t>;

// A line per label: one byte, its last character; labels starting with "x"
// are answers ("Rx-"), which the filter "rx-" picks out.
monitorline labelled(const std::string& label, std::int64_t when = 0) {
  const bytes b{static_cast<std::uint8_t>(label.back())};
  return monitorline(when, label[0] == 'x' ? "Rx-" : "", b);
}

// The lines' texts, made here by hand.
std::vector<std::string> texts(std::initializer_list<const char*> labels) {
  std::vector<std::string> out;
  for (const std::string label : labels) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(label.back()));
    out.push_back((label[0] == 'x' ? "Rx-" : "") + std::string(hex));
  }
  return out;
}

std::vector<monitorline> batch(std::initializer_list<const char*> labels, std::int64_t when = 0) {
  std::vector<monitorline> lines;
  for (const char* l : labels) lines.push_back(labelled(l, when++));
  return lines;
}

std::vector<std::string> shown(const linestore& store) {
  std::vector<std::string> rows;
  for (std::size_t r = 0; r < store.shown(); ++r) rows.push_back(store.row(r).text());
  return rows;
}

using textlist = std::vector<std::string>;

TEST(linestore, keeps_the_newest_lines_up_to_its_limit_newest_first) {
  linestore store(3);
  auto first = batch({"a", "b"});
  EXPECT_EQ(store.prepare(first).inserted, 2u);
  store.dropoldest();
  store.insert(first);
  EXPECT_EQ(shown(store), texts({"b", "a"}));
  auto more = batch({"c", "d"});
  const auto c = store.add(more);
  EXPECT_EQ(c.removed, 1u);
  EXPECT_EQ(c.inserted, 2u);
  EXPECT_EQ(shown(store), texts({"d", "c", "b"}));
  // A batch longer than the list keeps only its own newest lines.
  auto flood = batch({"1", "2", "3", "4", "5"});
  const auto f = store.add(flood);
  EXPECT_EQ(f.removed, 3u);
  EXPECT_EQ(f.inserted, 3u);
  EXPECT_EQ(shown(store), texts({"5", "4", "3"}));
}

// The filter hides lines without losing them; the text or the meaning may
// hold it, in any letter case.
TEST(linestore, filter_shows_matching_lines_and_keeps_the_rest) {
  linestore store(100);
  const bytes stemname{0xC9, 0x41, 0x03, 'D', 'i', 'a', 'l', 'o', 'g', ' ', ' ', 0x9D};
  std::vector<monitorline> added{monitorline(0, "", bytes{0x00, 0x11, 0x11}),
                                 monitorline(1, "Rx-", bytes{0x12, 0x11, 0x47, 0x32, 0x9C}),
                                 monitorline(2, "", stemname), monitorline(3, "Rx-", bytes{0x10, 0x01, 0x11})};
  store.add(added);
  EXPECT_TRUE(store.setfilter("DEVICE"));  // "device type request", "device type: 47 32"
  EXPECT_EQ(shown(store), (textlist{"Rx-12 11 47 32 9C ", "00 11 11 "}));
  EXPECT_FALSE(store.setfilter("device"));  // the same filter
  EXPECT_TRUE(store.setfilter("rx-1"));
  EXPECT_EQ(shown(store), (textlist{"Rx-10 01 11 ", "Rx-12 11 47 32 9C "}));
  EXPECT_TRUE(store.setfilter("dialog"));
  EXPECT_EQ(shown(store), (textlist{"C9 41 03 44 69 61 6C 6F 67 20 20 9D "}));
  EXPECT_TRUE(store.setfilter("nothing like it"));
  EXPECT_EQ(store.shown(), 0u);
  EXPECT_EQ(store.kept(), 4u);
  EXPECT_TRUE(store.setfilter(""));
  EXPECT_EQ(store.shown(), 4u);
}

// With a filter, new lines that match come in on top, and the shown rows
// of lines that drop off the end go from the bottom: the counts prepare()
// gives are exactly the rows that change.
TEST(linestore, filter_follows_new_and_dropped_lines) {
  linestore store(4);
  store.setfilter("rx-");
  auto first = batch({"x1", "a", "x2", "b"});
  EXPECT_EQ(store.add(first).inserted, 2u);
  EXPECT_EQ(shown(store), texts({"x2", "x1"}));

  struct step {
    std::initializer_list<const char*> adding;
    std::size_t removed;
    std::size_t inserted;
    std::vector<std::string> after;
  };
  for (const auto& s : {step{{"c"}, 1, 0, texts({"x2"})},              // x1 goes
                        step{{"x3", "d"}, 1, 1, texts({"x3"})},          // a and x2 go
                        step{{"e", "f"}, 0, 0, texts({"x3"})},           // b and c go, neither shown
                        step{{"g", "h", "i", "j", "x4"}, 1, 1, texts({"x4"})}}) {  // all go, g never comes
    auto lines = batch(s.adding);
    const auto before = store.shown();
    const auto c = store.prepare(lines);
    EXPECT_EQ(c.removed, s.removed);
    EXPECT_EQ(c.inserted, s.inserted);
    store.dropoldest();
    EXPECT_EQ(store.shown(), before - c.removed);
    store.insert(lines);
    EXPECT_EQ(shown(store), s.after);
    EXPECT_LE(store.kept(), 4u);
  }
  store.setfilter("");
  EXPECT_EQ(shown(store), texts({"x4", "j", "i", "h"}));
}

// The idle poll (00 11 and its answer 12 11 ..) hides like a filter, with
// one or without: kept, out of sight, back when shown again. A device type
// answer of another length or another command is not the poll.
TEST(linestore, hides_the_idle_poll_and_keeps_it) {
  linestore store(100);
  const bytes request{0x00, 0x11, 0x11}, answer{0x12, 0x11, 0x47, 0x32, 0x9C}, revision{0x00, 0xB3, 0xB3},
      odd{0x13, 0x11, 0x47, 0x32, 0x00, 0x9D}, nothing{0xD0, 0x5A, 0x2A};
  std::vector<monitorline> added{monitorline(0, "", request), monitorline(1, "Rx-", answer),
                                 monitorline(2, "", revision), monitorline(3, "Rx-", odd),
                                 monitorline(4, "Rx-", nothing)};
  store.add(added);
  EXPECT_FALSE(store.filtering());
  EXPECT_TRUE(store.sethideidle(true));
  EXPECT_FALSE(store.sethideidle(true));
  EXPECT_TRUE(store.filtering());
  EXPECT_EQ(shown(store), (textlist{"Rx-D0 5A 2A ", "Rx-13 11 47 32 00 9D ", "00 B3 B3 "}));
  std::vector<monitorline> more{monitorline(5, "", request), monitorline(6, "Rx-", answer)};
  EXPECT_EQ(store.add(more).inserted, 0u);
  // Both at once: what the filter finds, without the poll.
  store.setfilter("rx-");
  EXPECT_EQ(shown(store), (textlist{"Rx-D0 5A 2A ", "Rx-13 11 47 32 00 9D "}));
  store.setfilter("");
  EXPECT_TRUE(store.sethideidle(false));
  EXPECT_EQ(store.shown(), 7u);
  EXPECT_FALSE(store.filtering());
}

// Δt looks at the line kept just before a row, shown or not; the shown
// records are the rows in sight, oldest first.
TEST(linestore, the_line_before_a_row_and_the_shown_records) {
  linestore store(100);
  std::vector<monitorline> added{monitorline(100, "", bytes{0x00, 0x11, 0x11}),
                                 monitorline(130, "Rx-", bytes{0x12, 0x11, 0x47, 0x32, 0x9C}),
                                 monitorline(200, "", bytes{0x00, 0xB3, 0xB3})};
  store.add(added);
  ASSERT_NE(store.before(0), nullptr);
  EXPECT_EQ(store.before(0)->when, 130);
  EXPECT_EQ(store.before(1)->when, 100);
  EXPECT_EQ(store.before(2), nullptr);
  store.setfilter("request");
  ASSERT_EQ(store.shown(), 2u);
  EXPECT_EQ(store.before(0)->when, 130);  // the answer, out of sight
  EXPECT_EQ(store.before(1), nullptr);
  EXPECT_EQ(store.shownrecords(p2sr::timestyle::elapsed),
            "0.000\t00 11 11 \tdevice type request\n"
            "0.100\t00 B3 B3 \trevision request\n");
}

TEST(linestore, clear_empties_and_starts_the_time_again) {
  linestore store(10);
  auto lines = batch({"a", "b"}, 5000);
  store.add(lines);
  EXPECT_EQ(store.start(), 5000);
  store.clear();
  EXPECT_EQ(store.kept(), 0u);
  auto later = batch({"c"}, 9000);
  store.add(later);
  EXPECT_EQ(store.start(), 9000);
}

// Copy and Save: "time TAB line TAB meaning", oldest first, the time as
// chosen (seconds since the first line, or the clock with its date).
TEST(linestore, records_oldest_first_with_the_chosen_time) {
  utc();
  linestore store(10);
  std::vector<monitorline> added{monitorline(at, "", bytes{0x00, 0x11, 0x11}),
                                 monitorline(at + 52, "Rx-", bytes{0x12, 0x11, 0x47, 0x32, 0x9C}),
                                 monitorline(at + 61001, "", bytes{0x00, 0xB3, 0xB3})};
  store.add(added);
  EXPECT_EQ(store.records(p2sr::timestyle::elapsed),
            "0.000\t00 11 11 \tdevice type request\n"
            "0.052\tRx-12 11 47 32 9C \tdevice type: 47 32\n"
            "61.001\t00 B3 B3 \trevision request\n");
  EXPECT_EQ(store.records(p2sr::timestyle::clock),
            "2024-03-18 14:02:03.417\t00 11 11 \tdevice type request\n"
            "2024-03-18 14:02:03.469\tRx-12 11 47 32 9C \tdevice type: 47 32\n"
            "2024-03-18 14:03:04.418\t00 B3 B3 \trevision request\n");
  // Rows as shown (0 the newest), in any order and repeated.
  EXPECT_EQ(store.records({0, 2, 0}, p2sr::timestyle::elapsed),
            "0.000\t00 11 11 \tdevice type request\n"
            "61.001\t00 B3 B3 \trevision request\n");
  // The column shows the clock without the date.
  std::string column;
  store.appendtime(column, store.row(0), p2sr::timestyle::clock, false);
  EXPECT_EQ(column, "14:03:04.418");
}

// A line keeps its bytes and its prefix, whatever the prefix is.
TEST(monitorline, texts_from_bytes_and_prefix) {
  struct linecase {
    const char* prefix;
    bytes b;
    const char* text;
  };
  for (const auto& c : {linecase{"", {0x00, 0x11, 0x11}, "00 11 11 "}, linecase{"Rx-", {0x10, 0x01, 0x11}, "Rx-10 01 11 "},
                        linecase{"Tx:", {0x0F, 0xFF}, "Tx:0F FF "}, linecase{"Rx-", {}, "Rx-"},
                        linecase{"", bytes(40, 0xAB), nullptr}}) {
    const monitorline l(7, c.prefix, c.b);
    EXPECT_EQ(l.prefix(), c.prefix);
    EXPECT_EQ(bytes(l.bytes().begin(), l.bytes().end()), c.b);
    if (c.text) {
      EXPECT_EQ(l.text(), c.text);
    }
    EXPECT_EQ(l.when, 7);
  }
  EXPECT_EQ(monitorline(0, "", bytes{0x10, 0x01, 0x11}).meaning(), "acknowledge");
  // A received line is named by what the program does with it.
  EXPECT_EQ(monitorline(0, "Rx-", bytes{0xD0, 0x5A, 0x2A}).meaning(), "GV-2 answer 5A, no data — ends the wait");
  EXPECT_EQ(monitorline(0, "", bytes{0xD0, 0x5A, 0x2A}).meaning(), "unknown");
}

TEST(linetime, texts) {
  utc();
  struct timecase {
    std::int64_t ms;
    const char* elapsed;
  };
  for (const auto& c : {timecase{0, "0.000"}, timecase{7, "0.007"}, timecase{3600001, "3600.001"},
                        timecase{-2, "-0.002"}}) {
    std::string text;
    p2sr::appendelapsed(text, c.ms);
    EXPECT_EQ(text, c.elapsed);
  }
  std::string clock;
  p2sr::appendclock(clock, 999, true);  // the last millisecond of a second
  EXPECT_EQ(clock, "1970-01-01 00:00:00.999");
  clock.clear();
  p2sr::appendclock(clock, -1, false);  // and the one before the epoch
  EXPECT_EQ(clock, "23:59:59.999");
}

}  // namespace
