// Answers from a host that means harm, through the discovery path to the
// line `--discover` prints and to what the unit list and the log show:
// nothing a datagram holds can act on a terminal or break a row.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "netmodels.h"
#include "qtsupport.h"
#include "rundiscover.h"

namespace {

using namespace std::string_literals;
using testsupport::waitfor;

const std::string serial = "\x00\x1B\x47\x56\x00\x00\x01\x23\x45\x67"s;
const std::string shownserial = "0 1B 47 56 0 0 1 23 45 67 ";

// A host on 127.0.0.1 that answers every datagram with `reply`.
class hostileunit {
 public:
  explicit hostileunit(std::string reply) : reply_(std::move(reply)) {
    socket_.setProxy(QNetworkProxy::NoProxy);
    EXPECT_TRUE(socket_.bind(QHostAddress::LocalHost, 0));
    QObject::connect(&socket_, &QUdpSocket::readyRead, &socket_, [this] {
      while (socket_.hasPendingDatagrams()) {
        const QNetworkDatagram request = socket_.receiveDatagram();
        socket_.writeDatagram(QByteArray::fromStdString(reply_), request.senderAddress(),
                              static_cast<quint16>(request.senderPort()));
      }
    });
  }
  quint16 port() const { return socket_.localPort(); }

 private:
  std::string reply_;
  QUdpSocket socket_;
};

std::string readback(std::FILE* f) {
  std::rewind(f);
  std::string text;
  char buffer[512];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// A run of `--discover` against the unit, finished once `answered` holds.
struct printed {
  int status = -1;
  std::string out;
  std::string err;
  QStringList listed;  // every cell of the unit list as shown
  QStringList logged;  // every line of the log as shown
};

printed discover(const std::string& reply, const std::function<bool(const udpdiscovery&)>& answered) {
  hostileunit unit(reply);
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  printed p;
  {
    discoveryrun run(out, err, unit.port(), 0);
    EXPECT_FALSE(run.start("127.0.0.1").has_value());
    EXPECT_TRUE(waitfor([&] { return answered(run.network()); }));
    p.status = run.finish();
    const auto* units = run.network().units();
    for (int r = 0; r < units->rowCount(); ++r)
      for (int c = 0; c < units->columnCount(); ++c) p.listed << units->index(r, c).data().toString();
    const auto* log = run.network().log();
    for (int r = 0; r < log->rowCount(); ++r) p.logged << log->index(r, 0).data().toString();
  }
  p.out = readback(out);
  p.err = readback(err);
  return p;
}

// Shown text holds no control character (C0, DEL, C1) and came from valid
// UTF-8 (no replacement character).
bool clean(const QString& text) {
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0xFFFD) return false;
  }
  return true;
}

struct hostilecase {
  const char* name;
  std::string text;     // in every text field of the answer
  std::string listed;   // as the unit list shows it
  std::string printed;  // as `--discover` prints it
  std::string logged;   // as the log shows it
};

// Failures name the row, not its bytes.
void PrintTo(const hostilecase& c, std::ostream* os) { *os << c.name; }

class hostileanswers : public ::testing::TestWithParam<hostilecase> {};

TEST_P(hostileanswers, shown_escaped_in_the_printed_line_the_unit_list_and_the_log) {
  const auto& c = GetParam();
  const std::string reply = "*ZNdev," + c.text + ",b:" + c.text + "," + c.text + "," + c.text + ",s:" + serial;
  const auto p = discover(reply, [](const udpdiscovery& d) { return d.units()->rowCount() == 1; });
  EXPECT_EQ(p.status, 0);
  EXPECT_EQ(p.out, c.printed + "\t" + c.printed + "\t" + c.printed + "\t127.0.0.1\t" + c.printed + "\t" + shownserial +
                       "\n");
  ASSERT_EQ(p.listed.size(), gvnet::unitlist::columns);
  const QString listed = QString::fromStdString(c.listed);
  EXPECT_EQ(p.listed.mid(0, 6), (QStringList{listed, listed, listed, "127.0.0.1", listed,
                                             QString::fromStdString(shownserial)}));
  EXPECT_EQ(p.listed.at(6), "\\x00\\eGV\\x00\\x00\\x01#Eg");
  QString answer;
  for (const QString& line : p.logged) {
    EXPECT_TRUE(clean(line)) << line.toStdString();
    if (line.startsWith("udp1:")) answer = line;
  }
  EXPECT_TRUE(answer.contains(QString::fromStdString(c.logged))) << answer.toStdString();
  for (const QString& cell : p.listed) EXPECT_TRUE(clean(cell)) << cell.toStdString();
}

