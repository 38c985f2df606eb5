#include "lineaccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <utility>
#include <QWindow>

#include "lineview.h"

namespace {

// One line of the view: its row now. Lines come and go at the top while the
// list is read, so the list forgets its items whenever its model changes;
// an item kept by a client past that says it is no longer valid.
class lineitem : public QAccessibleInterface {
 public:
  lineitem(lineview* view, int row) : view_(view), row_(row) {}

  bool isValid() const override { return view_ && view_->model() && row_ < view_->model()->rowCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return view_ ? QAccessible::queryAccessibleInterface(view_) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    // The columns in the order the header shows them, hidden ones left out.
    QStringList parts;
    const QHeaderView* header = view_->header();
    for (int v = 0; v < header->count(); ++v) {
      const int column = header->logicalIndex(v);
      if (header->isSectionHidden(column)) continue;
      const QString cell = view_->model()->index(row_, column).data().toString().trimmed();
      if (!cell.isEmpty()) parts << cell;
    }
    return parts.join(", ");
  }

  QRect rect() const override {
    if (!isValid()) return {};
    QRect line = view_->visualRect(view_->model()->index(row_, 0));
    line.setLeft(0);
    line.setWidth(view_->viewport()->width());
    return QRect(view_->viewport()->mapToGlobal(line.topLeft()), line.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.selected = view_->selectionModel() && view_->selectionModel()->isRowSelected(row_, {});
    s.focusable = true;
    s.focused = view_->hasFocus() && view_->currentIndex().row() == row_;
    const int top = view_->toprow();
    s.invisible = row_ < top || row_ >= top + view_->rowsinsight();
    s.offscreen = s.invisible;
    return s;
  }

 private:
  QPointer<lineview> view_;
  int row_;
};

class linelist : public QAccessibleWidget {
 public:
  explicit linelist(lineview* view) : QAccessibleWidget(view, QAccessible::List) {}
  ~linelist() override {
    for (const auto id : std::as_const(items_)) QAccessible::deleteAccessibleInterface(id);
  }

  lineview* view() const { return static_cast<lineview*>(widget()); }

  int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Rows move on every new line: the items made before are forgotten.
    if (revision_ != modelrevision()) forget();
    if (const auto id = items_.value(index)) return QAccessible::accessibleInterface(id);
    auto* item = new lineitem(view(), index);
    items_.insert(index, QAccessible::registerAccessibleInterface(item));
    return item;
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    for (auto i = items_.cbegin(); i != items_.cend(); ++i)
      if (QAccessible::accessibleInterface(i.value()) == child) return i.key();
    return -1;
  }

  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = view()->currentIndex();
    // The line the keys move, while the list is its window's focus.
    return current.isValid() && view()->window()->focusWidget() == view() ? child(current.row()) : nullptr;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = view()->indexAt(at);
    return index.isValid() ? child(index.row()) : nullptr;
  }

 private:
  // The model's row count and the view's top row stand for its state: a new
  // line changes the first, a scroll the second.
  qint64 modelrevision() const {
    return (static_cast<qint64>(childCount()) << 32) | static_cast<quint32>(view()->toprow());
  }
  void forget() const {
    for (const auto id : std::as_const(items_)) QAccessible::deleteAccessibleInterface(id);
    items_.clear();
    revision_ = modelrevision();
  }

  mutable QHash<int, QAccessible::Id> items_;
  mutable qint64 revision_ = 0;
};

QAccessibleInterface* factory(const QString& classname, QObject* object) {
  if (classname == QLatin1String("lineview") && object && object->isWidgetType())
    return new linelist(static_cast<lineview*>(object));
  return nullptr;
}

}  // namespace

void installlineaccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}
