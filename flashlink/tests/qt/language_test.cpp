// flashlink in German: every text a user reads in the window, the monitor
// and the menus is built once without translations and once with the
// German ones; a text that reads as language and comes out the same both
// times was never passed through tr(). The .ts files themselves are checked
// for messages left unfinished.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <memory>

#include "config.h"
#include "flashkey.h"
#include "flashmonitor.h"
#include "language.h"
#include "mainwindow.h"
#include "p2view.h"
#include "unitlink.h"

namespace {

struct shown {
  QString where;  // the widget and what of it, to name a failure
  QString text;
};

void add(std::vector<shown>& out, const QObject* o, const char* what, const QString& text) {
  if (!text.isEmpty()) out.push_back({QString("%1 %2 %3").arg(o->metaObject()->className(), o->objectName(), what), text});
}

void addmenu(std::vector<shown>& out, const QMenu* menu) {
  add(out, menu, "title", menu->title());
  for (const QAction* a : menu->actions()) {
    add(out, a, "text", a->text());
    add(out, a, "tooltip", a->toolTip() == QString(a->text()).remove('&') ? QString() : a->toolTip());
  }
}

// Everything a window shows as text, in the order its widgets were made.
std::vector<shown> texts(QWidget* window) {
  std::vector<shown> out;
  add(out, window, "title", window->windowTitle());
  QList<QWidget*> widgets = window->findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    add(out, w, "tooltip", w->toolTip());
    if (auto* l = qobject_cast<QLabel*>(w)) add(out, w, "text", l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) add(out, w, "text", b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) add(out, w, "title", g->title());
    if (auto* e = qobject_cast<QLineEdit*>(w)) add(out, w, "placeholder", e->placeholderText());
    if (auto* c = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < c->count(); ++i) add(out, w, "item", c->itemText(i));
    if (auto* t = qobject_cast<QTabWidget*>(w))
      for (int i = 0; i < t->count(); ++i) add(out, w, "tab", t->tabText(i));
    if (auto* k = qobject_cast<flashlinkui::znkey*>(w)) {
      add(out, w, "caption", k->caption);
      add(out, w, "lit caption", k->litcaption);
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
      for (int i = 0; i < v->model()->columnCount(); ++i)
        add(out, w, "header", v->model()->headerData(i, Qt::Horizontal).toString());
    if (auto* bar = qobject_cast<QMenuBar*>(w))
      for (const QAction* a : bar->actions())
        if (a->menu()) addmenu(out, a->menu());
  }
  return out;
}

// Device paths, hex bytes, numbers, unit names ("GV-2", "Gv-1") and the
// program's name are the same in every language: language is a word of
// three letters or more, one of them small, outside a path.
bool islanguage(const QString& text) {
  static const QRegularExpression word("(?<![/\\w])[A-Za-z]*[a-z][A-Za-z]*(?![/\\w])");
  QString rest = text;
  rest.remove(QRegularExpression("\\S*/\\S*"));
  rest.remove("flashlink");
  for (auto m = word.globalMatch(rest); m.hasNext();)
    if (m.next().capturedLength() >= 3) return true;
  return false;
}

// Words German writes as English does.
const QStringList sameingerman = {"Filter"};

class germantest : public ::testing::Test {
 protected:
  void SetUp() override { settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString())); }
  void TearDown() override {
    for (auto* t : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(t);
      delete t;
    }
  }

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

  QTemporaryDir dir;
  config::store settings;
};

TEST_F(germantest, no_text_left_english) {
  const auto english = make();
  const auto before = texts(english->main.get()), beforemonitor = texts(english->monitor.get());
  ASSERT_TRUE(language::installtranslators(*qApp, "flashlink", QLocale("de")));
  const auto german = make();
  const auto after = texts(german->main.get()), aftermonitor = texts(german->monitor.get());

  for (const auto& [b, a] : {std::pair{&before, &after}, std::pair{&beforemonitor, &aftermonitor}}) {
    ASSERT_EQ(b->size(), a->size());
    ASSERT_GT(b->size(), 20u);
    for (std::size_t i = 0; i < b->size(); ++i) {
      const shown& en = (*b)[i];
      const shown& de = (*a)[i];
      ASSERT_EQ(en.where, de.where);
      if (islanguage(en.text) && !sameingerman.contains(en.text)) {
        EXPECT_NE(en.text, de.text) << "untranslated: " << en.where.toStdString() << ": " << en.text.toStdString();
      }
    }
  }
  // A sample to show the German is the one meant, not any change.
  EXPECT_EQ(german->main->findChild<QAbstractButton*>("kclose")->text(), "Schließen");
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
  ASSERT_EQ(english->messages.size(), 1) << english->messages.join('\n').toStdString();
  ASSERT_TRUE(language::installtranslators(*qApp, "flashlink", QLocale("de")));
  const auto german = make();
  GetParam().act(*german->main, dir.path());
  ASSERT_EQ(german->messages.size(), 1);
  EXPECT_NE(english->messages.front(), german->messages.front()) << german->messages.front().toStdString();
  // The image or port named keeps its place in the German sentence.
  EXPECT_EQ(english->messages.front().contains(dir.path()), german->messages.front().contains(dir.path()));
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
  ASSERT_TRUE(language::installtranslators(*qApp, "flashlink", QLocale("de")));
  const auto german = make();
  german->main->chooseimage(image.fileName());
  const QString info = german->main->findChild<QLabel*>("imageinfo")->text();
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

TEST_P(tsfile, complete) {
  QFile file(QString(GV_TRANSLATIONS_DIR "/") + GetParam());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  QXmlStreamReader xml(file.readAll());
  QString context, source;
  int messages = 0;
  static const QRegularExpression marker("%\\d");
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == u"name") context = xml.readElementText();
    if (xml.name() == u"source") source = xml.readElementText();
    if (xml.name() == u"translation") {
      ++messages;
      const QString where = context + ": " + source;
      EXPECT_NE(xml.attributes().value("type"), u"unfinished") << where.toStdString();
      const QString german = xml.readElementText();
      EXPECT_FALSE(german.isEmpty()) << where.toStdString();
      for (auto m = marker.globalMatch(source); m.hasNext();) {
        const QString arg = m.next().captured();
        EXPECT_TRUE(german.contains(arg)) << where.toStdString() << " lacks " << arg.toStdString();
      }
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(messages, 0);
}

INSTANTIATE_TEST_SUITE_P(german, tsfile, ::testing::Values("flashlink_de.ts", "shared_de.ts"),
                         [](const auto& row) { return QString(row.param).section('.', 0, 0).toStdString(); });

}  // namespace
