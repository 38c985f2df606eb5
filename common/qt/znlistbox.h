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
  explicit gridmodel(znsr::textgrid& grid, QObject* parent = nullptr);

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
  znsr::textgrid& grid_;
  QStringList headings_;
};

class znlistbox : public QTableView {
  Q_OBJECT
 public:
  // Asked for every non-empty cell; an owner that does not answer gives black.
  std::function<QColor(int row, int column)> getbackcolor;
  std::function<QColor(int row, int column)> gettextcolor;

  explicit znlistbox(int columns, QWidget* parent = nullptr);

  znsr::textgrid& grid() { return grid_; }
  gridmodel* model() const { return model_; }

  QString getrow(int row) const;
  void Rowadd(const QString& text);
  QString cell(int row, int column) const;
  void setcell(int row, int column, const QString& text);
  int rowcount() const { return grid_.rows(); }

  // The colours a cell is painted with; invalid when it is drawn normally.
  QColor paintback(int row, int column) const;
  QColor painttext(int row, int column) const;

 private:
  znsr::textgrid grid_;
  gridmodel* model_;
};
