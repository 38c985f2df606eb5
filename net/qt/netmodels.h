#pragma once
// Qt models over the discovery lists, for the Comm Port window's views. Each
// model owns its bounded core list and changes it only through the methods
// below, so the views follow every change row by row. Texts from the
// network are shown with every byte that does not print escaped: the unit
// list as gvtext::visible escapes it ("\e", "\x0D", "\xE9"), the log as
// gvnet::printable does ("<1B>").
#include <QAbstractListModel>
#include <QAbstractTableModel>

#include "netlists.h"

// The unit list: six shown columns and the raw serial in column 6.
class unitlistmodel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit unitlistmodel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The new row, or -1 when its serial is listed already or the list is full.
  int add(const gvnet::unitrow& row);
  void clear();
  const gvnet::unitlist& units() const { return units_; }

 private:
  gvnet::unitlist units_;
};

// The network log, newest entry in row 0. Entries are kept as they came and
// shown through gvnet::printable (a byte that does not print as "<1B>").
class netlogmodel : public QAbstractListModel {
  Q_OBJECT
 public:
  explicit netlogmodel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void add(const std::string& entry);
  const gvnet::netlog& log() const { return log_; }
  // Row 0 is the newest, as shown; empty text outside the log.
  QString entry(int row) const;
  // A line of the log as shown: its own lines in the user's language.
  static QString words(const QString& line);

 private:
  gvnet::netlog log_;
};
