// Random journeys through the main window against a simulated unit: a
// user's actions (read, write, abort, load, reload, keep, save, save as,
// undo, redo, edits, restore, quit, close) crossed with what happens around
// the program (the unit lost and back, the layout files rewritten, moved or
// deleted on disk), and every box answered as a user might. The window's
// own boxes stay: the driver answers whatever box is open, or lets an event
// come while it is. After every step the session must keep its promises:
//
//  - nothing the user made is lost without a question: the table shown is
//    the one its file holds, or the title says it is unsaved; Quit and
//    Close ask at most once, and never leave an unsaved table unasked;
//  - one box at a time;
//  - an open question is still true ("Stop now?" only while a write runs);
//  - the unit holds a whole table, or the window has said that it holds
//    part of one.
//
// GV_JOURNEYS and GV_JOURNEY_STEPS make the run longer (the benchmark run).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <iostream>
#include <random>
#include <sstream>

#include "demotable.h"
#include "gvsim.h"
#include "layoutfile.h"
#include "prefw.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;
using stemdesk::stemdoc;

int fromenv(const char* name, int fallback) {
  const QByteArray value = qgetenv(name);
  bool ok = false;
  const int n = value.toInt(&ok);
  return ok && n > 0 ? n : fallback;
}

bool sametable(const stemdoc& a, const stemdoc& b) {
  if (a.table.rows() != b.table.rows()) return false;
  for (int r = 0; r < a.table.rows(); ++r)
    if (a.table.getrow(r) != b.table.getrow(r)) return false;
  return true;
}

// The boxes open now: the window's questions and messages, and any dialog.
QList<QWidget*> openboxes() {
  QList<QWidget*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isModal()) boxes << w;
  return boxes;
}

QString boxtext(QWidget* box) {
  if (auto* m = qobject_cast<QMessageBox*>(box)) return m->text();
  if (auto* d = qobject_cast<QInputDialog*>(box)) return d->labelText();
  return box->windowTitle();
}

class journeys : public windowtest {
 protected:
  void TearDown() override {
    windowtest::TearDown();
    unit.reset();
  }

  // One journey of `steps` steps from `seed`; what broke is in `faults`.
  void run(std::uint32_t seed, int steps) {
    rng.seed(seed);
    seed_ = seed;
    for (const char* name : {"a.znt", "b.znt", "c.znt"}) files << dir.filePath(name);
    writelayout(files[0], "A");
    writelayout(files[1], "B");
    device = dir.filePath("gv2");
    gvsim::options o;
    if (chance(30)) {
      // A unit in a state no write of this program made: rows of any
      // tracks, names of any bytes, links and O/P 2 at random.
      o.state = gvsim::randomstate(seed);
      o.state->table.complete = true;
    } else {
      o.stemframes = stemdesk::writeframes(stemdesk::demotable());
    }
    startunit(o);

    startwindow();
    // Most users start from a layout of theirs.
    if (chance(70)) window->openlayout(files[0]);

    limit_ = steps;
    QObject driver;
    driver_ = &driver;
    QTimer::singleShot(0, &driver, [this] { tick(); });
    ASSERT_TRUE(waitfor([&] { return finished_ && depth_ == 0 && openboxes().isEmpty(); }, 600000))
        << trail();
    driver_ = nullptr;
  }

  void startunit(gvsim::options o) {
    o.link = device.toStdString();
    o.fault.delay = std::chrono::milliseconds(2);
    unit = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(unit->start()) << unit->error();
  }

  void writelayout(const QString& path, const std::string& prefix) {
    stemdoc d = stemdesk::demotable();
    for (int r = 0; r < d.table.rows(); ++r)
      d.table.setcell(r, t::t_name, prefix + std::to_string(r) + std::to_string(++written_));
    ASSERT_EQ(stemdesk::savelayout(path.toStdString(), d), "");
  }

