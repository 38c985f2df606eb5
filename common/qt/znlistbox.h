#pragma once
// A list box of text cells over a textgrid, with per-cell colours asked of
// the owner. Rows go in and out as tab-separated text.
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <QTableView>
#include <functional>

#include "textgrid.h"

class gridmodel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit gridmodel(const znsr::textgrid& grid, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void setheadings(const QStringList& headings);
  // Call around direct changes to the grid so views follow.
  void beginchange() { beginResetModel(); }
  void endchange() { endResetModel(); }
  void cellchanged(int row, int column);
  void rowsappended(int first, int last);

 private:
  const znsr::textgrid& grid_;
  QStringList headings_;
};

class znlistbox : public QTableView {
  Q_OBJECT
 public:
  // Asked for every non-empty cell; an owner that does not answer gives black.
  std::function<QColor(int row, int column)> getbackcolor;
  std::function<QColor(int row, int column)> gettextcolor;

  explicit znlistbox(int columns, QWidget* parent = nullptr);
  // Shows a grid that its owner keeps and changes (the owner calls
  // refresh() after each change); Rowadd and setcell are then not used.
  explicit znlistbox(const znsr::textgrid& shown, QWidget* parent = nullptr);

  znsr::textgrid& grid() { return grid_; }
  const znsr::textgrid& shown() const { return *shown_; }
  // The grid changed under the view: rows are shown again, the selected row
  // stays selected while it exists.
  void refresh();
  // The selected row, -1 for none.
  int selectedrow() const;
  void selectrow(int row);
  gridmodel* model() const { return model_; }

  QString getrow(int row) const;
  void Rowadd(const QString& text);
  QString cell(int row, int column) const;
  void setcell(int row, int column, const QString& text);
  int rowcount() const { return shown_->rows(); }

  // The colours a cell is painted with; invalid when it is drawn normally.
  QColor paintback(int row, int column) const;
  QColor painttext(int row, int column) const;

 protected:
  // Taking the focus (by Tab) selects no row: a selection is the user's
  // choice, made with a click or the arrow keys.
  void focusInEvent(QFocusEvent* event) override;

 private:
  void setup();

  znsr::textgrid grid_;
  const znsr::textgrid* shown_;
  gridmodel* model_;
};
