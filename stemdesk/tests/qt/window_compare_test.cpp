// Compare with Unit and the question before a write, through the window,
// against the simulated GV-2: the table shown never changes, what differs
// is listed and marked, and a write that finds its table on the unit
// says so.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QListView>
#include <QStatusBar>
#include <QTimer>

#include "demotable.h"
#include "gvsim.h"
#include "historystore.h"
#include "historywindow.h"
#include "layoutfile.h"
#include "sequencer.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;

class comparetest : public windowtest {
 protected:
  void start(const stemdesk::stemdoc& held) {
    gvsim::options o;
    o.stemframes = stemdesk::writeframes(held);
    unit = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(unit->start()) << unit->error();
    settings.putstring("verifywrite", "false");
    make(QString::fromStdString(unit->device()));
    window->findChild<QTimer*>("Timer1")->setInterval(2);
    window->confirmwrite = [](const QString&) { return true; };
  }
  bool idle() const { return !window->exchange().busy() && !window->exchange().sequencer().awaitinggv2(); }
  // Unit > Compare with Unit, to its list.
  QStringList compare() {
    window->findChild<QAction*>("unitCompare")->trigger();
    EXPECT_TRUE(waitfor([&] {
      auto* w = window->findChild<QDialog*>("comparewindow");
      return w && w->isVisible() && idle();
    }));
    return window->comparedlines();
  }
  std::string shown() const { return stemdesk::writelayout(window->document().doc()); }
  bool wrote() const {
    for (const auto& e : unit->received())
      if (e.frame.size() >= 2 && e.frame[0] == 0xC0 && e.frame[1] == 0x40) return true;
    return false;
  }
  static stemdesk::stemdoc stemdoc_empty() { return {}; }
  std::unique_ptr<gvsim::simulator> unit;
};

TEST_F(comparetest, comparesWithoutTouchingTheTable) {
  start(stemdesk::demotable());
  stemdesk::stemdoc mine = stemdesk::demotable();
  mine.table.setcell(2, t::t_tracks, "L,C,R,Ls,Rs,Sub");
  window->settable(mine);
  const std::string before = shown();
  const bool modified = window->document().modified();

  const QStringList lines = compare();
  EXPECT_EQ(lines, QStringList{"\"Fx\": O/P 1 track 9 renamed"});
  EXPECT_EQ(window->markedrows(), std::vector<int>{2});
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(window->document().modified(), modified);
  EXPECT_FALSE(wrote());
  auto* list = window->findChild<QListView*>("comparelist");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->model()->rowCount(), 1);
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "\"Fx\": O/P 1 track 9 renamed");
  EXPECT_FALSE(list->accessibleName().isEmpty());
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("1 stem changed")) << window->statusBar()->currentMessage().toStdString();

  // The marks go with the first change of the table.
  clickcell(0, t::t_ssafe);
  EXPECT_TRUE(window->markedrows().empty());

  // The unit's own table compares the same (its links are not reported).
  window->settable(stemdesk::demotable());
  EXPECT_TRUE(compare().isEmpty());
  EXPECT_EQ(window->statusBar()->currentMessage(),
            "The unit holds this table; GV-1 links and O/P 2 are not reported by the unit");
}

// The backup read before each write says what the write changes; once the
// window has written the table whole, the next write of it knows the unit
// holds it and sends nothing unless told to.
TEST_F(comparetest, theWriteSaysWhatItChanges) {
  start(stemdesk::demotable());
  window->findChild<QAction*>("unitBackup")->setChecked(true);
  stemdesk::stemdoc mine = stemdesk::demotable();
  mine.table.setcell(1, t::t_tracks, "Left,Right");
  window->settable(mine);

  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return previews.size() == 1 && idle() && wrote(); }));
  EXPECT_TRUE(previews[0].startsWith("1 stem changed: \"Mx\": O/P 1 tracks 2–3 renamed")) << previews[0].toStdString();
  EXPECT_EQ(previewlines, QStringList{"\"Mx\": O/P 1 tracks 2–3 renamed"});
  EXPECT_FALSE(previewheld);
  ASSERT_TRUE(waitfor([&] { return unit->table().complete; }));

  const std::size_t sent = unit->receivedcount();
  previewanswer = false;
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return previews.size() == 2 && idle(); }));
  EXPECT_TRUE(previewheld);
  EXPECT_EQ(previews[1], "The unit holds this table");
  ASSERT_TRUE(waitfor([&] {
    return window->statusBar()->currentMessage() == "Nothing written: the unit holds this table already";
  }));
  const auto frames = unit->received();
  for (std::size_t i = sent; i < frames.size(); ++i) {
    const auto& f = frames[i].frame;
    EXPECT_FALSE(f.size() >= 2 && f[0] == 0xC0 && f[1] == 0x40) << "a write began after the question said no";
  }
}

// Links the table does not know are written as none: where the unit is
// known to hold others, that is a change, never "held already".
TEST_F(comparetest, linksTheWriteClearsAreAChange) {
  start(stemdoc_empty());
  window->findChild<QAction*>("unitBackup")->setChecked(true);
  window->settable(stemdesk::demotable());
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return previews.size() == 1 && idle() && unit->table().complete; }));

  stemdesk::stemdoc unknown = stemdesk::demotable();
  unknown.table.setcell(1, t::t_gv1, "?");
  window->settable(unknown);
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return previews.size() == 2 && idle(); }));
  EXPECT_FALSE(previewheld);
  EXPECT_EQ(previewlines, QStringList{"\"Mx\": GV-1 #1 link none in the table, Stem 2 on the unit"});
}

// The history keeps what the window wrote: after a restart of the program
// the unit's links are known again, and each exchange is listed.
TEST_F(comparetest, theHistoryRemembersTheUnitAcrossARestart) {
  start(stemdoc_empty());
  const QString file = dir.filePath("history.sqlite");
  window->sethistory(file);
  window->settable(stemdesk::demotable());
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return idle() && unit->table().complete; }));

  restart();
  window->findChild<QTimer*>("Timer1")->setInterval(2);
  window->sethistory(file);
  window->settable(stemdesk::demotable());
  EXPECT_TRUE(compare().isEmpty());
  EXPECT_EQ(window->statusBar()->currentMessage(), "The unit holds this table");

  history::store kept(file);
  QStringList kinds;
  for (const history::entry& e : kept.list()) kinds << history::kindname(e.what) + (e.ok ? "" : " failed");
  EXPECT_EQ(kinds, (QStringList{"compare", "write"}));
  EXPECT_EQ(kept.list().back().table.toStdString(), stemdesk::writelayout(stemdesk::demotable()));

  // A table from the history opens as a document of its own.
  window->findChild<QAction*>("FileHistory")->trigger();
  auto* shown = window->findChild<history::window*>();
  ASSERT_TRUE(shown);
  ASSERT_TRUE(shown->opentable);
  stemdesk::stemdoc other = stemdesk::demotable();
  other.table.setcell(0, t::t_name, "Dlg");
  shown->opentable(QByteArray::fromStdString(stemdesk::writelayout(other)), "a write");
  EXPECT_EQ(cell(0, t::t_name), "Dlg");
}

}  // namespace
