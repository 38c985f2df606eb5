// The main window's questions and messages as boxes, the way a user meets
// them; tests and pictures replace each hook with their own answers.
#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

#include "mainwindow.h"
#include "pickers.h"

namespace stemdesk {

void mainwindow::askwithboxes() {
  showmessage = [this](const QString& text) { QMessageBox::warning(this, "stemdesk", text); };
  savefile = [this](const QString& name) { return saveaszntfile(this, name); };
  openfile = [this](const QString& name) { return openzntfile(this, name); };
  askquestion = [this] {
    auto* box = new QMessageBox(QMessageBox::Warning, "stemdesk", "Communications error do you want to restart",
                                QMessageBox::NoButton, this);
    box->setInformativeText(" ");
    auto* restart = box->addButton("Restart", QMessageBox::AcceptRole);
    box->addButton("Abort", QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // The sequencer waits for the answer; no step runs meanwhile.
    connect(box, &QMessageBox::finished, this, [this, box, restart] { answerrestart(box->clickedButton() == restart); });
    box->open();
  };
  quit = [] { QApplication::quit(); };
  asksave = [this](const QString& file) {
    std::unique_ptr<QMessageBox> box(savequestion(file));
    const int answer = box->exec();
    return answer == QMessageBox::Save      ? savechoice::save
           : answer == QMessageBox::Discard ? savechoice::discard
                                            : savechoice::cancel;
  };
  showdifferences = [this](const QString& summary, const QStringList& lines) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", "The unit does not hold the table as written: " + summary,
                    QMessageBox::Ok, this);
    box.setDetailedText(lines.join('\n'));
    box.setInformativeText(lines.mid(0, 5).join('\n'));
    box.exec();
  };
  confirmstop = [this](const QString& text) {
    return QMessageBox::question(this, "stemdesk", text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  askafterstop = [this](const QString& text, const QString& backup) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", text, QMessageBox::NoButton, this);
    auto* again = box.addButton("Write Again", QMessageBox::AcceptRole);
    QAbstractButton* restore = nullptr;
    if (!backup.isEmpty()) {
      box.setInformativeText("The unit's table as it was before the write is kept in " + backup);
      restore = box.addButton("Restore Backup", QMessageBox::DestructiveRole);
    }
    box.addButton(QMessageBox::Close);
    box.exec();
    return box.clickedButton() == again                  ? afterstop::writeagain
           : restore && box.clickedButton() == restore ? afterstop::restore
                                                         : afterstop::leave;
  };
  choosebackup = [this](const QStringList& backups, const QStringList& shown) {
    if (backups.isEmpty()) {
      QMessageBox::information(this, "stemdesk", "No unit backups yet: one is kept before each write.");
      return QString();
    }
    bool ok = false;
    const QString item =
        QInputDialog::getItem(this, "Restore Unit Backup", "Write back to the GV-2:", shown, 0, false, &ok);
    return ok ? backups.value(shown.indexOf(item)) : QString();
  };
  confirmwrite = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", text, QMessageBox::NoButton, this);
    auto* write = box.addButton("Write", QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == write;
  };
}

QMessageBox* mainwindow::savequestion(const QString& file) {
  auto* box = new QMessageBox(QMessageBox::Warning, "stemdesk", QString("Save changes to %1?").arg(file),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box->setObjectName("savequestion");
  box->setDefaultButton(QMessageBox::Save);
  return box;
}

}  // namespace stemdesk
