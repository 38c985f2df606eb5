// flashlink's window from the keyboard and through an assistive tool: its
// keys are reached by Tab, pressed by Space, Return and their accessible
// action, named and given a role; Tab reads each tab in the order its
// controls stand.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QLabel>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "accesscheck.h"
#include "config.h"
#include "flashkey.h"
#include "flashmonitor.h"
#include "mainwindow.h"
#include "p2view.h"
#include "qtsupport.h"
#include "unitlink.h"

namespace {

using testsupport::describe;
using testsupport::readsbefore;
using testsupport::tabchain;
using testsupport::waitfor;

class keystest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString()));
    link = std::make_unique<unitlink>(settings);
    monitor = std::make_unique<p2view>(flashlink::monitoroptions(), link->wire(), settings);
    window = std::make_unique<flashlink::mainwindow>(*link, settings, monitor.get());
    window->showmessage = [](const QString&) {};
    window->quitprogram = [](int) {};
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window.reset();
    monitor.reset();
    link.reset();
  }

  flashlinkui::znkey* key(const char* name) {
    auto* k = window->findChild<flashlinkui::znkey*>(name);
    EXPECT_NE(k, nullptr) << name;
    return k;
  }
  // Abort is there only while a download runs.
  flashlinkui::znkey* abortkey() {
    auto* k = key("kabort");
    k->setEnabled(true);
    k->show();
    return k;
  }

  QTemporaryDir dir;
  config::store settings;
  std::unique_ptr<unitlink> link;
  std::unique_ptr<p2view> monitor;
  std::unique_ptr<flashlink::mainwindow> window;
};

struct presscase {
  const char* title;
  std::function<void(flashlinkui::znkey*)> press;
};

const presscase presses[] = {
    {"Space", [](flashlinkui::znkey* k) { QTest::keyClick(k, Qt::Key_Space); }},
    {"Return", [](flashlinkui::znkey* k) { QTest::keyClick(k, Qt::Key_Return); }},
    {"Enter", [](flashlinkui::znkey* k) { QTest::keyClick(k, Qt::Key_Enter, Qt::KeypadModifier); }},
    {"action",
     [](flashlinkui::znkey* k) {
       QAccessibleActionInterface* act = QAccessible::queryAccessibleInterface(k)->actionInterface();
       ASSERT_TRUE(act->actionNames().contains(QAccessibleActionInterface::pressAction()));
       act->doAction(QAccessibleActionInterface::pressAction());
     }},
};

// Each way presses a key once, and Abort's press abandons the download as
// its click does.
TEST_F(keystest, SpaceReturnAndTheActionPressAKeyOnce) {
  for (const auto& way : presses) {
    SCOPED_TRACE(way.title);
    auto* coms = key("kcoms");
    coms->setFocus(Qt::TabFocusReason);
    QSignalSpy comsactions(coms, &flashlinkui::znkey::action);
    way.press(coms);
    EXPECT_EQ(comsactions.size(), 1);

    auto* abort = abortkey();
    abort->setFocus(Qt::TabFocusReason);
    QSignalSpy actions(abort, &flashlinkui::znkey::action);
    way.press(abort);
    EXPECT_EQ(actions.size(), 1);
    // The download tells the window on the GUI thread's next turn.
    EXPECT_TRUE(waitfor([&] { return window->findChild<QLabel*>("lcount")->text() == "Aborted"; }));
    EXPECT_TRUE(abort->isHidden());
    window->findChild<QLabel*>("lcount")->setText("0");
  }
}

// Return and Enter press the window's push and tool buttons as Space does
// (Close is left out: it ends the program).
TEST_F(keystest, ReturnAndEnterPressTheButtons) {
  // View Comms shows the monitor: nothing here looks at its pixels, and Qt
  // paints large areas on a thread pool ThreadSanitizer cannot see.
  monitor->setUpdatesEnabled(false);
  auto* tabs = window->findChild<QTabWidget*>("TabPanel1");
  const struct {
    const char* name;
    int tab;
  } buttons[] = {{"kportopen", 0}, {"krefresh", 0}, {"kenabsw", 1}, {"KReset", 1}, {"kreadeprom", 0}, {"kview", 0}};
  for (const auto& row : buttons) {
    auto* b = window->findChild<QAbstractButton*>(row.name);
    ASSERT_NE(b, nullptr) << row.name;
    tabs->setCurrentIndex(row.tab);
    for (auto [key, modifiers] : {std::pair{Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}) {
      // The focus comes back from the monitor.
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
      b->setFocus(Qt::TabFocusReason);
      QSignalSpy clicks(b, &QAbstractButton::clicked);
      QTest::keyClick(b, key, modifiers);
      EXPECT_EQ(clicks.size(), 1) << row.name << " " << b->text().toStdString();
    }
  }
}

TEST_F(keystest, TabReachesAShownKeyAndPassesAHiddenOne) {
  auto chain = tabchain(window.get());
  EXPECT_NE(std::find(chain.begin(), chain.end(), key("kcoms")), chain.end());
  EXPECT_EQ(std::find(chain.begin(), chain.end(), key("kabort")), chain.end());
  auto* abort = abortkey();
  chain = tabchain(window.get());
  EXPECT_NE(std::find(chain.begin(), chain.end(), abort), chain.end());
}

// The communications key is named by what it shows; Abort by its caption.
TEST_F(keystest, AnAssistiveToolSeesNamedButtons) {
  auto* coms = key("kcoms");
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(coms);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Button);
  EXPECT_EQ(a->text(QAccessible::Name), "No Coms");
  EXPECT_FALSE(a->text(QAccessible::Description).isEmpty());
  EXPECT_TRUE(a->state().focusable);
  EXPECT_FALSE(a->state().checkable);
  coms->setlit(true);
  EXPECT_EQ(a->text(QAccessible::Name), "Good Coms");

  // Hidden as the window opens; disabled, it has nothing to press.
  auto* abort = key("kabort");
  QAccessibleInterface* b = QAccessible::queryAccessibleInterface(abort);
  EXPECT_EQ(b->role(), QAccessible::Button);
  EXPECT_EQ(b->text(QAccessible::Name), "Abort");
  EXPECT_TRUE(b->state().invisible);
  abort->setEnabled(false);
  EXPECT_TRUE(b->state().disabled);
  EXPECT_FALSE(b->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  QSignalSpy actions(abort, &flashlinkui::znkey::action);
  b->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(actions.size(), 0);
}

TEST_F(keystest, EveryFocusableControlHasANameAndARole) {
  const auto wrong = testsupport::unnamed(window.get());
  std::string list;
  for (const auto& s : wrong) list += s + "\n";
  EXPECT_TRUE(wrong.empty()) << list;
}

// Tab goes through each tab of the window in reading order: rows top to
// bottom, each row left to right.
TEST_F(keystest, TabFollowsTheControlsInReadingOrder) {
  abortkey();
  auto* tabs = window->findChild<QTabWidget*>("TabPanel1");
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    const std::string where = tabs->tabText(i).toStdString();
    const auto chain = tabchain(window.get(), tabs->findChild<QTabBar*>());
    ASSERT_GE(chain.size(), 3u) << where;
    std::string order;
    for (QWidget* c : chain) order += describe(c) + " ";
    for (std::size_t n = 1; n < chain.size(); ++n)
      EXPECT_TRUE(readsbefore(chain[n - 1], chain[n]))
          << where << ": " << describe(chain[n - 1]) << " before " << describe(chain[n]) << " in " << order;
  }
}

}  // namespace
