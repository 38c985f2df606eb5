/*
 * Tests p2sr::tracewriter with an injected millisecond clock and TZ forced to UTC, so that
 * timestamps are fixed. It checks the line format, that nothing is written before a flush or
 * before about flushat bytes are buffered, that a failure to open or write gives a reason and
 * closes the trace, and that concurrent frames and flushes keep lines whole and each thread's
 * lines in order. It also checks p2sr::wire's watcher list and the rates and shares computed by
 * p2sr::lineuse.
 */
#include "tracewriter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "lineuse.h"
#include "p2frame.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// 2024-03-18 14:02:03.417 UTC
constexpr std::int64_t at = 1710770523417;

// An empty or unopened file gives an empty string, which the automatic-flush loop relies on.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits on LF; a trailing LF adds no empty last element.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class tracetest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the time zone so that formatted timestamps compare equal on any machine; tzset makes
    // the C library read TZ again.
    setenv("TZ", "UTC", 1);
    tzset();
    // The process id keeps concurrent test processes out of each other's folder; TearDown removes
    // it.
    folder = std::filesystem::temp_directory_path() / ("tracetest-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    file = folder / "trace.txt";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  std::filesystem::path file;
  // The test clock, advanced by hand between frames.
  std::int64_t now = at;
};

TEST_F(tracetest, writes_each_frame_as_the_monitor_saves_it) {
  // Each line's time is the clock's value when frame or dropped was called, not when it was
  // flushed: the dropped bytes, at at + 1005, show .422 one second later.
  p2sr::tracewriter trace([this] { return now; });
  ASSERT_EQ(trace.open(file.string()), "");
  trace.frame(false, bytes{0x00, 0x11, 0x11});
  now += 5;
  trace.frame(true, bytes{0x12, 0x11, 0x47, 0x32, 0x9C});
  now += 1000;
  // Dropped bytes are written like an incoming record, with the reason and the byte count in
  // words.
  trace.dropped(bytes{0x3F, 0x00, 0x0F});
  // Nothing reaches the file before a flush.
  EXPECT_EQ(contents(file), "");
  EXPECT_TRUE(trace.flush());
  EXPECT_EQ(contents(file),
            "2024-03-18 14:02:03.417\t00 11 11 \tdevice type request\n"
            "2024-03-18 14:02:03.422\tRx-12 11 47 32 9C \tdevice type: 47 32\n"
            "2024-03-18 14:02:04.422\tRx-3F 00 0F \tbad checksum, 3 bytes dropped\n");
  trace.frame(false, bytes{0x00, 0xB3, 0xB3});
  // close writes what was still buffered, as the last line shows.
  trace.close();
  EXPECT_EQ(split(contents(file)).back(), "2024-03-18 14:02:04.422\t00 B3 B3 \trevision request");
}

TEST_F(tracetest, flushes_by_itself_once_enough_is_buffered) {
  p2sr::tracewriter trace([this] { return now; });
  ASSERT_EQ(trace.open(file.string()), "");
  // Each line is taken as about 40 bytes, so written * 40 estimates what is buffered; the loop
  // fails if that reaches twice flushat with the file still empty.
  const bytes f{0x09, 0xB0, 0x01, 0, 1, 2, 3, 4, 5, 6, 7, 0xD9};
  std::size_t written = 0;
  while (contents(file).empty()) {
    trace.frame(false, f);
    ++written;
    ASSERT_LT(written * 40, 2 * p2sr::tracewriter::flushat) << "never flushed";
  }
  // The automatic flush writes whole lines only: the file holds exactly one line per frame
  // written.
  EXPECT_EQ(split(contents(file)).size(), written);
}

// One row: the path to open and whether open should succeed; PrintTo makes gtest show the row by
// its name.
struct failcase {
  const char* name;
  std::string path;
  bool opens;
  friend void PrintTo(const failcase& c, std::ostream* os) { *os << c.name; }
};

class tracefailure : public tracetest, public ::testing::WithParamInterface<failcase> {};

// A file that cannot be made is refused with the reason; one that cannot
// take what is written gives the trace up with the reason.
TEST_P(tracefailure, says_why) {
  p2sr::tracewriter trace([this] { return now; });
  const std::string opened = trace.open(GetParam().path);
  // open returns an empty string on success and the reason otherwise.
  EXPECT_EQ(opened.empty(), GetParam().opens) << opened;
  EXPECT_EQ(trace.isopen(), GetParam().opens);
  if (!GetParam().opens) return;
  trace.frame(false, bytes{0x00, 0x11, 0x11});
  // /dev/full opens, but every write to it fails for lack of space, so the first flush fails,
  // leaves a reason and closes the trace.
  EXPECT_FALSE(trace.flush());
  EXPECT_FALSE(trace.error().empty());
  EXPECT_FALSE(trace.isopen());
}

// The last argument names each instance after its row.
INSTANTIATE_TEST_SUITE_P(files, tracefailure,
                         ::testing::Values(failcase{"nofolder", "/nonexistent-folder/trace.txt", false},
                                           failcase{"devicefull", "/dev/full", true}),
                         [](const auto& row) { return std::string(row.param.name); });

