#pragma once
// Checks a trace file against what the other end of the line logged: the
// frames it received (the program's sent lines) and the frames it sent (the
// program's "Rx-" lines), each with the time it logged them. Shared by the
// programs' trace tests, which take both logs from the simulated unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport.h"

namespace tracecheck {

struct logged {
  std::chrono::steady_clock::time_point when;
  std::vector<std::uint8_t> frame;
};

struct record {
  std::string time;
  std::string line;
  std::string meaning;
};

inline std::vector<record> read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<record> records;
  for (std::string text; std::getline(in, text);) {
    const auto first = text.find('\t');
    const auto second = first == std::string::npos ? first : text.find('\t', first + 1);
    EXPECT_NE(second, std::string::npos) << "not three fields: " << text;
    if (second == std::string::npos) continue;
    EXPECT_EQ(text.find('\t', second + 1), std::string::npos) << "more than three fields: " << text;
    records.push_back({text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)});
  }
  return records;
}

struct outcome {
  std::vector<record> records;
  std::vector<std::uint8_t> dropped;  // the bytes of the dropped lines, in order
  std::size_t received = 0;          // "Rx-" frames
};

// The trace holds, in order, every frame the unit received as a sent line
// and every frame it sent as an "Rx-" line, except at most `unread` frames
// the unit sent last (the program closed the port before they came); an
// answer is never traced before the frames the unit had received when it
// sent it. Dropped bytes come as "Rx-" lines of their own.
inline outcome compare(const std::string& path, const std::vector<logged>& unitreceived,
                       const std::vector<logged>& unitsent, std::size_t unread = 0) {
  outcome o;
  o.records = read(path);
  static const std::regex dated(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})");
  std::vector<std::string> sent;
  std::vector<std::string> received;
  std::vector<std::size_t> sentbefore;  // per received frame: sent lines traced before it
  std::string previous;
  for (const auto& r : o.records) {
    EXPECT_TRUE(std::regex_match(r.time, dated)) << r.time;
    EXPECT_GE(r.time, previous) << "time went back at " << r.line;
    previous = r.time;
    EXPECT_FALSE(r.meaning.empty()) << r.line;
    if (r.line.rfind("Rx-", 0) != 0) {
      sent.push_back(r.line);
    } else if (r.meaning.rfind("bad checksum, ", 0) == 0) {
      for (std::size_t i = 3; i + 2 <= r.line.size(); i += 3)
        o.dropped.push_back(static_cast<std::uint8_t>(std::stoi(r.line.substr(i, 2), nullptr, 16)));
    } else {
      received.push_back(r.line);
      sentbefore.push_back(sent.size());
    }
  }
  o.received = received.size();

  std::vector<std::string> expectsent;
  for (const auto& e : unitreceived) expectsent.push_back(testsupport::hexline(e.frame));
  EXPECT_EQ(sent, expectsent);
  std::vector<std::string> expectreceived;
  for (const auto& e : unitsent) expectreceived.push_back("Rx-" + testsupport::hexline(e.frame));
  EXPECT_LE(received.size(), expectreceived.size());
  EXPECT_GE(received.size() + unread, expectreceived.size());
  const std::size_t common = std::min(received.size(), expectreceived.size());
  EXPECT_TRUE(std::equal(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(common),
                         expectreceived.begin()))
      << "the received frames differ";
  // Both logs are in time order: the frames the unit had received when it
  // sent answer k are counted as k goes on.
  std::size_t had = 0;
  for (std::size_t k = 0; k < common; ++k) {
    while (had < unitreceived.size() && unitreceived[had].when <= unitsent[k].when) ++had;
    EXPECT_GE(sentbefore[k], had) << "answer " << k << " (" << received[k] << ") traced before the frame it answers";
    if (sentbefore[k] < had) break;
  }
  return o;
}

// The same against a simulated unit's own logs (a gvsim::simulator), once
// the program has closed the trace. The unit reads the line in its own time:
// it is waited for until it has received as many frames as the trace says
// were sent. And it logs a frame it sends just after writing it, so the
// program may have read a frame the log does not hold yet: the unit is
// stopped, and once its thread has ended every frame it wrote is logged.
template <class unit>
outcome compare(const std::string& path, unit& sim, std::size_t unread = 0) {
  std::size_t sent = 0;
  {
    std::ifstream in(path, std::ios::binary);
    for (std::string text; std::getline(in, text);) {
      const auto tab = text.find('\t');
      if (tab != std::string::npos && text.compare(tab + 1, 3, "Rx-") != 0) ++sent;
    }
  }
  EXPECT_TRUE(sim.waitfor([&] { return sim.receivedcount() >= sent; }, std::chrono::seconds(20)))
      << "the unit received " << sim.receivedcount() << " of the " << sent << " frames traced as sent";
  sim.stop();
  const auto frames = [](const auto& log) {
    std::vector<logged> out;
    for (const auto& e : log) out.push_back({e.when, {e.frame.begin(), e.frame.end()}});
    return out;
  };
  return compare(path, frames(sim.received()), frames(sim.sent()), unread);
}

}  // namespace tracecheck
