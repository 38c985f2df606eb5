// stemdesk's main window driven through its widgets, found by objectName:
// Layouts on disk: save and load, refused files, unsaved changes, the File menu
// and the recent files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QStatusBar>
#include <QFile>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>

#include "config.h"
#include "demotable.h"
#include "layoutfile.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;

TEST_F(windowtest, save_then_load_gives_back_the_table_and_op2) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  type(get<QLineEdit>("oqty"), "20");
  typename_("Ob, Objects");
  QTest::mouseClick(member<QRadioButton>("rbport", 1), Qt::LeftButton);
  click("kadd");
  clickcell(0, t::t_ssafe);
  ASSERT_EQ(rows(), 3);
  ASSERT_TRUE(get<QCheckBox>("znop2")->isChecked());
  std::vector<row> saved;
  for (int r = 0; r < rows(); ++r) saved.push_back(cells(r));

  chosen = dir.filePath("mylayout");
  click("ksave");
  EXPECT_EQ(suggested, "GV-2_layout.znt");
  const QString file = dir.filePath("mylayout.znt");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(settings.getstring("znt_absolutepath"), file.toStdString());

  click("kclear");
  ASSERT_EQ(rows(), 0);
  chosen.clear();  // a cancelled dialog changes nothing
  click("kload");
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(window->windowTitle(), "stemdesk — mylayout.znt[*]");

  chosen = file;
  click("kload");
  // In the open file's folder.
  EXPECT_EQ(suggested, dir.filePath("format.znt"));
  ASSERT_EQ(rows(), 3);
  for (int r = 0; r < rows(); ++r) EXPECT_EQ(cells(r), saved[static_cast<std::size_t>(r)]) << r;
  EXPECT_TRUE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_EQ(window->windowTitle(), "stemdesk — mylayout.znt[*]");
  EXPECT_EQ(lbstem()->model()->rowCount(), 3);
  EXPECT_TRUE(messages.isEmpty());

  // A file that cannot be read keeps the table and the title, and says so.
  chosen = dir.filePath("missing.znt");
  click("kload");
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(window->windowTitle(), "stemdesk — mylayout.znt[*]");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("missing.znt")) << messages.front().toStdString();
}

// A file named at start (stemdesk FILE) is opened as Load opens it: the
// same message for a file that is missing or no layout, the table for one
// that is.
TEST_F(windowtest, file_named_at_start_opens_as_load_does) {
  make();
  const QString prose = dir.filePath("notes.znt");
  {
    QFile file(prose);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Dear diary,\nnothing to see.\n");
  }
  for (const QString& path : {dir.filePath("missing.znt"), prose}) {
    messages.clear();
    chosen = path;
    click("kload");
    ASSERT_EQ(messages.size(), 1) << path.toStdString();
    const QString byload = messages.front();
    messages.clear();
    EXPECT_FALSE(window->openlayout(path));
    EXPECT_EQ(messages, QStringList{byload});
  }
  addstem("Dx, Dialogue Stem", 0);
  chosen = dir.filePath("start");
  click("ksave");
  click("kclear");
  ASSERT_EQ(rows(), 0);
  EXPECT_TRUE(window->openlayout(dir.filePath("start.znt")));
  EXPECT_EQ(rows(), 1);
  EXPECT_EQ(window->windowTitle(), "stemdesk — start.znt[*]");
}

// Files that are not layouts are refused whole: binary, prose, empty. The
// table, its title and "O/P 2" stay as they were.
TEST_F(windowtest, load_refuses_a_file_that_is_not_a_layout) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  const row before = cells(0);
  const QString title = window->windowTitle();
  struct refused {
    const char* file;
    QByteArray text;
  };
  QByteArray binary(4096, '\0');
  for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37) & 0xFF);
  for (const refused& f : {refused{"binary.znt", binary}, refused{"notes.txt", "Call the studio.\nBring cables.\n"},
                           refused{"empty.znt", ""}}) {
    SCOPED_TRACE(f.file);
    QFile out(dir.filePath(f.file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.text);
    out.close();
    messages.clear();
    chosen = out.fileName();
    click("kload");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains("not a stemdesk layout file")) << messages.front().toStdString();
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cells(0), before);
    EXPECT_EQ(window->windowTitle(), title);
  }
}

