#include "frameroute.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace {

p2sr::frame numbered(int i) { return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i >> 8)}; }
int number(const p2sr::frame& f) { return f[0] | f[1] << 8; }

TEST(frameroute, queues_for_the_gui_thread_unless_thread_reading) {
  p2sr::frameroute route;
  std::vector<int> handled;
  int wakes = 0;
  route.parseinput = [&](const p2sr::frame& f) { handled.push_back(number(f)); };
  route.wake = [&] { ++wakes; };
  route.arrive(numbered(1));
  route.arrive(numbered(2));
  EXPECT_TRUE(handled.empty());
  EXPECT_EQ(wakes, 1);
  // Thread reading does not let a new frame overtake the queued ones.
  route.setthreadreading(true);
  route.arrive(numbered(3));
  EXPECT_TRUE(handled.empty());
  route.deliver();
  EXPECT_EQ(handled, (std::vector<int>{1, 2, 3}));
  route.arrive(numbered(4));
  EXPECT_EQ(handled, (std::vector<int>{1, 2, 3, 4}));
}

TEST(frameroute, nested_delivery_is_refused_and_the_outer_one_goes_on) {
  p2sr::frameroute route;
  std::vector<int> handled;
  route.parseinput = [&](const p2sr::frame& f) {
    handled.push_back(number(f));
    if (number(f) == 1) {
      // A message box's event loop: more frames arrive and a delivery runs.
      route.arrive(numbered(2));
      EXPECT_TRUE(route.p2flag());
      route.deliver();
      EXPECT_EQ(handled.size(), 1u);
    }
  };
  route.arrive(numbered(1));
  route.deliver();
  EXPECT_EQ(handled, (std::vector<int>{1, 2}));
  EXPECT_FALSE(route.p2flag());
}

// A reader thread feeds frames while the GUI thread delivers and switches the
// path back and forth: every frame is handled once, in order, never two at a
// time.
TEST(frameroute, switching_paths_mid_stream_keeps_every_frame_in_order) {
  p2sr::frameroute route;
  std::mutex lock;
  std::condition_variable woken;
  bool wake = false;
  std::vector<int> handled;
  std::atomic<int> inside{0};
  std::atomic<bool> overlap{false};
  const std::thread::id gui = std::this_thread::get_id();
  std::atomic<int> onreader{0};
  route.parseinput = [&](const p2sr::frame& f) {
    if (inside.fetch_add(1) != 0) overlap = true;
    if (std::this_thread::get_id() != gui) ++onreader;
    handled.push_back(number(f));  // unsynchronised on purpose: only one handler may run
    inside.fetch_sub(1);
  };
  route.wake = [&] {
    std::lock_guard l(lock);
    wake = true;
    woken.notify_one();
  };
  constexpr int total = 20000;
  std::atomic<bool> finished{false};
  std::thread reader([&] {
    for (int i = 0; i < total; ++i) {
      route.arrive(numbered(i));
      if (i % 500 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    finished = true;
    route.wake();
  });
  int switches = 0;
  while (!finished || route.queued() > 0) {
    {
      std::unique_lock l(lock);
      woken.wait_for(l, std::chrono::milliseconds(1), [&] { return wake; });
      wake = false;
    }
    route.deliver();
    route.setthreadreading(++switches % 2 == 0);
  }
  reader.join();
  route.deliver();
  EXPECT_FALSE(overlap);
  ASSERT_EQ(handled.size(), static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i) ASSERT_EQ(handled[static_cast<std::size_t>(i)], i);
  EXPECT_GT(onreader.load(), 0);
  EXPECT_LT(onreader.load(), total);
}

}  // namespace
