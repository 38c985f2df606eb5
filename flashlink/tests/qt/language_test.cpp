// flashlink in German: every text a user reads in the window, the monitor
// and the menus is built once without translations and once with the
// German ones; a text that reads as language and comes out the same both
// times was never passed through tr(). The .ts files themselves are checked
// for messages left unfinished.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTranslator>
#include <memory>

#include "flashkey.h"
#include "flashmonitor.h"
#include "language.h"
#include "languagecheck.h"
#include "mainwindow.h"
#include "p2view.h"
#include "unitlink.h"

namespace {

using languagecheck::shown;

// Everything flashlink's window shows as text, its keys' lit captions too.
std::vector<shown> texts(QWidget* window) {
  return languagecheck::texts(window, [](std::vector<shown>& out, QWidget* w) {
    if (auto* k = qobject_cast<flashlinkui::znkey*>(w)) languagecheck::add(out, w, "lit caption", k->litcaption);
  });
}

// Words German writes as English does.
const QStringList sameingerman = {"Filter"};

class germantest : public languagecheck::languagetest {
 protected:
  germantest() : languagetest("flashlink", "burnix") {}

  struct windows {
    std::unique_ptr<unitlink> link;
    std::unique_ptr<p2view> monitor;
    std::unique_ptr<flashlink::mainwindow> main;
    QStringList messages;
  };
  std::unique_ptr<windows> make() {
    auto w = std::make_unique<windows>();
    w->link = std::make_unique<unitlink>(settings);
    w->monitor = std::make_unique<p2view>(flashlink::monitoroptions(), w->link->wire(), settings);
    w->main = std::make_unique<flashlink::mainwindow>(*w->link, settings, w->monitor.get(), QString());
    w->main->showmessage = [m = &w->messages](const QString& text) { *m << text; };
    return w;
  }
};

TEST_F(germantest, no_text_left_english) {
  const auto english = make();
  const std::vector before{texts(english->main.get()), texts(english->monitor.get())};
  ASSERT_TRUE(german());
  const auto translated = make();
  const std::vector after{texts(translated->main.get()), texts(translated->monitor.get())};
  languagecheck::expecttranslated(before, after, "flashlink", sameingerman, 20);
  // A sample to show the German is the one meant, not any change.
  EXPECT_EQ(translated->main->findChild<QAbstractButton*>("kclose")->text(), "Schließen");
}

// The window's messages are translated as well, those worded from the
// unit's answers and the image included.
struct messagecase {
  const char* name;
  std::function<void(flashlink::mainwindow&, const QString& folder)> act;
  friend void PrintTo(const messagecase& c, std::ostream* os) { *os << c.name; }
};

class germanmessages : public germantest, public ::testing::WithParamInterface<messagecase> {};

TEST_P(germanmessages, differ_from_english) {
  const auto english = make();
  GetParam().act(*english->main, dir.path());
  ASSERT_TRUE(german());
  const auto translated = make();
  GetParam().act(*translated->main, dir.path());
  // The image or port named keeps its place in the German sentence.
  languagecheck::expectmessagetranslated(english->messages, translated->messages, dir.path());
}

INSTANTIATE_TEST_SUITE_P(
    window, germanmessages,
    ::testing::Values(messagecase{"enable_without_a_port",
                                  [](flashlink::mainwindow& w, const QString&) {
                                    w.findChild<QAbstractButton*>("kenabsw")->click();
                                  }},
                      messagecase{"image_is_a_folder",
                                  [](flashlink::mainwindow& w, const QString& folder) { w.chooseimage(folder); }},
                      messagecase{"image_is_empty",
                                  [](flashlink::mainwindow& w, const QString& folder) {
                                    QFile empty(folder + "/empty.bin");
                                    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
                                    empty.close();
                                    w.chooseimage(empty.fileName());
                                  }}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(germantest, image_summary_in_german) {
  QFile image(dir.filePath("image.bin"));
  ASSERT_TRUE(image.open(QIODevice::WriteOnly));
  image.write(QByteArray(300, 'x'));
  image.close();
  ASSERT_TRUE(german());
  const auto translated = make();
  translated->main->chooseimage(image.fileName());
  const QString info = translated->main->findChild<QLabel*>("imageinfo")->text();
  EXPECT_TRUE(info.startsWith("300 Byte, SHA-256 ")) << info.toStdString();
  EXPECT_TRUE(info.endsWith(", etwa 1 s bei 38.400 bit/s")) << info.toStdString();
}

TEST_F(germantest, english_and_unknown_languages_load_nothing) {
  for (const char* lang : {"en", "en_GB", "fr"}) {
    EXPECT_FALSE(language::installtranslators(*qApp, "flashlink", QLocale(lang))) << lang;
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty()) << lang;
  }
}

TEST(languagenames, known_and_unknown) {
  for (const char* lang : {"de", "de_DE", "en", "C"}) EXPECT_TRUE(language::known(lang)) << lang;
  for (const char* lang : {"xx", "german", "1"}) EXPECT_FALSE(language::known(lang)) << lang;
}

// Each .ts file the programs carry is complete: no message unfinished or
// empty, and every %1, %2 of the English in its German.
class tsfile : public ::testing::TestWithParam<const char*> {};

TEST_P(tsfile, complete) { languagecheck::expectcomplete(QString(GV_TRANSLATIONS_DIR "/") + GetParam()); }

INSTANTIATE_TEST_SUITE_P(german, tsfile, ::testing::Values("flashlink_de.ts", "shared_de.ts"),
                         [](const auto& row) { return QString(row.param).section('.', 0, 0).toStdString(); });

}  // namespace
