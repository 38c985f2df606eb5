// The history of exchanges in the main window: each exchange recorded as it
// ends, File > History, and a table from it opened as a document.
#include <QAction>
#include <QMenu>
#include <QStatusBar>

#include "historywindow.h"
#include "layoutfile.h"
#include "mainwindow.h"
#include "menus.h"
#include "unitlink.h"

namespace stemdesk {

void mainwindow::buildhistory(QMenu* file) {
  QAction* item = menuitem(file, "FileHistory", tr("&History…"), QKeySequence("Ctrl+H"));
  item->setEnabled(false);
  connect(item, &QAction::triggered, this, [this] { showhistory(); });
}

void mainwindow::sethistory(const QString& path) {
  history_ = std::make_unique<unithistory>(path, settings_);
  if (auto* item = findChild<QAction*>("FileHistory")) item->setEnabled(true);
  exchange_->record = [this](const char* kind, bool ok, const QString& result, const stemdoc* table) {
    if (history_->record(kind, ok, result, table, link_.device(), revision_)) return;
    // Said once; the exchange itself went as it went.
    if (const QString why = history_->failed(); !why.isEmpty())
      statusBar()->showMessage(tr("The history of exchanges could not be kept: %1").arg(why));
  };
  exchange_->writtenbefore = [this] { return history_->writtenbefore(); };
}

void mainwindow::showhistory() {
  if (!history_) return;
  if (!historywindow_) {
    auto* w = new history::window(history_->path(), this);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->opentable = [this](const QByteArray& table, const QString& title) {
      const auto doc = readlayout(std::string_view(table.constData(), static_cast<std::size_t>(table.size())));
      if (!doc) return showbox(tr("The history's table %1 is not a layout any more").arg(title));
      if (busy() || !document_->maybesave()) return;
      // Like a read's table: in no file until saved.
      document_->readfromunit(*doc);
      mirror();
      statusBar()->showMessage(tr("Opened from the history: %1").arg(title));
    };
    historywindow_ = w;
  }
  historywindow_->show();
  historywindow_->raise();
  historywindow_->activateWindow();
}

}  // namespace stemdesk
