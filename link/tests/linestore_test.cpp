#include "linestore.h"

#include <gtest/gtest.h>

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

std::vector<monitorline> batch(std::initializer_list<const char*> texts, std::int64_t when = 0) {
  std::vector<monitorline> lines;
  for (const char* t : texts) lines.push_back({when++, t, std::string("meaning of ") + t});
  return lines;
}

std::vector<std::string> shown(const linestore& store) {
  std::vector<std::string> rows;
  for (std::size_t r = 0; r < store.shown(); ++r) rows.push_back(store.row(r).text);
  return rows;
}

using texts = std::vector<std::string>;

TEST(linestore, keeps_the_newest_lines_up_to_its_limit_newest_first) {
  linestore store(3);
  auto first = batch({"a", "b"});
  EXPECT_EQ(store.prepare(first).inserted, 2u);
  store.dropoldest();
  store.insert(first);
  EXPECT_EQ(shown(store), (texts{"b", "a"}));
  auto more = batch({"c", "d"});
  const auto c = store.add(more);
  EXPECT_EQ(c.removed, 1u);
  EXPECT_EQ(c.inserted, 2u);
  EXPECT_EQ(shown(store), (texts{"d", "c", "b"}));
  // A batch longer than the list keeps only its own newest lines.
  auto flood = batch({"1", "2", "3", "4", "5"});
  const auto f = store.add(flood);
  EXPECT_EQ(f.removed, 3u);
  EXPECT_EQ(f.inserted, 3u);
  EXPECT_EQ(shown(store), (texts{"5", "4", "3"}));
}

// The filter hides lines without losing them; the text or the meaning may
// hold it, in any letter case.
TEST(linestore, filter_shows_matching_lines_and_keeps_the_rest) {
  linestore store(100);
  std::vector<monitorline> lines{{0, "00 11 11 ", "device type request"},
                                 {1, "Rx-12 11 47 32 9C ", "device type: GV-2"},
                                 {2, "C9 41 03 44 ", "stem name, O/P 1 track 4: \"Dialog\""},
                                 {3, "Rx-10 01 11 ", "acknowledge"}};
  store.add(lines);
  EXPECT_TRUE(store.setfilter("DEVICE"));
  EXPECT_EQ(shown(store), (texts{"Rx-12 11 47 32 9C ", "00 11 11 "}));
  EXPECT_FALSE(store.setfilter("device"));  // the same filter
  EXPECT_TRUE(store.setfilter("rx-1"));
  EXPECT_EQ(shown(store), (texts{"Rx-10 01 11 ", "Rx-12 11 47 32 9C "}));
  EXPECT_TRUE(store.setfilter("dialog"));
  EXPECT_EQ(shown(store), (texts{"C9 41 03 44 "}));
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
  store.setfilter("x");
  auto first = batch({"x1", "a", "x2", "b"});
  EXPECT_EQ(store.add(first).inserted, 2u);
  EXPECT_EQ(shown(store), (texts{"x2", "x1"}));

  struct step {
    std::initializer_list<const char*> adding;
    std::size_t removed;
    std::size_t inserted;
    texts after;
  };
  for (const auto& s : {step{{"c"}, 1, 0, {"x2"}},              // x1 goes
                        step{{"x3", "d"}, 1, 1, {"x3"}},          // a and x2 go
                        step{{"e", "f"}, 0, 0, {"x3"}},           // b and c go, neither shown
                        step{{"g", "h", "i", "j", "x4"}, 1, 1, {"x4"}}}) {  // all go, g never comes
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
  EXPECT_EQ(shown(store), (texts{"x4", "j", "i", "h"}));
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
  std::vector<monitorline> lines{{at, "00 11 11 ", "device type request"},
                                 {at + 52, "Rx-12 11 47 32 9C ", "device type: GV-2"},
                                 {at + 61001, "00 B3 B3 ", "revision request"}};
  store.add(lines);
  EXPECT_EQ(store.records(p2sr::timestyle::elapsed),
            "0.000\t00 11 11 \tdevice type request\n"
            "0.052\tRx-12 11 47 32 9C \tdevice type: GV-2\n"
            "61.001\t00 B3 B3 \trevision request\n");
  EXPECT_EQ(store.records(p2sr::timestyle::clock),
            "2024-03-18 14:02:03.417\t00 11 11 \tdevice type request\n"
            "2024-03-18 14:02:03.469\tRx-12 11 47 32 9C \tdevice type: GV-2\n"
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
