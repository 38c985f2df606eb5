// Compare with Unit: the unit's table read beside the one shown, its
// differences listed in words (read aloud by a screen reader) and marked
// in the table; and the question a write asks once it knows what it
// changes.
#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStringListModel>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "comparewords.h"
#include "mainwindow.h"
#include "menus.h"
#include "znlistbox.h"

namespace stemdesk {

// Wires Compare with Unit: the menu item starts a compare, the exchange's result is shown, any
// undo-stack move clears the marks, and a write's change question goes to the window's own
// `confirmchanges`.
void mainwindow::buildcompare(QMenu* unit) {
  QAction* item = menuitem(unit, "unitCompare", tr("&Compare with Unit"), QKeySequence("Ctrl+Shift+D"));
  item->setShortcutContext(Qt::WindowShortcut);
  connect(item, &QAction::triggered, this, [this] { compareunit(); });
  connect(exchange_, &tableexchange::compared, this, [this](const comparison& result) { showcompared(result); });
  // Marks describe the table as it was compared: any change ends them.
  connect(undostack(), &QUndoStack::indexChanged, this, [this] { clearmarks(); });
  // The box is deleted when the question ends; only a clicked button with AcceptRole counts as
  // yes, so Cancel, Escape or closing the box gives false.
  confirmchanges = [this](const QString& summary, const QStringList& lines, bool held) {
    std::unique_ptr<QMessageBox> box(previewquestion(summary, lines, held));
    box->exec();
    return box->clickedButton() && box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole;
  };
  // Reads the window's `confirmchanges` each time it is asked, so a test can replace it later;
  // when that is empty, the write goes ahead unasked.
  exchange_->confirmchanges = [this](const QString& summary, const QStringList& lines, bool held) {
    return !confirmchanges || confirmchanges(summary, lines, held);
  };
}

// The caller owns the returned box. When the unit already holds the table, Cancel is the default
// so that Return does not rewrite it; otherwise Write is.
QMessageBox* mainwindow::previewquestion(const QString& summary, const QStringList& lines, bool held) {
  auto* box = new QMessageBox(held ? QMessageBox::Information : QMessageBox::Question, "stemdesk",
                              held ? tr("The unit holds this table already. Write it anyway?")
                                   : tr("Write these changes to the unit?"),
                              QMessageBox::NoButton, this);
  box->setObjectName("writepreview");
  box->setInformativeText(summary);
  // The detail pane appears only when there is a difference line to show.
  if (!lines.isEmpty()) box->setDetailedText(lines.join('\n'));
  auto* write = box->addButton(held ? tr("Write Anyway") : tr("Write"), QMessageBox::AcceptRole);
  auto* cancel = box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(held ? cancel : write);
  return box;
}

// The exchange's own compare also refuses while busy or with no unit ready.
void mainwindow::compareunit() {
  if (busy()) return;
  exchange_->compare();
}

// A linear search over `marked_`, which showcompared fills without duplicates.
bool mainwindow::marked(int row) const {
  return std::find(marked_.begin(), marked_.end(), row) != marked_.end();
}

// Called on every undo index change, so it returns early and skips the repaint when no row is
// marked.
void mainwindow::clearmarks() {
  if (marked_.empty()) return;
  marked_.clear();
  lbstem_->viewport()->update();
}

// Differences with a negative row mark nothing; two differences in row 3 mark it once. The dialog
// is built on the first call and reused; later calls find its parts by object name.
void mainwindow::showcompared(const comparison& result) {
  marked_.clear();
  for (const difference& d : result.differences)
    if (d.row >= 0 && !marked(d.row)) marked_.push_back(d.row);
  lbstem_->viewport()->update();
  comparedlines_ = differencewords(result);
  const QString summary = comparisonsummary(result);

  if (!comparewindow_) {
    comparewindow_ = new QDialog(this);
    comparewindow_->setObjectName("comparewindow");
    comparewindow_->setWindowTitle(tr("Compare with Unit"));
    auto* layout = new QVBoxLayout(comparewindow_);
    auto* heading = new QLabel(comparewindow_);
    heading->setObjectName("comparesummary");
    heading->setWordWrap(true);
    heading->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* list = new QListView(comparewindow_);
    list->setObjectName("comparelist");
    list->setModel(new QStringListModel(list));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAccessibleName(tr("Differences from the unit"));
    heading->setBuddy(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, comparewindow_);
    connect(buttons, &QDialogButtonBox::rejected, comparewindow_, &QDialog::close);
    layout->addWidget(heading);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    comparewindow_->resize(560, 320);
    // A line chosen selects its stem's row in the table.
    connect(list, &QListView::activated, this, [this](const QModelIndex& index) {
      // A line past the end of `comparedrows_`, or one whose difference has a negative row,
      // selects nothing.
      if (index.row() < static_cast<int>(comparedrows_.size()) && comparedrows_[static_cast<std::size_t>(index.row())] >= 0)
        lbstem_->selectrow(comparedrows_[static_cast<std::size_t>(index.row())]);
    });
  }
  // Rebuilt on every compare in the order of `result.differences`, negative rows included, so list
  // line i maps to difference i.
  comparedrows_.clear();
  for (const difference& d : result.differences) comparedrows_.push_back(d.row);
  auto* heading = comparewindow_->findChild<QLabel*>("comparesummary");
  heading->setText(summary);
  auto* list = comparewindow_->findChild<QListView*>("comparelist");
  // An empty list says nothing to a screen reader: the summary stands in.
  static_cast<QStringListModel*>(list->model())
      ->setStringList(comparedlines_.isEmpty() ? QStringList{summary} : comparedlines_);
  list->setAccessibleDescription(summary);
  comparewindow_->show();
  comparewindow_->raise();
  list->setFocus();
  // Makes the first line current so a screen reader starts on it once the list has focus.
  if (list->model()->rowCount() > 0) list->setCurrentIndex(list->model()->index(0, 0));
}

}  // namespace stemdesk
