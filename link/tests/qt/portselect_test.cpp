/*
 * Drives the port chooser against the link's own serial port over real pseudo-terminals, and
 * checks what it lists, selects, stores and opens. The fixture adds one pseudo-terminal to the
 * port's list and points the chooser at an empty by-id folder, so the rows are known in advance. A
 * signal spy counts the port's newname signals as opens, and the store's save count shows any
 * writes. Each test first calls open() or refresh(), then picks a row, types text and Return, or
 * leaves the field, and compares the chooser, the port and the stored setting. The table-driven
 * suites write devices in a small notation that is expanded against pseudo-terminals made in the
 * test.
 */
#include "portselect.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "config.h"
#include "p2serial.h"
#include "unitlink.h"
#include "ptypair.h"

namespace {

class portselecttest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString()));
    // Messages go to a list so a test can count them; each test that expects a failed open expects
    // exactly one.
    port.showmessage = [this](const QString& m) { messages << m; };
    // Without this the pseudo-terminal is not in portlist(), so no row would name it.
    port.addport(QString::fromStdString(pty.device));
    // An empty folder of stable names, whatever adapters this machine has.
    chooser.byidfolder = byid.path();
  }
  // findData matches the device kept with each row, not its shown text, so a row shown with a
  // stable name is still found; -1 when the device is not listed.
  int row(const std::string& device) const { return chooser.findData(QString::fromStdString(device)); }
  // The chooser's remembered device, read back from the store under the chooser's own key.
  QString stored() { return QString::fromStdString(settings.getstring(chooser.key())); }
  // The user types `text` into the chooser and presses Return.
  void type(const QString& text) {
    // Cleared first so keyClicks replaces the text rather than appending to what the current
    // selection shows.
    chooser.lineEdit()->clear();
    QTest::keyClicks(chooser.lineEdit(), text);
    // Return is what commits typed text; text_left_without_return_changes_nothing shows that
    // losing focus does not.
    QTest::keyClick(chooser.lineEdit(), Qt::Key_Return);
  }
  // A stable name in the by-id folder linked to `target`; its path.
  QString stablename(const QString& name, const std::string& target) {
    const QString path = byid.filePath(name);
    // QFile::link makes a symbolic link whose target need not exist, which the dangling stable
    // name relies on.
    EXPECT_TRUE(QFile::link(QString::fromStdString(target), path)) << name.toStdString();
    return path;
  }

  QTemporaryDir dir;
  QTemporaryDir byid;
  ptypair pty;
  config::store settings;
  unitlink link{settings};
  // The link's own port, looked at to see what the chooser asked of it.
  p2serial& port{*link.findChild<p2serial*>("p2serial1")};
  QStringList messages;
  portselect chooser{link, settings};
  // Declared after port, which it watches, since members are built in declaration order.
  QSignalSpy opens{&port, &p2serial::newname};  // one per portopen
};

