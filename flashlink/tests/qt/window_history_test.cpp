// The window records each update it makes in the history, however it ends,
// and File > History shows them.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QStatusBar>
#include <QTableView>

#include "flashfixture.h"
#include "historystore.h"
#include "historywindow.h"

namespace {

using namespace windowfixture;

TEST_F(windowtest, updates_are_in_the_history) {
  struct row {
    const char* name;
    bool abort;
    bool ok;
    const char* result;
  };
  const row rows[] = {
      {"finished", false, true, "image sent; the unit restarted and reported its revisions"},
      {"aborted", true, false, "stopped with Abort; restart sent, the unit was not finished"},
  };
  const QString file = dir.filePath("history.sqlite");
  std::size_t count = 0;
  for (const auto& r : rows) {
    auto o = gvsim::options{};
    o.devicetype = std::array<std::uint8_t, 2>{0x47, 0x34};
    // Slow enough to stop the download while it runs.
    if (r.abort) o.fault.delay = std::chrono::milliseconds(20);
    make(o);
    window->sethistory(file);
    click("kenabsw");
    picked = image(900, 3);
    click("kfile");
    // The revisions Enable asked for, to be kept as those from before.
    ASSERT_TRUE(waitfor([&] { return get<QLabel>("pcbrev")->text() != "?.?"; })) << r.name;
    click("kstart");
    if (r.abort) {
      ASSERT_TRUE(waitfor([&] { return get<flashlinkui::znkey>("kabort")->isVisible(); })) << r.name;
      window->findChild<QAction*>("FileAbort")->trigger();
    }
    history::store s(file);
    ++count;
    ASSERT_TRUE(waitfor([&] { return s.list().size() == count; }, 60000)) << r.name;
    const auto e = s.list().front();
    EXPECT_EQ(e.program, "flashlink") << r.name;
    EXPECT_EQ(e.what, history::kind::update) << r.name;
    EXPECT_EQ(e.port, QString::fromStdString(unit->device())) << r.name;
    EXPECT_EQ(e.imagesize, 900) << r.name;
    const QByteArray bytes(reinterpret_cast<const char*>(imagebytes.data()), static_cast<qsizetype>(imagebytes.size()));
    EXPECT_EQ(e.imagesha, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) << r.name;
    // Asked for by the window after an update; before one, only when its
    // watch has asked.
    if (r.ok || !e.unit.devicetype.isEmpty()) {
      EXPECT_EQ(e.unit.devicetype, "12 11 47 34") << r.name;
    }
    EXPECT_FALSE(e.before.isEmpty()) << r.name;
    EXPECT_EQ(e.after.isEmpty(), !r.ok) << r.name;
    EXPECT_EQ(e.ok, r.ok) << r.name;
    EXPECT_EQ(e.result, r.result) << r.name;
  }

  // File > History lists both, and without a table there is nothing to open.
  window->findChild<QAction*>("FileHistory")->trigger();
  auto* shown = window->historywindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_EQ(shown->findChild<QTableView*>("historylist")->model()->rowCount(), 2);
  EXPECT_TRUE(shown->findChild<QPushButton*>("historyopen")->isHidden());
}

// A history that cannot be written is said once in the status bar; the
// update goes on.
TEST_F(windowtest, a_history_that_cannot_be_kept_stops_no_update) {
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  make();
  window->sethistory(dir.filePath("plain/history.sqlite"));
  click("kenabsw");
  picked = image(100, 4);
  click("kfile");
  click("kstart");
  ASSERT_TRUE(waitfor([&] { return lcount() == "Finished"; }));
  ASSERT_TRUE(unit->waitfor([&] { return unit->endofimage(); }, std::chrono::seconds(10)));
  EXPECT_EQ(unit->image(), imagebytes);
  // Said once the update is over and the unit has reported its revisions.
  ASSERT_TRUE(waitfor([&] { return !window->statusBar()->currentMessage().isEmpty(); }, 60000));
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("plain/history.sqlite"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

}  // namespace
