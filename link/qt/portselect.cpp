#include "portselect.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "config.h"
#include "unitlink.h"

namespace {

// The device file of a port: the platform lists names ("ttyUSB0"), a typed
// or command-line device is a path already.
QString location(const QString& device) { return device.startsWith('/') ? device : "/dev/" + device; }

// The file a path ends at after its links, or the path itself when it does
// not exist.
QString resolved(const QString& path) {
  const QString target = QFileInfo(path).canonicalFilePath();
  return target.isEmpty() ? path : target;
}

}  // namespace

portselect::portselect(unitlink& link, config::store& settings, QWidget* parent)
    : QComboBox(parent), link_(link), settings_(settings) {
  setEditable(true);
  // Typed text never becomes an item by itself, and is never completed to
  // another port's name behind the user's back.
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setToolTip(tr("Choose a port, or type a device path and press Return"));
  // Named for what it is, not by the port it shows.
  setAccessibleName(tr("Serial port"));
  lineEdit()->setAccessibleName(tr("Serial port"));
  connect(this, &QComboBox::currentIndexChanged, this, &portselect::changed);
  connect(lineEdit(), &QLineEdit::returnPressed, this, &portselect::typed);
  connect(lineEdit(), &QLineEdit::editingFinished, this, &portselect::editdone);
}

std::string portselect::key() const { return "serport" + std::to_string(index); }

void portselect::setoverride(const QString& device) {
  override_ = device;
  if (!device.isEmpty()) link_.addport(device);
}

QHash<QString, QString> portselect::stablenames() const {
  QHash<QString, QString> names;  // device file -> by-id name
  const QDir folder(byidfolder);
  if (byidfolder.isEmpty() || !folder.exists()) return names;
  // Device nodes count as system files; sorted, so the same name wins each time.
  for (const QFileInfo& link :
       folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString target = link.canonicalFilePath();  // empty for a dangling link
    if (!target.isEmpty() && !names.contains(target)) names.insert(target, link.fileName());
  }
  return names;
}

void portselect::refresh() {
  quiet_ = true;
  clear();
  addItem(tr("none"), QString("none"));
  const QHash<QString, QString> stable = stablenames();
  for (const QString& device : link_.portlist()) {
    const QString name = stable.value(resolved(location(device)));
    addItem(name.isEmpty() ? device : device + " (" + name + ")", device);
  }
  setCurrentIndex(-1);
  quiet_ = false;
}

QString portselect::device(int row) const {
  if (row < 0 || row >= count()) return {};
  return itemData(row).toString();
}

int portselect::findrow(const QString& text) const {
  const QString target = resolved(location(text));
  for (int row = 0; row < count(); ++row) {
    const QString d = device(row);
    if (d.compare(text, Qt::CaseInsensitive) == 0 || itemText(row).compare(text, Qt::CaseInsensitive) == 0)
      return row;
    if (row > 0 && resolved(location(d)) == target) return row;
  }
  return -1;
}

void portselect::open() {
  refresh();
  const QString wanted = override_.isEmpty() ? QString::fromStdString(settings_.getstring(key())) : override_;
  // A path typed at an earlier start is not listed by the platform.
  if (wanted.startsWith('/') && QFileInfo::exists(wanted) && findrow(wanted) < 0) {
    link_.addport(wanted);
    refresh();
  }
  for (int row = 0; row < count(); ++row) {
    if (device(row).compare(wanted, Qt::CaseInsensitive) == 0) {
      // Selected quietly and opened here, so the port opens once and the
      // remembered name stays as it was written.
      select(row);
      link_.openindex(row - 1, override_.isEmpty());
      return;
    }
  }
}

void portselect::showdevice(const QString& device) {
  if (findrow(device) < 0) link_.addport(device);
  refresh();
  select(findrow(device));
}

void portselect::select(int row) {
  quiet_ = true;
  setCurrentIndex(row);
  quiet_ = false;
}

void portselect::changed(int row) {
  if (quiet_ || row < 0) return;
  // Stored first, so a port that fails to open is still tried at the next start.
  settings_.putconfig(key(), device(row).toStdString());
  link_.openindex(row - 1);
}

void portselect::typed() {
  const QString text = lineEdit()->text().trimmed();
  if (text.isEmpty()) return;
  int row = findrow(text);
  if (row < 0) {
    link_.addport(text);
    const QString chosen = device(currentIndex());
    refresh();
    // The list is new; the chosen row stays chosen until the typed one opens.
    if (!chosen.isEmpty()) select(findrow(chosen));
    row = findrow(text);
  }
  if (row >= 0 && row != currentIndex()) setCurrentIndex(row);
  editdone();
}

bool portselect::takeedit() {
  if (!lineEdit()) return false;
  const QString shown = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
  const QString text = lineEdit()->text().trimmed();
  if (text.isEmpty() || text == shown) return false;
  const int before = currentIndex();
  typed();
  return currentIndex() != before;
}

void portselect::editdone() {
  // Text typed and left without Return changes nothing; show the chosen row.
  const QString shown = currentIndex() >= 0 ? itemText(currentIndex()) : QString();
  if (lineEdit()->text() != shown) setEditText(shown);
}
