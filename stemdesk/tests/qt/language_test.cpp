// stemdesk in German: the main window, the Comm Port window, Set Format,
// Link To and the monitor are built once without translations and once with
// the German ones; a text that reads as language and comes out the same
// both times was never passed through tr(). The window's messages, the
// core's texts it shows and the user guide follow the language too.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTranslator>
#include <memory>

#include "config.h"
#include "demotable.h"
#include "language.h"
#include "languagecheck.h"
#include "mainwindow.h"
#include "p2view.h"
#include "pickers.h"
#include "prefw.h"
#include "stemmonitor.h"
#include "stemtable.h"
#include "unitlink.h"

namespace {

using languagecheck::shown;

// Words German writes as English does, the table's flag headings as the
// unit's manual names them, and the format keys' captions: names of
// formats, which the user may change.
const QStringList sameingerman = {"Name",  "Index", "Start",  "Test", "S.Safe",
                                  "P.Mast", "Mono", "Stereo", "Obj",  "Filter", "Format"};

// The stem names and the GV-1 stems ("Stem 2") the lists offer are the
// table's own values, the same in every language.
std::vector<shown> windowtexts(QWidget* window) {
  std::vector<shown> out = languagecheck::texts(window);
  std::erase_if(out, [](const shown& s) {
    return s.where.startsWith("QComboBox znstemname item") || s.where.startsWith("QComboBox plink item");
  });
  return out;
}

class germantest : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }
  void TearDown() override {
    for (auto* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }

  struct windows {
    std::unique_ptr<unitlink> link;
    std::unique_ptr<p2view> monitor;
    std::unique_ptr<stemdesk::mainwindow> main;
    QStringList messages;
  };
  std::unique_ptr<windows> make() {
    auto w = std::make_unique<windows>();
    w->link = std::make_unique<unitlink>(settings);
    w->monitor = std::make_unique<p2view>(stemdesk::monitoroptions(), w->link->wire(), settings);
    w->main = std::make_unique<stemdesk::mainwindow>(*w->link, settings, w->monitor.get(), QString());
    w->main->showmessage = [m = &w->messages](const QString& text) { *m << text; };
    w->main->settable(stemdesk::demotable());
    // The pickers as a click opens them.
    w->main->formatwindow()->setformat(2, "5.1", "L,C,R,Ls,Rs,LFE");
    w->main->linkwindow()->Settype("Stem 2", stemdesk::stemtable::t_gv1, 1);
    return w;
  }
  static std::vector<std::vector<shown>> alltexts(windows& w) {
    return {windowtexts(w.main.get()), windowtexts(w.main->comport()), windowtexts(w.main->formatwindow()),
            windowtexts(w.main->linkwindow()), windowtexts(w.monitor.get())};
  }
  static void german() { ASSERT_TRUE(language::installtranslators(*qApp, "stemdesk", QLocale("de"))); }

  QTemporaryDir dir;
  config::store settings;
};

TEST_F(germantest, no_text_left_english) {
  const auto english = make();
  const auto before = alltexts(*english);
  german();
  const auto translated = make();
  const auto after = alltexts(*translated);
  ASSERT_EQ(before.size(), after.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    ASSERT_GT(before[i].size(), 2u) << "window " << i;
    languagecheck::expecttranslated(before[i], after[i], "stemdesk", sameingerman);
  }
  // A sample to show the German is the one meant, not any change.
  EXPECT_EQ(translated->main->findChild<QAbstractButton*>("kread")->text(), "Lesen");
}

// The window's messages, those the core words included, in German.
struct messagecase {
  const char* name;
  std::function<void(stemdesk::mainwindow&, const QString& folder)> act;
  friend void PrintTo(const messagecase& c, std::ostream* os) { *os << c.name; }
};

class germanmessages : public germantest, public ::testing::WithParamInterface<messagecase> {};

TEST_P(germanmessages, differ_from_english) {
  const auto english = make();
  GetParam().act(*english->main, dir.path());
  ASSERT_EQ(english->messages.size(), 1) << english->messages.join('\n').toStdString();
  german();
  const auto translated = make();
  GetParam().act(*translated->main, dir.path());
  ASSERT_EQ(translated->messages.size(), 1);
  EXPECT_NE(english->messages.front(), translated->messages.front()) << translated->messages.front().toStdString();
  // The file named keeps its place in the German sentence.
  EXPECT_EQ(english->messages.front().contains(dir.path()), translated->messages.front().contains(dir.path()));
}

INSTANTIATE_TEST_SUITE_P(
    window, germanmessages,
    ::testing::Values(messagecase{"delete_without_a_stem",
                                  [](stemdesk::mainwindow& w, const QString&) {
                                    w.findChild<QAbstractButton*>("kdelete")->click();
                                  }},
                      messagecase{"write_without_a_unit",
                                  [](stemdesk::mainwindow& w, const QString&) {
                                    w.findChild<QAbstractButton*>("kwrite")->click();
                                  }},
                      messagecase{"recent_file_gone",
                                  [](stemdesk::mainwindow& w, const QString& folder) {
                                    w.document().openrecent(folder + "/gone.znt");
                                  }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(germantest, status_and_guide_in_german) {
  german();
  const auto translated = make();
  stemdesk::mainwindow& w = *translated->main;
  // A stem added: the undo step names it in German.
  QTest::keyClicks(w.findChild<QComboBox*>("znstemname")->lineEdit(), "Vx");
  w.findChild<QAbstractButton*>("kadd")->click();
  EXPECT_EQ(w.findChild<QAction*>("EditUndo")->text(), "&Rückgängig: Vx anlegen");
  w.showguide();
  auto* guide = w.findChild<QTextBrowser*>("guide");
  ASSERT_NE(guide, nullptr);
  EXPECT_TRUE(guide->toPlainText().startsWith("stemdesk-Benutzerhandbuch")) << guide->toPlainText().left(80).toStdString();
}

TEST(stemdeskts, complete) { languagecheck::expectcomplete(GV_TRANSLATIONS_DIR "/stemdesk_de.ts"); }

}  // namespace
