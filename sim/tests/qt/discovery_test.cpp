// Discovery against the simulator's UDP responder on 127.0.0.1, through the
// engine the window uses and through `stemdesk --discover`.
#include <gtest/gtest.h>

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QUdpSocket>
#include <cstdio>
#include <memory>
#include <string>

#include "deadline.h"
#include "gvsim.h"
#include "qtsupport.h"
#include "rundiscover.h"
#include "udpdiscovery.h"

namespace {

using testsupport::waitfor;
using namespace std::string_literals;

// The serial as the sixth column shows it: each of the ten bytes in hex without a leading zero,
// each followed by a space.
const std::string shownserial = "0 1B 47 56 0 0 1 23 45 67 ";

std::unique_ptr<gvsim::simulator> unit(const std::function<void(gvsim::discovery&)>& change = {}) {
  gvsim::options o;
  o.udp.address = "127.0.0.1";
  o.udp.port = 0;
  if (change) change(o.udp);
  auto sim = std::make_unique<gvsim::simulator>(o);
  EXPECT_TRUE(sim->start()) << sim->error();
  return sim;
}

// A port nothing listens on.
quint16 closedport() {
  // Binding to port 0 gets a free port from the system. The socket closes when it goes out of
  // scope on return, so the port is left with no listener.
  QUdpSocket s;
  s.setProxy(QNetworkProxy::NoProxy);
  s.bind(QHostAddress::LocalHost, 0);
  return s.localPort();
}

// Counts log rows that equal `entry` exactly; a prefix match does not count.
int count(const udpdiscovery& d, const QString& entry) {
  int n = 0;
  for (int i = 0; i < d.log()->rowCount(); ++i) n += d.log()->entry(i) == entry ? 1 : 0;
  return n;
}

// Reads every column of row r of the unit list as text.
std::vector<std::string> row(const udpdiscovery& d, int r) {
  std::vector<std::string> cells;
  for (int c = 0; c < gvnet::unitlist::columns; ++c) cells.push_back(d.units()->units().cell(static_cast<std::size_t>(r), c));
  return cells;
}

// An engine bound on all interfaces to a free port, asking the simulator.
struct engine {
  explicit engine(quint16 destport) : d(0, destport) {
    EXPECT_TRUE(d.bindto(std::nullopt));
    d.suggestedip = "127.0.0.1";
  }
  udpdiscovery d;
};

struct replycase {
  const char* name;
  std::function<void(gvsim::discovery&)> change;
  std::vector<std::string> row;  // empty: no row
};

class replies : public ::testing::TestWithParam<replycase> {};

TEST_P(replies, discover_lists_each_answer_as_its_reply_allows) {
  const auto& c = GetParam();
  auto sim = unit(c.change);
  engine e(sim->udpport());
  QSignalSpy added(&e.d, &udpdiscovery::unitadded);
  e.d.Discover();
  // Waits until exactly one answer has been logged.
  ASSERT_TRUE(waitfor([&] { return count(e.d, "Data Received") == 1; }));
  // The answer is logged whole before it is parsed.
  EXPECT_EQ(e.d.log()->entry(0), "Data Received");
  EXPECT_TRUE(e.d.log()->entry(1).startsWith("udp1:*"));
  // Each Discover sends one request to the broadcast address and one to the suggested address, and
  // each is logged once.
  EXPECT_EQ(count(e.d, "All:255.255.255.255:@ZNdev"), 1);
  EXPECT_EQ(count(e.d, "Suggested:127.0.0.1:@ZNdev"), 1);
  // A target of 0 after the answer means no "No Reply" error will follow it, unlike in the
  // missing-reply test.
  EXPECT_EQ(e.d.deadline.target1, 0);
  // For malformedshortserial and palletkeyword, the answer is still logged, but no row is added
  // and no unitadded signal is emitted.
  if (c.row.empty()) {
    EXPECT_EQ(e.d.units()->rowCount(), 0);
    EXPECT_EQ(added.count(), 0);
  } else {
    ASSERT_EQ(e.d.units()->rowCount(), 1);
    EXPECT_EQ(row(e.d, 0), c.row);
    ASSERT_EQ(added.count(), 1);
    // The signal carries the index of the new row.
    EXPECT_EQ(added.at(0).at(0).toInt(), 0);
  }
}

// "*zndev" still gives a row, so the keyword matches regardless of case. The unit name fills the
// second column, and the raw serial bytes fill the seventh.
INSTANTIATE_TEST_SUITE_P(
    units, replies,
    ::testing::Values(
        replycase{"healthy",
                  {},
                  {"GV-2", "GVSIM", "5.1", "127.0.0.1", "2024-03-18", shownserial,
                   "\x00\x1B\x47\x56\x00\x00\x01\x23\x45\x67"s}},
        replycase{"keywordinlowercase",
                  [](gvsim::discovery& u) {
                    u.keyword = "*zndev";
                    u.unitname = "Stage";
                  },
                  {"GV-2", "Stage", "5.1", "127.0.0.1", "2024-03-18", shownserial,
                   "\x00\x1B\x47\x56\x00\x00\x01\x23\x45\x67"s}},
        replycase{"malformedshortserial", [](gvsim::discovery& u) { u.malformed = true; }, {}},
        replycase{"palletkeyword", [](gvsim::discovery& u) { u.keyword = "*ZNpallet"; }, {}}),
    [](const auto& r) { return std::string(r.param.name); });

TEST(discovery, same_serial_twice_gives_one_row_and_two_log_pairs) {
  auto sim = unit();
  engine e(sim->udpport());
  e.d.Discover();
  ASSERT_TRUE(waitfor([&] { return count(e.d, "Data Received") == 1; }));
  // A second request without emptying the list, as a second unit with the
  // same serial would answer.
  e.d.Tx_udp("@ZNdev");
  ASSERT_TRUE(waitfor([&] { return count(e.d, "Data Received") == 2; }));
  EXPECT_EQ(e.d.units()->rowCount(), 1);
  int logged = 0;
  for (int i = 0; i < e.d.log()->rowCount(); ++i) logged += e.d.log()->entry(i).startsWith("udp1:") ? 1 : 0;
  EXPECT_EQ(logged, 2);
  // Discover empties the list first.
  e.d.Discover();
  // Discover clears the list synchronously, before any answer arrives; the reply then refills it.
  EXPECT_EQ(e.d.units()->rowCount(), 0);
  ASSERT_TRUE(waitfor([&] { return e.d.units()->rowCount() == 1; }));
}

TEST(discovery, missing_reply_reported_four_ticks_after_the_request) {
  // With tcount at 100, the deadline is 104. After three ticks (103) there is no error yet; the
  // fourth logs it and resets the target to 0, so ten more ticks do not repeat it.
  engine e(closedport());
  e.d.tcount = 100;
  e.d.Discover();
  EXPECT_EQ(e.d.deadline.target1, 104);
  for (int i = 0; i < 3; ++i) e.d.tick();
  EXPECT_EQ(count(e.d, "Error: 00 - No Reply, try different network interface or set subnet address"), 0);
  e.d.tick();
  EXPECT_EQ(e.d.log()->entry(0), "Error: 00 - No Reply, try different network interface or set subnet address");
  EXPECT_EQ(e.d.deadline.target1, 0);
  for (int i = 0; i < 10; ++i) e.d.tick();
  EXPECT_EQ(count(e.d, "Error: 00 - No Reply, try different network interface or set subnet address"), 1);
}

TEST(discovery, binding_logs_the_local_address_or_the_failure) {
  udpdiscovery first(0, gvnet::requestport);
  ASSERT_TRUE(first.bindto(std::nullopt));
  EXPECT_EQ(first.log()->entry(0), QString("UDP1 connected to 0.0.0.0-%1").arg(first.localport()));

  // Binding the port the first engine holds fails, which logs the failure and error 105.
  udpdiscovery second(first.localport(), gvnet::requestport);
  EXPECT_FALSE(second.bindto(std::nullopt));
  EXPECT_EQ(second.log()->entry(0), "UDP1 connection failed!");
  EXPECT_EQ(count(second, "Error: 105 - Port in Use"), 1);

  // Rebinding closes first; the port is taken again at once.
  const quint16 port = first.localport();
  // Rebinding to the same port works because the old socket is closed before the new bind.
  EXPECT_TRUE(first.setports(port, gvnet::requestport));
  EXPECT_EQ(first.localport(), port);
}

TEST(discovery, socket_errors_map_to_the_logged_codes) {
  struct row {
    QAbstractSocket::SocketError error;
    int code;
  };
  // Several Qt errors share code 65.
  const std::vector<row> rows = {{QAbstractSocket::NetworkError, 65},
                                 {QAbstractSocket::SocketAddressNotAvailableError, 65},
                                 {QAbstractSocket::UnsupportedSocketOperationError, 100},
                                 {QAbstractSocket::RemoteHostClosedError, 102},
                                 {QAbstractSocket::AddressInUseError, 105},
                                 {QAbstractSocket::OperationError, 106},
                                 {QAbstractSocket::SocketAccessError, 107},
                                 {QAbstractSocket::SocketResourceError, 108},
                                 {QAbstractSocket::DatagramTooLargeError, 6}};
  // On a failure, the enum value of the error is printed.
  for (const auto& r : rows) EXPECT_EQ(udpdiscovery::errorcode(r.error), r.code) << r.error;
}

// What rundiscover printed.
struct printed {
  // Status stays -1 until rundiscover returns.
  int status = -1;
  std::string out;
  std::string err;
};

// Rewinds because the writes left the position at the end, then reads in 512-byte chunks. It
// closes the file, so each FILE can be read back only once.
std::string readback(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[512];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// Routes rundiscover's output and errors into temporary files. It passes 0 as the last argument,
// where the port-in-use test passes the taken reply port.
printed discover(const QString& ip, quint16 destport, double wait = 0.5) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  printed p;
  p.status = rundiscover(ip, wait, out, err, destport, 0);
  p.out = readback(out);
  p.err = readback(err);
  return p;
}

TEST(rundiscover, prints_one_line_per_unit) {
  auto sim = unit([](gvsim::discovery& u) { u.unitname = "Stage\tleft"; });
  const auto p = discover("127.0.0.1", sim->udpport());
  EXPECT_EQ(p.status, 0);
  // The tab in the unit name comes out as a space, keeping each output line's fields separated by
  // single tabs.
  EXPECT_EQ(p.out, "GV-2\tStage left\t5.1\t127.0.0.1\t2024-03-18\t" + shownserial + "\n");
}

// The port replies come back to is taken (a stemdesk window with its Comm
// Port window open): said in words.
TEST(rundiscover, reply_port_in_use_is_said_in_words) {
  QUdpSocket holder;
  // No proxy lookup: its helper thread is not ours to race with.
  holder.setProxy(QNetworkProxy::NoProxy);
  // DontShareAddress makes rundiscover's bind of the same port fail, which yields status 1 and the
  // message in words.
  ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, 0, QAbstractSocket::DontShareAddress));
  const quint16 taken = holder.localPort();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_EQ(rundiscover("127.0.0.1", 0, out, err, closedport(), taken), 1);
  // The output file is closed unread; only the error text is checked.
  std::fclose(out);
  EXPECT_EQ(readback(err), "stemdesk: UDP port " + std::to_string(taken) + " is already in use; is stemdesk running?\n");
}

TEST(rundiscover, no_answer_or_a_bad_address) {
  // With no answer, the status is 1 and the No Reply error goes to the error stream.
  const auto none = discover("127.0.0.1", closedport());
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_NE(none.err.find("stemdesk: Error: 00 - No Reply, try different network interface or set subnet address\n"),
            std::string::npos);

  const auto bad = discover("300.1.1.1", closedport(), 0);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out, "");
  EXPECT_NE(bad.err.find("300.1.1.1"), std::string::npos);
}

}  // namespace
