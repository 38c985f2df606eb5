/*
 * Draws a list model as rows of one fixed height under its own header, with the vertical scroll
 * bar's value as the top row and the header's offset as the horizontal scroll. Every geometry
 * answer (visualRect, indexAt, setSelection, visualRegionForSelection, paintEvent) is arithmetic
 * on toprow() and rowheight(), so no per-row state is kept. Row insertions, removals and resets do
 * not lay out at once: they call changed(), which starts the refresh timer, and timerEvent then
 * sets the scroll ranges and repaints once. updateGeometries puts the header in the viewport's top
 * margin and sizes both scroll bars.
 */
#include "lineview.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

#include "lineaccessible.h"

// The header is a child of the view, not of its viewport, so updateGeometries can place it in the
// margin above the rows; installlineaccessibility installs its factory only on its first call, so
// every view may call it.
lineview::lineview(QWidget* parent) : QAbstractItemView(parent), header_(new QHeaderView(Qt::Horizontal, this)) {
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollMode(ScrollPerPixel);
  setSelectionBehavior(SelectRows);
  installlineaccessibility();
  header_->setObjectName("header");
  header_->setStretchLastSection(true);
  header_->setSectionResizeMode(QHeaderView::Interactive);
  header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header_->setHighlightSections(false);
  header_->setSectionsClickable(false);
  // A resized, moved or re-measured column changes the header's length, and with it the horizontal
  // range and where each cell is painted.
  auto relayout = [this] {
    updateGeometries();
    viewport()->update();
  };
  connect(header_, &QHeaderView::sectionResized, this, relayout);
  connect(header_, &QHeaderView::sectionMoved, this, relayout);
  connect(header_, &QHeaderView::geometriesChanged, this, relayout);
}

// Cutting the old model's connections first keeps its removals and resets from starting this
// view's timer; insertions come through the rowsInserted override instead, and the closing
// changed() sizes the scroll bars for the new rows.
void lineview::setModel(QAbstractItemModel* m) {
  if (model()) disconnect(model(), nullptr, this, nullptr);
  QAbstractItemView::setModel(m);
  header_->setModel(m);
  if (!m) return;
  connect(m, &QAbstractItemModel::rowsRemoved, this, &lineview::changed);
  connect(m, &QAbstractItemModel::modelReset, this, &lineview::changed);
  changed();
}

int lineview::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int lineview::columns() const { return model() ? model()->columnCount(rootIndex()) : 0; }

// For example, a line spacing of 16 gives 20-pixel rows, and row n's top is then (n - toprow()) *
// 20.
int lineview::rowheight() const { return fontMetrics().lineSpacing() + 4; }

int lineview::toprow() const { return verticalScrollBar()->value(); }

// A 205-pixel viewport with 20-pixel rows gives 10, the partial row not counted; the floor of one
// keeps page steps and ranges from being zero on a tiny viewport.
int lineview::rowsinsight() const { return std::max(1, viewport()->height() / rowheight()); }

int lineview::verticalOffset() const { return toprow() * rowheight(); }

int lineview::horizontalOffset() const { return header_->offset(); }

bool lineview::isIndexHidden(const QModelIndex& index) const { return header_->isSectionHidden(index.column()); }

// The x comes from the header, already shifted by its offset; rows above the top get a negative y,
// and hidden columns or indexes of another parent get an empty rect, which paintEvent skips.
QRect lineview::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.parent() != rootIndex() || isIndexHidden(index)) return {};
  return {header_->sectionViewportPosition(index.column()), (index.row() - toprow()) * rowheight(),
          header_->sectionSize(index.column()), rowheight()};
}

// With 20-pixel rows and top row 100, a point at y 45 falls on row 102; a point below the last row
// or beside every column gives an invalid index.
QModelIndex lineview::indexAt(const QPoint& point) const {
  if (!model() || point.y() < 0) return {};
  const int row = toprow() + point.y() / rowheight();
  const int column = header_->logicalIndexAt(point.x());
  return row < rows() && column >= 0 ? model()->index(row, column, rootIndex()) : QModelIndex();
}

// The scroll bar clamps values out of its range, so a bottom or centre position near row 0 lands
// on 0. With top 10 and 20 rows in sight, EnsureVisible on row 35 sets 16, making it the bottom
// full line.
void lineview::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const int row = index.row();
  const int sight = rowsinsight();
  QScrollBar* bar = verticalScrollBar();
  switch (hint) {
    case PositionAtTop: bar->setValue(row); break;
    case PositionAtBottom: bar->setValue(row - sight + 1); break;
    case PositionAtCenter: bar->setValue(row - sight / 2); break;
    case EnsureVisible:
      if (row < toprow())
        bar->setValue(row);
      else if (row >= toprow() + sight)
        bar->setValue(row - sight + 1);
      break;
  }
}

// Without a current index, moves start from row 0, column 0; every result is clamped into the
// rows, so moving up on row 0 stays there.
QModelIndex lineview::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int count = rows();
  if (count == 0) return {};
  const int current = currentIndex().isValid() ? currentIndex().row() : 0;
  int row = current;
  switch (action) {
    case MoveUp: case MovePrevious: row = current - 1; break;
    case MoveDown: case MoveNext: row = current + 1; break;
    case MovePageUp: row = current - rowsinsight(); break;
    case MovePageDown: row = current + rowsinsight(); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    default: break;
  }
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  return model()->index(std::clamp(row, 0, count - 1), column, rootIndex());
}