  int pick(qsizetype n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng); }
  bool chance(int percent) { return pick(100) < percent; }

  // The driver: one step a tick, each tick scheduled before the step runs,
  // so that the next one comes inside any box the step opens.
  void tick() {
    if (!driver_) return;
    // Mostly quick steps; now and then the user waits a while and the
    // exchange goes on.
    const int pause = finished_ ? 2 : chance(10) ? 100 + pick(400) : 2 + pick(30);
    QTimer::singleShot(pause, driver_, [this] { tick(); });
    if (finished_ || !window) {
      // Leaving, or starting with a box before the window is there (the
      // port it cannot open): every box is answered as it comes.
      if (QWidget* box = QApplication::activeModalWidget()) finished_ ? dismiss(box) : answer(box);
      return;
    }
    ++depth_;
    check();
    if (waitingfordisk()) {
      // nothing until the window has seen it
    } else if (++steps_ > limit_) {
      finished_ = true;
    } else {
      if (QWidget* box = QApplication::activeModalWidget())
        chance(75) ? answer(box) : event();
      else
        chance(70) ? action() : event();
      if (ended_ && depth_ == 1) {
        ended_ = false;
        window.reset();
        connection = std::make_unique<unitlink>(settings);
        log("The program starts again");
        // What the last run knew of the unit went with it.
        partialthisrun_ = false;
        startwindow();
      }
      check();
    }
    --depth_;
  }

  void log(const std::string& what) { trail_.push_back(std::to_string(steps_) + " " + what); }
  std::string trail() const {
    std::ostringstream out;
    out << "seed " << seed_ << ":\n";
    for (const auto& line : trail_) out << "  " << line << "\n";
    return out.str();
  }
  void fault(const std::string& what) {
    const std::string line = "seed " + std::to_string(seed_) + " step " + std::to_string(steps_) + ": " + what;
    if (std::find(faults.begin(), faults.end(), line) == faults.end()) faults.push_back(line);
    if (trails.size() < 3) trails.push_back(trail());
  }

  void heard(const QString& text) {
    if (!text.isEmpty() && !text.contains('%')) log("  status: " + text.left(70).toStdString());
    if (text.contains("part of the new table")) saidpartial_ = partialthisrun_ = true;
  }

  // --- the user's actions -------------------------------------------------

  void click(const char* name) {
    if (auto* b = window->findChild<QAbstractButton*>(name); b && b->isVisible() && b->isEnabled()) b->click();
  }
  void trigger(const char* name) {
    if (auto* a = window->findChild<QAction*>(name); a && a->isEnabled()) a->trigger();
  }

  void action() {
    if (window->exchange().busy() && chance(10)) {
      log("Abort");
      click("BevelButton4");
      return;
    }
    if (unit && !connection->isopen() && connection->linestate() != unitlink::state::lost && chance(30)) {
      // The Comm Port window's Open key, as a user would after a start
      // without the unit.
      log("Open Port");
      if (auto* key = window->comport()->findChild<QAbstractButton*>(prefw::openkeyname)) key->click();
      return;
    }
    switch (pick(20)) {
      case 0: log("Read"); click("kread"); break;
      case 1: case 2: log("Write"); click("kwrite"); break;
      case 3: log("Abort"); click("BevelButton4"); break;
      case 4: log("Load"); click("kload"); break;
      case 5: log("Save"); trigger("FileSave"); break;
      case 6: log("Save As"); trigger("FileSaveAs"); break;
      case 7: log("Reload"); click("filereload"); break;
      case 8: log("Keep"); click("filekeep"); break;
      case 9: log("Undo"); trigger("EditUndo"); break;
      case 10: log("Redo"); trigger("EditRedo"); break;
      case 11: log("Restore Unit Backup"); trigger("FileRestoreBackup"); break;
      case 17: case 18: log("Write"); click("kwrite"); break;
      case 19: log("Read"); click("kread"); break;
      case 12: {
        if (chance(50)) break;
        log("Quit");
        asksatquit_ = 0;
        leaving_ = true;
        trigger("FileQuit");
        leaving_ = false;
        break;
      }
      case 13: {
        if (chance(50)) break;
        log("Close");
        asksatquit_ = 0;
        leaving_ = true;
        window->close();
        leaving_ = false;
        break;
      }
      case 14: case 15: {
        if (rows() == 0 || chance(40)) {
          log("Add a stem");
          typename_(QString("S%1, stem").arg(pick(100)));
          clickkey(fmt(pick(4)));
          click("kadd");
        } else {
          static const int flags[] = {t::t_ssafe, t::t_pmast, t::t_port};
          const int r = pick(rows()), c = flags[pick(3)];
          log("Click cell " + std::to_string(r) + "," + std::to_string(c));
          clickcell(r, c);
        }
        break;
      }
      case 16: log("Clear"); click("kclear"); break;
    }
  }

  // --- the world around the program ---------------------------------------

  void event() {
    // A unit away comes back soon; one there goes away now and then.
    const int roll = pick(100);
    const int kind = !unit ? (roll < 50 ? 1 : 2 + pick(5)) : roll < 10 ? 0 : 2 + pick(5);
    switch (kind) {
      case 0: {
        if (!unit) {
          log("Time passes");
          break;
        }
        log("Unit lost");
        held_ = unit->state();
        unit.reset();
        break;
      }
      case 1: {
        if (unit) {
          log("Time passes");
          break;
        }
        log("Unit back");
        gvsim::options o;
        o.state = held_;
        startunit(o);
        break;
      }
      case 2: case 3: {
        const QString file = diskfile();
        log("Rewritten on disk: " + QFileInfo(file).fileName().toStdString());
        writelayout(file, "D");
        // Bytes no file has held before: the file is not what was saved.
        expectdisk(file, changed);
        break;
      }
      case 4: {
        const QString file = diskfile();
        if (!QFile::exists(file)) break;
        log("Deleted on disk: " + QFileInfo(file).fileName().toStdString());
        QFile::remove(file);
        expectdisk(file, gone);
        break;
      }
      case 5: {
        const QString file = diskfile();
        const QString to = files[pick(files.size())];
        if (!QFile::exists(file) || file == to) break;
        log("Moved on disk: " + QFileInfo(file).fileName().toStdString() + " to " +
            QFileInfo(to).fileName().toStdString());
        QFile::remove(to);
        QFile::rename(file, to);
        expectdisk(file, gone);
        // What the moved file holds may be what the document saved there.
        expectdisk(to, notgone);
        break;
      }
      default: log("Time passes"); break;
    }
  }
  // The document's file more often than the others.
  QString diskfile() {
    const QString shown = window->filename();
    return !shown.isEmpty() && chance(60) ? shown : files[pick(files.size())];
  }
  // The window is told of a change to its file by the disk watch, a moment
  // later: the journey waits for it before it looks again.
  enum expected { changed, gone, notgone };
  void expectdisk(const QString& file, expected what) {
    if (file != window->filename()) return;
    diskpending_ = true;
    diskfile_ = file;
    diskexpected_ = what;
  }
  bool seendisk() const {
    using state = stemdesk::layoutdocument::diskchange;
    const state now = window->document().ondiskstate();
    return diskexpected_ == changed ? now == state::changed
           : diskexpected_ == gone  ? now == state::gone
                                    : now != state::gone;
  }
  bool waitingfordisk() {
    if (!diskpending_) return false;
    // A read that ended meanwhile made the table the unit's: no file to
    // watch any more.
    if (seendisk() || window->filename() != diskfile_ || ++diskwait_ > 5000) {
      if (diskwait_ > 5000) fault("a change of the document's file on disk was never noticed");
      diskpending_ = false;
      diskwait_ = 0;
      return false;
    }
    return true;
  }

  // --- boxes ---------------------------------------------------------------

  void answer(QWidget* box) {
    if (auto* m = qobject_cast<QMessageBox*>(box)) {
      const auto buttons = m->buttons();
      if (buttons.isEmpty()) return;
      QAbstractButton* b = buttons[pick(buttons.size())];
      log("Answer \"" + m->text().left(50).toStdString() + "\": " + b->text().toStdString());
      if (m->objectName() == "savequestion" && leaving_) ++asksatquit_;
      b->click();
    } else if (auto* d = qobject_cast<QDialog*>(box)) {
      const bool ok = chance(50);
      log(std::string("Answer \"") + boxtext(box).left(50).toStdString() + "\": " + (ok ? "OK" : "Cancel"));
      ok ? d->accept() : d->reject();
    }
  }
  void dismiss(QWidget* box) {
    if (auto* m = qobject_cast<QMessageBox*>(box)) {
      QAbstractButton* no = m->button(QMessageBox::Cancel);
      if (!no) no = m->button(QMessageBox::No);
      if (!no) no = m->button(QMessageBox::Close);
      if (!no) no = m->buttons().value(m->buttons().size() - 1);
      if (no) return no->click();
    }
    if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
  }

  void quitted() {
    log("The program ends");
    // The table shown was unsaved: the user was asked, and said Discard.
    if (window->document().modified() && asksatquit_ == 0) fault("an unsaved table was lost at Quit without a question");
    if (asksatquit_ > 1) fault("Quit asked about unsaved changes more than once");
    ended_ = true;
  }
  // The program ends and the user starts it again, on the same settings.
  void startwindow() {
    window = std::make_unique<stemdesk::mainwindow>(*connection, settings, nullptr, device);
    window->setbackupfolder(dir.filePath("backups"));
    // File dialogs answer with one of the journey's files; the rest of
    // the window's boxes are its own.
    window->openfile = [this](const QString&) { return files[pick(files.size())]; };
    window->savefile = [this](const QString&) { return files[pick(files.size())]; };
    window->quit = [this] { quitted(); };
    window->findChild<QTimer*>("Timer1")->setInterval(5);
    QObject::connect(window->statusBar(), &QStatusBar::messageChanged, window.get(),
                     [this](const QString& text) { heard(text); });
    window->show();
  }

  // --- the promises --------------------------------------------------------

  void check() {
    const auto boxes = openboxes();
    if (boxes.size() > 1) {
      QStringList texts;
      for (QWidget* b : boxes) texts << boxtext(b);
      fault("two boxes at once: " + texts.join(" | ").toStdString());
    }
    for (QWidget* b : boxes) {
      const QString text = boxtext(b);
      if (text.contains("part of the new table")) saidpartial_ = partialthisrun_ = true;
      if (text.startsWith("Stop now?") && !window->exchange().writing())
        fault("\"Stop now?\" is open while no write runs");
      if (text.startsWith("Communications error") && !window->exchange().sequencer().asking())
        fault("\"Communications error\" is open while nothing waits for its answer");
      if (text.startsWith("Reload ") &&
          window->document().ondiskstate() != stemdesk::layoutdocument::diskchange::changed && !diskpending_)
        fault("\"Reload?\" is open while the file is not changed on disk");
      if (text.startsWith("The unit does not report") && !connection->isopen())
        fault("the question before a write is open while the port is not");
    }
    // A lost port stops the exchange at once, and none starts without one.
    if (!connection->isopen() && window->exchange().sequencer().running())
      fault("an exchange runs while the port is not open");
    if (!diskpending_) checkdocument();
    checkunit(boxes.isEmpty());
    checkbackups(boxes);
  }

  // Each backup listed says what it is: one taken while the unit held part
  // of a write this program stopped is listed as such.
  void checkbackups(const QList<QWidget*>& boxes) {
    if (unit && window->exchange().sequencer().backingup()) backupofpart_ = !unit->table().complete && partialthisrun_;
    const QDir folder(dir.filePath("backups"));
    for (const QString& name : folder.entryList({"GV-2 *.znt"}, QDir::Files))
      if (!backupwaspart_.contains(name)) backupwaspart_.insert(name, backupofpart_);
    for (QWidget* b : boxes) {
      auto* list = qobject_cast<QInputDialog*>(b);
      if (!list) continue;
      const QStringList shown = list->comboBoxItems();
      QStringList names = folder.entryList({"GV-2 *.znt"}, QDir::Files, QDir::Name | QDir::Reversed);
      for (int i = 0; i < shown.size() && i < names.size(); ++i)
        if (backupwaspart_.value(names[i]) && !shown[i].contains("part of a stopped write"))
          fault("a backup of part of a stopped write is listed as a whole table: " + shown[i].toStdString());
    }
  }

  void checkdocument() {
    const auto& doc = window->document();
    if (window->isWindowModified() != doc.modified()) fault("the title's * does not say whether the table is saved");
    if (doc.modified()) return;
    const QString file = doc.filename();
    if (file.isEmpty()) {
      if (!doc.fromunit() && doc.doc().table.rows() > 0) fault("an untitled table with stems shows as saved");
      return;
    }
    const auto onfile = stemdesk::loadlayout(file.toStdString(), doc.doc().op2, doc.doc().op2known);
    if (!onfile)
      fault("the title shows " + QFileInfo(file).fileName().toStdString() + " as saved, which cannot be read: " +
            onfile.error);
    else if (!sametable(*onfile.doc, doc.doc()))
      fault("the title shows " + QFileInfo(file).fileName().toStdString() + " as saved, which holds another table");
  }

  void checkunit(bool quiet) {
    if (!unit || window->exchange().busy() || !quiet) return;
    const bool whole = unit->table().complete;
    if (whole) {
      saidpartial_ = false;
    } else if (!saidpartial_) {
      fault("the unit holds part of a table and nothing said so");
      saidpartial_ = true;  // once for each
    }
  }

  std::mt19937 rng;
  std::uint32_t seed_ = 0;
  std::unique_ptr<gvsim::simulator> unit;
  gvsim::unitstate held_;
  QString device;
  QStringList files;
  int written_ = 0;
  QObject* driver_ = nullptr;
  int limit_ = 0;
  int steps_ = 0;
  int depth_ = 0;
  bool finished_ = false;
  bool ended_ = false;
  bool diskpending_ = false;
  expected diskexpected_ = changed;
  QString diskfile_;
  int diskwait_ = 0;
  bool leaving_ = false;
  int asksatquit_ = 0;
  bool saidpartial_ = false;
  // Per backup file: taken while the unit held part of a stopped write.
  QHash<QString, bool> backupwaspart_;
  bool backupofpart_ = false;
  bool partialthisrun_ = false;
  std::vector<std::string> trail_;

 public:
  std::vector<std::string> faults;
  std::vector<std::string> trails;
};

class seeded : public journeys, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(seeded, every_step_keeps_the_promises) {
  const int steps = fromenv("GV_JOURNEY_STEPS", 80);
  run(GetParam(), steps);
  std::string all;
  for (const auto& f : faults) all += f + "\n";
  for (const auto& t : trails) all += t;
  EXPECT_TRUE(faults.empty()) << all;
  if (qEnvironmentVariableIsSet("GV_JOURNEY_TRAIL")) std::cout << trail();
}

std::vector<std::uint32_t> seeds() {
  std::vector<std::uint32_t> list;
  const int n = fromenv("GV_JOURNEYS", 8);
  for (int i = 0; i < n; ++i) list.push_back(static_cast<std::uint32_t>(1000 + i));
  return list;
}

INSTANTIATE_TEST_SUITE_P(journeys, seeded, ::testing::ValuesIn(seeds()));

}  // namespace
