// What the main window does with the table's rows: a click on a cell, the
// clipboard (copy, delete, paste) and a layout file dropped on it.
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>

#include "mainwindow.h"
#include "pickers.h"
#include "rowclip.h"
#include "wording.h"
#include "znlistbox.h"

namespace stemdesk {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void mainwindow::cellclicked(int row, int column) {
  // A running exchange owns the table; the editor may still look at a row.
  if (busy() && (column == stemtable::t_port || column == stemtable::t_ssafe || column == stemtable::t_pmast ||
                 column == stemtable::t_gv1 || column == stemtable::t_gv2))
    return;
  const QString text = qtext(doc().table.cell(row, column));
  switch (document_->edittable().table.cellclick(row, column)) {
    case clickaction::toport2:
      // A stem on the second port has its names sent only with "O/P 2".
      editor().setop2(true);
      [[fallthrough]];
    case clickaction::toggled:
      // A port change moves the whole stem and renumbers "Start" of every
      // row; the editor holding that stem shows its new port.
      if (column == stemtable::t_port) editor().portmoved(row);
      mirror();
      document_->record(corewords(stemtable::headings()[static_cast<std::size_t>(column)]) + " " +
                        document_->stemname(row));
      break;
    case clickaction::linkto:
      wlink_->Settype(text, column, row);
      break;
    case clickaction::editor:
      edit([this, row] { editor().selectrow(row); return std::string(); });
      break;
    case clickaction::none:
      break;
  }
}

std::vector<int> mainwindow::selectedrows() const {
  std::vector<int> rows;
  for (const QModelIndex& at : lbstem_->selectionModel()->selectedRows()) rows.push_back(at.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

void mainwindow::copyselected() {
  const std::vector<int> rows = selectedrows();
  if (rows.empty()) return;
  QGuiApplication::clipboard()->setText(qtext(copyrows(doc().table, rows)));
  statusBar()->showMessage(rows.size() == 1 ? tr("Copied 1 row") : tr("Copied %1 rows").arg(rows.size()));
}

void mainwindow::deleteselected() {
  const std::vector<int> rows = selectedrows();
  if (busy() || rows.empty()) return;
  int stems = 0;
  edit([&] {
    stems = deletestems(document_->edittable().table, rows);
    editor().selectrow(-1);
    return std::string();
  });
  document_->record(stems == 1 ? tr("Delete 1 stem") : tr("Delete %1 stems").arg(stems));
}

void mainwindow::pasteclipboard() {
  if (busy()) return;
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  pasteresult pasted;
  edit([&] {
    pasted = pasterows(document_->edittable().table, text);
    return pasted.error;
  });
  if (!pasted.error.empty()) return;
  document_->record(pasted.count == 1 ? tr("Paste 1 row") : tr("Paste %1 rows").arg(pasted.count));
  const bool was = mirroring_;
  mirroring_ = true;
  lbstem_->clearSelection();
  for (int r = pasted.first; r < pasted.first + pasted.count; ++r)
    lbstem_->selectionModel()->select(lbstem_->model()->index(r, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  mirroring_ = was;
}

void mainwindow::dragEnterEvent(QDragEnterEvent* event) {
  const auto urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.front().isLocalFile() &&
      urls.front().toLocalFile().endsWith(".znt", Qt::CaseInsensitive))
    event->acceptProposedAction();
}

void mainwindow::dropEvent(QDropEvent* event) {
  const auto urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  document_->open(urls.front().toLocalFile());
}

}  // namespace stemdesk
