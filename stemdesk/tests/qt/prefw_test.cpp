// The Comm Port window against the simulator and over a pseudo-terminal.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkProxy>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <chrono>

#include "config.h"
#include "deadline.h"
#include "demotable.h"
#include "gvsim.h"
#include "mainwindow.h"
#include "p2parse.h"
#include "p2view.h"
#include "portselect.h"
#include "prefw.h"
#include "ptypair.h"
#include "qtsupport.h"
#include "sequencer.h"
#include "stemkey.h"
#include "stemmonitor.h"
#include "testsupport.h"
#include "udpdiscovery.h"
#include "unitlink.h"

namespace {

using testsupport::bytes;
using testsupport::waitfor;

class prefwtest : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }
  void TearDown() override {
    delete window.data();
  }

  void make(const std::string& device) {
    monitor = std::make_unique<p2view>(stemdesk::monitoroptions(), link.wire(), settings);
    monitor->setUpdatesEnabled(false);
    // The link's replies are the program's, set up before any window as
    // the program does: echoed to the monitor, GV-2 answers kept here.
    monitor->attach(link.parser());
    link.parser().hooks.parsegv2 = [this](const p2sr::frame& f) { gv2.push_back(f); };
    QObject::connect(&link, &unitlink::coms, &link, [this](bool on) { coms.push_back(on); });
    window = new prefw(link, settings, QString::fromStdString(device));
    // Nothing here looks at pixels; Qt paints on its own thread pool.
    window->setUpdatesEnabled(false);
  }
  void makeonunit() {
    gvsim::options o;
    o.udp.address = "127.0.0.1";
    o.udp.port = 0;
    unit = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(unit->start()) << unit->error();
    make(unit->device());
  }

  template <class T>
  T* get(const char* name) {
    auto* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  stemdeskui::znkey* key(int index) {
    for (auto* k : window->findChildren<stemdeskui::znkey*>("znkey1"))
      if (k->index == index) return k;
    ADD_FAILURE() << "znkey1 " << index;
    return nullptr;
  }
  bool unitgot(const std::string& frame) {
    return unit->waitfor(
        [&] {
          for (const auto& e : unit->received())
            if (testsupport::hexframe(e.frame) == frame) return true;
          return false;
        },
        std::chrono::seconds(10));
  }
  bool lastcoms(bool on) const { return !coms.empty() && coms.back() == on; }

  QTemporaryDir dir;
  std::unique_ptr<gvsim::simulator> unit;
  config::store settings;
  unitlink link{settings};
  std::unique_ptr<p2view> monitor;
  QPointer<prefw> window;
  std::vector<bool> coms;
  std::vector<p2sr::frame> gv2;
};

// Made over the link, the view opens the device named at start without
// remembering it, stores the display keys' captions as they open, lists the
// network interfaces after "Default" and binds the discovery socket (or
// logs why not); it stays hidden until asked for.
TEST_F(prefwtest, made_over_the_link_opens_the_named_port_and_binds_discovery) {
  makeonunit();
  EXPECT_FALSE(window->isVisible());

  EXPECT_TRUE(link.isopen());
  EXPECT_EQ(link.device(), QString::fromStdString(unit->device()));
  EXPECT_EQ(get<portselect>("portselect1")->currentText(), QString::fromStdString(unit->device()));
  EXPECT_EQ(settings.getstring("serport-2147483648"), "");
  EXPECT_EQ(settings.getstring("controlport"), "");

  EXPECT_EQ(settings.getstring("znkey10"), "Logical");
  EXPECT_EQ(settings.getstring("znkey11"), "Stem & track");
  for (int i : {0, 1}) EXPECT_FALSE(key(i)->lit);

  auto* net = get<QComboBox>("net");
  EXPECT_EQ(net->itemText(0), "Default");
  EXPECT_EQ(net->currentIndex(), 0);
  ASSERT_EQ(net->count(), QNetworkInterface::allInterfaces().size() + 1);
  // The loopback is always there, with its address.
  EXPECT_GE(net->findText("lo 127.0.0.1"), 1);
  EXPECT_FALSE(get<QLabel>("localaddress")->text().isEmpty());

  // The socket was bound on port 10008 as the window was built, or the log
  // says why not (another program may hold the port).
  auto* log = get<QListView>("Listbox1");
  const QString top = log->model()->index(0, 0).data().toString();
  const QString below = log->model()->index(1, 0).data().toString();
  const bool bound = top == "UDP1 connected to 0.0.0.0-10008";
  const bool failed = top == "UDP1 connection failed!" && below == "Error: 105 - Port in Use";
  EXPECT_TRUE(bound || failed) << top.toStdString();

  // The unit list names its columns and keeps the raw serial out of sight.
  auto* lb2 = get<lbenet>("lb2");
  QStringList headings;
  for (int c = 0; c < 6; ++c) headings << lb2->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(headings, (QStringList{"device", "Unit Name", "Format", "IP Address", "Build Date", "Serial No."}));
  EXPECT_TRUE(lb2->isColumnHidden(6));
}