// The title names the file, "[*]" marks unsaved changes; every action that
// would drop them asks first, and Cancel or a failed save stops it.
TEST_F(windowtest, unsaved_changes_are_asked_about_before_they_are_lost) {
  using choice = stemdesk::mainwindow::savechoice;
  make();
  EXPECT_EQ(window->windowTitle(), "stemdesk — untitled[*]");
  EXPECT_FALSE(window->isWindowModified());
  addstem("Dx, Dialogue Stem", 0);
  EXPECT_TRUE(window->isWindowModified());

  // Cancel: nothing happens, whatever asked.
  saveanswer = choice::cancel;
  window->close();
  click("kclear");
  action(*window, "FileQuit")->trigger();
  chosen = dir.filePath("other.znt");  // a layout: Load asks only about one
  ASSERT_EQ(stemdesk::savelayout(chosen.toStdString(), stemdesk::demotable()), "");
  click("kload");
  EXPECT_EQ(savequestions, QStringList({"untitled", "untitled", "untitled", "untitled"}));
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(rows(), 1);

  // Save, but the save fails: the table stays and the window stays open.
  saveanswer = choice::save;
  chosen = dir.filePath("no/such/folder/x.znt");
  window->close();
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(rows(), 1);
  ASSERT_EQ(messages.size(), 1);

  // Save that works: the file is written, the marker goes, the action goes on.
  chosen = dir.filePath("kept.znt");
  click("kclear");
  EXPECT_TRUE(QFile::exists(chosen));
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(window->windowTitle(), "stemdesk — kept.znt[*]");
  EXPECT_TRUE(window->isWindowModified());  // Clear All is a change too

  // Discard: the action goes on without a save.
  saveanswer = choice::discard;
  const int asked = static_cast<int>(savequestions.size());
  window->close();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(savequestions.size(), asked + 1);
  EXPECT_EQ(savequestions.back(), "kept.znt");
}

// Save, Save As, Open and the recent files, as the File menu has them, and a
// file dropped on the window.
TEST_F(windowtest, file_menu_and_recent_files_and_a_dropped_file) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  chosen = dir.filePath("first");
  action(*window, "FileSave")->trigger();  // untitled: Save As
  const QString first = dir.filePath("first.znt");
  ASSERT_TRUE(QFile::exists(first));
  EXPECT_FALSE(window->isWindowModified());

  addstem("Fx, Effects", 2);
  chosen.clear();  // Save of a named file asks for no name
  action(*window, "FileSave")->trigger();
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(stemdesk::loadlayout(first.toStdString(), false).doc->table.rows(), 2);

  chosen = dir.filePath("second.znt");
  action(*window, "FileSaveAs")->trigger();
  EXPECT_EQ(window->filename(), chosen);
  click("kclear");
  ASSERT_EQ(rows(), 0);

  // Newest first; each opens its file.
  auto* recent = window->findChild<QMenu*>("FileRecent");
  ASSERT_NE(recent, nullptr);
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 2);
  EXPECT_TRUE(recent->actions()[0]->text().contains("second.znt"));
  EXPECT_TRUE(recent->actions()[1]->text().contains("first.znt"));
  recent->actions()[1]->trigger();
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(window->filename(), first);
  EXPECT_FALSE(window->isWindowModified());

  // A recent file that is gone is dropped, with a word.
  QFile::remove(dir.filePath("second.znt"));
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 2);
  recent->actions()[1]->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("second.znt"));
  emit recent->aboutToShow();
  EXPECT_EQ(recent->actions().size(), 1);

  // The list is the program's: kept for the next start.
  restart();
  auto* again = window->findChild<QMenu*>("FileRecent");
  emit again->aboutToShow();
  ASSERT_EQ(again->actions().size(), 1);

  // A layout file dropped on the window opens as Open does.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(first)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(window->filename(), first);
}

}  // namespace

