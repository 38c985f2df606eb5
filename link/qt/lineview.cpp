#include "lineview.h"

#include <QPainter>
#include <QScrollBar>
#include <QTimerEvent>
#include <algorithm>

lineview::lineview(QWidget* parent) : QAbstractItemView(parent) {
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void lineview::setModel(QAbstractItemModel* m) {
  if (model()) disconnect(model(), nullptr, this, nullptr);
  QAbstractItemView::setModel(m);
  if (!m) return;
  connect(m, &QAbstractItemModel::rowsRemoved, this, &lineview::changed);
  connect(m, &QAbstractItemModel::modelReset, this, &lineview::changed);
  changed();
}

int lineview::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int lineview::rowheight() const { return fontMetrics().lineSpacing() + 4; }

int lineview::toprow() const { return verticalScrollBar()->value(); }

int lineview::rowsinsight() const { return std::max(1, viewport()->height() / rowheight()); }

int lineview::verticalOffset() const { return toprow() * rowheight(); }

QRect lineview::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.parent() != rootIndex()) return {};
  return {0, (index.row() - toprow()) * rowheight(), viewport()->width(), rowheight()};
}

QModelIndex lineview::indexAt(const QPoint& point) const {
  if (!model() || point.y() < 0) return {};
  const int row = toprow() + point.y() / rowheight();
  return row < rows() ? model()->index(row, 0, rootIndex()) : QModelIndex();
}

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
  return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

void lineview::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  const int count = rows();
  if (count == 0 || !selectionModel()) return;
  const int first = std::clamp(toprow() + rect.top() / rowheight(), 0, count - 1);
  const int last = std::clamp(toprow() + rect.bottom() / rowheight(), 0, count - 1);
  selectionModel()->select(
      QItemSelection(model()->index(std::min(first, last), 0, rootIndex()), model()->index(std::max(first, last), 0, rootIndex())),
      flags);
}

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
  QScrollBar* bar = verticalScrollBar();
  const int sight = rowsinsight();
  bar->setRange(0, std::max(0, rows() - sight));
  bar->setPageStep(sight);
  bar->setSingleStep(1);
  QAbstractItemView::updateGeometries();
}

void lineview::scrollContentsBy(int, int) { viewport()->update(); }

void lineview::paintEvent(QPaintEvent*) {
  if (!model()) return;
  QPainter painter(viewport());
  const int count = rows();
  const int top = toprow();
  const int last = std::min(count - 1, top + rowsinsight());
  const QModelIndex current = currentIndex();
  for (int row = top; row <= last; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (selectionModel() && selectionModel()->isSelected(index)) option.state |= QStyle::State_Selected;
    if (index == current && hasFocus()) option.state |= QStyle::State_HasFocus;
    itemDelegateForIndex(index)->paint(&painter, option, index);
  }
}

void lineview::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  const int top = toprow();
  if (top > 0 && start <= top) {
    // Scrolled away from the top: keep the same lines in sight, at once, so
    // that rows and positions agree.
    updateGeometries();
    verticalScrollBar()->setValue(top + end - start + 1);
  }
  changed();
}

void lineview::changed() {
  if (!refresh_.isActive()) refresh_.start(refreshms, this);
}

void lineview::timerEvent(QTimerEvent* event) {
  if (event->timerId() != refresh_.timerId()) {
    QAbstractItemView::timerEvent(event);
    return;
  }
  refresh_.stop();
  updateGeometries();
  viewport()->update();
}
