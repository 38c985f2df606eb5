// A flood of datagrams on the loopback at the Comm Port window's discovery
// socket: new serials, malformed replies, datagrams of every size up to the
// largest UDP carries, and datagrams that are no reply at all. The window
// goes on answering its timer, its lists stay within their limits and the
// memory it takes stays bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractSocket>
#include <QNetworkProxy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "config.h"
#include "netlists.h"
#include "prefw.h"
#include "unitlink.h"
#include "qtsupport.h"
#include "udpdiscovery.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GV_FLOOD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GV_FLOOD_SANITIZED 1
#endif
#endif

namespace {

#ifdef GV_FLOOD_SANITIZED
// The sanitizers run every byte many times slower; a quarter of the flood
// still passes both lists' limits several times over.
constexpr std::size_t datagrams = 25'000;
constexpr bool measurememory = false;  // ASan keeps freed memory in quarantine
#else
constexpr std::size_t datagrams = 100'000;
constexpr bool measurememory = true;
#endif
constexpr std::size_t largest = 65'507;  // the most an IPv4 UDP datagram carries
// The flood opens with this many of the largest replies, each a new unit, so
// that both lists fill with the biggest rows and entries there can be.
constexpr std::size_t largeopening = 6'000;
constexpr long memorycapkb = 200 * 1024;

// Ten bytes that differ for every i, commas, colons and zeros included.
std::string serial(std::size_t i) {
  std::string s = "SN";
  for (int k = 7; k >= 0; --k) s += static_cast<char>((i >> (8 * k)) & 0xFF);
  return s;
}

std::string reply(const std::string& device, const std::string& name, const std::string& serialbytes,
                  const char* keyword = "*ZNdev") {
  return std::string(keyword) + "," + device + ",build:2024-03-18," + name + ",5.1,sn:" + serialbytes;
}

// Bytes of any value, the same for the same i.
std::string junk(std::size_t i, std::size_t size) {
  std::string s(size, '\0');
  auto x = static_cast<std::uint32_t>(i * 2654435761u + 1);
  for (char& c : s) {
    x = x * 1664525u + 1013904223u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

struct kind {
  const char* name;
  std::string (*make)(std::size_t i);
};

// What follows the opening, in turn.
constexpr std::size_t kindcount = 9;
const kind kinds[] = {
    {"newunit", [](std::size_t i) { return reply("GV-2", "Unit " + std::to_string(i), serial(i)); }},
    {"sameserialothercase",
     [](std::size_t i) {
       return i % 2 ? reply("GV-2", "Again", "GVSERIALAB", "*ZNDEV") : reply("GV-2", "again", "gvserialab", "*zndev");
     }},
    {"shortserial", [](std::size_t i) { return reply("GV-2", "Short", std::to_string(i % 100'000'000)); }},
    {"fieldsmissing",
     [](std::size_t i) {
       static const char* const forms[] = {"*", "*ZNdev", "*ZNdev,,,,,", "*ZNdev,a,b,c,d,e", "*ZNdev,a,b:,c,d,:",
                                           " *ZNdev,x"};
       return std::string(forms[i % std::size(forms)]);
     }},
    {"otherkeyword",
     [](std::size_t i) {
       static const char* const keywords[] = {"*ZNpallet", "*ZNgetznc", "*ZNntpio", "*ZNunknown"};
       return reply("GV-2", "Other", serial(i), keywords[i % std::size(keywords)]);
     }},
    {"newunitbinaryname", [](std::size_t i) { return reply(junk(i, 40), junk(i + 1, 60), serial(i)); }},
    {"notareply",
     [](std::size_t i) {
       switch (i % 4) {
         case 0: return std::string("@ZNdev");
         case 1: return std::string();
         case 2: return reply("GV-2", "NoStar", serial(i)).substr(1);
         default: return std::string(1, '\0') + junk(i, 300);
       }
     }},
    {"starjunk", [](std::size_t i) { return "*" + junk(i, 1 + i % 1'400); }},
    {"large",
     [](std::size_t i) {
       // Mostly a few kilobytes; every eighth time the largest there are.
       // Half of either kind starts with "*".
       const std::size_t turn = i / kindcount;
       const bool most = turn % 8 == 0;
       std::string d = junk(i, most ? largest - i % 3'000 : 1'000 + i % 8'000);
       d[0] = (most ? turn / 8 : turn) % 2 ? '*' : '#';
       return d;
     }},
};
static_assert(std::size(kinds) == kindcount);

std::string openingreply(std::size_t i) {
  const std::string tail = reply("", "Large", serial(i));
  std::string device(largest - (i % 512) - tail.size(), 'D');
  return reply(device, "Large", serial(i));
}

std::string floodcontent(std::size_t i) {
  if (i < largeopening) return openingreply(i);
  return kinds[i % std::size(kinds)].make(i);
}

// The sender waits at a marker, a reply that changes nothing, until the
// window has handled the markers before it.
const QString markerlog = "udp1:*ZNntpname,mark ";
std::string marker(std::size_t n) { return "*ZNntpname,mark " + std::to_string(n); }

long statuskb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  return -1;
}

// Lets the peak RSS start again from what the process holds now.
void resetpeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Datagrams the kernel dropped at a UDP socket on this port (its receive
// buffer was full), -1 when /proc does not tell.
long kerneldrops(quint16 port) {
  std::ifstream in("/proc/net/udp");
  std::string line;
  char hexport[8];
  std::snprintf(hexport, sizeof hexport, ":%04X", port);
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string slot, local, token, last;
    fields >> slot >> local;
    if (local.size() < 5 || local.substr(local.size() - 5) != hexport) continue;
    while (fields >> token) last = token;
    return std::stol(last);
  }
  return -1;
}

// The plain socket the flood comes from, on its own thread. It keeps the
// window's receive buffer well fed but never overfull: before each datagram
// it waits until what the window has not handled yet, counted at twice the
// payload plus 2 kB a datagram (more than the kernel charges), fits the
// buffer.
class flooder {
 public:
  flooder(quint16 port, std::size_t budget, std::atomic<std::size_t>& counter) : sent(counter), budget_(budget) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~flooder() {
    stop();
    if (fd_ >= 0) ::close(fd_);
  }
  bool ready() const { return fd_ >= 0; }

  void start() {
    thread_ = std::thread([this] { run(); });
  }
  void stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    woken_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  // From the window's thread: marker n was handled.
  void handled(std::size_t n) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      seen_ = std::max(seen_, n + 1);
    }
    woken_.notify_all();
  }

  std::atomic<std::size_t>& sent;
  std::atomic<std::size_t> starsent{0};
  std::atomic<std::size_t> largestsent{0};
  std::atomic<bool> finished{false};
  std::atomic<bool> failed{false};
  std::string failure;  // read after stop()

 private:
  static std::size_t cost(const std::string& d) { return 2 * d.size() + 2048; }

  void run() {
    std::vector<std::size_t> batchcost;  // of every marker sent, not yet seen
    std::size_t markers = 0;
    std::size_t pending = 0;     // cost sent since the last marker
    std::size_t inbatch = 0;
    std::size_t content = 0;
    auto inflight = [&](std::size_t seen) {
      std::size_t total = pending;
      for (std::size_t b = seen; b < batchcost.size(); ++b) total += batchcost[b];
      return total;
    };
    auto send = [&](const std::string& d) {
      // Room for this datagram, and for the marker after it.
      std::unique_lock<std::mutex> lock(mutex_);
      const bool room = woken_.wait_for(lock, std::chrono::seconds(60), [&] {
        return stopping_ || inflight(seen_) + cost(d) + cost(marker(markers)) <= budget_ || seen_ == markers;
      });
      if (stopping_) return false;
      if (!room) return fail("the window handled nothing for a minute");
      lock.unlock();
      const auto n = ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to_), sizeof to_);
      if (n != static_cast<ssize_t>(d.size())) return fail("sendto failed");
      pending += cost(d);
      sent.fetch_add(1, std::memory_order_relaxed);
      if (!d.empty() && d[0] == '*') starsent.fetch_add(1, std::memory_order_relaxed);
      if (d.size() > largestsent.load(std::memory_order_relaxed)) largestsent.store(d.size(), std::memory_order_relaxed);
      return true;
    };
    auto closebatch = [&] {
      if (!send(marker(markers))) return false;
      std::lock_guard<std::mutex> lock(mutex_);
      batchcost.push_back(pending);
      pending = 0;
      inbatch = 0;
      ++markers;
      return true;
    };
    while (sent.load(std::memory_order_relaxed) < datagrams) {
      if (datagrams - sent.load(std::memory_order_relaxed) == 1) {
        if (!closebatch()) return;
        break;
      }
      const std::string d = floodcontent(content++);
      if (!send(d)) return;
      if (++inbatch >= 16 || d.size() > 4'096 || datagrams - sent.load(std::memory_order_relaxed) == 1)
        if (!closebatch()) return;
    }
    finished.store(true);
  }

  bool fail(const char* why) {
    failure = why;
    failed.store(true);
    return false;
  }

  int fd_;
  sockaddr_in to_{};
  std::size_t budget_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable woken_;
  std::size_t seen_ = 0;  // markers handled
  bool stopping_ = false;
};

// What the window's timer saw: at each tick, how many datagrams had been
// sent, and when.
struct tickrecord {
  std::size_t sent;
  std::chrono::steady_clock::time_point at;
};

double longestgapms(const std::vector<tickrecord>& ticks) {
  double most = 0;
  for (std::size_t i = 1; i < ticks.size(); ++i)
    most = std::max(most, std::chrono::duration<double, std::milli>(ticks[i].at - ticks[i - 1].at).count());
  return most;
}

class floodtest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString()));
    window = new prefw(link, settings, {});
    // A free port of its own, and requests (there are none) to nobody.
    spare.setProxy(QNetworkProxy::NoProxy);
    spare.bind(QHostAddress::LocalHost, 0);
    ASSERT_TRUE(network().setports(0, spare.localPort()));
    port = network().localport();
    // The sequencer's idle timer, as the main window drives it.
    timer1.setInterval(10);
    QObject::connect(&timer1, &QTimer::timeout, [this] {
      link.tick();
      window->Timer();
      ticks.push_back({sent.load(std::memory_order_relaxed), std::chrono::steady_clock::now()});
      tickcount.fetch_add(1, std::memory_order_relaxed);
    });
  }
  void TearDown() override { delete window; }

  udpdiscovery& network() { return window->network(); }
  // Both lists reached their limits (full) or at least stayed within them.
  void checklimits(bool full) {
    const int entries = network().log()->rowCount();
    const int rows = network().units()->rowCount();
    EXPECT_LE(entries, static_cast<int>(gvnet::netlog::maxentries));
    EXPECT_LE(rows, static_cast<int>(gvnet::unitlist::maxrows));
    if (full) {
      EXPECT_EQ(entries, static_cast<int>(gvnet::netlog::maxentries));
      EXPECT_EQ(rows, static_cast<int>(gvnet::unitlist::maxrows));
    }
    const std::int32_t before = link.comscheck();
    link.tick();
    EXPECT_EQ(link.comscheck(), before + 1);
  }

  QTemporaryDir dir;
  config::store settings;
  unitlink link{settings};
  prefw* window = nullptr;
  QUdpSocket spare;
  quint16 port = 0;
  QTimer timer1;
  std::atomic<std::size_t> sent{0};
  std::atomic<std::size_t> tickcount{0};
  std::vector<tickrecord> ticks;
};

