#include "netmodels.h"

#include <QCoreApplication>

#include "udpparse.h"

namespace {

QString text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())); }

// The headings as the window shows them, in the program's language; listed
// here for lupdate, which reads no core file.
[[maybe_unused]] const char* const headingtexts[] = {
    QT_TRANSLATE_NOOP("unitlistmodel", "device"),     QT_TRANSLATE_NOOP("unitlistmodel", "Unit Name"),
    QT_TRANSLATE_NOOP("unitlistmodel", "Format"),     QT_TRANSLATE_NOOP("unitlistmodel", "IP Address"),
    QT_TRANSLATE_NOOP("unitlistmodel", "Build Date"), QT_TRANSLATE_NOOP("unitlistmodel", "Serial No.")};

}  // namespace

unitlistmodel::unitlistmodel(QObject* parent) : QAbstractTableModel(parent) {}

int unitlistmodel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(units_.size());
}

int unitlistmodel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : gvnet::unitlist::columns;
}

QVariant unitlistmodel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return text(units_.cell(static_cast<std::size_t>(index.row()), index.column()));
}

QVariant unitlistmodel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  if (section < 0 || section >= gvnet::unitlist::shown) return {};
  return QCoreApplication::translate("unitlistmodel", gvnet::unitlist::headings[static_cast<std::size_t>(section)]);
}

int unitlistmodel::add(const gvnet::unitrow& row) {
  if (units_.find(row.rawserial) >= 0 || units_.size() >= units_.limit()) return -1;
  const int at = static_cast<int>(units_.size());
  beginInsertRows({}, at, at);
  units_.add(row);
  endInsertRows();
  return at;
}

void unitlistmodel::clear() {
  if (units_.empty()) return;
  beginResetModel();
  units_.clear();
  endResetModel();
}

netlogmodel::netlogmodel(QObject* parent) : QAbstractListModel(parent) {}

int netlogmodel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(log_.size());
}

QVariant netlogmodel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
  return entry(index.row());
}

QString netlogmodel::entry(int row) const {
  if (row < 0 || static_cast<std::size_t>(row) >= log_.size()) return {};
  // The raw serial bytes of a reply would show as nothing or as garbage.
  return text(gvnet::printable(log_.entry(static_cast<std::size_t>(row))));
}

void netlogmodel::add(const std::string& entry) {
  if (log_.limit() == 0) return;
  if (log_.full()) {
    const int last = static_cast<int>(log_.size()) - 1;
    beginRemoveRows({}, last, last);
    log_.dropoldest();
    endRemoveRows();
  }
  beginInsertRows({}, 0, 0);
  log_.add(entry);
  endInsertRows();
}
