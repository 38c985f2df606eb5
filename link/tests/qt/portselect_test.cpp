#include "portselect.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "config.h"
#include "p2serial.h"
#include "ptypair.h"

namespace {

class portselecttest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::initconfig("burnix", std::filesystem::path(dir.path().toStdString()));
    port.showmessage = [this](const QString& m) { messages << m; };
    port.addport(QString::fromStdString(pty.device));
  }
  int row(const std::string& device) const { return chooser.findText(QString::fromStdString(device)); }
  QString stored() const { return QString::fromStdString(config::getstring(chooser.key())); }

  QTemporaryDir dir;
  ptypair pty;
  p2serial port;
  QStringList messages;
  portselect chooser{port};
  QSignalSpy opens{&port, &p2serial::newname};  // one per portopen
};

TEST_F(portselecttest, lists_none_and_the_ports_and_touches_nothing_on_refresh) {
  EXPECT_EQ(chooser.key(), "serport-2147483648");
  chooser.refresh();
  QStringList rows;
  for (int r = 0; r < chooser.count(); ++r) rows << chooser.itemText(r);
  EXPECT_EQ(rows, QStringList{"none"} + port.portlist());
  EXPECT_EQ(chooser.currentIndex(), -1);
  EXPECT_EQ(opens.count(), 0);
  EXPECT_EQ(config::current().saves(), 0);
}

struct startcase {
  const char* name;
  std::string stored;  // "$" stands for the pseudo-terminal, "$$" for it in capitals
  bool override;       // a second pseudo-terminal named on the command line
  const char* selected;  // "$", "$2", "none" or "" for nothing selected
  int opens;
};

void PrintTo(const startcase& c, std::ostream* os) { *os << c.name; }

class portselectstart : public portselecttest, public ::testing::WithParamInterface<startcase> {};

TEST_P(portselectstart, opens_the_remembered_port_once) {
  const auto& c = GetParam();
  std::string stored = c.stored;
  if (stored == "$") stored = pty.device;
  if (stored == "$$") stored = QString::fromStdString(pty.device).toUpper().toStdString();
  if (!stored.empty()) config::putconfig(chooser.key(), stored);
  ptypair other;
  if (c.override) chooser.setoverride(QString::fromStdString(other.device));

  chooser.open();

  std::string selected = c.selected;
  if (selected == "$") selected = pty.device;
  if (selected == "$2") selected = other.device;
  EXPECT_EQ(chooser.currentText().toStdString(), selected);
  EXPECT_EQ(opens.count(), c.opens);
  const bool open = selected != "" && selected != "none";
  EXPECT_EQ(port.serialopen(), open);
  if (open) {
    EXPECT_EQ(port.portname().toStdString(), selected);
  }
  EXPECT_EQ(config::getstring(chooser.key()), stored);
  // The port object records what it opened, except a command-line device.
  if (open) {
    EXPECT_EQ(config::getstring("controlport"), c.override ? "" : selected);
  }
  EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    chooser, portselectstart,
    ::testing::Values(startcase{"remembered", "$", false, "$", 1}, startcase{"case_ignored", "$$", false, "$", 1},
                      startcase{"remembered_none", "none", false, "none", 1},
                      startcase{"remembered_port_gone", "/dev/gv-gone", false, "", 0},
                      startcase{"nothing_remembered", "", false, "", 0},
                      startcase{"command_line_port_wins_unstored", "$", true, "$2", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(portselecttest, picking_a_row_stores_it_then_opens_it) {
  chooser.open();
  chooser.setCurrentIndex(row(pty.device));
  EXPECT_EQ(stored().toStdString(), pty.device);
  EXPECT_TRUE(port.serialopen());
  EXPECT_EQ(port.portname().toStdString(), pty.device);

  chooser.setCurrentIndex(0);
  EXPECT_EQ(stored(), "none");
  EXPECT_FALSE(port.serialopen());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(portselecttest, a_port_that_fails_to_open_is_still_remembered) {
  port.addport("/dev/gv-no-such-port");
  chooser.open();
  chooser.setCurrentIndex(row("/dev/gv-no-such-port"));
  EXPECT_EQ(stored(), "/dev/gv-no-such-port");
  EXPECT_FALSE(port.serialopen());
  EXPECT_EQ(messages, QStringList{"Error opening Controller serial port"});
  EXPECT_EQ(chooser.currentText(), "/dev/gv-no-such-port");
}

TEST_F(portselecttest, refresh_lists_a_new_port_and_leaves_the_open_one) {
  chooser.open();
  chooser.setCurrentIndex(row(pty.device));
  ASSERT_TRUE(port.serialopen());
  const int saves = config::current().saves();
  const int opened = static_cast<int>(opens.count());
  ptypair plugged;
  port.addport(QString::fromStdString(plugged.device));
  chooser.refresh();
  EXPECT_GE(row(plugged.device), 1);
  EXPECT_EQ(chooser.currentIndex(), -1);
  EXPECT_TRUE(port.serialopen());
  EXPECT_EQ(port.portname().toStdString(), pty.device);
  EXPECT_EQ(opens.count(), opened);
  EXPECT_EQ(config::current().saves(), saves);
}

}  // namespace
