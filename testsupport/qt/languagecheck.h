#pragma once
// Checks that a window speaks the language installed: its texts gathered
// once before and once after the translators are installed, compared one by
// one; a text that reads as language and comes out the same both times was
// never passed through tr(). And a .ts file checked for messages left
// unfinished, empty or without one of the English's %1, %2. The fixture the
// programs' language tests share is here as well.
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
#include <QTranslator>
#include <QXmlStreamReader>
#include <functional>
#include <string>
#include <vector>

#include "configuredtest.h"
#include "language.h"
#include "znkey.h"

namespace languagecheck {

struct shown {
  QString where;  // the widget and what of it, to name a failure
  QString text;
};

inline void add(std::vector<shown>& out, const QObject* o, const char* what, const QString& text) {
  if (!text.isEmpty()) out.push_back({QString("%1 %2 %3").arg(o->metaObject()->className(), o->objectName(), what), text});
}

inline void addmenu(std::vector<shown>& out, const QMenu* menu) {
  add(out, menu, "title", menu->title());
  for (const QAction* a : menu->actions()) {
    add(out, a, "text", a->text());
    add(out, a, "tooltip", a->toolTip() == QString(a->text()).remove('&') ? QString() : a->toolTip());
  }
}

// Everything a window shows as text, in the order its widgets were made;
// `more` adds what a program's own widgets show besides.
inline std::vector<shown> texts(QWidget* window,
                                const std::function<void(std::vector<shown>&, QWidget*)>& more = {}) {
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
    if (auto* k = dynamic_cast<znkeyface*>(w)) add(out, w, "caption", k->caption);
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model())
      for (int i = 0; i < v->model()->columnCount(); ++i)
        add(out, w, "header", v->model()->headerData(i, Qt::Horizontal).toString());
    if (auto* bar = qobject_cast<QMenuBar*>(w))
      for (const QAction* a : bar->actions())
        if (a->menu()) addmenu(out, a->menu());
    if (more) more(out, w);
  }
  return out;
}

// Device paths, hex bytes, numbers, unit names ("GV-2", "Gv-1") and the
// program's name are the same in every language: language is a word of
// three letters or more, one of them small, outside a path.
inline bool islanguage(const QString& text, const QString& program) {
  static const QRegularExpression word("(?<![/\\w])[A-Za-z]*[a-z][A-Za-z]*(?![/\\w])");
  QString rest = text;
  rest.remove(QRegularExpression("\\S*/\\S*"));
  rest.remove(program);
  for (auto m = word.globalMatch(rest); m.hasNext();)
    if (m.next().capturedLength() >= 3) return true;
  return false;
}

// The same window's texts in English and in the other language: every text
// that reads as language differs, except the words that language writes as
// English does (`same`).
inline void expecttranslated(const std::vector<shown>& english, const std::vector<shown>& other,
                             const QString& program, const QStringList& same) {
  ASSERT_EQ(english.size(), other.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    const shown& en = english[i];
    const shown& de = other[i];
    ASSERT_EQ(en.where, de.where);
    if (islanguage(en.text, program) && !same.contains(en.text)) {
      EXPECT_NE(en.text, de.text) << "untranslated: " << en.where.toStdString() << ": " << en.text.toStdString();
    }
  }
}

// Several windows' texts, window by window: each shows at least `fewest`
// texts (a window that shows none proves nothing), and each is translated.
inline void expecttranslated(const std::vector<std::vector<shown>>& english,
                             const std::vector<std::vector<shown>>& other, const QString& program,
                             const QStringList& same, std::size_t fewest) {
  ASSERT_EQ(english.size(), other.size());
  for (std::size_t i = 0; i < english.size(); ++i) {
    SCOPED_TRACE("window " + std::to_string(i));
    ASSERT_GT(english[i].size(), fewest);
    expecttranslated(english[i], other[i], program, same);
  }
}

// What a window said, once in English and once in the other language, for
// the same thing done: one message each, worded differently, and the file
// or device `named` (the test's folder) kept in the translated sentence
// when the English names it.
inline void expectmessagetranslated(const QStringList& english, const QStringList& other, const QString& named) {
  ASSERT_EQ(english.size(), 1) << english.join('\n').toStdString();
  ASSERT_EQ(other.size(), 1) << other.join('\n').toStdString();
  EXPECT_NE(english.front(), other.front()) << other.front().toStdString();
  EXPECT_EQ(english.front().contains(named), other.front().contains(named)) << other.front().toStdString();
}

// Every translator installed on the application removed: what is made
// next speaks English again.
inline void removetranslators() {
  for (auto* t : qApp->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(t);
    delete t;
  }
}

// A program's language test: its settings in a temporary folder, English
// until german() installs the program's German (false when it has none),
// and English again for the next test.
class languagetest : public testsupport::configuredtest {
 protected:
  // `program` names the translations ("stemdesk"), `basename` the
  // settings file ("gv-2").
  languagetest(QString program, std::string basename)
      : configuredtest(std::move(basename)), program_(std::move(program)) {}
  void TearDown() override { removetranslators(); }

  bool german() { return language::installtranslators(*qApp, program_, QLocale("de")); }

 private:
  QString program_;
};

// A .ts file complete: no message unfinished or empty, and every %1, %2
// of the English in the translation.
inline void expectcomplete(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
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
      const QString translated = xml.readElementText();
      EXPECT_FALSE(translated.isEmpty()) << where.toStdString();
      for (auto m = marker.globalMatch(source); m.hasNext();) {
        const QString arg = m.next().captured();
        EXPECT_TRUE(translated.contains(arg)) << where.toStdString() << " lacks " << arg.toStdString();
      }
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(messages, 0);
}

}  // namespace languagecheck
