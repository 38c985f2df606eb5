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
#include <QTest>
#include <QTextBrowser>
#include <memory>

#include "demotable.h"
#include "exchange.h"
#include "stemmodel.h"
#include "languagecheck.h"
#include "mainwindow.h"
#include "netmodels.h"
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

class germantest : public languagecheck::languagetest {
 protected:
  germantest() : languagetest("stemdesk", "gv-2") {}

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
};

TEST_F(germantest, no_text_left_english) {
  const auto english = make();
  const auto before = alltexts(*english);
  ASSERT_TRUE(german());
  const auto translated = make();
  languagecheck::expecttranslated(before, alltexts(*translated), "stemdesk", sameingerman, 2);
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
  ASSERT_TRUE(german());
  const auto translated = make();
  GetParam().act(*translated->main, dir.path());
  // The file named keeps its place in the German sentence.
  languagecheck::expectmessagetranslated(english->messages, translated->messages, dir.path());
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
  ASSERT_TRUE(german());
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

// The question before a write that would clear what the unit does not
// report is made of pieces (rows, names, "and", the O/P 2 sentence): in
// English it reads as the core words it, in German it is German throughout.
TEST_F(germantest, the_write_question_in_german) {
  struct questioncase {
    const char* name;
    std::function<void(stemdesk::stemmodel&)> unknown;
  };
  const stemdesk::gv1link unknown{false, 0};
  const std::vector<questioncase> cases = {
      {"every_link", [&](stemdesk::stemmodel& m) { for (auto& x : m.stems) x.links = {unknown, unknown}; }},
      {"one_link_of_one_row", [&](stemdesk::stemmodel& m) { m.stems[1].links[1] = unknown; }},
      {"op2_only", [](stemdesk::stemmodel& m) { m.op2known = false; }},
      {"links_and_op2",
       [&](stemdesk::stemmodel& m) {
         m.stems[0].links = {unknown, unknown};
         m.stems[2].links = {unknown, unknown};
         m.op2known = false;
       }},
  };
  const stemdesk::parsed demo = stemdesk::parse(stemdesk::demotable());
  ASSERT_TRUE(demo) << demo.error;
  std::vector<QString> english;
  for (const auto& c : cases) {
    stemdesk::stemmodel m = demo.model;
    c.unknown(m);
    english.push_back(stemdesk::tableexchange::unknownquestion(m, demo.rows));
    EXPECT_EQ(english.back().toStdString(), stemdesk::unknownwords(m, demo.rows)) << c.name;
  }
  ASSERT_TRUE(german());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    stemdesk::stemmodel m = demo.model;
    cases[i].unknown(m);
    const QString text = stemdesk::tableexchange::unknownquestion(m, demo.rows);
    EXPECT_NE(text, english[i]) << cases[i].name;
    for (const char* piece : {"does not report", " and ", "writing", "row "})
      EXPECT_FALSE(text.contains(piece)) << cases[i].name << ": " << text.toStdString();
    for (const auto& u : stemdesk::unknownlinks(m, demo.rows))
      EXPECT_TRUE(text.contains(QString::fromStdString(u.name))) << cases[i].name << ": " << text.toStdString();
  }
}

// The network log's own lines follow the language; what came from the
// network is shown as it came.
TEST_F(germantest, the_network_log_in_german) {
  struct logcase {
    const char* line;
    const char* german;  // nullptr: shown as it came
  };
  const std::vector<logcase> cases = {
      {"UDP1 connected to 0.0.0.0-10008", "UDP1 verbunden mit 0.0.0.0-10008"},
      {"UDP1 connection failed!", "UDP1-Verbindung fehlgeschlagen!"},
      {"Data Received", "Daten empfangen"},
      {"Error: 00 - No Reply, try different network interface or set subnet address",
       "Fehler: 00 - Keine Antwort, andere Netzwerkschnittstelle versuchen oder Subnetzadresse setzen"},
      {"Error: 105 - Port in Use", "Fehler: 105 - Port belegt"},
      {"Error: 7 - Unknown Error", "Fehler: 7 - Unbekannter Fehler"},
      {"udp1:*ZNdev,Data Received", nullptr},
      {"All:255.255.255.255:@ZNdev", nullptr},
      {"Error: x - Port in Use", nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(netlogmodel::words(c.line), QString(c.line)) << c.line;
  ASSERT_TRUE(german());
  for (const auto& c : cases)
    EXPECT_EQ(netlogmodel::words(c.line), QString(c.german ? c.german : c.line)) << c.line;
}

// The monitor's Meaning column speaks the language, and its filter finds
// what it shows; traces and saved lines keep English.
TEST_F(germantest, the_monitor_meaning_in_german) {
  std::vector<std::uint8_t> frame{0xC9, 0x43, 0x20, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x00, 0x00};
  unsigned sum = 0;
  for (auto b : frame) sum += b;
  frame.push_back(static_cast<std::uint8_t>(sum));
  const auto shownmeaning = [&frame](p2lines& model) {
    std::vector<p2sr::monitorline> lines{p2sr::monitorline(0, "", frame)};
    model.add(lines);
    return model.data(model.index(0, p2lines::meaningcolumn), Qt::DisplayRole).toString();
  };
  p2lines english;
  EXPECT_EQ(shownmeaning(english), QString("track numbers, row 2: 8–13"));
  ASSERT_TRUE(german());
  p2lines model;
  EXPECT_EQ(shownmeaning(model), QString("Spurnummern, Zeile 2: 8–13"));
  model.setfilter("spurnummern");
  EXPECT_EQ(model.count(), 1);
  EXPECT_EQ(model.meaning(0), "track numbers, row 2: 8\xE2\x80\x93" "13");
}

TEST(stemdeskts, complete) { languagecheck::expectcomplete(GV_TRANSLATIONS_DIR "/stemdesk_de.ts"); }

}  // namespace
