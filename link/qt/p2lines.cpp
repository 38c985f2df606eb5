// The monitor's list model (declared with the window in p2view.h).
#include <QColor>

#include "linetime.h"
#include "p2view.h"

// Building the vocabulary here gives the store its words before any row is asked for.
p2lines::p2lines(QObject* parent) : QAbstractTableModel(parent) { retranslate(); }

void p2lines::retranslate() {
  beginResetModel();
  words_ = std::make_unique<meaningwords>();
  // The store gets no vocabulary when every phrase is English, sparing it a lookup per phrase.
  store_.setwords(words_->english() ? nullptr : words_.get());
  // What the filter matched was matched in the words before.
  const std::string filter = store_.filter();
  store_.setfilter("");
  store_.setfilter(filter);
  // The reset covers every Meaning cell and the filtered rows, both of which may change with the
  // words.
  endResetModel();
}

int p2lines::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int p2lines::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns; }

QVariant p2lines::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= count()) return {};
  const p2sr::monitorline& l = store_.row(static_cast<std::size_t>(index.row()));
  if (role == Qt::ForegroundRole) {
    const QColor& colour = l.received() ? received_ : sent_;
    // An invalid colour gives no value, so the delegate falls back on the palette.
    return colour.isValid() ? QVariant(colour) : QVariant();
  }
  if (role != Qt::DisplayRole) return {};
  std::string text;
  switch (index.column()) {
    case linecolumn:
      l.appendtext(text);
      return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    case timecolumn:
      store_.appendtime(text, l, style_, false);
      return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    case meaningcolumn:
      l.appendmeaning(text, store_.words());
      // Only the meaning may hold translated, non-Latin-1 text; the other columns are built from
      // Latin-1.
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    case deltacolumn:
      // The first line has no line before it, so its cell is empty.
      if (const p2sr::monitorline* before = store_.before(static_cast<std::size_t>(index.row())))
        p2sr::appendelapsed(text, l.when - before->when);
      return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    default:
      return {};
  }
}

QVariant p2lines::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case linecolumn: return tr("Line");
    case timecolumn: return style_ == p2sr::timestyle::elapsed ? tr("Time (s)") : tr("Time");
    case meaningcolumn: return tr("Meaning");
    case deltacolumn: return QString("Δt");
    default: return {};
  }
}

void p2lines::add(std::vector<p2sr::monitorline>& lines) {
  if (lines.empty()) return;
  const auto change = store_.prepare(lines);
  if (change.removed > 0) {
    // Removals come first, counted against the old total: with 1000 rows and 3 removed, rows
    // 997..999 go.
    beginRemoveRows({}, count() - static_cast<int>(change.removed), count() - 1);
    store_.dropoldest();
    endRemoveRows();
  } else {
    store_.dropoldest();
  }
  if (change.inserted > 0) {
    // New lines always enter at the top, so rows 0..inserted-1; lineview's rowsInserted then keeps
    // a scrolled view on its lines.
    beginInsertRows({}, 0, static_cast<int>(change.inserted) - 1);
    store_.insert(lines);
    endInsertRows();
  } else {
    store_.insert(lines);
  }
}

void p2lines::clear() {
  // Clearing an empty list does not reset, sparing views a relayout.
  if (store_.kept() == 0) return;
  beginResetModel();
  store_.clear();
  endResetModel();
}

void p2lines::setfilter(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  beginResetModel();
  store_.setfilter({utf8.constData(), static_cast<std::size_t>(utf8.size())});
  endResetModel();
}

void p2lines::sethideidle(bool on) {
  beginResetModel();
  store_.sethideidle(on);
  endResetModel();
}

void p2lines::setcolours(const QColor& sent, const QColor& received) {
  sent_ = sent;
  received_ = received;
  // Only the foreground changes, so one signal covers every cell for that role.
  if (count() > 0) emit dataChanged(index(0, 0), index(count() - 1, columns - 1), {Qt::ForegroundRole});
}

void p2lines::settimestyle(p2sr::timestyle style) {
  if (style == style_) return;
  style_ = style;
  // The header text depends on the style, elapsed times being titled "Time (s)"; only the time
  // column's cells change.
  emit headerDataChanged(Qt::Horizontal, timecolumn, timecolumn);
  if (count() > 0) emit dataChanged(index(0, timecolumn), index(count() - 1, timecolumn), {Qt::DisplayRole});
}
