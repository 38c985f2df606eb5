#include "document.h"

#include <QFileInfo>
#include <QUndoStack>

#include "config.h"
#include "layoutfile.h"
#include "storednames.h"
#include "wording.h"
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

// One change of the table: the table before and after it, and the document
// each belongs to. The change has been made when the step is pushed, so its
// first redo does nothing.
template <class who>
class tablestep : public QUndoCommand {
 public:
  using apply = std::function<void(const stemdoc&, const who&)>;
  tablestep(const QString& text, stemdoc before, who whobefore, stemdoc after, who whoafter, apply to)
      : QUndoCommand(text),
        before_(std::move(before)),
        after_(std::move(after)),
        whobefore_(std::move(whobefore)),
        whoafter_(std::move(whoafter)),
        apply_(std::move(to)) {}
  void undo() override { apply_(before_, whobefore_); }
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    apply_(after_, whoafter_);
  }

 private:
  stemdoc before_;
  stemdoc after_;
  who whobefore_;
  who whoafter_;
  apply apply_;
  bool first_ = true;
};

}  // namespace

layoutdocument::layoutdocument(config::store& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      editor_(doc_, settings),
      identity_(std::make_shared<identity>()),
      undo_(new QUndoStack(this)),
      file_(new documentfile(settings, this)) {
  recorded_ = doc_;
  connect(undo_, &QUndoStack::indexChanged, this, [this] { emit titlechanged(); });
  connect(file_, &documentfile::statechanged, this, [this](diskchange state) {
    emit ondisk(state);
    // Whether the table shown is in its file has changed with it.
    emit titlechanged();
  });
}

layoutdocument::~layoutdocument() = default;

QString layoutdocument::shownname() const {
  if (!identity_->file.isEmpty()) return QFileInfo(identity_->file).fileName();
  return identity_->fromunit ? tr("the table read from the GV-2") : tr("untitled");
}

bool layoutdocument::modified() const {
  return undo_->index() != identity_->savedat || file_->state() != diskchange::none;
}

bool layoutdocument::edited() const { return undo_->index() != identity_->savedat; }

void layoutdocument::push(QUndoCommand* step) {
  // A step pushed after an undo drops the steps it replaces; a save made
  // among them no longer describes any table here.
  if (identity_->savedat > undo_->index()) identity_->savedat = -1;
  undo_->push(step);
}

void layoutdocument::markclean() {
  identity_->savedat = undo_->index();
  watch();
  emit titlechanged();
}

void layoutdocument::watch() {
  // The bytes this document was loaded or saved with, not what the disk
  // holds now: undo back into a document whose file has since changed or
  // gone says so at once.
  file_->watch(identity_->file, identity_->bytes);
}

bool layoutdocument::reload() {
  const QString watched = file_->watched();
  if (watched.isEmpty() || !QFileInfo::exists(watched) || isbusy()) return false;
  // Edits of its own would be lost; what the file held before is not
  // worth a save over what it holds now.
  if (edited() && askreload && !askreload(shownname())) return false;
  return load(watched, false);
}

void layoutdocument::keepshown() {
  // What is on disk now is what later changes are told against; the table
  // shown stays unsaved until it is saved.
  identity_->bytes = file_->acceptdisk();
  identity_->savedat = -1;
  emit titlechanged();
}

void layoutdocument::say(const QString& text) {
  if (message) message(text);
}

void layoutdocument::change(const std::function<std::string()>& edit, const QString& step) {
  const std::string said = edit();
  emit changed();
  if (!step.isEmpty()) record(step);
  if (!said.empty()) say(corewords(said));
}

void layoutdocument::change(const std::function<std::string()>& edit, const std::function<QString()>& step) {
  const std::string said = edit();
  emit changed();
  record(step());
  if (!said.empty()) say(corewords(said));
}

clickaction layoutdocument::clickcell(int row, int column, const std::function<QString()>& step) {
  const clickaction action = doc_.table.cellclick(row, column);
  if (action != clickaction::toggled && action != clickaction::toport2) return action;
  // A stem on the second port has its names sent only with "O/P 2".
  if (action == clickaction::toport2) editor_.setop2(true);
  // A port change moves the whole stem and renumbers "Start" of every row;
  // the editor holding that stem shows its new port.
  if (column == stemtable::t_port) editor_.portmoved(row);
  emit changed();
  record(step());
  return action;
}

int layoutdocument::deleterows(const std::vector<int>& rows, const std::function<QString(int stems)>& step) {
  int stems = 0;
  change([&] {
    stems = deletestems(doc_.table, rows);
    editor_.selectrow(-1);
    return std::string();
  });
  record(step(stems));
  return stems;
}

pasteresult layoutdocument::paste(const std::string& text, const std::function<QString(const pasteresult&)>& step) {
  pasteresult pasted;
  change([&] {
    pasted = pasterows(doc_.table, text);
    return pasted.error;
  });
  if (pasted.error.empty()) record(step(pasted));
  return pasted;
}

void layoutdocument::setcell(int row, int column, const std::string& text, const QString& step) {
  doc_.table.setcell(row, column, text);
  emit changed();
  record(step);
}

QString layoutdocument::stemname(int row) const {
  return qtext(znsr::trim(doc_.table.cell(doc_.table.stemrow(row), stemtable::t_name)));
}

void layoutdocument::record(const QString& step) {
  if (samedoc(recorded_, doc_)) return;
  stemdoc now = doc_;
  push(new tablestep<identityref>(step.trimmed(), recorded_, identity_, now, identity_,
                                         [this](const stemdoc& d, const identityref& who) { applystep(d, who); }));
  recorded_ = std::move(now);
}

void layoutdocument::newdocument(const QString& step, identityref next) {
  // Always a step, even when the table is the same: it is where Undo goes
  // back to the document before.
  push(new tablestep<identityref>(step.trimmed(), recorded_, identity_, doc_, next,
                                         [this](const stemdoc& d, const identityref& who) { applystep(d, who); }));
  recorded_ = doc_;
  identity_ = std::move(next);
  markclean();
}

void layoutdocument::applystep(const stemdoc& d, const identityref& who) {
  // The table is locked while an exchange runs; the stack is too.
  doc_.table.assign(d.table);
  editor_.setop2(d.op2, d.op2known);
  recorded_ = d;
  const bool renamed = who != identity_;
  identity_ = who;
  emit changed();
  if (renamed) {
    watch();
    emit titlechanged();
  }
}

void layoutdocument::readfromunit(const stemdoc& read) {
  replace(read);
  auto unit = std::make_shared<identity>();
  unit->fromunit = true;
  newdocument(tr("Read"), std::move(unit));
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
  if (!modified()) return true;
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
  const QString file = identity_->file;
  if (file.isEmpty()) return saveas();
  if (const std::string failed = file_->save(file, doc_, identity_->bytes); !failed.empty()) {
    say(qtext(failed));
    return false;
  }
  markclean();
  file_->addrecent(file);
  if (status) status(tr("Saved %1").arg(QFileInfo(file).fileName()));
  return true;
}

bool layoutdocument::saveas() {
  const QString current = identity_->file;
  // In the file's own folder: Save As next to the file it was.
  const QString suggested = current.isEmpty() ? QString("GV-2_layout.znt") : QFileInfo(current).absoluteFilePath();
  const QString chosen = savefile ? savefile(suggested) : QString();
  if (chosen.isEmpty()) return false;
  const std::string path = zntname(chosen.toStdString());
  settings_.putstring(stored::layoutpath, path);
  QByteArray bytes;
  if (const std::string failed = file_->save(qtext(path), doc_, bytes); !failed.empty()) {
    say(qtext(failed));
    return false;
  }
  // The same document under its new name, every step of it.
  identity_->file = qtext(path);
  identity_->fromunit = false;
  identity_->bytes = bytes;
  markclean();
  file_->addrecent(identity_->file);
  if (status) status(tr("Saved %1").arg(QFileInfo(identity_->file).fileName()));
  return true;
}

bool layoutdocument::open(const QString& path) { return load(path, true); }

bool layoutdocument::load(const QString& path, bool ask) {
  if (isbusy()) return false;
  // The file is read before the question: a file that is no layout asks
  // nothing, and the table, the title and "O/P 2" stay as they were.
  documentfile::loaded loaded = file_->load(path, doc_.op2, doc_.op2known);
  const auto refused = [&] {
    say(qtext(loaded.layout.error));
    if (!QFileInfo::exists(path)) file_->droprecent(path);
    return false;
  };
  if (!loaded.layout) return refused();
  if (ask && !maybesave()) return false;
  // The file may have changed while the question was open (or been saved
  // over by its answer): what is loaded is what it holds now.
  if (documentfile::contents(path) != loaded.bytes) loaded = file_->load(path, doc_.op2, doc_.op2known);
  if (!loaded.layout) return refused();
  settings_.putstring(stored::layoutpath, path.toStdString());
  replace(*loaded.layout.doc);
  auto file = std::make_shared<identity>();
  file->file = path;
  file->bytes = loaded.bytes;
  newdocument(tr("Load %1").arg(QFileInfo(path).fileName()), std::move(file));
  file_->addrecent(path);
  if (status) status(tr("Loaded %1 stems from %2").arg(doc_.table.rows()).arg(QFileInfo(path).fileName()));
  return true;
}

QStringList layoutdocument::recentfiles() const { return file_->recent(); }

bool layoutdocument::openrecent(const QString& path) {
  if (!QFileInfo::exists(path)) {
    file_->droprecent(path);
    say(tr("%1 no longer exists; it is taken off the recent files.").arg(path));
    return false;
  }
  return open(path);
}

}  // namespace stemdesk