TEST_F(floodtest, every_datagram_handled_within_the_limits_and_bounded_memory) {
  const auto rcvbuf = static_cast<std::size_t>(
      network().UDPSocket1()->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toLongLong());
  ASSERT_GE(rcvbuf, 2 * largest + 4 * 2048) << "the receive buffer cannot hold the largest datagram";
  flooder sender(port, rcvbuf, sent);
  ASSERT_TRUE(sender.ready());

  std::size_t starhandled = 0;
  QObject::connect(&network(), &udpdiscovery::logged, &network(), [&](const QString& entry) {
    if (!entry.startsWith("udp1:")) return;
    ++starhandled;
    if (entry.startsWith(markerlog))
      sender.handled(static_cast<std::size_t>(entry.mid(markerlog.size()).toULongLong()));
  });

  // What the window's making left to do is done before the peak is taken.
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  resetpeak();
  const long peakbefore = statuskb("VmHWM");
  const auto start = std::chrono::steady_clock::now();
  timer1.start();
  sender.start();
  const bool done = testsupport::waitfor(
      [&] {
        return sender.failed.load() ||
               (sender.finished.load() && starhandled == sender.starsent.load(std::memory_order_relaxed));
      },
      600'000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timer1.stop();
  sender.stop();
  const long peakafter = statuskb("VmHWM");
  const long drops = kerneldrops(port);
  std::size_t longestentry = 0;
  for (int r = 0; r < network().log()->rowCount(); ++r)
    longestentry = std::max(longestentry, network().log()->log().entry(static_cast<std::size_t>(r)).size());

  std::printf(
      "paced flood: %zu datagrams sent (%zu starting with \"*\", largest %zu bytes) in %.1f s; %zu \"*\" datagrams "
      "handled; kernel drops %ld; %zu timer ticks, longest gap %.0f ms; log %d entries (longest %zu bytes), "
      "unit list %d rows; peak RSS %ld kB before, %ld kB after, +%ld kB\n",
      sent.load(), sender.starsent.load(), sender.largestsent.load(), seconds, starhandled, drops, ticks.size(),
      longestgapms(ticks), network().log()->rowCount(), longestentry, network().units()->rowCount(), peakbefore,
      peakafter, peakafter - peakbefore);
  RecordProperty("datagrams", static_cast<int>(sent.load()));
  RecordProperty("handled", static_cast<int>(starhandled));
  RecordProperty("kerneldrops", static_cast<int>(drops));
  RecordProperty("peakrssbeforekb", static_cast<int>(peakbefore));
  RecordProperty("peakrssafterkb", static_cast<int>(peakafter));

  ASSERT_TRUE(done) << "the flood did not end";
  ASSERT_FALSE(sender.failed.load()) << sender.failure;
  EXPECT_EQ(sent.load(), datagrams);
  EXPECT_EQ(sender.largestsent.load(), largest);
  EXPECT_EQ(starhandled, sender.starsent.load());
  EXPECT_EQ(drops, 0);

  // The timer fired in every quarter of the flood.
  for (std::size_t q = 0; q < 4; ++q) {
    const auto in = std::count_if(ticks.begin(), ticks.end(), [&](const tickrecord& t) {
      return t.sent >= q * datagrams / 4 && t.sent < (q + 1) * datagrams / 4;
    });
    EXPECT_GT(in, 0) << "no tick in quarter " << q + 1 << " of the flood";
  }

  // Both lists full and no further; the newest entry is the last marker's.
  checklimits(true);
  EXPECT_EQ(network().log()->entry(0), "Data Received");
  EXPECT_TRUE(network().log()->entry(1).startsWith(markerlog));
  EXPECT_EQ(network().units()->units().find(serial(0)), 0);
  EXPECT_EQ(network().units()->units().find("gvserialab"), -1);
  EXPECT_LE(longestentry, gvnet::netlog::maxentrybytes);

  if (measurememory) {
    EXPECT_LT(peakafter - peakbefore, memorycapkb);
  }
}

// Datagrams as fast as the socket takes them, faster than the window can
// handle them, until the window's timer has ticked enough times. While the
// window worked through whatever was waiting before it let the timer run, it
// would never see the end of such a flood.
TEST_F(floodtest, timer_runs_while_datagrams_come_faster_than_they_are_handled) {
  constexpr std::size_t wantedticks = 20;
  constexpr std::size_t most = 2'000'000;
  std::atomic<bool> finished{false};
  std::atomic<std::size_t> ticksatstart{0};
  // Made beforehand, so that nothing slows the sender down.
  std::vector<std::string> cycle;
  for (std::size_t i = 0; i < 512 * std::size(kinds); ++i) cycle.push_back(floodcontent(largeopening + i));
  std::thread burst([&] {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::size_t first = tickcount.load();
    ticksatstart.store(first);
    for (std::size_t i = 0; fd >= 0 && i < most && tickcount.load(std::memory_order_relaxed) < first + wantedticks;
         ++i) {
      const std::string& d = cycle[i % cycle.size()];
      ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
      sent.fetch_add(1, std::memory_order_relaxed);
    }
    if (fd >= 0) ::close(fd);
    finished.store(true);
  });
  const auto start = std::chrono::steady_clock::now();
  timer1.start();
  // The socket is drained once the sender stopped: its last datagrams are
  // handled within a few ticks.
  const bool done = testsupport::waitfor([&] { return finished.load(); }, 600'000);
  const std::size_t afterburst = tickcount.load();
  testsupport::waitfor([&] { return tickcount.load() > afterburst + 5; }, 60'000);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  timer1.stop();
  burst.join();
  const long drops = kerneldrops(port);

  std::size_t duringburst = 0;
  for (const auto& t : ticks) duringburst += t.sent < sent.load() ? 1 : 0;
  std::printf(
      "burst: %zu datagrams sent in %.1f s, kernel drops %ld; %zu timer ticks while they came, longest gap %.0f ms; "
      "log %d entries, unit list %d rows\n",
      sent.load(), seconds, drops, duringburst, longestgapms(ticks), network().log()->rowCount(),
      network().units()->rowCount());
  ASSERT_TRUE(done);
  EXPECT_LT(sent.load(), most) << "the timer did not tick while datagrams kept coming";
  EXPECT_GE(tickcount.load(), ticksatstart.load() + wantedticks);
  checklimits(false);
}

}  // namespace