// Undo never crosses into another file unnoticed: undoing a Load brings back
// the table and the name of the document before, and Save writes the table
// shown into the file the title names.
TEST_F(windowtest, undo_after_load_restores_the_file_it_belongs_to) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  chosen = dir.filePath("first.znt");
  action(*window, "FileSaveAs")->trigger();
  const QByteArray first = [&] {
    QFile f(chosen);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(first.isEmpty());

  // A second file with a table of its own.
  click("kclear");
  addstem("Mx, Music Stem", 1);
  addstem("Fx, Effects", 0);
  chosen = dir.filePath("second.znt");
  action(*window, "FileSaveAs")->trigger();
  const QByteArray second = [&] {
    QFile f(chosen);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();

  ASSERT_TRUE(window->openlayout(dir.filePath("first.znt")));
  ASSERT_TRUE(window->openlayout(dir.filePath("second.znt")));
  EXPECT_EQ(window->windowTitle(), "stemdesk — second.znt[*]");
  EXPECT_FALSE(window->isWindowModified());
  ASSERT_EQ(rows(), 2);

  action(*window, "EditUndo")->trigger();
  EXPECT_EQ(window->windowTitle(), "stemdesk — first.znt[*]");
  EXPECT_EQ(window->filename(), dir.filePath("first.znt"));
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, t::t_name), "Dx");
  // Ctrl+S: the shown table into the file the title names, the other file
  // untouched.
  action(*window, "FileSave")->trigger();
  const auto content = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  EXPECT_EQ(content(dir.filePath("first.znt")), first);
  EXPECT_EQ(content(dir.filePath("second.znt")), second);
  EXPECT_FALSE(window->isWindowModified());

  // Redo goes back into the second file, clean as it was loaded.
  action(*window, "EditRedo")->trigger();
  EXPECT_EQ(window->windowTitle(), "stemdesk — second.znt[*]");
  EXPECT_EQ(rows(), 2);
  savequestions.clear();
  window->close();
  EXPECT_TRUE(savequestions.isEmpty());
}

