// A whole edit by keyboard alone on the simulated GV-2: Ctrl+Shift+R reads
// the table, Tab reaches it, the arrows and Return load a row, Tab reaches
// the name field and Update, and Ctrl+Shift+W writes; the unit holds the
// new name. Text an assistive tool sets reaches the editor as typing does.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QStatusBar>

#include "demotable.h"
#include "gvsim.h"
#include "records.h"
#include "windowfixture.h"
#include "znsr.h"

namespace {

using namespace windowfixture;

class journey : public windowtest {
 protected:
  void SetUp() override {
    windowtest::SetUp();
    gvsim::options o;
    o.stemframes = stemdesk::writeframes(stemdesk::demotable());
    unit = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(unit->start()) << unit->error();
    make(QString::fromStdString(unit->device()));
    // The question about links a read cannot learn is the test's to answer.
    window->confirmwrite = [](const QString&) { return true; };
  }
  void TearDown() override {
    windowtest::TearDown();
    unit.reset();
  }

  void key(QKeyCombination k) { QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers()); }
  // Tab until `target` has the focus; false when a whole round of the
  // window's controls passes without it.
  bool tabto(QWidget* target) {
    for (int i = 0; i < 100 && QApplication::focusWidget() != target; ++i) key(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
  }
  bool idle() { return !window->exchange().busy(); }
  void read() {
    key(Qt::CTRL | Qt::SHIFT | Qt::Key_R);
    ASSERT_TRUE(waitfor([&] { return idle() && rows() > 0; }));
  }
  QLineEdit* namefield() { return get<QComboBox>("znstemname")->lineEdit(); }
  // The stems the unit holds, by name.
  std::vector<std::string> held() {
    std::vector<std::string> names;
    for (const auto& t : gvsim::heldtracks(unit->table()))
      if (std::find(names.begin(), names.end(), t.stem) == names.end()) names.push_back(t.stem);
    return names;
  }
  bool holds(const std::string& stem) {
    const auto names = held();
    return std::find(names.begin(), names.end(), stem) != names.end();
  }

  std::unique_ptr<gvsim::simulator> unit;
};

TEST_F(journey, read_edit_a_row_and_write_by_keyboard) {
  read();
  const std::string second = znsr::trim(cell(1, t::t_name));

  // The first arrow comes onto the first row, the next to the second.
  ASSERT_TRUE(tabto(lbstem()));
  key(Qt::Key_Down);
  key(Qt::Key_Down);
  key(Qt::Key_Return);
  ASSERT_TRUE(namefield()->text().startsWith(QString::fromStdString(second) + ","))
      << namefield()->text().toStdString();

  // Tab selects the field's text: typing replaces it.
  ASSERT_TRUE(tabto(get<QComboBox>("znstemname")));
  QTest::keyClicks(QApplication::focusWidget(), "Vox, lead vocal");
  ASSERT_TRUE(tabto(get<QPushButton>("kupdate")));
  key(Qt::Key_Space);
  ASSERT_EQ(cell(1, t::t_name), "Vox");

  key(Qt::CTRL | Qt::SHIFT | Qt::Key_W);
  ASSERT_TRUE(waitfor([&] { return unit->table().complete && idle(); }));
  EXPECT_TRUE(holds("Vox")) << ::testing::PrintToString(held());
  EXPECT_FALSE(holds(second));
  // The status bar's line is its name to a screen reader.
  const QString said = QAccessible::queryAccessibleInterface(window->statusBar())->text(QAccessible::Name);
  EXPECT_TRUE(said.startsWith("Wrote ")) << said.toStdString();
}

// An assistive tool sets a field's text whole (setText, no typing); the
// editor takes it as typed, and Update uses it.
TEST_F(journey, text_set_by_an_assistive_tool_reaches_the_editor) {
  read();
  QAccessibleInterface* table = QAccessible::queryAccessibleInterface(lbstem());
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  ASSERT_TRUE(table->tableInterface()->selectRow(2));
  ASSERT_EQ(namefield()->text().section(',', 0, 0).toStdString(), znsr::trim(cell(2, t::t_name)));
  QAccessibleInterface* field = QAccessible::queryAccessibleInterface(namefield());
  ASSERT_NE(field, nullptr);
  ASSERT_NE(field->editableTextInterface(), nullptr);
  const int length = static_cast<int>(namefield()->text().size());
  field->editableTextInterface()->replaceText(0, length, "Brass, section");
  EXPECT_EQ(namefield()->text(), "Brass, section");
  EXPECT_TRUE(get<QPushButton>("kupdate")->isEnabled());
  click("kupdate");
  EXPECT_EQ(cell(2, t::t_name), "Brass");
}

}  // namespace
