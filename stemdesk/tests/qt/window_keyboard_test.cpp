// The stem table and the exchange by keyboard alone: rows chosen with the
// arrows, Return into the editor, Copy, Cut, Paste and Delete on rows,
// the unit's keys and Help.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QUndoStack>

#include "demotable.h"
#include "gvsim.h"
#include "layoutfile.h"
#include "records.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;

class bykeyboard : public windowtest {
 protected:
  void press(QKeySequence keys) {
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
    const QKeyCombination k = keys[0];
    QTest::keyClick(at, k.key(), k.keyboardModifiers());
  }
  void focustable() {
    lbstem()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(lbstem()->hasFocus());
  }
};

TEST_F(bykeyboard, rows_are_chosen_loaded_copied_deleted_and_pasted_by_keyboard) {
  make();
  window->settable(stemdesk::demotable());
  const int demo = rows();
  ASSERT_GE(demo, 4);
  focustable();

  // Arrows choose a row; Return loads it into the editor.
  press(QKeySequence(Qt::CTRL | Qt::Key_Home));
  press(Qt::Key_Down);
  press(Qt::Key_Return);
  const QString second = QString::fromStdString(cell(1, t::t_name));
  EXPECT_TRUE(get<QComboBox>("znstemname")->currentText().startsWith(second + ","))
      << get<QComboBox>("znstemname")->currentText().toStdString();

  // Shift+Down adds the next row; Copy gives the header and both rows.
  press(QKeySequence(Qt::SHIFT | Qt::Key_Down));
  press(QKeySequence::Copy);
  const QString copied = QGuiApplication::clipboard()->text();
  const QStringList lines = copied.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << copied.toStdString();
  EXPECT_TRUE(lines[0].startsWith("Description\tName\tGV-1 #1"));
  EXPECT_EQ(lines[1].toStdString(), window->document().doc().table.getrow(1));
  EXPECT_EQ(lines[2].toStdString(), window->document().doc().table.getrow(2));

  // Delete removes both stems in one undo step.
  const std::string third = cell(3, t::t_name);
  const int steps = window->document().undostack()->count();
  press(Qt::Key_Delete);
  ASSERT_EQ(rows(), demo - 2);
  EXPECT_EQ(cell(1, t::t_name), third);
  EXPECT_EQ(window->document().undostack()->count(), steps + 1);
  EXPECT_EQ(window->document().undostack()->undoText(), "Delete 2 stems");

  // Paste appends them again, chosen; Undo takes the paste back.
  press(QKeySequence::Paste);
  ASSERT_EQ(rows(), demo);
  EXPECT_EQ(QString::fromStdString(cell(demo - 2, t::t_name)), second);
  EXPECT_EQ(window->document().undostack()->undoText(), "Paste 2 rows");
  window->document().undostack()->undo();
  EXPECT_EQ(rows(), demo - 2);

  // Text that is no rows changes nothing and says why.
  QGuiApplication::clipboard()->setText("a shopping list\n");
  focustable();
  press(QKeySequence::Paste);
  EXPECT_EQ(rows(), demo - 2);
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().contains("not a row of the stem table")) << messages.last().toStdString();

  // In a text field the same keys edit its text, not the rows.
  type(get<QLineEdit>("trkfmt"), "A,B");
  get<QLineEdit>("trkfmt")->selectAll();
  press(QKeySequence::Copy);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "A,B");
}

TEST_F(bykeyboard, help_menu_offers_the_guide_the_manuals_and_about) {
  make();
  int guide = 0, manuals = 0, about = 0;
  window->showguide = [&] { ++guide; };
  window->showmanuals = [&] { ++manuals; };
  window->showabout = [&] { ++about; };
  press(QKeySequence::HelpContents);
  EXPECT_EQ(guide, 1);
  action(*window, "helpManuals")->trigger();
  action(*window, "helpAbout")->trigger();
  EXPECT_EQ(manuals, 1);
  EXPECT_EQ(about, 1);
}

// Read and Write have keys of their own, shown in their tooltips; Escape
// stops an exchange only while one runs.
TEST_F(bykeyboard, the_unit_keys_read_write_and_stop) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(stemdesk::demotable());
  o.fault.delay = std::chrono::milliseconds(5);
  gvsim::simulator unit(o);
  ASSERT_TRUE(unit.start()) << unit.error();
  make(QString::fromStdString(unit.device()));
  EXPECT_TRUE(get<QAbstractButton>("kread")->toolTip().contains("Ctrl+Shift+R"));
  EXPECT_TRUE(get<QAbstractButton>("kwrite")->toolTip().contains("Ctrl+Shift+W"));
  EXPECT_FALSE(action(*window, "unitAbort")->isEnabled());

  press(QKeySequence("Ctrl+Shift+R"));
  ASSERT_TRUE(waitfor([&] { return window->exchange().busy(); }));
  ASSERT_TRUE(waitfor([&] { return action(*window, "unitAbort")->isEnabled(); }));
  press(Qt::Key_Escape);
  ASSERT_TRUE(waitfor([&] { return !window->exchange().busy(); }));
  EXPECT_EQ(rows(), 0) << "a read stopped leaves the table as it was";

  press(QKeySequence("Ctrl+Shift+R"));
  ASSERT_TRUE(waitfor([&] { return !window->exchange().busy() && rows() > 0; }));
  window->confirmwrite = [](const QString&) { return true; };
  const std::size_t before = unit.receivedcount();
  press(QKeySequence("Ctrl+Shift+W"));
  ASSERT_TRUE(waitfor([&] { return unit.receivedcount() > before && !window->exchange().busy(); }));
}

}  // namespace