namespace {

void writefile(const QString& path, const std::string& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(text.data(), static_cast<qint64>(text.size()));
}

// The open file changed by another program, or deleted: a bar above the
// table says so; Reload loads it as it is now, Keep keeps the table as an
// unsaved change, Save writes it back. The program's own saves say nothing.
TEST_F(windowtest, the_open_file_changed_or_deleted_on_disk_is_told_in_a_bar) {
  make();
  const QString file = dir.filePath("show.znt");
  stemdesk::stemdoc demo = stemdesk::demotable();
  writefile(file, stemdesk::writelayout(demo));
  ASSERT_TRUE(window->document().open(file));
  auto* bar = get<QFrame>("filebar");
  EXPECT_FALSE(bar->isVisible());

  // Saved here: nothing to tell. The file's folder is watched too, and its
  // events come in order: once a file made after the save is seen, all the
  // save made has been seen (the document looks before any spy hears).
  auto* watcher = window->document().findChild<QFileSystemWatcher*>();
  ASSERT_NE(watcher, nullptr);
  QSignalSpy folderchanged(watcher, &QFileSystemWatcher::directoryChanged);
  int marks = 0;
  const auto seen = [&] {
    folderchanged.clear();
    writefile(dir.filePath("mark" + QString::number(++marks)), "x");
    return QTest::qWaitFor([&] { return folderchanged.count() > 0; }, 10000);
  };
  clickcell(0, t::t_ssafe);
  window->document().save();
  ASSERT_TRUE(seen());
  EXPECT_FALSE(bar->isVisible());

  // Changed elsewhere: the table shown is no longer the file's (its title
  // says so), and Reload brings the file's table without a question.
  demo.table.setcell(0, t::t_name, "Else");
  writefile(file, stemdesk::writelayout(demo));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
  EXPECT_TRUE(get<QLabel>("filebartext")->text().contains("show.znt was changed on disk"))
      << get<QLabel>("filebartext")->text().toStdString();
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(get<QPushButton>("filereload")->isVisible());
  click("filereload");
  EXPECT_EQ(cell(0, t::t_name), "Else");
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_TRUE(reloadquestions.isEmpty());
  EXPECT_TRUE(savequestions.isEmpty());

  // Changed elsewhere again, with an edit here: Reload asks whether to
  // discard the edit and never offers to save over the file. No keeps both.
  clickcell(0, t::t_ssafe);
  demo.table.setcell(0, t::t_name, "Third");
  writefile(file, stemdesk::writelayout(demo));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
  reloadanswer = false;
  click("filereload");
  EXPECT_EQ(reloadquestions, QStringList{"show.znt"});
  EXPECT_EQ(cell(0, t::t_name), "Else");
  EXPECT_TRUE(bar->isVisible());
  reloadanswer = true;
  click("filereload");
  EXPECT_EQ(reloadquestions.size(), 2);
  EXPECT_EQ(cell(0, t::t_name), "Third");
  EXPECT_TRUE(savequestions.isEmpty());
  EXPECT_FALSE(window->isWindowModified());

  // Deleted: the table is in no file; closing would ask. Keep leaves the
  // table, still unsaved.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
  EXPECT_TRUE(get<QLabel>("filebartext")->text().contains("deleted")) << get<QLabel>("filebartext")->text().toStdString();
  EXPECT_FALSE(get<QPushButton>("filereload")->isVisible());
  EXPECT_TRUE(window->isWindowModified());
  click("filekeep");
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_EQ(cell(0, t::t_name), "Third");

  // Save writes it back where it was.
  window->document().save();
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(window->isWindowModified());
  ASSERT_TRUE(seen());
  EXPECT_FALSE(bar->isVisible());

  // Deleted again, then Save from the bar.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
  click("filesave");
  EXPECT_TRUE(QFile::exists(file));
  EXPECT_FALSE(bar->isVisible());
}

// Quit asks once, with the monitor open too: a close of every window that
// comes of quitting (as Qt's own quit makes) asks nothing more.
TEST_F(windowtest, quit_asks_once) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  window->quit = [this] {
    ++quits;
    QApplication::closeAllWindows();
  };
  monitor->show();
  saveanswer = stemdesk::mainwindow::savechoice::discard;
  action(*window, "FileQuit")->trigger();
  EXPECT_EQ(savequestions, QStringList{"untitled"});
  EXPECT_EQ(quits, 1);
}

// One box at a time: a message that comes while a question is open (the
// port lost during "Save changes?") waits until the question has gone, and
// messages keep their order.
TEST_F(windowtest, a_message_waits_for_the_open_question) {
  make();
  QStringList shown;
  QPointer<QMessageBox> question = new QMessageBox(QMessageBox::Question, "stemdesk", "Save changes to untitled?",
                                                   QMessageBox::Save | QMessageBox::Discard, window.get());
  // Answers each box the window opens itself, noting its text.
  QTimer answerer;
  answerer.setInterval(5);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == question) return;
    shown << box->text();
    box->done(QMessageBox::Ok);
  });
  answerer.start();
  question->setWindowModality(Qt::ApplicationModal);
  question->open();
  ASSERT_EQ(QApplication::activeModalWidget(), question.data());

  window->showbox("Serial port /dev/ttyUSB0 was lost");
  window->showbox("No unit connected");
  // Nothing over the question.
  EXPECT_EQ(QApplication::activeModalWidget(), question.data());
  EXPECT_TRUE(shown.isEmpty());

  question->done(QMessageBox::Discard);
  delete question.data();
  ASSERT_TRUE(waitfor([&] { return shown.size() == 2; }));
  EXPECT_EQ(shown, (QStringList{"Serial port /dev/ttyUSB0 was lost", "No unit connected"}));
}

