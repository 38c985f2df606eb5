// The main window and the Comm Port window from the keyboard and through an
// assistive tool: every key is reached by Tab, pressed by Space, Return and
// its accessible action, named and given a role; Tab reads the windows in
// the order their controls stand.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <algorithm>

#include "accesscheck.h"
#include "prefw.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;
using testsupport::describe;
using testsupport::readsbefore;
using testsupport::tabchain;

// How a key is pressed.
enum class by { space, enter, keypadenter, action };
const std::vector<by> everyway = {by::space, by::enter, by::keypadenter, by::action};

std::string waytext(by way) {
  switch (way) {
    case by::space: return "Space";
    case by::enter: return "Return";
    case by::keypadenter: return "Enter";
    case by::action: return "accessible action";
  }
  return {};
}

void press(stemdeskui::znkey* key, by way) {
  switch (way) {
    case by::space: QTest::keyClick(key, Qt::Key_Space); break;
    case by::enter: QTest::keyClick(key, Qt::Key_Return); break;
    case by::keypadenter: QTest::keyClick(key, Qt::Key_Enter, Qt::KeypadModifier); break;
    case by::action: {
      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(key);
      ASSERT_NE(a, nullptr);
      QAccessibleActionInterface* act = a->actionInterface();
      ASSERT_NE(act, nullptr);
      const QString name = key->checkable ? QAccessibleActionInterface::toggleAction()
                                          : QAccessibleActionInterface::pressAction();
      ASSERT_TRUE(act->actionNames().contains(name)) << act->actionNames().join(",").toStdString();
      act->doAction(name);
      break;
    }
  }
}

struct keycase {
  const char* title;
  bool comport;  // on the Comm Port window, else the main window
  const char* name;
  int index;  // -1: not in a control array
  const char* caption;
  bool checkable;
};

class keystest : public windowtest, public ::testing::WithParamInterface<keycase> {
 protected:
  QWidget* home() { return GetParam().comport ? static_cast<QWidget*>(window->comport()) : window.get(); }
  stemdeskui::znkey* key() {
    for (auto* k : home()->findChildren<stemdeskui::znkey*>(GetParam().name))
      if (GetParam().index < 0 || k->index == GetParam().index) return k;
    ADD_FAILURE() << GetParam().name << " " << GetParam().index;
    return nullptr;
  }
  void showhome() {
    QWidget* w = home();
    if (GetParam().comport) {
      w->show();
      w->findChild<QTabWidget*>("TabPanel1")->setCurrentIndex(1);
    }
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  }
};

const keycase keycases[] = {
    {"Mono", false, "fmt", 0, "Mono", true},
    {"Stereo", false, "fmt", 1, "Stereo", true},
    {"Surround51", false, "fmt", 2, "5.1", true},
    {"Surround71", false, "fmt", 3, "7.1", true},
    {"Surround91", false, "fmt", 4, "9.1", true},
    {"Objects", false, "fmt", 5, "Obj", true},
    {"Connect", false, "kcoms", -1, "Connect", false},
    {"Logical", true, "znkey1", 0, "Logical", true},
    {"StemAndTrack", true, "znkey1", 1, "Stem & track", true},
};

TEST_P(keystest, TabReachesTheKey) {
  make();
  showhome();
  auto* k = key();
  const auto chain = tabchain(home());
  EXPECT_NE(std::find(chain.begin(), chain.end(), k), chain.end()) << GetParam().title;
}

TEST_P(keystest, AnAssistiveToolSeesANamedButtonOrCheckBox) {
  make();
  auto* k = key();
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(k);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(GetParam().caption));
  EXPECT_EQ(a->role(), GetParam().checkable ? QAccessible::CheckBox : QAccessible::Button);
  EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
  EXPECT_EQ(a->state().checkable, GetParam().checkable);
  EXPECT_TRUE(a->state().focusable);
  EXPECT_FALSE(a->state().checked);
  k->setlit(true);
  EXPECT_EQ(a->state().checked, GetParam().checkable);
  k->setEnabled(false);
  EXPECT_TRUE(a->state().disabled);
  EXPECT_TRUE(a->actionInterface()->actionNames().filter("ress").isEmpty());
  EXPECT_TRUE(a->actionInterface()->actionNames().filter("oggle").isEmpty());
}

// Every way of pressing does what a click does: the key's action, and the
// chosen key lit (or, for Connect, the Comm Port window shown and hidden).
TEST_P(keystest, SpaceReturnAndTheActionPressTheKey) {
  make();
  showhome();
  // The Objects key chooses only a count of two or more.
  QTest::keyClicks(get<QLineEdit>("oqty"), "4");
  for (by way : everyway) {
    SCOPED_TRACE(waytext(way));
    auto* k = key();
    k->setFocus(Qt::TabFocusReason);
    k->setlit(false);
    const bool shown = window->comport()->isVisible();
    QSignalSpy downs(k, &stemdeskui::znkey::mousedown1);
    QSignalSpy actions(k, &stemdeskui::znkey::action);
    press(k, way);
    ASSERT_EQ(actions.size(), 1);
    ASSERT_EQ(downs.size(), 1);
    EXPECT_FALSE(downs[0][0].toBool());
    EXPECT_FALSE(k->kdown);
    if (GetParam().checkable)
      EXPECT_TRUE(k->lit);
    else
      EXPECT_NE(window->comport()->isVisible(), shown);
  }
}

