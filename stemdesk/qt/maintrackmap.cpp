// The track map below the table, kept in step with it (a stem clicked on
// the map selects its row, a row selected outlines its stem), its View
// item, and the File items that export the map and the patch sheet.
#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

#include "config.h"
#include "mainwindow.h"
#include "menus.h"
#include "patchsheet.h"
#include "storednames.h"
#include "trackmap.h"
#include "unitlink.h"
#include "znlistbox.h"

namespace stemdesk {

QWidget* mainwindow::buildtrackmap() {
  trackmap_ = new trackmap(this);
  trackmap_->setdoc(doc());
  // Off until asked for: the window keeps the size and the table the rows
  // they always had.
  trackmap_->setVisible(settings_.getstring(stored::showtrackmap) == "true");
  connect(trackmap_, &trackmap::stemchosen, this, [this](int row) { lbstem_->selectrow(row); });
  // Every change of the table reaches the list's model; the map follows
  // once the changes of one turn are done.
  const auto follow = [this] {
    if (mapposted_) return;
    mapposted_ = true;
    QTimer::singleShot(0, this, [this] {
      mapposted_ = false;
      trackmap_->setdoc(doc());
      trackmap_->select(lbstem_->selectedrow());
    });
  };
  QAbstractItemModel* model = lbstem_->model();
  connect(model, &QAbstractItemModel::modelReset, this, follow);
  connect(model, &QAbstractItemModel::dataChanged, this, follow);
  connect(model, &QAbstractItemModel::rowsInserted, this, follow);
  connect(model, &QAbstractItemModel::rowsRemoved, this, follow);
  connect(lbstem_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { trackmap_->select(current.isValid() ? current.row() : -1); });
  exportfile = [this](const QString& suggested, const QString& filter) {
    return QFileDialog::getSaveFileName(this, tr("Export"), suggested, filter);
  };
  return trackmap_;
}

void mainwindow::buildmapview(QMenu* view) {
  QAction* shown = menuitem(view, "viewTrackMap", tr("&Track Map"), QKeySequence("Ctrl+M"));
  shown->setCheckable(true);
  shown->setChecked(trackmap_->isVisibleTo(this));
  connect(shown, &QAction::toggled, this, [this](bool on) {
    if (trackmap_->isVisibleTo(this) == on) return;
    // The window grows by the map, so the table keeps its rows.
    const QLayout* around = centralWidget() ? centralWidget()->layout() : nullptr;
    const int room = trackmap_->sizeHint().height() + (around ? std::max(0, around->spacing()) : 0);
    trackmap_->setVisible(on);
    if (!isMaximized() && !isFullScreen()) resize(width(), std::max(minimumHeight(), height() + (on ? room : -room)));
    settings_.putstring(stored::showtrackmap, on ? "true" : "false");
  });
}

void mainwindow::buildsheetmenu(QMenu* file) {
  connect(menuitem(file, "FileExportSheet", tr("Export &Patch Sheet…")), &QAction::triggered, this,
          [this] { exportsheet(); });
  connect(menuitem(file, "FilePrintSheet", tr("&Print Patch Sheet…"), QKeySequence::Print), &QAction::triggered,
          this, [this] {
            printsheet(this, doc(), {link_.device(), QDateTime::currentDateTime(), document_->shownname()});
          });
  connect(menuitem(file, "FileExportMap", tr("Export &Track Map…")), &QAction::triggered, this,
          [this] { exportmap(); });
}

namespace {

// The layout's name with another ending, in the layout's folder.
QString besidelayout(const QString& layout, const QString& fallback, const QString& suffix) {
  if (layout.isEmpty()) return fallback + suffix;
  const QFileInfo info(layout);
  return info.dir().filePath(info.completeBaseName() + suffix);
}

}  // namespace

void mainwindow::exportsheet() {
  if (!exportfile) return;
  const QString path =
      exportfile(besidelayout(filename(), tr("stem table"), ".pdf"), tr("PDF documents (*.pdf)"));
  if (path.isEmpty()) return;
  const QString why =
      writesheet(path, doc(), {link_.device(), QDateTime::currentDateTime(), document_->shownname()});
  if (!why.isEmpty()) return showbox(tr("The patch sheet could not be written: %1").arg(why));
  statusBar()->showMessage(tr("Patch sheet written to %1").arg(QFileInfo(path).fileName()));
}

void mainwindow::exportmap() {
  if (!exportfile) return;
  const QString path = exportfile(besidelayout(filename(), tr("track map"), ".svg"),
                                  tr("SVG pictures (*.svg);;PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  QString why;
  const bool png = path.endsWith(".png", Qt::CaseInsensitive);
  if (!(png ? trackmap_->exportpng(path, &why) : trackmap_->exportsvg(path, &why)))
    return showbox(tr("The track map could not be written: %1").arg(why));
  statusBar()->showMessage(tr("Track map written to %1").arg(QFileInfo(path).fileName()));
}

}  // namespace stemdesk
