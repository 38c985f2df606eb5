// The History window on the offscreen platform: the filters narrow the
// list, Open Table hands over the stored bytes, Export CSV writes the file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "historywindow.h"

namespace {

using history::entry;
using history::kind;

// Each test gets a fresh temporary directory whose history file already holds four entries: two
// for the unit with LAN name studio-a on /dev/ttyUSB0, and two with no LAN name on /dev/ttyUSB1.
class historywindow : public ::testing::Test {
 protected:
  // The store is opened only for seeding and closes when SetUp returns, so each test's window
  // opens the file on its own.
  void SetUp() override {
    history::store s(path());
    struct row {
      const char* result;
      kind what;
      const char* port;
      const char* lanname;
      const char* table;
    };
    const row rows[] = {
        {"read a", kind::read, "/dev/ttyUSB0", "studio-a", "read table"},
        {"wrote a", kind::write, "/dev/ttyUSB0", "studio-a", "[Stem]\twritten\n"},
        {"read b", kind::read, "/dev/ttyUSB1", "", ""},
        {"updated b", kind::update, "/dev/ttyUSB1", "", ""},
    };
    int minute = 0;
    for (const auto& r : rows) {
      entry e;
      // minute++ gives 09:00 through 09:03, so the list, newest first, reads "updated b", "read
      // b", "wrote a", "read a".
      e.time = QDateTime(QDate(2026, 6, 1), QTime(9, minute++), Qt::UTC);
      e.program = r.what == kind::update ? "flashlink" : "stemdesk";
      e.what = r.what;
      e.port = r.port;
      e.unit.lanname = r.lanname;
      e.table = r.table;
      e.ok = true;
      e.result = r.result;
      // ASSERT_TRUE ends SetUp at the first entry the store refuses, so no test runs on a partly
      // seeded file.
      ASSERT_TRUE(s.add(e));
    }
  }
  // The file lives inside dir, which QTemporaryDir removes when the fixture is destroyed.
  QString path() const { return dir.filePath("history.sqlite"); }

