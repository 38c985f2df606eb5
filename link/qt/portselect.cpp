#include "portselect.h"

#include "config.h"
#include "p2serial.h"

portselect::portselect(p2serial& port, QWidget* parent) : QComboBox(parent), port_(port) {
  connect(this, &QComboBox::currentIndexChanged, this, &portselect::changed);
}

std::string portselect::key() const { return "serport" + std::to_string(index); }

void portselect::setoverride(const QString& device) {
  override_ = device;
  if (!device.isEmpty()) port_.addport(device);
}

void portselect::refresh() {
  quiet_ = true;
  clear();
  addItem("none");
  addItems(port_.portlist());
  setCurrentIndex(-1);
  quiet_ = false;
}

void portselect::open() {
  refresh();
  const QString wanted = override_.isEmpty() ? QString::fromStdString(config::getstring(key())) : override_;
  for (int row = 0; row < count(); ++row) {
    if (itemText(row).compare(wanted, Qt::CaseInsensitive) == 0) {
      // Selected quietly and opened here, so the port opens once and the
      // remembered name stays as it was written.
      select(row);
      port_.storeport = override_.isEmpty();
      port_.portopen(row - 1);
      port_.storeport = true;
      return;
    }
  }
}

void portselect::select(int row) {
  quiet_ = true;
  setCurrentIndex(row);
  quiet_ = false;
}

void portselect::changed(int row) {
  if (quiet_ || row < 0) return;
  // Stored first, so a port that fails to open is still tried at the next start.
  config::putconfig(key(), itemText(row).toStdString());
  port_.portopen(row - 1);
}
