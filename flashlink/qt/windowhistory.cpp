// flashlink's window and the history: each update recorded, File > History.
#include <QStatusBar>

#include "historywindow.h"
#include "mainwindow.h"

namespace flashlink {

void mainwindow::sethistory(const QString& file, const history::bounds& b) {
  record_.setfile(file, b);
  record_.problem = [this, file](const QString& why) {
    statusBar()->showMessage(tr("The history %1 cannot be kept (%2); updates go on without it").arg(file, why));
  };
  // An open History window shows each update as it is stored.
  record_.stored = [this] {
    if (history_) history_->refresh();
  };
}

void mainwindow::showhistory() {
  if (!history_) {
    history_ = new history::window(record_.file().isEmpty() ? history::defaultpath() : record_.file(), this);
    history_->setAttribute(Qt::WA_DeleteOnClose);
  }
  history_->show();
  history_->raise();
  history_->activateWindow();
}

history::window* mainwindow::historywindow() const { return history_; }

}  // namespace flashlink
