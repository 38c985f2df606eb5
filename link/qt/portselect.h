#pragma once
// The serial port chooser: "none" and the platform's serial ports (and any
// device added to the link, such as a pseudo-terminal named on the
// command line). Row r asks the link to open port index r - 1 of
// unitlink::portlist(); row 0 closes the port. The chosen row's device (not its shown text) is
// remembered under "serport" and the control index, and the remembered port
// is reopened by open().
//
// A USB adapter's device is shown with its stable name from
// /dev/serial/by-id beside it ("ttyUSB0 (usb-FTDI_...-port0)"), since the
// ttyUSB number changes from plug to plug. The user may also type a device
// path (/dev/ttyS5, a pseudo-terminal) and press Return: it is listed,
// remembered and opened like a chosen row, and a failed open is reported as
// for any row.
//
// The owner sets the objectName ("portselect1"), passes a --port device with
// setoverride() if there is one, and calls open() once its window is built.
#include <QComboBox>
#include <QHash>
#include <cstdint>
#include <limits>
#include <string>

class unitlink;
namespace config {
class store;
}

class portselect : public QComboBox {
  Q_OBJECT
 public:
  // The chosen device is remembered in `settings`.
  portselect(unitlink& link, config::store& settings, QWidget* parent = nullptr);

  // The control index: the lowest 32-bit integer for a control outside an
  // array, which makes the key "serport-2147483648".
  std::int32_t index = std::numeric_limits<std::int32_t>::min();
  std::string key() const;

  // Where the stable names of the USB adapters are; read at each refresh.
  QString byidfolder = "/dev/serial/by-id";

  // A device to list and open at open() in place of the remembered port.
  // It is not stored: the next start without it reopens the remembered one.
  void setoverride(const QString& device);

  // Open handler: refresh, then select and open the override or the first
  // row whose device matches the remembered one (letter case ignored); a
  // remembered path that is not listed but exists (one typed earlier) is
  // listed first. The port is opened once; nothing is stored.
  void open();
  // Lists the ports and selects the row of `device` (a path or a listed
  // name); opens nothing, stores nothing.
  void showdevice(const QString& device);
  // Lists the ports again; selects nothing, stores nothing, leaves the port.
  void refresh();
  // Text typed and not yet taken with Return is taken now, as Return takes
  // it (an Open key beside the chooser); true when it chose another row.
  bool takeedit();
  // The device of a row: "none" for row 0, empty text outside the list.
  QString device(int row) const;

 private:
  void changed(int row);
  void select(int row);
  void typed();
  void editdone();
  // The row for a typed text: its shown text or device, the device's path,
  // or a link to it (a by-id path); -1 for none.
  int findrow(const QString& text) const;
  QHash<QString, QString> stablenames() const;

  unitlink& link_;
  config::store& settings_;
  QString override_;
  bool quiet_ = false;  // the chooser is changing its own selection
};
