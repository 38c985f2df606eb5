// The main window's questions and messages as boxes, the way a user meets
// them; tests and pictures replace each hook with their own answers.
#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QEvent>
#include <QVBoxLayout>
#include <memory>

#include "gvversion.h"
#include "mainwindow.h"
#include "manuals.h"
#include "pickers.h"
#include "unitlink.h"

namespace stemdesk {

namespace {

QString abouttext() {
  // %1 is this program's version, %2 the Qt it was built with and %3 the Qt it runs on.
  return mainwindow::tr("<p><b>stemdesk %1</b></p>"
                        "<p>Reads, edits and writes the stem table of a GV-2 over its RS-422 line.</p>"
                        "<p>Built with Qt %2, running on Qt %3.</p>"
                        "<p>Proprietary licence; all rights reserved. See /usr/share/doc/stemdesk/copyright.</p>")
      .arg(GV_VERSION, QT_VERSION_STR, qVersion());
}

// Looked up by object name among the parent's children; a new window is made a child of the parent
// and is left for the caller to show.
QWidget* guidewindow(QWidget* parent) {
  // One window, shown again and raised when asked for again.
  if (auto* open = parent->findChild<QDialog*>("guidewindow")) {
    open->raise();
    return open;
  }
  auto* window = new QDialog(parent);
  window->setObjectName("guidewindow");
  window->setWindowTitle(mainwindow::tr("stemdesk User Guide"));
  auto* text = new QTextBrowser(window);
  text->setObjectName("guide");
  text->setOpenExternalLinks(true);
  // The guide in the language the window speaks, where there is one.
  QFile guide(mainwindow::tr("guide.md", "the user guide's file: guide_de.md in German").prepend(":/stemdesk/"));
  // tr gives each language its own file name under :/stemdesk/; with no such file the English
  // guide is read, and a file that will not open leaves the browser empty.
  if (!guide.exists()) guide.setFileName(":/stemdesk/guide.md");
  if (guide.open(QIODevice::ReadOnly)) text->setMarkdown(QString::fromUtf8(guide.readAll()));
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(text);
  window->resize(640, 560);
  return window;
}

}  // namespace

namespace {

// Calls `then` once `box` is hidden or gone, whichever comes first.
class afterbox : public QObject {
 public:
  // Parented to the box, so it is deleted with the box, and the destructor then fires if no Hide
  // came first.
  afterbox(QWidget* box, std::function<void()> then) : QObject(box), then_(std::move(then)) {
    box->installEventFilter(this);
  }
  ~afterbox() override { fire(); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) fire();
    // Returning false lets the box handle its own hide as well.
    return false;
  }

 private:
  // then_ is moved out and cleared before it runs, so a Hide followed by destruction calls it only
  // once.
  void fire() {
    if (!then_) return;
    auto then = std::move(then_);
    then_ = nullptr;
    then();
  }
  std::function<void()> then_;
};

}  // namespace

void mainwindow::afterboxes(const std::function<void()>& then) {
  // With a modal box open, then waits until that box hides and one turn of the event loop has
  // passed, and is checked again, since another box may be up by then; with none open it runs at
  // once.
  if (QWidget* open = QApplication::activeModalWidget()) {
    // After the box's own answer has been acted on.
    new afterbox(open, [this, then] { QTimer::singleShot(0, this, [this, then] { afterboxes(then); }); });
    return;
  }
  then();
}

namespace {

// The question a box asks, for reviewquestion.
void asks(QWidget* box, question q) { box->setProperty("question", static_cast<int>(q)); }

}  // namespace

// A snapshot of the exchange, the line and the document, as planfor and stilltrue judge them.
sessionstate mainwindow::state() const {
  sessionstate s;
  const commsequencer& seq = exchange_->sequencer();
  using exchange = sessionstate::exchange;
  // silent is set only while a running exchange is asking.
  s.silent = seq.asking() && seq.running();
  // The first match wins: a backup counts as backup even during a write, and a running exchange
  // that is not writing is verify or read.
  if (!seq.running())
    s.now = exchange::idle;
  else if (seq.backingup())
    s.now = exchange::backup;
  else if (exchange_->writing())
    s.now = exchange::write;
  else
    s.now = seq.verifying() ? exchange::verify : exchange::read;
  s.port = link_.isopen()                                  ? sessionstate::line::connected
           : link_.linestate() == unitlink::state::lost ? sessionstate::line::lost
                                                         : sessionstate::line::closed;
  using disk = layoutdocument::diskchange;
  // Gone on disk outweighs changed on disk, which outweighs unsaved edits.
  s.doc = document_->ondiskstate() == disk::gone      ? sessionstate::document::goneondisk
          : document_->ondiskstate() == disk::changed ? sessionstate::document::changedondisk
          : document_->modified()                     ? sessionstate::document::edited
                                                      : sessionstate::document::saved;
  s.unitpartial = exchange_->partial();
  s.edits = document_->edited();
  return s;
}