// The table shown is in its file or marked unsaved, whatever happens on
// disk or in the undo history: closing asks once the file is gone, undo
// back into a document whose file has gone says so, and a file changed
// while Load's question is open is loaded as it is then.
TEST_F(windowtest, a_table_in_no_file_is_never_shown_as_saved) {
  make();
  const auto layout = [](const std::string& name) {
    stemdesk::stemdoc d = stemdesk::demotable();
    d.table.setcell(0, t::t_name, name);
    return stemdesk::writelayout(d);
  };
  const QString a = dir.filePath("a.znt");
  const QString b = dir.filePath("b.znt");
  const QString c = dir.filePath("c.znt");
  writefile(a, layout("Alpha"));
  writefile(b, layout("Bravo"));
  writefile(c, layout("Charlie"));
  auto* bar = get<QFrame>("filebar");
  ASSERT_TRUE(window->document().open(a));
  EXPECT_FALSE(window->isWindowModified());

  // Deleted, then the window closed: it asks, and Cancel keeps it.
  ASSERT_TRUE(QFile::remove(a));
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 10000));
  EXPECT_TRUE(window->isWindowModified());
  saveanswer = stemdesk::mainwindow::savechoice::cancel;
  EXPECT_FALSE(window->close());
  EXPECT_EQ(savequestions, QStringList{"a.znt"});

  // Another file loaded (the gone one discarded), then undone: the table of
  // a file that is gone is unsaved again, and the bar says why.
  saveanswer = stemdesk::mainwindow::savechoice::discard;
  ASSERT_TRUE(window->document().open(b));
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_FALSE(bar->isVisible());
  window->document().undostack()->undo();
  EXPECT_EQ(cell(0, t::t_name), "Alpha");
  EXPECT_TRUE(window->isWindowModified());
  EXPECT_TRUE(bar->isVisible());
  window->document().undostack()->redo();
  EXPECT_EQ(cell(0, t::t_name), "Bravo");
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_FALSE(bar->isVisible());

  // An edit, then Load of a file that another program rewrites while the
  // question is open: Discard loads what the file holds then.
  clickcell(0, t::t_ssafe);
  window->asksave = [&](const QString&) {
    writefile(c, layout("Later"));
    return stemdesk::mainwindow::savechoice::discard;
  };
  ASSERT_TRUE(window->document().open(c));
  EXPECT_EQ(cell(0, t::t_name), "Later");
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_FALSE(bar->isVisible());
}

// Load reads the chosen file before it asks about the table shown: a file
// that is no layout asks nothing and changes nothing.
TEST_F(windowtest, load_of_a_file_that_is_no_layout_asks_nothing) {
  make();
  addstem("Dx, Dialogue", 0);
  ASSERT_TRUE(window->isWindowModified());
  const QString bad = dir.filePath("notes.txt");
  writefile(bad, "shopping list\n");
  chosen = bad;
  click("kload");
  EXPECT_TRUE(savequestions.isEmpty());
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(rows(), 1);
  EXPECT_TRUE(window->isWindowModified());
}

}  // namespace

namespace windowfixture {

// Settings that can no longer be kept (their folder gone) are said in the
// status bar, once, instead of being lost without a word.
TEST_F(windowtest, a_failed_settings_save_is_said) {
  make();
  // The store's file lives in a folder of its own, so removing it takes
  // nothing else of the test's.
  const QString folder = dir.filePath("kept");
  QDir().mkpath(folder);
  settings.initconfig("gv-2", std::filesystem::path(folder.toStdString()));
  ASSERT_TRUE(QDir(folder).removeRecursively());
  auto* twice = window->findChild<QCheckBox*>("gv1x2");
  ASSERT_NE(twice, nullptr);
  twice->click();
  EXPECT_TRUE(window->statusBar()->currentMessage().startsWith("Settings could not be saved in "))
      << window->statusBar()->currentMessage().toStdString();
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("No such file or directory"));
}

}  // namespace windowfixture
