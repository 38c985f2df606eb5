#pragma once
// A view of a list model whose rows all have the same height, in columns
// under a header that sizes, moves and hides them.
//
// QListView lays out every row again after each insertion, so a list that
// gains a line at the top while it holds 100,000 pays for 100,000 rows per
// line. This view keeps no per-row state: the scroll bar counts rows, and a
// paint asks the model only for the rows in sight, so a new line costs the
// same however long the list is. While the view shows the top and follows
// (setfollow, the default), new lines appear there; scrolled down, or not
// following, it stays on the lines it shows.
//
// Lines can come faster than a screen can usefully show them, and painting
// a screenful of text costs far more than adding a line, so the view
// repaints for new lines at most once per `refreshms`.
//
// Rows are selected whole; the copy key asks for a copy (copyrequested).
#include <QAbstractItemView>
#include <QBasicTimer>

class QHeaderView;

class lineview : public QAbstractItemView {
  Q_OBJECT
 public:
  static constexpr int refreshms = 200;

  explicit lineview(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

  int rowheight() const;
  int toprow() const;
  int rowsinsight() const;
  QHeaderView* header() const { return header_; }
  // Following, new lines at the top come into sight; turning it on shows
  // the newest line.
  void setfollow(bool on);
  bool follows() const { return follow_; }

 signals:
  void copyrequested();

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int rows() const;
  int columns() const;
  void changed();

  QHeaderView* header_;
  QBasicTimer refresh_;
  bool laying_ = false;  // updateGeometries() is moving the header
  bool follow_ = true;
};
