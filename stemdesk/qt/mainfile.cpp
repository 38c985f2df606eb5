// The stem table as a document: its file and title, the unsaved-changes
// question, the File menu with its recent files, dropped files, and undo.
#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QStatusBar>
#include <QUndoStack>
#include <QUrl>

#include "config.h"
#include "layoutfile.h"
#include "mainwindow.h"
#include "menus.h"
#include "recentfiles.h"
#include "znsr.h"

namespace stemdesk {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

// Equal only when O/P 2, whether it is known, the row count and every row all match; the first
// difference ends the walk, so two tables with the same rows but a different op2known differ and
// record pushes a step.
bool samedoc(const stemdoc& a, const stemdoc& b) {
  if (a.op2 != b.op2 || a.op2known != b.op2known || a.table.rows() != b.table.rows()) return false;
  for (int r = 0; r < a.table.rows(); ++r)
    if (a.table.getrow(r) != b.table.getrow(r)) return false;
  return true;
}

// One change of the table: the document before and after it. The change has
// been made when the step is pushed, so its first redo does nothing.
class tablestep : public QUndoCommand {
 public:
  // Both documents are taken by value and moved in, so the step keeps its own copies; apply is how
  // the step puts a document back into the window.
  tablestep(const QString& text, stemdoc before, stemdoc after, std::function<void(const stemdoc&)> apply)
      : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply)) {}
  void undo() override { apply_(before_); }
  // QUndoStack::push calls redo at once, but the change is already in the table then: the first
  // call only clears first_, and every later redo applies the after document.
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    apply_(after_);
  }

 private:
  stemdoc before_;
  stemdoc after_;
  std::function<void(const stemdoc&)> apply_;
  bool first_ = true;
};

// Case does not matter, so "Song.ZNT" passes and "song.txt" does not.
bool islayoutname(const QString& path) { return path.endsWith(".znt", Qt::CaseInsensitive); }

}  // namespace

void mainwindow::buildfilemenu(QMenu* file) {
  // Made before any item, since maybesave, record and settitle read it; cleanChanged keeps the
  // window's modified mark, the [*] in the title, in step with the stack.
  undo_ = new QUndoStack(this);
  connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) { setWindowModified(!clean); });

  connect(menuitem(file, "FileOpen", "&Open…", QKeySequence("Ctrl+O")), &QAction::triggered, this, [this] {
    if (busy()) return;
    // With no openfile hook, or the picker cancelled, nothing is opened.
    const QString chosen = openfile ? openfile("format.znt") : QString();
    if (!chosen.isEmpty()) openlayout(chosen);
  });
  connect(menuitem(file, "FileSave", "&Save", QKeySequence("Ctrl+S")), &QAction::triggered, this, [this] { save(); });
  connect(menuitem(file, "FileSaveAs", "Save &As…", QKeySequence("Ctrl+Shift+S")), &QAction::triggered, this,
          [this] { saveas(); });
  recent_ = file->addMenu("Open &Recent");
  recent_->setObjectName("FileRecent");
  // Filled again each time the menu opens, so paths added or dropped since are shown; filled once
  // now so it starts enabled or disabled to match the list.
  connect(recent_, &QMenu::aboutToShow, this, [this] { fillrecent(); });
  fillrecent();
  file->addSeparator();
  setAcceptDrops(true);
  settitle();
}

void mainwindow::settitle() {
  const QString name = file_.isEmpty() ? QString("untitled") : QFileInfo(file_).fileName();
  setWindowTitle(QString("stemdesk — %1[*]").arg(name));
  // The check lets the title be set before the stack exists.
  if (undo_) setWindowModified(!undo_->isClean());
}

QString mainwindow::stemname(int row) const {
  // stemrow maps the row to the one whose name cell holds the stem's name, and the name comes back
  // trimmed.
  return qtext(znsr::trim(doc_.table.cell(doc_.table.stemrow(row), stemtable::t_name)));
}

void mainwindow::record(const QString& text) {
  // recorded_ is the document as of the last step, so with nothing changed since, no step is
  // pushed; otherwise the step runs from recorded_ to a copy of doc_, and that copy becomes the
  // next start.
  if (samedoc(recorded_, doc_)) return;
  stemdoc now = doc_;
  undo_->push(new tablestep(text.trimmed(), recorded_, now, [this](const stemdoc& d) { applydoc(d); }));
  recorded_ = std::move(now);
}

void mainwindow::applydoc(const stemdoc& d) {
  // The table is locked while an exchange runs; the stack is too.
  doc_.table.assign(d.table);
  editor_.setop2(d.op2, d.op2known);
  // recorded_ follows the restored document, so the next record compares against it and not
  // against the table as it was before the undo.
  recorded_ = d;
  mirror();
}