  template <class T>
  T* get(history::window& w, const char* name) {
    // findChild looks up the widget by object name, searching all descendants of the window.
    auto* widget = w.findChild<T*>(name);
    // A missing widget is reported with its name, so the failure says which control the window
    // lacks.
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // The Result column, top to bottom.
  QStringList listed(history::window& w) {
    auto* model = get<QTableView>(w, "historylist")->model();
    QStringList out;
    // Rows are read through the view's model, so they show the list after filtering and in its
    // displayed order.
    for (int row = 0; row < model->rowCount(); ++row) out << model->index(row, 5).data().toString();
    return out;
  }
  void select(history::window& w, int row) {
    auto* list = get<QTableView>(w, "historylist");
    // Making a cell of column 0 current selects that row, which is what enables or disables Open
    // Table in the tests below.
    list->setCurrentIndex(list->model()->index(row, 0));
  }

  QTemporaryDir dir;
};

TEST_F(historywindow, filters_narrow_the_list) {
  history::window w(path());
  w.show();
  EXPECT_EQ(w.objectName(), "history");
  // With no filter set, all four seeded entries show, newest first.
  EXPECT_EQ(listed(w), (QStringList{"updated b", "read b", "wrote a", "read a"}));
  auto* unit = get<QComboBox>(w, "historyunit");
  auto* what = get<QComboBox>(w, "historykind");
  struct row {
    const char* name;
    QString unit;   // the unit combo's entry, empty for all
    int kindindex;  // 0 for all, else 1 + the kind
    QStringList expected;
  };
  const row rows[] = {
      {"a unit by LAN name", "studio-a", 0, {"wrote a", "read a"}},
      {"a unit by port", "/dev/ttyUSB1", 0, {"updated b", "read b"}},
      {"a kind", "", 1 + static_cast<int>(kind::read), {"read b", "read a"}},
      {"both", "studio-a", 1 + static_cast<int>(kind::read), {"read a"}},
      {"nothing matches", "/dev/ttyUSB1", 1 + static_cast<int>(kind::write), {}},
      {"all again", "", 0, {"updated b", "read b", "wrote a", "read a"}},
  };
  for (const auto& r : rows) {
    // An empty unit means index 0, "all"; findText returns -1 for text the combo lacks, which the
    // ASSERT_GE below catches.
    const int u = r.unit.isEmpty() ? 0 : unit->findText(r.unit);
    ASSERT_GE(u, 0) << r.name;
    unit->setCurrentIndex(u);
    // Both combos are set on every row, so each case stands on its own rather than on the one
    // before it.
    what->setCurrentIndex(r.kindindex);
    EXPECT_EQ(listed(w), r.expected) << r.name;
  }
  // An entry another program added shows on refresh, the filters kept.
  unit->setCurrentIndex(unit->findText("studio-a"));
  {
    // A second store on the same file, closed at the end of this block, so its entry is on disk
    // before refresh() rereads the file.
    history::store other(path());
    entry e;
    e.program = "stemdesk";
    e.what = kind::verify;
    e.port = "/dev/ttyUSB0";
    e.unit.lanname = "studio-a";
    e.result = "verified";
    e.ok = true;
    ASSERT_TRUE(other.add(e));
  }
  // The kind filter goes back to all while the unit stays at studio-a, so the new verify entry
  // joins the two studio-a entries.
  what->setCurrentIndex(0);
  w.refresh();
  EXPECT_EQ(listed(w), (QStringList{"verified", "wrote a", "read a"}));
  EXPECT_EQ(unit->currentText(), "studio-a");
}

TEST_F(historywindow, open_table_hands_over_the_stored_bytes) {
  history::window w(path());
  auto* open = get<QPushButton>(w, "historyopen");
  w.show();
  // Without the hook (flashlink) there is no button.
  EXPECT_FALSE(open->isVisible());

  QByteArray table;
  QString title;
  int calls = 0;
  // The hook is set after construction and the button only becomes visible on refresh(), so the
  // window checks for the hook when it refreshes.
  w.opentable = [&](const QByteArray& t, const QString& name) {
    table = t;
    title = name;
    ++calls;
  };
  w.refresh();
  EXPECT_TRUE(open->isVisible());
  // Row 0 is the newest entry, the update, whose table is empty.
  select(w, 0);  // the update: no table
  EXPECT_FALSE(open->isEnabled());
  // Row 2 is "wrote a", the one entry with stored table bytes.
  select(w, 2);  // the write
  ASSERT_TRUE(open->isEnabled());
  EXPECT_TRUE(get<QPlainTextEdit>(w, "historydetails")->toPlainText().contains("wrote a"));
  QTest::mouseClick(open, Qt::LeftButton);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(table, QByteArray("[Stem]\twritten\n"));
  EXPECT_TRUE(title.contains("studio-a"));
  // Return on the list opens it too.
  auto* list = get<QTableView>(w, "historylist");
  // The key press goes to the focused list, whose current row is still the write, so the hook runs
  // a second time with it.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_EQ(calls, 2);
}

TEST_F(historywindow, export_writes_what_the_filters_select) {
  history::window w(path());
  QStringList messages;
  // The message and file hooks stand in for dialogs, so the test runs without any user
  // interaction.
  w.showmessage = [&](const QString& text) { messages << text; };
  QString target = dir.filePath("out.csv");
  w.choosefile = [&](const QString& suggested) {
    EXPECT_TRUE(suggested.endsWith(".csv"));
    // An empty path is returned further down to act as a cancelled dialog.
    return target;
  };
  w.show();
  auto* what = get<QComboBox>(w, "historykind");
  // Only the two reads pass this filter, so the exported rows are the reads, newest first.
  what->setCurrentIndex(1 + static_cast<int>(kind::read));
  QTest::mouseClick(get<QPushButton>(w, "historyexport"), Qt::LeftButton);
  QFile f(target);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Lines end in CR LF, so splitting on LF leaves a CR on each part and one empty part after the
  // last line.
  const QList<QByteArray> lines = f.readAll().split('\n');
  // The heading, two reads and the empty rest after the last CR LF.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[1].contains(",read,") && lines[1].contains("read b"));
  EXPECT_TRUE(lines[2].contains(",read,") && lines[2].contains("read a"));
  EXPECT_TRUE(messages.isEmpty());

  // A folder that is not there: said, nothing written; a cancelled dialog
  // does nothing.
  target = dir.filePath("absent/out.csv");
  QTest::mouseClick(get<QPushButton>(w, "historyexport"), Qt::LeftButton);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(target));
  // An empty path from choosefile counts as a cancel: no file is written and no message is added.
  target.clear();
  QTest::mouseClick(get<QPushButton>(w, "historyexport"), Qt::LeftButton);
  EXPECT_EQ(messages.size(), 1);
}

TEST_F(historywindow, controls_are_named_for_assistive_tools) {
  history::window w(path());
  // These controls carry no visible text of their own, so each needs an accessible name; the
  // buttons are named by their text.
  for (const char* name : {"historyunit", "historykind", "historylist", "historydetails"})
    EXPECT_FALSE(get<QWidget>(w, name)->accessibleName().isEmpty()) << name;
  for (const char* name : {"historyopen", "historyexport"})
    EXPECT_FALSE(get<QPushButton>(w, name)->text().isEmpty()) << name;
}

TEST_F(historywindow, a_file_that_cannot_be_read_is_said) {
  QFile f(dir.filePath("garbage.sqlite"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 4096 bytes of 'x' cannot be opened as a history file, so the window shows an empty list,
  // disables export and names the file in its state label.
  f.write(QByteArray(4096, 'x'));
  f.close();
  history::window w(f.fileName());
  w.show();
  EXPECT_EQ(get<QTableView>(w, "historylist")->model()->rowCount(), 0);
  EXPECT_FALSE(get<QPushButton>(w, "historyexport")->isEnabled());
  EXPECT_TRUE(get<QLabel>(w, "historystate")->text().contains(f.fileName()));
}

}  // namespace