TEST_F(prefwtest, discover_lists_the_unit_and_selects_its_row) {
  makeonunit();
  ASSERT_TRUE(window->network().setports(0, unit->udpport()));
  auto* ip1 = get<QLineEdit>("ip1");
  QTest::keyClicks(ip1, "127.0.0.1");
  EXPECT_EQ(get<oval>("led_ip")->fill(), QColor(0, 255, 0));
  EXPECT_EQ(window->suggestedip(), "127.0.0.1");

  auto* lb2 = get<lbenet>("lb2");
  for (int round = 0; round < 2; ++round) {
    QTest::mouseClick(get<QPushButton>("ksend"), Qt::LeftButton);
    EXPECT_EQ(window->target1(), window->network().tcount + 4);
    ASSERT_TRUE(waitfor([&] { return lb2->model()->rowCount() == 1; }));
    // A second Discover empties the list first: still one row.
    EXPECT_EQ(lb2->model()->index(0, 1).data().toString(), "GVSIM");
    EXPECT_EQ(lb2->model()->index(0, 3).data().toString(), "127.0.0.1");
    EXPECT_EQ(lb2->model()->index(0, 5).data().toString(), "0 1B 47 56 0 0 1 23 45 67 ");
    EXPECT_EQ(lb2->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(lb2->currentIndex().row(), 0);
    EXPECT_EQ(window->target1(), 0);
  }

  // The reply in the log, its serial bytes that do not print in hexadecimal.
  auto* log = get<QListView>("Listbox1")->model();
  QString reply;
  for (int r = 0; r < log->rowCount() && reply.isEmpty(); ++r)
    if (const QString e = log->index(r, 0).data().toString(); e.startsWith("udp1:*ZNdev,")) reply = e;
  EXPECT_TRUE(reply.endsWith(":<00><1B>GV<00><00><01>#Eg")) << reply.toStdString();

  // An address that is not one lights white and is not asked.
  ip1->clear();
  QTest::keyClicks(ip1, "192.168.1.");
  EXPECT_EQ(get<oval>("led_ip")->fill(), QColor(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(window->suggestedip(), "");
}

TEST_F(prefwtest, display_keys_send_the_configuration_write) {
  makeonunit();
  window->show();
  monitor->show();
  struct press {
    int index;
    const char* frame;
    const char* line;
  };
  for (const auto& p : {press{0, "03 B1 02 0C 00", "03 B1 02 0C 00 C2 "}, press{1, "03 B1 02 0C 01", "03 B1 02 0C 01 C3 "},
                        press{0, "03 B1 02 0C 00", "03 B1 02 0C 00 C2 "}}) {
    const std::size_t before = unit->receivedcount();
    QTest::mouseClick(key(p.index), Qt::LeftButton);
    EXPECT_TRUE(key(p.index)->lit);
    EXPECT_FALSE(key(1 - p.index)->lit);
    ASSERT_TRUE(unit->waitfor([&] { return unit->receivedcount() > before; }, std::chrono::seconds(10)));
    EXPECT_EQ(testsupport::hexframe(unit->received().back().frame), p.frame);
    // Sent and received lines interleave on the monitor.
    ASSERT_TRUE(waitfor([&] {
      auto* lines = monitor->lines();
      for (int r = 0; r < std::min(lines->count(), 3); ++r)
        if (lines->line(r) == p.line) return true;
      return false;
    }));
  }
  // The unit's acknowledgements light "Connect" and set no wait.
  ASSERT_TRUE(waitfor([&] { return lastcoms(true); }));
  EXPECT_EQ(link.waitack(), 0);
}

TEST_F(prefwtest, missing_reply_logged_by_the_timer) {
  ptypair pty;
  make(pty.device);
  QUdpSocket closed;
  closed.setProxy(QNetworkProxy::NoProxy);
  closed.bind(QHostAddress::LocalHost, 0);
  const quint16 nobody = closed.localPort();
  closed.close();
  ASSERT_TRUE(window->network().setports(0, nobody));
  QTest::keyClicks(get<QLineEdit>("ip1"), "127.0.0.1");
  window->network().tcount = 200;
  QTest::mouseClick(get<QPushButton>("ksend"), Qt::LeftButton);
  auto* log = get<QListView>("Listbox1");
  auto top = [&] { return log->model()->index(0, 0).data().toString(); };
  EXPECT_EQ(top(), "Suggested:127.0.0.1:@ZNdev");
  for (int i = 0; i < 4; ++i) window->Timer();
  EXPECT_EQ(top(), "Error: 00 - No Reply, try different network interface or set subnet address");
  EXPECT_EQ(window->target1(), 0);
}

TEST_F(prefwtest, hide_and_toggle_hide_the_close_box_ends_only_the_view) {
  ptypair pty;
  make(pty.device);
  window->show();
  QTest::mouseClick(get<QToolButton>("khide"), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  window->Toggle();
  EXPECT_TRUE(window->isVisible());
  window->Toggle();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window.isNull());

  window->show();
  window->close();
  ASSERT_TRUE(waitfor([&] { return window.isNull(); }));
  // The link goes on: its port stays open, what is sent reaches the line,
  // and the unit's GV-2 replies still reach the program's hook.
  ASSERT_TRUE(link.isopen());
  link.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(pty.read(3), bytes({0x00, 0x11, 0x11}));
  pty.write(bytes({0xD0, 0x5A, 0x2A}));
  ASSERT_TRUE(waitfor([&] { return gv2.size() == 1; }));
  EXPECT_EQ(testsupport::hexframe(gv2[0]), "D0 5A");
  // A new view over the same link shows its port and leaves it open.
  window = new prefw(link, settings, QString::fromStdString(pty.device));
  EXPECT_TRUE(link.isopen());
  EXPECT_EQ(get<portselect>("portselect1")->currentText(), QString::fromStdString(pty.device));
  EXPECT_EQ(get<QToolButton>(prefw::openkeyname)->text(), "Close");
  EXPECT_EQ(pty.drain(), "");
}

// The Open/Close key beside the chooser closes the port and opens it again;
// the chooser keeps the device.
TEST_F(prefwtest, open_close_key_closes_and_reopens_the_port) {
  ptypair pty;
  make(pty.device);
  auto* key = get<QToolButton>(prefw::openkeyname);
  ASSERT_TRUE(link.isopen());
  EXPECT_EQ(key->text(), "Close");
  QTest::mouseClick(key, Qt::LeftButton);
  EXPECT_FALSE(link.isopen());
  EXPECT_EQ(key->text(), "Open");
  link.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(pty.drain(), "");
  QTest::mouseClick(key, Qt::LeftButton);
  ASSERT_TRUE(link.isopen());
  EXPECT_EQ(key->text(), "Close");
  EXPECT_EQ(get<portselect>("portselect1")->currentText(), QString::fromStdString(pty.device));
  link.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(pty.read(3), bytes({0x00, 0x11, 0x11}));
}

// The main window over the link: closing its Comm Port window leaves the
// port open and a read still fills the table; the status bar names the
// port and its line settings.
TEST_F(prefwtest, main_window_reads_after_the_comm_port_window_closed) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(stemdesk::demotable());
  unit = std::make_unique<gvsim::simulator>(o);
  ASSERT_TRUE(unit->start()) << unit->error();
  const QString device = QString::fromStdString(unit->device());
  monitor = std::make_unique<p2view>(stemdesk::monitoroptions(), link.wire(), settings);
  stemdesk::mainwindow main(link, settings, monitor.get(), device);
  main.setUpdatesEnabled(false);
  QStringList messages;
  main.showmessage = [&](const QString& m) { messages << m; };
  main.askquestion = [] {};
  main.quit = [] {};
  main.findChild<QTimer*>("Timer1")->setInterval(2);
  auto* status = main.findChild<QLabel*>("linestatus");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->text(), device + QString::fromUtf8(" \u00B7 38,400 8O2 \u00B7 connected"));

  QPointer<prefw> view = main.comportifmade();
  ASSERT_NE(view, nullptr);
  view->show();
  view->close();
  ASSERT_TRUE(waitfor([&] { return view.isNull(); }));
  ASSERT_TRUE(link.isopen());

  QTest::mouseClick(main.findChild<QAbstractButton*>("kread"), Qt::LeftButton);
  ASSERT_TRUE(waitfor([&] { return main.exchange().sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return !main.exchange().sequencer().running() && !main.exchange().sequencer().awaitinggv2(); }));
  EXPECT_EQ(main.document().doc().table.rows(), stemdesk::demotable().table.rows());
  EXPECT_GT(main.document().doc().table.rows(), 0);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

  // The unit's revision report, heard while no view was there, shows in the
  // next one made.
  bool reported = false;
  QObject::connect(&link, &unitlink::received, &main, [&](const p2sr::frame& f) { reported |= f[1] == 0xB3; });
  link.p2write(p2sr::makeframe({0x00, 0xB3}));
  ASSERT_TRUE(waitfor([&] { return reported; }));
  window = main.comport();
  // The simulator's core revision and build: 01 07 and 00 2A.
  ASSERT_TRUE(waitfor([&] { return get<QLabel>("corerev")->text() != "?.?"; }));
  EXPECT_EQ(get<QLabel>("corerev")->text(), "core rev - 01 07 00 2A ");
  window = nullptr;

  link.closeport();
  EXPECT_EQ(status->text(), device + QString::fromUtf8(" \u00B7 38,400 8O2 \u00B7 closed"));
}

}  // namespace
