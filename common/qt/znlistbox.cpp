/*
 * Shows a textgrid in a table view. `gridmodel` reads the grid through a reference as a flat table
 * of display strings. `znlistbox` is a non-editable, single-row-selection view over either its own
 * `grid_` or a grid that its caller keeps, reached through `shown_`. Changes reach the view either
 * through `beginchange`/`endchange`, a full model reset that drops the selection, or through
 * `cellchanged` for one cell. `celldelegate` asks the box, per cell, for a background and a text
 * colour, and the box in turn asks the owner's callbacks.
 */
#include "znlistbox.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Fills a coloured cell and draws its text in the owner's colour; a white
// answer leaves the cell to the view's normal drawing.
class celldelegate : public QStyledItemDelegate {
 public:
  // Parented to the box, the delegate is deleted with it.
  explicit celldelegate(znlistbox* box) : QStyledItemDelegate(box), box_(box) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // An invalid colour, for an empty cell or a white answer, means the default style painting.
    const QColor back = box_->paintback(index.row(), index.column());
    if (!back.isValid()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    painter->save();
    painter->fillRect(option.rect, back);
    painter->setPen(box_->painttext(index.row(), index.column()));
    painter->setFont(option.font);
    // Text is inset 2 pixels on each side, left-aligned and vertically centred.
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      index.data().toString());
    painter->restore();
  }

 private:
  znlistbox* box_;
};

}  // namespace

gridmodel::gridmodel(const znsr::textgrid& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}

// Any valid parent has no children, which keeps the model a flat table.
int gridmodel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.rows(); }

int gridmodel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : grid_.columns(); }

QVariant gridmodel::data(const QModelIndex& index, int role) const {
  // Other roles, such as colours or alignment, return an empty variant, so the view uses its
  // defaults.
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return QString::fromStdString(grid_.cell(index.row(), index.column()));
}

QVariant gridmodel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Sections without a heading fall back to the base class, which numbers them.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headings_.size())
    return headings_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}

void gridmodel::setheadings(const QStringList& headings) {
  headings_ = headings;
  emit headerDataChanged(Qt::Horizontal, 0, grid_.columns() - 1);
}

void gridmodel::cellchanged(int row, int column) {
  const QModelIndex i = index(row, column);
  emit dataChanged(i, i);
}

void gridmodel::rowsappended(int first, int last) {
  beginInsertRows({}, first, last);
  endInsertRows();
}

znlistbox::znlistbox(int columns, QWidget* parent)
    : QTableView(parent), grid_(columns), shown_(&grid_), model_(new gridmodel(grid_, this)) {
  setup();
}

znlistbox::znlistbox(const znsr::textgrid& shown, QWidget* parent)
    : QTableView(parent), grid_(1), shown_(&shown), model_(new gridmodel(shown, this)) {
  setup();
}

void znlistbox::setup() {
  setModel(model_);
  setItemDelegate(new celldelegate(this));
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab goes on to the next control; the arrow keys move between rows.
  setTabKeyNavigation(false);
  verticalHeader()->hide();
}

void znlistbox::refresh() {
  // A model reset clears the selection, so the row is read before the reset and restored after it.
  const int row = selectedrow();
  model_->beginchange();
  model_->endchange();
  // If row 4 was selected and the grid now has 3 rows, nothing stays selected.
  if (row >= 0 && row < rowcount()) selectrow(row);
}

int znlistbox::selectedrow() const {
  // The guard covers the case where no selection model exists yet.
  const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList{};
  return rows.isEmpty() ? -1 : rows.first().row();
}

void znlistbox::selectrow(int row) {
  // -1, or any row past the end, clears the selection.
  if (row < 0 || row >= rowcount()) {
    clearSelection();
    return;
  }
  selectRow(row);
}

QString znlistbox::getrow(int row) const { return QString::fromStdString(shown_->getrow(row)); }

void znlistbox::Rowadd(const QString& text) {
  // The rows are announced after the grid has them, as the model requires
  // the grid to be already consistent when views query it.
  model_->beginchange();
  // The reset around this call drops any selection, and it is not restored here.
  grid_.Rowadd(text.toStdString());
  model_->endchange();
}

QString znlistbox::cell(int row, int column) const { return QString::fromStdString(shown_->cell(row, column)); }

void znlistbox::setcell(int row, int column, const QString& text) {
  grid_.setcell(row, column, text.toStdString());
  model_->cellchanged(row, column);
}

QColor znlistbox::paintback(int row, int column) const {
  // Empty cells are never coloured, whatever the callbacks say.
  if (shown_->cell(row, column).empty()) return {};
  // Without a callback the background is black.
  const QColor back = getbackcolor ? getbackcolor(row, column) : QColor(Qt::black);
  if (back == QColor(Qt::white)) return {};
  return back;
}

QColor znlistbox::painttext(int row, int column) const {
  // Without a callback the text is black, the same default as the background.
  return gettextcolor ? gettextcolor(row, column) : QColor(Qt::black);
}

void znlistbox::focusInEvent(QFocusEvent* event) {
  // Without a current cell the view would make the first one current and
  // selected; made current here without a selection, it stays unselected.
  if (!currentIndex().isValid() && model_->rowCount() > 0)
    selectionModel()->setCurrentIndex(model_->index(0, 0), QItemSelectionModel::NoUpdate);
  QTableView::focusInEvent(event);
}
