#include "netmodels.h"

#include <QCoreApplication>

#include "udpparse.h"
#include "visible.h"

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
  // Any host on the network can answer: what it sent shows, but nothing in
  // it can break the row or pass for another unit's text.
  return text(gvtext::visible(units_.cell(static_cast<std::size_t>(index.row()), index.column())));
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
  return words(text(gvnet::printable(log_.entry(static_cast<std::size_t>(row)))));
}

namespace {

// The socket errors the log names, for lupdate; looked up by their English.
[[maybe_unused]] const char* const socketerrors[] = {
    QT_TRANSLATE_NOOP("netlogmodel", "Select Different Network"),
    QT_TRANSLATE_NOOP("netlogmodel", "No Driver"),
    QT_TRANSLATE_NOOP("netlogmodel", "lost connection"),
    QT_TRANSLATE_NOOP("netlogmodel", "Port in Use"),
    QT_TRANSLATE_NOOP("netlogmodel", "Not connected"),
    QT_TRANSLATE_NOOP("netlogmodel", "Invalid Port"),
    QT_TRANSLATE_NOOP("netlogmodel", "Out of Memory"),
    QT_TRANSLATE_NOOP("netlogmodel", "Unknown Error"),
};

QString latin(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

QString netlogmodel::words(const QString& line) {
  // The log's own lines; what came from the network ("udp1:", "All:",
  // "Suggested:") is shown as it came.
  static const QString connected = "UDP1 connected to ";
  static const QString error = "Error: ";
  if (line.startsWith(connected)) return tr("UDP1 connected to %1").arg(line.mid(connected.size()));
  if (line == latin(gvnet::connectfailed)) return tr("UDP1 connection failed!");
  if (line == latin(gvnet::datareceived)) return tr("Data Received");
  if (line == latin(gvnet::noreply))
    return tr("Error: 00 - No Reply, try different network interface or set subnet address");
  if (line.startsWith(error)) {
    const qsizetype dash = line.indexOf(" - ");
    bool number = false;
    const int code = line.mid(error.size(), dash - error.size()).toInt(&number);
    if (dash > 0 && number) {
      const QByteArray english = line.mid(dash + 3).toLatin1();
      return tr("Error: %1 - %2").arg(code).arg(QCoreApplication::translate("netlogmodel", english.constData()));
    }
  }
  return line;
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
