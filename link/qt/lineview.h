#pragma once
// A view of a one-column list model whose rows all have the same height.
//
// QListView lays out every row again after each insertion, so a list that
// gains a line at the top while it holds 100,000 pays for 100,000 rows per
// line. This view keeps no per-row state: the scroll bar counts rows, and a
// paint asks the model only for the rows in sight, so a new line costs the
// same however long the list is. While the view shows the top, new lines
// appear there; scrolled down, it stays on the lines it shows.
//
// Lines can come faster than a screen can usefully show them, and painting
// a screenful of text costs far more than adding a line, so the view
// repaints for new lines at most once per `refreshms`.
#include <QAbstractItemView>
#include <QBasicTimer>

class lineview : public QAbstractItemView {
  Q_OBJECT
 public:
  static constexpr int refreshms = 40;

  explicit lineview(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

  int rowheight() const;
  int toprow() const;
  int rowsinsight() const;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  int rows() const;
  void changed();

  QBasicTimer refresh_;
};