bool mainwindow::maybesave() {
  if (undo_->isClean()) return true;
  const QString name = file_.isEmpty() ? QString("untitled") : QFileInfo(file_).fileName();
  // Without an asksave hook the changes are dropped. True means the caller may go on; after Save,
  // the save's own result decides.
  switch (asksave ? asksave(name) : savechoice::discard) {
    case savechoice::save:
      return save();
    case savechoice::discard:
      return true;
    case savechoice::cancel:
      return false;
  }
  return false;
}

bool mainwindow::save() {
  if (file_.isEmpty()) return saveas();
  // savelayout answers with an empty string on success and the error text otherwise; only success
  // marks the stack clean.
  if (const std::string failed = savelayout(file_.toStdString(), doc_); !failed.empty()) {
    message(qtext(failed));
    return false;
  }
  undo_->setClean();
  addrecent(file_);
  statusBar()->showMessage("Saved " + QFileInfo(file_).fileName());
  return true;
}

bool mainwindow::saveas() {
  const QString suggested = file_.isEmpty() ? QString("GV-2_layout.znt") : QFileInfo(file_).fileName();
  const QString chosen = savefile ? savefile(suggested) : QString();
  if (chosen.isEmpty()) return false;
  // The path is remembered in the configuration before the write, but file_ changes only once the
  // write has succeeded, so a failed save keeps the old name and title.
  const std::string path = zntname(chosen.toStdString());
  config::putstring("znt_absolutepath", path);
  if (const std::string failed = savelayout(path, doc_); !failed.empty()) {
    message(qtext(failed));
    return false;
  }
  file_ = qtext(path);
  undo_->setClean();
  settitle();
  addrecent(file_);
  statusBar()->showMessage("Saved " + QFileInfo(file_).fileName());
  return true;
}

bool mainwindow::openlayout(const QString& path) {
  if (busy() || !maybesave()) return false;
  const layoutload loaded = loadlayout(path.toStdString(), doc_.op2, doc_.op2known);
  if (!loaded) {
    // Nothing was read: the table, the title and "O/P 2" stay as they were.
    message(qtext(loaded.error));
    // A path that no longer exists is also taken off the recent files.
    if (!QFileInfo::exists(path)) saverecent(config::current(), droprecent(loadrecent(config::current()), path.toStdString()));
    return false;
  }
  config::putstring("znt_absolutepath", path.toStdString());
  settable(*loaded.doc);
  // The load becomes a step before setClean, so the loaded table counts as saved and undoing the
  // load marks the window modified.
  record("Load " + QFileInfo(path).fileName());
  file_ = path;
  undo_->setClean();
  settitle();
  addrecent(path);
  statusBar()->showMessage(QString("Loaded %1 stems from %2").arg(doc_.table.rows()).arg(QFileInfo(path).fileName()));
  return true;
}

void mainwindow::addrecent(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  // Stored as an absolute path; the qualified name calls the namespace's addrecent rather than
  // this member.
  saverecent(config::current(), stemdesk::addrecent(loadrecent(config::current()), full.toStdString()));
}

void mainwindow::fillrecent() {
  recent_->clear();
  const auto list = loadrecent(config::current());
  int n = 0;
  for (const std::string& entry : list) {
    const QString path = qtext(entry);
    // Entries are numbered from 1 with & as the key mnemonic, e.g. "&1 a.znt", and named recent1,
    // recent2 and so on.
    auto* item = recent_->addAction(QString("&%1 %2").arg(++n).arg(QFileInfo(path).fileName()));
    item->setObjectName(QString("recent%1").arg(n));
    item->setToolTip(path);
    item->setStatusTip(path);
    connect(item, &QAction::triggered, this, [this, path] {
      // Checked when clicked, not when listed, so a file removed since the menu was filled is
      // caught here.
      if (!QFileInfo::exists(path)) {
        saverecent(config::current(), droprecent(loadrecent(config::current()), path.toStdString()));
        message(path + " no longer exists; it is taken off the recent files.");
        return;
      }
      openlayout(path);
    });
  }
  recent_->setEnabled(!list.empty());
}

void mainwindow::dragEnterEvent(QDragEnterEvent* event) {
  const auto urls = event->mimeData()->urls();
  // Only a drag whose first URL is a local file ending in .znt is accepted; other drags are
  // refused and never reach dropEvent.
  if (!urls.isEmpty() && urls.front().isLocalFile() && islayoutname(urls.front().toLocalFile()))
    event->acceptProposedAction();
}

void mainwindow::dropEvent(QDropEvent* event) {
  const auto urls = event->mimeData()->urls();
  // Only the first URL is opened, and openlayout still refuses while busy or when the save
  // question is cancelled.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  openlayout(urls.front().toLocalFile());
}

}  // namespace stemdesk
