/*
 * Builds the History dialog over a history::store opened on the given path. Two combo boxes choose
 * a filter, refresh() asks the store for up to shown + 1 matching entries, and at most shown of
 * them go to entrymodel, whose rows the table view shows. Moving the current row fills the details
 * text from describe() and enables Open Table when the entry carries a table; activating a row or
 * clicking the button hands that table to the opentable callback. Export CSV asks choosefile for a
 * path and has the store write every entry the filters select, reporting failure through
 * showmessage. refresh() runs from the constructor and on every show, rebuilding the unit list
 * while keeping the chosen unit and, by id, the selected entry.
 */
#include "historywindow.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace history {

namespace {

// kindlabel indexes this array by a kind's integer value, so its order has to follow the
// enumerators' values, one text per kind. QT_TRANSLATE_NOOP only marks the words for translation;
// tr() translates them where they are used.
const char* kindtexts[] = {QT_TRANSLATE_NOOP("history::window", "read"),
                           QT_TRANSLATE_NOOP("history::window", "write"),
                           QT_TRANSLATE_NOOP("history::window", "restore"),
                           QT_TRANSLATE_NOOP("history::window", "compare"),
                           QT_TRANSLATE_NOOP("history::window", "verify"),
                           QT_TRANSLATE_NOOP("history::window", "firmware update")};

// Local time to the second, used by the list and the Open Table title; describe() shows
// milliseconds and the zone instead.
QString shorttime(const QDateTime& t) { return t.toLocalTime().toString("yyyy-MM-dd HH:mm:ss"); }

// The unit as the list names it: what LAN discovery said of it, else its
// device type answer.
QString unitcaption(const unitfacts& u) {
  // Example: lanname "studio-a" and serial "SN 42" give "studio-a (SN 42)". With neither, the
  // device type's hex bytes are shown, and with all four facts empty the cell stays empty.
  if (!u.lanname.isEmpty() && !u.serial.isEmpty()) return QString("%1 (%2)").arg(u.lanname, u.serial);
  if (!u.lanname.isEmpty()) return u.lanname;
  if (!u.serial.isEmpty()) return u.serial;
  return u.devicetype;
}

// An entry stored without words in result still shows whether it succeeded.
QString resultcaption(const entry& e) {
  if (e.result.isEmpty()) return e.ok ? window::tr("done") : window::tr("failed");
  return e.result;
}

}  // namespace

// k's integer value must index kindtexts, which holds six words.
QString kindlabel(kind k) { return window::tr(kindtexts[static_cast<int>(k)]); }

// The listed entries, a bounded copy of the newest.
class entrymodel : public QAbstractTableModel {
 public:
  // columns is the count of columns, not a column itself; data() and headerData() switch on the
  // same values.
  enum column { time, program, what, unit, port, result, columns };

  explicit entrymodel(QObject* parent) : QAbstractTableModel(parent) {}
  // Replaces every row in one reset, which clears the view's selection and current index;
  // refresh() reselects the row afterwards by id.
  void set(std::vector<entry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
  }
  // Returns nullptr for rows out of range, which data() and current() rely on.
  const entry* at(int row) const {
    return row >= 0 && row < static_cast<int>(entries_.size()) ? &entries_[static_cast<std::size_t>(row)] : nullptr;
  }
  // A linear search that returns -1 when no listed entry has the id.
  int rowof(qint64 id) const {
    for (std::size_t i = 0; i < entries_.size(); ++i)
      if (entries_[i].id == id) return static_cast<int>(i);
    return -1;
  }

  // A flat table: only the invisible root has rows.
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : columns; }
  QVariant data(const QModelIndex& index, int role) const override {
    const entry* e = at(index.row());
    if (!e) return {};
    // A failed entry's result cell is drawn dark red. This check comes before the role filter
    // because ForegroundRole is neither the display role nor the tooltip role.
    if (role == Qt::ForegroundRole && index.column() == result && !e->ok) return QColor(0xB0, 0x00, 0x00);
    // Tooltips repeat the cell text, so a cut-off unit or result can still be read in full.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
      case time:
        return shorttime(e->time);
      case program:
        return e->program;
      case what:
        return kindlabel(e->what);
      case unit:
        return unitcaption(e->unit);
      case port:
        return e->port;
      case result:
        return resultcaption(*e);
      default:
        return {};
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    // Row headers are hidden, and every other header request goes to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
      case time:
        return window::tr("Time");
      case program:
        return window::tr("Program");
      case what:
        return window::tr("Kind");
      case unit:
        return window::tr("Unit");
      case port:
        return window::tr("Port");
      case result:
        return window::tr("Result");
      default:
        return {};
    }
  }

 private:
  std::vector<entry> entries_;
};