std::string casename(const ::testing::TestParamInfo<keycase>& row) { return row.param.title; }

INSTANTIATE_TEST_SUITE_P(keys, keystest, ::testing::ValuesIn(keycases), casename);

using keyboardtest = windowtest;

// A key held down repeats; the press is still one, and a disabled key
// ignores the keys.
TEST_F(keyboardtest, AHeldKeyPressesOnceAndADisabledKeyNotAtAll) {
  make();
  auto* k = fmt(1);
  k->setFocus(Qt::TabFocusReason);
  QSignalSpy actions(k, &stemdeskui::znkey::action);
  QTest::keyPress(k, Qt::Key_Space);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QApplication::sendEvent(k, &repeat);
  EXPECT_TRUE(k->kdown);
  QTest::keyRelease(k, Qt::Key_Space);
  EXPECT_EQ(actions.size(), 1);
  EXPECT_FALSE(k->kdown);

  k->setEnabled(false);
  QTest::keyClick(k, Qt::Key_Space);
  QAccessible::queryAccessibleInterface(k)->actionInterface()->doAction(
      QAccessibleActionInterface::toggleAction());
  k->press();
  EXPECT_EQ(actions.size(), 1);
}

// The menu key names a format key as a right click does.
TEST_F(keyboardtest, TheMenuKeyOpensSetFormatAsARightClickDoes) {
  make();
  auto* k = fmt(2);
  k->setFocus(Qt::TabFocusReason);
  QSignalSpy downs(k, &stemdeskui::znkey::mousedown1);
  QTest::keyClick(k, Qt::Key_Menu);
  ASSERT_EQ(downs.size(), 1);
  EXPECT_TRUE(downs[0][0].toBool());
}

// Return and Enter press every push and tool button with the focus, as
// Space does; the keys' own ways are tested above.
TEST_F(keyboardtest, ReturnAndEnterPressEveryButton) {
  make();
  for (QWidget* w : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->comport())}) {
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    int pressed = 0;
    for (auto* b : w->findChildren<QAbstractButton*>()) {
      if ((!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) || b->window() != w ||
          !b->isVisible() || !b->isEnabled() || b->focusPolicy() == Qt::NoFocus)
        continue;
      for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
        // A press may open or close another window; the focus goes back.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        b->setFocus(Qt::TabFocusReason);
        QSignalSpy clicks(b, &QAbstractButton::clicked);
        QTest::keyClick(b, key, modifiers);
        EXPECT_EQ(clicks.size(), 1) << describe(w) << ": " << describe(b) << " " << b->text().toStdString();
      }
      ++pressed;
    }
    EXPECT_GE(pressed, 3) << describe(w);
  }
}

// No control a keyboard reaches is nameless or without a role.
TEST_F(keyboardtest, EveryFocusableControlHasANameAndARole) {
  make();
  for (QWidget* w : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->comport())}) {
    const auto wrong = testsupport::unnamed(w);
    std::string list;
    for (const auto& s : wrong) list += s + "\n";
    EXPECT_TRUE(wrong.empty()) << describe(w) << ":\n" << list;
  }
}

// Each field and group is read out by its own label or title, not by the
// title of the group around it.
TEST_F(keyboardtest, FieldsAndGroupsAreNamedByTheirOwnCaptions) {
  make();
  const struct {
    const char* object;
    const char* name;
  } names[] = {{"pfix", "Prefix"},
               {"oqty", "Qty"},
               {"trkfmt", "Track Format"},
               {"Port", "Port"},
               {"Objects", "Objects"},
               {"StemName, Description", "StemName, Description"}};
  for (const auto& n : names) {
    auto* w = window->findChild<QWidget*>(n.object);
    ASSERT_NE(w, nullptr) << n.object;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).toStdString(), n.name) << n.object;
  }
}

// Tab goes through each window, and each tab of the Comm Port window, in
// reading order: rows top to bottom, each row left to right.
TEST_F(keyboardtest, TabFollowsTheControlsInReadingOrder) {
  make();
  const auto check = [](QWidget* w, const std::string& where) {
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const auto chain = tabchain(w);
    ASSERT_GE(chain.size(), 3u) << where;
    std::string order;
    for (QWidget* c : chain) order += describe(c) + " ";
    // Tab comes round to where it started; where it started is the first.
    const auto first = std::min_element(chain.begin(), chain.end(), readsbefore);
    std::vector<QWidget*> read(first, chain.end());
    read.insert(read.end(), chain.begin(), first);
    for (std::size_t i = 1; i < read.size(); ++i)
      EXPECT_TRUE(readsbefore(read[i - 1], read[i]))
          << where << ": " << describe(read[i - 1]) << " before " << describe(read[i]) << " in " << order;
  };
  check(window.get(), "main");
  prefw* comport = window->comport();
  comport->show();
  auto* tabs = comport->findChild<QTabWidget*>("TabPanel1");
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    check(comport, "Comm Port " + tabs->tabText(i).toStdString());
  }
}

}  // namespace
