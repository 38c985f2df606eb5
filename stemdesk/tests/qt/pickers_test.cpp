// The picker windows from the keyboard: Return presses "Set", Escape
// "Abort", whether the window or the control with the focus gets the key.
#include "pickers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <optional>

#include "stemtable.h"

namespace {

using stemdesk::stemtable;

// One keyboard case: the key and modifiers to send, where to send them, and which button the
// picker must end on.
struct keycase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  bool tofield;  // sent to the field with the focus, not to the window
  bool set;      // "Set" pressed, else "Abort"
};

void PrintTo(const keycase& c, std::ostream* os) { *os << c.name; }

// Return and Escape each go once to the window and once to the focused field; keypad Enter is sent
// with KeypadModifier to the field and must act as Return.
const keycase keycases[] = {
    {"return_on_the_window", Qt::Key_Return, Qt::NoModifier, false, true},
    {"return_in_the_field", Qt::Key_Return, Qt::NoModifier, true, true},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, true, true},
    {"escape_on_the_window", Qt::Key_Escape, Qt::NoModifier, false, false},
    {"escape_in_the_field", Qt::Key_Escape, Qt::NoModifier, true, false},
};

// Names each instantiated test after its row, so a failure reads set_or_abort/return_in_the_field;
// gtest needs these names unique and made only of letters, digits and underscores.
auto casename = [](const auto& row) { return std::string(row.param.name); };

class setformatkeys : public ::testing::TestWithParam<keycase> {};

TEST_P(setformatkeys, set_or_abort) {
  const auto& c = GetParam();
  stemdesk::wsetformat picker;
  // Stays empty unless updateformat is called, so an empty value after the key means Abort.
  std::optional<std::tuple<int, QString, QString>> got;
  picker.updateformat = [&](int index, const QString& caption, const QString& list) {
    got.emplace(index, caption, list);
  };
  // The fields are overwritten after the picker opens, so a Set must report the edited texts
  // together with index 2.
  picker.setformat(2, "5.1", "L,C,R,Ls,Rs,LFE");
  ASSERT_TRUE(picker.isVisible());
  auto* tname = picker.findChild<QLineEdit*>("tname");
  auto* tformat = picker.findChild<QLineEdit*>("tformat");
  tname->setText("LCR");
  tformat->setText("L,C,R");

  // The cast gives both arms of the conditional the same type, QWidget*.
  QTest::keyClick(c.tofield ? static_cast<QWidget*>(tformat) : &picker, c.key, c.modifiers);

  EXPECT_FALSE(picker.isVisible());
  if (c.set) {
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, std::make_tuple(2, QString("LCR"), QString("L,C,R")));
  } else {
    EXPECT_FALSE(got.has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(keyboard, setformatkeys, ::testing::ValuesIn(keycases), casename);

class linkkeys : public ::testing::TestWithParam<keycase> {};

TEST_P(linkkeys, set_or_abort) {
  const auto& c = GetParam();
  // Two rows, "Stem 1" and "Stem 2"; row 0 checks that only the picked row changes.
  stemtable table;
  for (int row = 0; row < 2; ++row) {
    table.addrow();
    table.setcell(row, stemtable::t_gv1, "Stem " + std::to_string(row + 1));
  }
  stemdesk::wlink picker(table);
  int written = 0;
  // The owner writes the cell, as the window does.
  picker.cellset = [&](int row, int column, const std::string& text) {
    table.setcell(row, column, text);
    ++written;
  };
  picker.Settype("Stem 2", stemtable::t_gv1, 1);
  ASSERT_TRUE(picker.isVisible());
  auto* plink = picker.findChild<QComboBox*>("plink");
  // After a Set the cell must read "Stem 7"; after an Abort it must still read "Stem 2".
  plink->setCurrentIndex(plink->findText("Stem 7"));
  plink->setFocus();

  // A closed list leaves Return and Escape to the window.
  QTest::keyClick(c.tofield ? static_cast<QWidget*>(plink) : &picker, c.key, c.modifiers);

  EXPECT_FALSE(picker.isVisible());
  EXPECT_EQ(table.cell(1, stemtable::t_gv1), c.set ? "Stem 7" : "Stem 2");
  // cellset must run exactly once on Set and never on Abort.
  EXPECT_EQ(written, c.set ? 1 : 0);
  EXPECT_EQ(table.cell(0, stemtable::t_gv1), "Stem 1");
}

INSTANTIATE_TEST_SUITE_P(keyboard, linkkeys, ::testing::ValuesIn(keycases), casename);

// Ctrl+Return, Space and typed text must neither close the picker nor call updateformat; the typed
// "x" is added after "Mono", the name that setformat put in tname.
TEST(pickerkeys, other_keys_press_nothing) {
  stemdesk::wsetformat picker;
  int sets = 0;
  picker.updateformat = [&](int, const QString&, const QString&) { ++sets; };
  picker.setformat(0, "Mono", "M");
  QTest::keyClick(&picker, Qt::Key_Return, Qt::ControlModifier);
  QTest::keyClick(&picker, Qt::Key_Space);
  QTest::keyClicks(picker.findChild<QLineEdit*>("tname"), "x");
  EXPECT_TRUE(picker.isVisible());
  EXPECT_EQ(sets, 0);
  EXPECT_EQ(picker.findChild<QLineEdit*>("tname")->text(), "Monox");
}

}  // namespace
