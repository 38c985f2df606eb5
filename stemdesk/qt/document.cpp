#include "document.h"

#include <QFileInfo>
#include <QUndoStack>

#include "config.h"
#include "layoutfile.h"
#include "recentfiles.h"
#include "storednames.h"
#include "znsr.h"

namespace stemdesk {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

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
  tablestep(const QString& text, stemdoc before, stemdoc after, std::function<void(const stemdoc&)> apply)
      : QUndoCommand(text), before_(std::move(before)), after_(std::move(after)), apply_(std::move(apply)) {}
  void undo() override { apply_(before_); }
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

}  // namespace

layoutdocument::layoutdocument(config::store& settings, QObject* parent)
    : QObject(parent), settings_(settings), editor_(doc_, settings), undo_(new QUndoStack(this)) {
  recorded_ = doc_;
  connect(undo_, &QUndoStack::cleanChanged, this, [this] { emit titlechanged(); });
}

layoutdocument::~layoutdocument() = default;

QString layoutdocument::shownname() const {
  return file_.isEmpty() ? QString("untitled") : QFileInfo(file_).fileName();
}

bool layoutdocument::modified() const { return !undo_->isClean(); }

void layoutdocument::say(const QString& text) {
  if (message) message(text);
}

void layoutdocument::change(const std::function<std::string()>& edit, const QString& step) {
  const std::string said = edit();
  emit changed();
  if (!step.isEmpty()) record(step);
  if (!said.empty()) say(qtext(said));
}

QString layoutdocument::stemname(int row) const {
  return qtext(znsr::trim(doc_.table.cell(doc_.table.stemrow(row), stemtable::t_name)));
}

void layoutdocument::record(const QString& step) {
  if (samedoc(recorded_, doc_)) return;
  stemdoc now = doc_;
  undo_->push(new tablestep(step.trimmed(), recorded_, now, [this](const stemdoc& d) { applystep(d); }));
  recorded_ = std::move(now);
}

void layoutdocument::applystep(const stemdoc& d) {
  // The table is locked while an exchange runs; the stack is too.
  doc_.table.assign(d.table);
  editor_.setop2(d.op2, d.op2known);
  recorded_ = d;
  emit changed();
}

void layoutdocument::replace(const stemdoc& from) {
  // Row by row, so that the table counts the change of its rows.
  stemtable& table = doc_.table;
  table.clear();
  for (int r = 0; r < from.table.rows(); ++r) {
    table.addrow();
    for (int c = 0; c < stemtable::columns; ++c) table.setcell(r, c, from.table.cell(r, c));
  }
  editor_.setop2(from.op2, from.op2known);
  emit changed();
}

bool layoutdocument::maybesave() {
  if (undo_->isClean()) return true;
  switch (asksave ? asksave(shownname()) : savechoice::discard) {
    case savechoice::save:
      return save();
    case savechoice::discard:
      return true;
    case savechoice::cancel:
      return false;
  }
  return false;
}

bool layoutdocument::save() {
  if (file_.isEmpty()) return saveas();
  if (const std::string failed = savelayout(file_.toStdString(), doc_); !failed.empty()) {
    say(qtext(failed));
    return false;
  }
  undo_->setClean();
  addrecent(file_);
  if (status) status("Saved " + QFileInfo(file_).fileName());
  return true;
}

bool layoutdocument::saveas() {
  const QString suggested = file_.isEmpty() ? QString("GV-2_layout.znt") : QFileInfo(file_).fileName();
  const QString chosen = savefile ? savefile(suggested) : QString();
  if (chosen.isEmpty()) return false;
  const std::string path = zntname(chosen.toStdString());
  settings_.putstring(stored::layoutpath, path);
  if (const std::string failed = savelayout(path, doc_); !failed.empty()) {
    say(qtext(failed));
    return false;
  }
  file_ = qtext(path);
  undo_->setClean();
  emit titlechanged();
  addrecent(file_);
  if (status) status("Saved " + QFileInfo(file_).fileName());
  return true;
}

bool layoutdocument::open(const QString& path) {
  if (isbusy() || !maybesave()) return false;
  const layoutload loaded = loadlayout(path.toStdString(), doc_.op2, doc_.op2known);
  if (!loaded) {
    // Nothing was read: the table, the title and "O/P 2" stay as they were.
    say(qtext(loaded.error));
    if (!QFileInfo::exists(path)) droprecent(path);
    return false;
  }
  settings_.putstring(stored::layoutpath, path.toStdString());
  replace(*loaded.doc);
  record("Load " + QFileInfo(path).fileName());
  file_ = path;
  undo_->setClean();
  emit titlechanged();
  addrecent(path);
  if (status) status(QString("Loaded %1 stems from %2").arg(doc_.table.rows()).arg(QFileInfo(path).fileName()));
  return true;
}

QStringList layoutdocument::recentfiles() const {
  QStringList list;
  for (const std::string& entry : loadrecent(settings_)) list << qtext(entry);
  return list;
}

bool layoutdocument::openrecent(const QString& path) {
  if (!QFileInfo::exists(path)) {
    droprecent(path);
    say(path + " no longer exists; it is taken off the recent files.");
    return false;
  }
  return open(path);
}

void layoutdocument::addrecent(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  saverecent(settings_, stemdesk::addrecent(loadrecent(settings_), full.toStdString()));
}

void layoutdocument::droprecent(const QString& path) {
  saverecent(settings_, stemdesk::droprecent(loadrecent(settings_), path.toStdString()));
}

}  // namespace stemdesk