// store_ is opened before any widget exists. A file that cannot be opened still yields a window,
// and refresh() reports the failure in the state line.
window::window(const QString& path, QWidget* parent) : QDialog(parent), store_(path) {
  setObjectName("history");
  setWindowTitle(tr("History"));
  resize(820, 520);
  // These are default callbacks; because they are public members, tests can replace them after
  // construction.
  showmessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
  choosefile = [this](const QString& suggested) {
    return QFileDialog::getSaveFileName(this, tr("Export History"), suggested, tr("CSV files (*.csv);;All files (*)"));
  };

  unit_ = new QComboBox;
  unit_->setObjectName("historyunit");
  unit_->setAccessibleName(tr("Unit"));
  unit_->setAccessibleDescription(tr("Lists only the exchanges with this unit"));
  kind_ = new QComboBox;
  kind_->setObjectName("historykind");
  kind_->setAccessibleName(tr("Kind"));
  kind_->setAccessibleDescription(tr("Lists only the exchanges of this kind"));
  // Data -1 stands for all kinds; chosen() sets a kind only for data of 0 or more.
  kind_->addItem(tr("All kinds"), -1);
  // The combo lists the kinds in allkinds order, each carrying its integer value as data.
  for (const kind k : allkinds) kind_->addItem(kindlabel(k), static_cast<int>(k));
  auto* unitlabel = new QLabel(tr("&Unit:"));
  unitlabel->setBuddy(unit_);
  auto* kindlabelwidget = new QLabel(tr("&Kind:"));
  kindlabelwidget->setBuddy(kind_);

  model_ = new entrymodel(this);
  list_ = new QTableView;
  list_->setObjectName("historylist");
  list_->setAccessibleName(tr("Exchanges"));
  list_->setAccessibleDescription(tr("The exchanges with units, newest first"));
  list_->setModel(model_);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setTabKeyNavigation(false);
  list_->verticalHeader()->hide();
  list_->horizontalHeader()->setStretchLastSection(true);
  list_->setWordWrap(false);

  details_ = new QPlainTextEdit;
  details_->setObjectName("historydetails");
  details_->setAccessibleName(tr("Details"));
  details_->setAccessibleDescription(tr("Everything kept of the selected exchange"));
  details_->setReadOnly(true);
  details_->setTabChangesFocus(true);
  details_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  state_ = new QLabel;
  state_->setObjectName("historystate");
  state_->setWordWrap(true);

  // Its visibility follows opentable on every refresh(), so a program may set the callback after
  // construction.
  open_ = new QPushButton(tr("&Open Table"));
  open_->setObjectName("historyopen");
  open_->setAccessibleDescription(tr("Opens the table the selected exchange carried"));
  // Stays disabled until selected() finds a table in the current entry.
  open_->setEnabled(false);
  export_ = new QPushButton(tr("&Export CSV…"));
  export_->setObjectName("historyexport");
  export_->setAccessibleDescription(tr("Writes the exchanges the filters select to a CSV file"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  buttons->addButton(open_, QDialogButtonBox::ActionRole);
  buttons->addButton(export_, QDialogButtonBox::ActionRole);
  // Return on the list opens the selected table; no button takes it as
  // the dialog's default besides.
  for (QAbstractButton* b : buttons->buttons())
    if (auto* p = qobject_cast<QPushButton*>(b)) p->setAutoDefault(false);

  auto* filters = new QGridLayout;
  filters->addWidget(unitlabel, 0, 0);
  filters->addWidget(unit_, 0, 1);
  filters->addWidget(kindlabelwidget, 0, 2);
  filters->addWidget(kind_, 0, 3);
  filters->setColumnStretch(1, 1);
  filters->setColumnStretch(3, 1);
  // The list gets three parts of any extra height and the details one; neither pane can be
  // collapsed to nothing.
  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(list_);
  split->addWidget(details_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  split->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filters);
  layout->addWidget(split, 1);
  layout->addWidget(state_);
  layout->addWidget(buttons);
  // Tab moves from the filters to the list, the details and then the two action buttons.
  for (auto [from, to] : {std::pair<QWidget*, QWidget*>{unit_, kind_}, {kind_, list_}, {list_, details_},
                          {details_, open_}, {open_, export_}})
    setTabOrder(from, to);

  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Either filter change reloads from the file. fillunits() blocks unit_'s signals while it
  // rebuilds the list, so that rebuild does not call refresh() again.
  connect(unit_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  connect(kind_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
  // Follows the current row rather than the selection, because current() reads the current index.
  connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { selected(); });
  // activated comes from Return or the platform's activating click and opens the table like the
  // button does.
  connect(list_, &QTableView::activated, this, [this] { openselected(); });
  connect(open_, &QPushButton::clicked, this, [this] { openselected(); });
  connect(export_, &QPushButton::clicked, this, [this] { exportlist(); });

  refresh();
}

window::~window() = default;

// Reloads before showing, so entries another program added since the last show are listed.
void window::showEvent(QShowEvent* event) {
  refresh();
  QDialog::showEvent(event);
}

// Turns the combos' data into a filter: an empty unit (All units) means any unit, and data -1
// means any kind. limit stays 0; refresh() sets its own limit, while the export keeps 0 and writes
// everything selected.
filter window::chosen() const {
  filter f;
  f.unit = unit_->currentData().toString();
  if (const int k = kind_->currentData().toInt(); k >= 0) f.what = static_cast<kind>(k);
  return f;
}

// Rebuilds the unit list from the file on each refresh. The previous choice is found again by its
// data; if that unit is gone, findData gives -1 and the choice falls back to index 0, All units.
void window::fillunits() {
  const QString was = unit_->currentData().toString();
  const QSignalBlocker quiet(unit_);
  unit_->clear();
  unit_->addItem(tr("All units"), QString());
  for (const QString& name : store_.units()) unit_->addItem(name, name);
  unit_->setCurrentIndex(std::max(0, unit_->findData(was)));
}

void window::refresh() {
  open_->setVisible(static_cast<bool>(opentable));
  // When the file cannot be read, only the state line and the export button change, and the list
  // keeps what it had.
  if (!store_.ok()) {
    state_->setText(tr("The history %1 cannot be read: %2").arg(store_.path(), store_.error()));
    export_->setEnabled(false);
    return;
  }
  // The selected entry's id is read before the reset in model_->set() drops the selection.
  const entry* was = current();
  const qint64 id = was ? was->id : 0;
  // Runs before chosen(), so the filter uses the restored unit choice.
  fillunits();
  filter f = chosen();
  // Asking for one more than shown reveals whether more exist. Example: 1001 rows back means more,
  // and the list is cut to 1000.
  f.limit = shown + 1;
  auto entries = store_.list(f);
  const bool more = entries.size() > static_cast<std::size_t>(shown);
  if (more) entries.resize(shown);
  const auto count = static_cast<int>(entries.size());
  model_->set(std::move(entries));
  list_->resizeColumnsToContents();
  state_->setText(more ? tr("The newest %1 exchanges are listed; Export CSV writes them all.").arg(shown)
                       : tr("Exchanges listed: %1").arg(count));
  if (const int row = model_->rowof(id); row >= 0) list_->selectRow(row);
  // Runs even when nothing was reselected, so the details and Open Table follow the new current
  // row or are cleared.
  selected();
}

const entry* window::current() const {
  const QModelIndex index = list_->selectionModel()->currentIndex();
  return index.isValid() ? model_->at(index.row()) : nullptr;
}

void window::selected() {
  const entry* e = current();
  details_->setPlainText(e ? describe(*e) : QString());
  open_->setEnabled(e && !e->table.isEmpty());
}

// Lines whose value is empty are left out, so a read without LAN facts has no LAN name or serial
// line. The result line always appears because resultcaption never returns empty.
QString window::describe(const entry& e) const {
  QStringList lines;
  const auto line = [&](const QString& label, const QString& value) {
    if (!value.isEmpty()) lines << label + " " + value;
  };
  line(tr("Time:"), QLocale().toString(e.time.toLocalTime(), "yyyy-MM-dd HH:mm:ss.zzz t"));
  line(tr("Program:"), e.program);
  line(tr("Kind:"), kindlabel(e.what));
  line(tr("Port:"), e.port);
  line(tr("Device type answer:"), e.unit.devicetype);
  line(tr("Firmware revisions:"), e.unit.revisions);
  line(tr("LAN name:"), e.unit.lanname);
  line(tr("Serial number:"), e.unit.serial);
  if (!e.table.isEmpty())
    line(tr("Table:"), tr("%1 bytes, SHA-256 %2").arg(e.table.size()).arg(e.tablesha));
  // imagesize -1 is its unset value, so the image line appears only for entries that recorded an
  // image.
  if (e.imagesize >= 0) line(tr("Image:"), tr("%1 bytes, SHA-256 %2").arg(e.imagesize).arg(e.imagesha));
  line(tr("Revisions before:"), e.before);
  line(tr("Revisions after:"), e.after);
  line(e.ok ? tr("Result (succeeded):") : tr("Result (failed):"), resultcaption(e));
  return lines.join('\n');
}

// Repeats selected()'s checks because activated can fire on a row without a table.
void window::openselected() {
  const entry* e = current();
  if (!e || e->table.isEmpty() || !opentable) return;
  // Names the unit by its LAN name, else by its port; for example "write, studio-a, 2026-05-01
  // 14:00:00".
  const QString who = e->unit.lanname.isEmpty() ? e->port : e->unit.lanname;
  opentable(e->table, tr("%1, %2, %3").arg(kindlabel(e->what), who, shorttime(e->time)));
}

// Suggests history.csv in the documents folder. An empty answer from choosefile, or no choosefile
// at all, cancels. The export uses chosen() with no limit, so it writes every selected entry, not
// only the listed ones.
void window::exportlist() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString file = choosefile ? choosefile(QDir(folder).filePath("history.csv")) : QString();
  if (file.isEmpty()) return;
  QString why;
  if (!store_.exportcsv(file, chosen(), &why)) {
    if (showmessage) showmessage(tr("The history could not be exported to %1: %2").arg(file, why));
    return;
  }
  state_->setText(tr("Exported to %1.").arg(file));
}

}  // namespace history