void mainwindow::reviewquestion() {
  // Only boxes marked by asks are reviewed; one whose question stilltrue no longer holds for the
  // present state is rejected, as if cancelled.
  QWidget* open = QApplication::activeModalWidget();
  if (!open) return;
  const QVariant asked = open->property("question");
  if (!asked.isValid() || stilltrue(static_cast<question>(asked.toInt()), state())) return;
  if (auto* box = qobject_cast<QDialog*>(open)) box->reject();
}

void mainwindow::showbox(const QString& text) {
  // Only the first message in an empty queue starts the chain; later ones wait in pendingboxes_.
  pendingboxes_ << text;
  if (pendingboxes_.size() == 1) nextbox();
}

void mainwindow::nextbox() {
  if (pendingboxes_.isEmpty()) return;
  afterboxes([this] {
    // Messages that come while this one is open wait behind it.
    QMessageBox::warning(this, "stemdesk", pendingboxes_.front());
    // The front is removed only after the box closes, so while it is shown the queue is never
    // empty and showbox only queues.
    pendingboxes_.removeFirst();
    nextbox();
  });
}

void mainwindow::askwithboxes() {
  showmessage = [this](const QString& text) { showbox(text); };
  savefile = [this](const QString& name) { return saveaszntfile(this, name); };
  openfile = [this](const QString& name) { return openzntfile(this, name); };
  showguide = [this] { guidewindow(this)->show(); };
  // A non-empty text from openmanual is shown in a box.
  showmanuals = [this] {
    // The unit's manuals serve both programs: flashlink's folders count too.
    if (const QString none = openmanual(this, manualfolders({"stemdesk", "flashlink"})); !none.isEmpty())
      QMessageBox::information(this, "stemdesk", none);
  };
  showabout = [this] { QMessageBox::about(this, tr("About stemdesk"), abouttext()); };
  // Opened without blocking and deleted on close; finished hands answerrestart true only for
  // Restart, so Abort or closing the box reads as false.
  askquestion = [this] {
    auto* box = new QMessageBox(QMessageBox::Warning, "stemdesk", tr("Communications error do you want to restart"),
                                QMessageBox::NoButton, this);
    box->setInformativeText(" ");
    auto* restart = box->addButton(tr("Restart"), QMessageBox::AcceptRole);
    box->addButton(tr("Abort"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    asks(box, question::restart);
    // The sequencer waits for the answer; no step runs meanwhile.
    connect(box, &QMessageBox::finished, this, [this, box, restart] { answerrestart(box->clickedButton() == restart); });
    box->open();
  };
  // exit, not quit: Qt's quit first asks every window to close, and the
  // monitor, which only ever hides, would call the quit off after the user
  // had already agreed to leave.
  quit = [] { QCoreApplication::exit(0); };
  asksave = [this](const QString& file) {
    // savequestion returns a box made with new; the unique_ptr deletes it once exec returns. Save
    // and Discard map across, and any other answer, such as Escape, is cancel.
    std::unique_ptr<QMessageBox> box(savequestion(file));
    const int answer = box->exec();
    return answer == QMessageBox::Save      ? savechoice::save
           : answer == QMessageBox::Discard ? savechoice::discard
                                            : savechoice::cancel;
  };
  askreload = [this](const QString& file) {
    QMessageBox box(QMessageBox::Question, "stemdesk", tr("Reload %1 from disk and discard the changes here?").arg(file),
                    QMessageBox::NoButton, this);
    asks(&box, question::reload);
    auto* reload = box.addButton(tr("Reload"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    // Cancel is the default, and only a click on Reload returns true.
    box.setDefaultButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == reload;
  };
  showdifferences = [this](const QString& summary, const QStringList& lines) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", tr("The unit does not hold the table as written: %1").arg(summary),
                    QMessageBox::Ok, this);
    box.setDetailedText(lines.join('\n'));
    // All lines go in the details and the first five in the box itself: with 12 differences, 5
    // show and all 12 are in the details.
    box.setInformativeText(lines.mid(0, 5).join('\n'));
    box.exec();
  };
  confirmstop = [this](const QString& text) {
    QMessageBox box(QMessageBox::Question, "stemdesk", text, QMessageBox::Yes | QMessageBox::No, this);
    // Closed by the window when the write ends first (the port lost).
    box.setObjectName(stopquestionname);
    asks(&box, question::stopnow);
    box.setDefaultButton(QMessageBox::No);
    // Only Yes stops; No is the default.
    return box.exec() == QMessageBox::Yes;
  };
  askafterstop = [this](const QString& text, const QString& backup) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", text, QMessageBox::NoButton, this);
    asks(&box, question::afterstop);
    auto* again = box.addButton(tr("Write Again"), QMessageBox::AcceptRole);
    QAbstractButton* restore = nullptr;
    // Restore is offered only when a backup path is given.
    if (!backup.isEmpty()) {
      box.setInformativeText(tr("The unit's table as it was before the write is kept in %1").arg(backup));
      restore = box.addButton(tr("Restore Backup"), QMessageBox::DestructiveRole);
    }
    box.addButton(QMessageBox::Close);
    box.exec();
    // restore is tested first, since with no backup both it and clickedButton may be null and
    // would compare equal.
    return box.clickedButton() == again                  ? afterstop::writeagain
           : restore && box.clickedButton() == restore ? afterstop::restore
                                                         : afterstop::leave;
  };
  choosebackup = [this](const QStringList& backups, const QStringList& shown) {
    // With no backups the user is told so and an empty path is returned.
    if (backups.isEmpty()) {
      QMessageBox::information(this, "stemdesk", tr("No unit backups yet: one is kept before each write."));
      return QString();
    }
    bool ok = false;
    const QString item =
        QInputDialog::getItem(this, tr("Restore Unit Backup"), tr("Write back to the GV-2:"), shown, 0, false, &ok);
    // shown runs parallel to backups, so the chosen text's index picks the path; a cancel, or a
    // text not found, gives an empty path.
    return ok ? backups.value(shown.indexOf(item)) : QString();
  };
  confirmwrite = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", text, QMessageBox::NoButton, this);
    asks(&box, question::unknownlinks);
    auto* write = box.addButton(tr("Write"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    // True only when Write was clicked.
    box.exec();
    return box.clickedButton() == write;
  };
}

QMessageBox* mainwindow::savequestion(const QString& file) {
  // The caller owns the box; Save is its default button, and its object name lets it be found.
  auto* box = new QMessageBox(QMessageBox::Warning, "stemdesk", tr("Save changes to %1?").arg(file),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box->setObjectName("savequestion");
  asks(box, question::savechanges);
  box->setDefaultButton(QMessageBox::Save);
  return box;
}

void mainwindow::abortclicked() {
  // planfor decides from the present state; anything but go leaves the exchange running.
  const plan p = planfor(action::abort, state());
  if (p.then != plan::verdict::go) return;
  if (p.first == question::stopnow && confirmstop) {
    // The write waits for the answer, so that the question stays true.
    exchange_->hold(p.holdexchange);
    const bool stop = confirmstop(tr("Stop now? The unit will hold part of the new table"));
    // The hold is released whatever the answer.
    exchange_->hold(false);
    if (!stop) return;
  }
  // Reached with no question asked, or after Yes.
  exchange_->abort();
}

void mainwindow::writestopped(const QString& text, const QString& backup) {
  // Whether to stop it is no question any more.
  reviewquestion();
  // Stopped by leaving: the user has been told what the unit holds.
  if (leaving_) return;
  // After the box open now (the lost port that stopped it).
  if (QApplication::activeModalWidget()) return afterboxes([this, text, backup] { writestopped(text, backup); });
  // Without an askafterstop hook, the stopped write is left as it is.
  switch (askafterstop ? askafterstop(text, backup) : afterstop::leave) {
    case afterstop::writeagain:
      exchange_->write();
      break;
    case afterstop::restore:
      // restorebackup gets the backup path handed in with the stop.
      restorebackup(backup);
      break;
    case afterstop::leave:
      break;
  }
}

}  // namespace stemdesk