std::string times(int n, const std::string& text) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    net, hostileanswers,
    ::testing::Values(
        hostilecase{"title", "\x1B]0;owned\x07", "\\e]0;owned\\x07", "\\e]0;owned\\x07", "<1B>]0;owned<07>"},
        hostilecase{"clearscreen", "\x1B[2J\x1B[H", "\\e[2J\\e[H", "\\e[2J\\e[H", "<1B>[2J<1B>[H"},
        hostilecase{"c1csi", "\xC2\x9B" "2J", "\\xC2\\x9B2J", "\\xC2\\x9B2J", "<C2><9B>2J"},
        // Inside a printed cell TAB, CR and LF are blanks: the line keeps six cells.
        hostilecase{"linebreaks", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c", "a  b c", "a<0D><0A>b<09>c"},
        hostilecase{"nul", "a\0b"s, "a\\x00b", "a\\x00b", "a<00>b"},
        hostilecase{"notutf8", "caf\xE9", "caf\\xE9", "caf\\xE9", "caf<E9>"},
        hostilecase{"backslash", "\\e[2J", "\\\\e[2J", "\\\\e[2J", "\\e[2J"},
        hostilecase{"utf8kept", "B\xC3\xBChne \xE2\x80\x93 A", "B\xC3\xBChne \xE2\x80\x93 A",
                    "B\xC3\xBChne \xE2\x80\x93 A", "B\xC3\xBChne \xE2\x80\x93 A"},
        // Four fields of 600 bytes: longer than a log entry keeps.
        hostilecase{"overlong", times(150, "\x1B[2J"), times(150, "\\e[2J"), times(150, "\\e[2J"), "<1B>[2J<1B>[2J"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(hostileanswers, a_malformed_answer_is_named_after_the_no_reply_line) {
  const auto p = discover("*ZNdev,\x1B[2J,b:d,N,F,s:\x01\x02\x03",
                          [](const udpdiscovery& d) { return d.round().malformed() == 1; });
  EXPECT_EQ(p.status, 1);
  EXPECT_EQ(p.out, "");
  const std::string tail =
      "stemdesk: Error: 00 - No Reply, try different network interface or set subnet address\n"
      "stemdesk: a malformed answer from 127.0.0.1: only 3 of the 10 serial bytes\n";
  ASSERT_GE(p.err.size(), tail.size());
  EXPECT_EQ(p.err.substr(p.err.size() - tail.size()), tail);
  for (const QString& line : p.logged) EXPECT_TRUE(clean(line)) << line.toStdString();
}

// A request that cannot be sent (here one too long for a datagram) is kept
// with where it was going and the error's log code.
TEST(hostileanswers, a_failed_send_is_kept_with_its_address_and_code) {
  udpdiscovery d(0, gvnet::requestport);
  ASSERT_TRUE(d.bindto(std::nullopt));
  d.suggestedip = "127.0.0.1";
  d.Tx_udp(QString(70000, 'x'));
  ASSERT_EQ(d.round().sends().size(), 2u);
  const int code = udpdiscovery::errorcode(QAbstractSocket::DatagramTooLargeError);
  EXPECT_EQ(d.round().sends()[0].address, "255.255.255.255");
  EXPECT_EQ(d.round().sends()[1].address, "127.0.0.1");
  for (const auto& s : d.round().sends()) EXPECT_EQ(s.code, code);
  // Each logged as the log words a socket error, as before.
  int logged = 0;
  for (int r = 0; r < d.log()->rowCount(); ++r)
    logged += d.log()->log().entry(static_cast<std::size_t>(r)) == gvnet::errorentry(code) ? 1 : 0;
  EXPECT_EQ(logged, 2);
}

}  // namespace
