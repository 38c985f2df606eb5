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

// Clicks on the port, safe, master, GV-1 and GV-2 columns are dropped while busy; every other
// column still reaches the document's clickcell, which chooses what the click does.
void mainwindow::cellclicked(int row, int column) {
  // A running exchange owns the table; the editor may still look at a row.
  if (busy() && (column == stemtable::t_port || column == stemtable::t_ssafe || column == stemtable::t_pmast ||
                 column == stemtable::t_gv1 || column == stemtable::t_gv2))
    return;
  // The cell's text is read before clickcell runs, so the link window gets the text the cell
  // showed when it was clicked.
  const QString text = qtext(doc().table.cell(row, column));
  // Passed unevaluated: the undo step's name, the heading's core words plus the stem name, is
  // built only when clickcell calls it.
  const auto step = [this, row, column] {
    return corewords(stemtable::headings()[static_cast<std::size_t>(column)]) + " " + document_->stemname(row);
  };
  switch (document_->clickcell(row, column, step)) {
    case clickaction::toport2:
    case clickaction::toggled:
      break;
    case clickaction::linkto:
      wlink_->Settype(text, column, row);
      break;
    case clickaction::editor:
      // Loading the row into the editor goes through edit, so it is handled like any other
      // document change.
      edit([this, row] { editor().selectrow(row); return std::string(); });
      break;
    case clickaction::none:
      break;
  }
}

std::vector<int> mainwindow::selectedrows() const {
  std::vector<int> rows;
  for (const QModelIndex& at : lbstem_->selectionModel()->selectedRows()) rows.push_back(at.row());
  // The selection model lists rows in the order they were chosen; sorting makes copy and delete
  // see them top to bottom.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void mainwindow::copyselected() {
  const std::vector<int> rows = selectedrows();
  // With nothing selected the clipboard keeps whatever it held.
  if (rows.empty()) return;
  QGuiApplication::clipboard()->setText(qtext(copyrows(doc().table, rows)));
  statusBar()->showMessage(rows.size() == 1 ? tr("Copied 1 row") : tr("Copied %1 rows").arg(rows.size()));
}

void mainwindow::deleteselected() {
  const std::vector<int> rows = selectedrows();
  // The undo step's label is given the number of stems deleted, so one stem reads "Delete 1 stem".
  if (busy() || rows.empty()) return;
  document_->deleterows(
      rows, [this](int stems) { return stems == 1 ? tr("Delete 1 stem") : tr("Delete %1 stems").arg(stems); });
}

void mainwindow::pasteclipboard() {
  if (busy()) return;
  const std::string text = QGuiApplication::clipboard()->text().toStdString();
  const pasteresult pasted = document_->paste(text, [this](const pasteresult& p) {
    return p.count == 1 ? tr("Paste 1 row") : tr("Paste %1 rows").arg(p.count);
  });
  // A failed paste leaves the selection as it was.
  if (!pasted.error.empty()) return;
  // With mirroring_ set, the selectionChanged handler does not load the pasted rows into the
  // editor; the earlier value is put back afterwards.
  const bool was = mirroring_;
  mirroring_ = true;
  lbstem_->clearSelection();
  // For example, pasted.first 3 and count 2 selects rows 3 and 4.
  for (int r = pasted.first; r < pasted.first + pasted.count; ++r)
    lbstem_->selectionModel()->select(lbstem_->model()->index(r, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  mirroring_ = was;
}

void mainwindow::dragEnterEvent(QDragEnterEvent* event) {
  const auto urls = event->mimeData()->urls();
  // Only the first URL is looked at; its ending is matched case-insensitively, so ".ZNT" is
  // accepted too.
  if (!urls.isEmpty() && urls.front().isLocalFile() &&
      urls.front().toLocalFile().endsWith(".znt", Qt::CaseInsensitive))
    event->acceptProposedAction();
}

void mainwindow::dropEvent(QDropEvent* event) {
  const auto urls = event->mimeData()->urls();
  // Only the first local file is opened; any further URLs are ignored.
  if (urls.isEmpty() || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  document_->open(urls.front().toLocalFile());
}

}  // namespace stemdesk
