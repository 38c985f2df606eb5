#pragma once
// The fixture the window tests share: the main window made on a fresh
// configuration in a temporary folder, with its questions answered by the
// test, and helpers that reach its widgets by objectName as a user would.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "config.h"
#include "mainwindow.h"
#include "p2view.h"
#include "unitlink.h"
#include "qtsupport.h"
#include "stemkey.h"
#include "stemmonitor.h"
#include "stemtable.h"
#include "znlistbox.h"

namespace windowfixture {

using stemdesk::stemtable;
using t = stemdesk::stemtable;
using testsupport::waitfor;
using row = std::vector<std::string>;

class windowtest : public ::testing::Test {
 protected:
  void SetUp() override { openstore(); }
  void TearDown() override {
    window.reset();
    monitor.reset();
  }

  void openstore() { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }

  void make(const QString& device = {}) {
    monitor = std::make_unique<p2view>(stemdesk::monitoroptions(), connection->wire(), settings);
    window = std::make_unique<stemdesk::mainwindow>(*connection, settings, monitor.get(), device);
    window->showmessage = [this](const QString& m) { messages << m; };
    window->savefile = [this](const QString& name) {
      suggested = name;
      return chosen;
    };
    window->openfile = [this](const QString& name) {
      suggested = name;
      return chosen;
    };
    window->askquestion = [this] { ++questions; };
    window->quit = [this] { ++quits; };
    window->asksave = [this](const QString& file) {
      savequestions << file;
      return saveanswer;
    };
    window->askreload = [this](const QString& file) {
      reloadquestions << file;
      return reloadanswer;
    };
    window->confirmstop = [this](const QString& text) {
      stopquestions << text;
      return true;
    };
    window->askafterstop = [this](const QString& text, const QString& backup) {
      stopped << text;
      stoppedbackup = backup;
      return afterstopanswer;
    };
    window->choosebackup = [this](const QStringList& backups, const QStringList& shown) {
      offeredbackups = shown;
      return backups.value(0);
    };
    window->showdifferences = [this](const QString& summary, const QStringList& lines) {
      differences << summary;
      differences << lines;
    };
    window->confirmchanges = [this](const QString& summary, const QStringList& lines, bool held) {
      previews << summary;
      previewlines = lines;
      previewheld = held;
      return previewanswer;
    };
    // Backups go to the test's folder; journeys that compare the frames of a
    // write take none unless they ask for them.
    window->setbackupfolder(dir.filePath("backups"));
    window->findChild<QAction*>("unitBackup")->setChecked(backupfirst);
    window->show();
    // Fields get the focus as they would under a user's hands.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // The program ends and starts again on the same configuration file.
  void restart() {
    window.reset();
    monitor.reset();
    openstore();
    make();
  }

  template <class T = QWidget>
  T* get(const char* name) {
    auto* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Member `index` of a control array.
  template <class T>
  T* member(const char* name, int index) {
    for (auto* w : window->findChildren<T*>(name))
      if (w->property("index").toInt() == index) return w;
    ADD_FAILURE() << name << " " << index;
    return nullptr;
  }
  stemdeskui::znkey* fmt(int index) {
    for (auto* k : window->findChildren<stemdeskui::znkey*>("fmt"))
      if (k->index == index) return k;
    ADD_FAILURE() << "fmt " << index;
    return nullptr;
  }
  znlistbox* lbstem() { return get<znlistbox>("lbstem"); }

  void click(const char* name) { QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton); }
  void clickkey(QWidget* key, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(key, button); }
  void clickcell(int r, int c) {
    QTest::mouseClick(lbstem()->viewport(), Qt::LeftButton, {},
                      lbstem()->visualRect(lbstem()->model()->index(r, c)).center());
  }
  // Typing replaces what the field held, as a user selecting it all would.
  void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
      QTest::keyClick(field, Qt::Key_Backspace);
    else
      QTest::keyClicks(field, text);
  }
  void typename_(const QString& text) { type(get<QComboBox>("znstemname")->lineEdit(), text); }
  QString text(const char* name) { return get<QLineEdit>(name)->text(); }

  int rows() { return window->document().doc().table.rows(); }
  std::string cell(int r, int c) { return window->document().doc().table.cell(r, c); }
  row cells(int r) {
    row all;
    for (int c = 0; c < t::columns; ++c) all.push_back(cell(r, c));
    return all;
  }
  // A stem through the editor: name, format key, then "Add".
  void addstem(const QString& name, int key, int port = 0) {
    typename_(name);
    clickkey(fmt(key));
    QTest::mouseClick(member<QRadioButton>("rbport", port), Qt::LeftButton);
    click("kadd");
  }

  QTemporaryDir dir;
  config::store settings;
  std::unique_ptr<unitlink> connection = std::make_unique<unitlink>(settings);
  std::unique_ptr<p2view> monitor;
  std::unique_ptr<stemdesk::mainwindow> window;
  bool backupfirst = false;
  QStringList stopquestions;
  QStringList stopped;
  QString stoppedbackup;
  QStringList offeredbackups;
  stemdesk::mainwindow::afterstop afterstopanswer = stemdesk::mainwindow::afterstop::leave;
  QStringList messages;
  QStringList savequestions;
  stemdesk::mainwindow::savechoice saveanswer = stemdesk::mainwindow::savechoice::discard;
  QStringList reloadquestions;
  bool reloadanswer = true;
  QStringList differences;
  // The questions before writes (their summaries), the last one's lines and
  // whether it found the table on the unit; the answer they get.
  QStringList previews;
  QStringList previewlines;
  bool previewheld = false;
  bool previewanswer = true;
  QString chosen;
  QString suggested;
  int questions = 0;
  int quits = 0;
};

inline QAction* action(stemdesk::mainwindow& w, const char* name) {
  auto* a = w.findChild<QAction*>(name);
  EXPECT_NE(a, nullptr) << name;
  return a;
}

}  // namespace windowfixture