// Frames from several threads, with flushes between, come out whole, each
// thread's in its own order.
TEST_F(tracetest, frames_from_several_threads_stay_whole_and_in_order) {
  p2sr::tracewriter trace;
  ASSERT_EQ(trace.open(file.string()), "");
  constexpr int each = 20000;
  std::atomic<bool> going{true};
  // Flushes in a tight loop while the senders write, so flushes land between and during their
  // frames.
  std::thread flusher([&] {
    while (going) trace.flush();
  });
  std::vector<std::thread> senders;
  for (int t = 0; t < 2; ++t)
    senders.emplace_back([&trace, t] {
      for (int i = 0; i < each; ++i)
        trace.frame(t == 1, bytes{0x02, 0xB0, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)});
    });
  for (auto& s : senders) s.join();
  going = false;
  flusher.join();
  trace.close();
  int next[2] = {0, 0};
  for (const auto& line : split(contents(file))) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    // The hex field lies between the first and the second TAB.
    const std::string hex = line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1);
    const int t = hex.rfind("Rx-", 0) == 0 ? 1 : 0;
    // Each byte takes three characters ("XX "), so the index starts at 6, or at 9 after "Rx-";
    // five characters hold both index bytes and the blank between them.
    const std::string digits = hex.substr(t ? 9 : 6, 5);
    // Each line must carry exactly the next index expected for its thread, so a lost, repeated,
    // torn or reordered line fails here.
    ASSERT_EQ(std::stoi(digits.substr(0, 2), nullptr, 16) * 256 + std::stoi(digits.substr(3, 2), nullptr, 16), next[t])
        << line;
    ++next[t];
  }
  EXPECT_EQ(next[0], each);
  EXPECT_EQ(next[1], each);
}

// What watchers see: every frame sent, before the port has it, every frame
// arrived and every byte dropped, until they stop watching.
TEST(linewatch, sees_sent_arrived_and_dropped_bytes) {
  struct recorder : p2sr::linewatcher {
    std::vector<std::string> seen;
    void frame(bool incoming, std::span<const std::uint8_t> b) override {
      seen.push_back((incoming ? "in " : "out ") + std::to_string(b.size()));
    }
    void dropped(std::span<const std::uint8_t> b) override { seen.push_back("dropped " + std::to_string(b.size())); }
  } watcher;
  p2sr::wire line;
  line.setport([&](const std::string& f) { watcher.seen.push_back("port " + std::to_string(f.size())); });
  line.watch(&watcher);
  // Watching twice registers the watcher only once, so each event is recorded once.
  line.watch(&watcher);  // once only
  line.p2write(p2sr::makeframe({0x00, 0x11}));
  line.arrived(bytes{0x10, 0x01, 0x11});
  line.dropped(bytes{0x3F});
  line.unwatch(&watcher);
  line.p2write(p2sr::makeframe({0x00, 0x11}));
  line.arrived(bytes{0x10, 0x01, 0x11});
  line.setport(nullptr);
  // The outgoing frame is seen before the port gets it; after unwatch only the port sees the
  // write, and the arrived bytes reach nobody.
  EXPECT_EQ(watcher.seen, (std::vector<std::string>{"out 3", "port 3", "in 3", "dropped 1", "port 3"}));
}

// 38,400 bit/s at 12 bits a byte carry 3,200 bytes a second each way.
TEST(lineuse, rates_and_shares_of_the_line) {
  p2sr::lineuse use;
  use.frame(false, bytes(100));
  // The first take only starts the interval; the 100 bytes before it count toward no sample.
  EXPECT_TRUE(use.take(1000).idle());  // the first sample starts the count
  for (int i = 0; i < 20; ++i) use.frame(false, bytes(16));  // 320 bytes
  use.frame(true, bytes(40));
  use.dropped(bytes(8));
  const auto s = use.take(2000);
  EXPECT_DOUBLE_EQ(s.sent, 320);
  // Dropped bytes count as received: 40 + 8 = 48 in one second.
  EXPECT_DOUBLE_EQ(s.received, 48);
  // 320 of 3,200 bytes a second is 10%; 48 is 1.5%, rounded to 2.
  EXPECT_EQ(s.sentpercent, 10);
  EXPECT_EQ(s.receivedpercent, 2);
  EXPECT_EQ(p2sr::lineuse::text(s), "Tx 320 B/s (10%)  Rx 48 B/s (2%)");
  // Over half a second the same bytes are twice the rate.
  use.frame(true, bytes(1600));
  const auto half = use.take(2500);
  // 1,600 bytes in the 500 ms since the last take is 3,200 B/s, the whole line.
  EXPECT_DOUBLE_EQ(half.received, 3200);
  EXPECT_EQ(half.receivedpercent, 100);
  // Nothing has passed since the last take, so the sample is idle.
  EXPECT_TRUE(use.take(3500).idle());
}

}  // namespace