void lineview::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  const int count = rows();
  if (count == 0 || !selectionModel()) return;
  // Dragging past the last line selects up to it, because both ends are clamped.
  const int first = std::clamp(toprow() + rect.top() / rowheight(), 0, count - 1);
  const int last = std::clamp(toprow() + rect.bottom() / rowheight(), 0, count - 1);
  // Whole rows, whichever cells the rectangle touches.
  selectionModel()->select(QItemSelection(model()->index(std::min(first, last), 0, rootIndex()),
                                          model()->index(std::max(first, last), std::max(0, columns() - 1), rootIndex())),
                           flags);
}

// Ranges are clipped to the top row through one past the full rows in sight; with top 100, a range
// 95..103 gives a band from y 0, four rows high, across the whole width.
QRegion lineview::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  const int top = toprow();
  const int bottom = top + rowsinsight();
  for (const auto& range : selection) {
    const int first = std::max(range.top(), top);
    const int last = std::min(range.bottom(), bottom);
    if (first <= last)
      region += QRect(0, (first - top) * rowheight(), viewport()->width(), (last - first + 1) * rowheight());
  }
  return region;
}

void lineview::updateGeometries() {
  // Moving the viewport for the header resizes it, which lays out again.
  if (laying_) return;
  laying_ = true;
  // The header's height becomes the viewport's top margin; a hidden header gives none and rows
  // start at the top.
  const int height = header_->isHidden() ? 0 : header_->sizeHint().height();
  setViewportMargins(0, height, 0, 0);
  const QRect place = viewport()->geometry();
  header_->setGeometry(place.left(), place.top() - height, place.width(), height);
  laying_ = false;

  QScrollBar* bar = verticalScrollBar();
  const int sight = rowsinsight();
  // With 1000 rows and 20 in sight the range is 0..980, so the last row can reach the bottom line
  // but no further.
  bar->setRange(0, std::max(0, rows() - sight));
  bar->setPageStep(sight);
  bar->setSingleStep(1);
  QScrollBar* across = horizontalScrollBar();
  across->setRange(0, std::max(0, header_->length() - viewport()->width()));
  across->setPageStep(viewport()->width());
  across->setSingleStep(fontMetrics().averageCharWidth() * 4);
  // The value may have been clamped by the new range, so the header is moved to match it.
  header_->setOffset(across->value());
  QAbstractItemView::updateGeometries();
}

// Nothing is scrolled by pixels: the header follows the horizontal value and the whole viewport
// repaints, since paintEvent derives every position from the scroll values.
void lineview::scrollContentsBy(int dx, int) {
  if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

void lineview::paintEvent(QPaintEvent*) {
  if (!model()) return;
  QPainter painter(viewport());
  const int count = rows();
  const int top = toprow();
  // Drawing one row past the full rows in sight paints a partly visible last row.
  const int last = std::min(count - 1, top + rowsinsight());
  const QModelIndex current = currentIndex();
  const int across = columns();
  for (int row = top; row <= last; ++row) {
    const bool selected = selectionModel() && selectionModel()->isRowSelected(row, rootIndex());
    for (int column = 0; column < across; ++column) {
      const QModelIndex index = model()->index(row, column, rootIndex());
      QStyleOptionViewItem option;
      initViewItemOption(&option);
      option.rect = visualRect(index);
      if (option.rect.isEmpty()) continue;
      if (selected) option.state |= QStyle::State_Selected;
      if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
      itemDelegateForIndex(index)->paint(&painter, option, index);
    }
  }
}

void lineview::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  const int top = toprow();
  if ((top > 0 || !follow_) && start <= top) {
    // Scrolled away from the top, or not following: keep the same lines in
    // sight, at once, so that rows and positions agree.
    updateGeometries();
    // The range must already count the new rows, hence updateGeometries first; otherwise this
    // value would be clamped to the old maximum. With top 50 and rows 0..2 inserted, it becomes
    // 53.
    verticalScrollBar()->setValue(top + end - start + 1);
  }
  changed();
}

void lineview::setfollow(bool on) {
  follow_ = on;
  // Turning it off leaves the scroll where it is.
  if (on) verticalScrollBar()->setValue(0);
}

void lineview::changed() {
  // Starting only when idle keeps a stream of lines from pushing the deadline back, so the first
  // change is shown at most refreshms later.
  if (!refresh_.isActive()) refresh_.start(refreshms, this);
}

void lineview::keyPressEvent(QKeyEvent* event) {
  // The copy key is taken here and never reaches the base class; other keys go on to drive
  // moveCursor and selection.
  if (event->matches(QKeySequence::Copy)) {
    emit copyrequested();
    event->accept();
    return;
  }
  QAbstractItemView::keyPressEvent(event);
}

void lineview::timerEvent(QTimerEvent* event) {
  if (event->timerId() != refresh_.timerId()) {
    QAbstractItemView::timerEvent(event);
    return;
  }
  // Stopped so that it fires once per burst of changes.
  refresh_.stop();
  updateGeometries();
  viewport()->update();
}