TEST_F(portselecttest, lists_none_and_the_ports_and_touches_nothing_on_refresh) {
  EXPECT_EQ(chooser.key(), "serport-2147483648");
  chooser.refresh();
  QStringList rows;
  QStringList devices;
  for (int r = 0; r < chooser.count(); ++r) {
    rows << chooser.itemText(r);
    devices << chooser.device(r);
  }
  // With an empty by-id folder each row's text is its device, so the list is none followed by
  // portlist() in order.
  EXPECT_EQ(rows, QStringList{"none"} + port.portlist());
  EXPECT_EQ(devices, rows);
  // A row past the end yields an empty device.
  EXPECT_EQ(chooser.device(chooser.count()), "");
  EXPECT_EQ(chooser.currentIndex(), -1);
  EXPECT_EQ(opens.count(), 0);
  EXPECT_EQ(settings.saves(), 0);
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
  ptypair other;
  std::string stored = c.stored;
  if (stored == "$") stored = pty.device;
  // Upper-casing the device checks that the remembered name is matched without regard to case.
  if (stored == "$$") stored = QString::fromStdString(pty.device).toUpper().toStdString();
  if (stored == "$2") stored = other.device;
  // An empty value means nothing is put in the store at all, not an empty string.
  if (!stored.empty()) settings.putconfig(chooser.key(), stored);
  if (c.override) chooser.setoverride(QString::fromStdString(other.device));

  chooser.open();

  std::string selected = c.selected;
  if (selected == "$") selected = pty.device;
  if (selected == "$2") selected = other.device;
  EXPECT_EQ(chooser.currentText().toStdString(), selected);
  // remembered_none counts one newname though the port stays closed; a gone name or nothing stored
  // emits none.
  EXPECT_EQ(opens.count(), c.opens);
  const bool open = selected != "" && selected != "none";
  EXPECT_EQ(port.serialopen(), open);
  if (open) {
    EXPECT_EQ(port.portname().toStdString(), selected);
  }
  // Opening never rewrites the remembered value: an upper-case name stays upper-case, and an
  // override leaves the stored device in place.
  EXPECT_EQ(settings.getstring(chooser.key()), stored);
  // The port object records what it opened, except a command-line device.
  if (open) {
    EXPECT_EQ(settings.getstring("controlport"), c.override ? "" : selected);
  }
  EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    chooser, portselectstart,
    ::testing::Values(startcase{"remembered", "$", false, "$", 1}, startcase{"case_ignored", "$$", false, "$", 1},
                      startcase{"remembered_none", "none", false, "none", 1},
                      startcase{"remembered_port_gone", "/dev/gv-gone", false, "", 0},
                      startcase{"remembered_typed_path", "$2", false, "$2", 1},
                      startcase{"nothing_remembered", "", false, "", 0},
                      startcase{"command_line_port_wins_unstored", "$", true, "$2", 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(portselecttest, picking_a_row_stores_it_then_opens_it) {
  chooser.open();
  chooser.setCurrentIndex(row(pty.device));
  EXPECT_EQ(stored().toStdString(), pty.device);
  EXPECT_TRUE(port.serialopen());
  EXPECT_EQ(port.portname().toStdString(), pty.device);

  // Row 0 is none: it is stored as that word and closes the port.
  chooser.setCurrentIndex(0);
  EXPECT_EQ(stored(), "none");
  EXPECT_FALSE(port.serialopen());
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(portselecttest, a_port_that_fails_to_open_is_still_remembered) {
  // Listed but absent, so the row exists while its open fails.
  port.addport("/dev/gv-no-such-port");
  chooser.open();
  chooser.setCurrentIndex(row("/dev/gv-no-such-port"));
  EXPECT_EQ(stored(), "/dev/gv-no-such-port");
  EXPECT_FALSE(port.serialopen());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().startsWith("Error opening Controller serial port\n")) << messages.front().toStdString();
  // The failed row stays selected rather than reverting.
  EXPECT_EQ(chooser.currentText(), "/dev/gv-no-such-port");
}

TEST_F(portselecttest, refresh_lists_a_new_port_and_leaves_the_open_one) {
  chooser.open();
  chooser.setCurrentIndex(row(pty.device));
  ASSERT_TRUE(port.serialopen());
  const int saves = settings.saves();
  const int opened = static_cast<int>(opens.count());
  ptypair plugged;
  port.addport(QString::fromStdString(plugged.device));
  chooser.refresh();
  EXPECT_GE(row(plugged.device), 1);
  // refresh drops the selection but, as the following checks show, leaves the open port, the open
  // count and the store alone.
  EXPECT_EQ(chooser.currentIndex(), -1);
  EXPECT_TRUE(port.serialopen());
  EXPECT_EQ(port.portname().toStdString(), pty.device);
  EXPECT_EQ(opens.count(), opened);
  EXPECT_EQ(settings.saves(), saves);
}

TEST_F(portselecttest, stable_names_shown_beside_their_devices_and_the_device_stored) {
  const QString name = "usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0";
  stablename(name, pty.device);
  // Made only to check that a link to nothing adds no text to any row.
  stablename("usb-gone-if00-port0", "/dev/gv-gone");  // a dangling link names nothing
  ptypair unnamed;
  port.addport(QString::fromStdString(unnamed.device));
  chooser.refresh();

  const QString device = QString::fromStdString(pty.device);
  ASSERT_GE(row(pty.device), 1);
  // Shown as the device, then the by-id name in parentheses.
  EXPECT_EQ(chooser.itemText(row(pty.device)), device + " (" + name + ")");
  EXPECT_EQ(chooser.itemText(row(unnamed.device)), QString::fromStdString(unnamed.device));
  for (int r = 0; r < chooser.count(); ++r) EXPECT_FALSE(chooser.itemText(r).contains("usb-gone"));

  chooser.setCurrentIndex(row(pty.device));
  // What is stored is the device, not the by-id path.
  EXPECT_EQ(stored(), device);
  EXPECT_EQ(port.portname(), device);

  // The next start finds the row by its device.
  port.portclose();
  // Reopening must match the stored device to its row even though that row's text is longer.
  chooser.open();
  EXPECT_EQ(chooser.currentIndex(), row(pty.device));
  EXPECT_EQ(port.portname(), device);
  EXPECT_TRUE(messages.isEmpty());
}

struct typedcase {
  const char* name;
  std::string text;    // "$" the listed pseudo-terminal, "$2" one not listed, "@" its by-id path
  std::string device;  // the row chosen and stored, in the same notation
  bool open;
};

void PrintTo(const typedcase& c, std::ostream* os) { *os << c.name; }

class portselecttyped : public portselecttest, public ::testing::WithParamInterface<typedcase> {};

TEST_P(portselecttyped, a_typed_device_is_listed_stored_and_opened) {
  const auto& c = GetParam();
  ptypair other;
  const QString byidpath = stablename("usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", pty.device);
  auto expand = [&](std::string text) {
    // Marks are tried in this order so "$2" is replaced before "$" could take its first character;
    // each mark replaces only its first occurrence. For "  $2 " the text becomes the other device
    // with its blanks kept, which the chooser must trim.
    for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$2", other.device},
                                      {"$", pty.device}, {"@", byidpath.toStdString()}})
      if (const auto at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    return QString::fromStdString(text);
  };
  chooser.open();
  // Counted after open() so only rows added by typing show.
  const int before = chooser.count();

  type(expand(c.text));

  const QString device = expand(c.device);
  EXPECT_EQ(stored(), device);
  EXPECT_EQ(chooser.device(chooser.currentIndex()), device);
  // The field ends up showing the row's full text, so a typed by-id path is shown as the device
  // with its stable name.
  EXPECT_EQ(chooser.currentText(), chooser.itemText(chooser.currentIndex()));
  // A row is added only for a device that was not listed: the other pseudo-terminal or the path
  // that does not open. A listed device, its by-id path or its shown text reuse the existing row,
  // and none adds nothing.
  EXPECT_EQ(chooser.count(), before + (row(other.device) > 0 || device == "/dev/gv-no-such-port" ? 1 : 0));
  EXPECT_EQ(port.serialopen(), c.open);
  if (c.open) {
    EXPECT_EQ(port.portname(), device);
  }
  // Typing none closes without a message; a path that fails to open gives one error.
  if (c.open || device == "none") {
    EXPECT_TRUE(messages.isEmpty());
  } else {
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("Error opening Controller serial port\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    chooser, portselecttyped,
    ::testing::Values(typedcase{"a_pseudo_terminal_not_listed", "$2", "$2", true},
                      typedcase{"a_listed_device", "$", "$", true},
                      typedcase{"blanks_around", "  $2 ", "$2", true},
                      typedcase{"a_by_id_path_chooses_its_device", "@", "$", true},
                      typedcase{"a_shown_text", "$ (usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0)", "$", true},
                      typedcase{"none_closes", "none", "none", false},
                      typedcase{"a_path_that_does_not_open", "/dev/gv-no-such-port", "/dev/gv-no-such-port", false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(portselecttest, text_left_without_return_changes_nothing) {
  chooser.open();
  chooser.setCurrentIndex(row(pty.device));
  const int saves = settings.saves();
  const int opened = static_cast<int>(opens.count());

  chooser.lineEdit()->clear();
  QTest::keyClicks(chooser.lineEdit(), "/dev/ttyS5");
  // Emitted by hand to stand for losing focus, which would need a focused window.
  emit chooser.lineEdit()->editingFinished();  // the field lost the focus

  // The text goes back to the selected device, and no row, open or save follows.
  EXPECT_EQ(chooser.currentText().toStdString(), pty.device);
  EXPECT_EQ(row("/dev/ttyS5"), -1);
  EXPECT_EQ(port.portname().toStdString(), pty.device);
  EXPECT_EQ(opens.count(), opened);
  EXPECT_EQ(settings.saves(), saves);
}

}  // namespace
