#pragma once
// The serial port chooser: "none" and the platform's serial ports (and any
// device added to the port object, such as a pseudo-terminal named on the
// command line). Row r opens port index r - 1 of p2serial::portlist(); row 0
// closes the port. The chosen row's text is remembered under "serport" and
// the control index, and the remembered port is reopened by open().
//
// The owner sets the objectName ("portselect1"), passes a --port device with
// setoverride() if there is one, and calls open() once its window is built.
#include <QComboBox>
#include <cstdint>
#include <limits>
#include <string>

class p2serial;

class portselect : public QComboBox {
  Q_OBJECT
 public:
  explicit portselect(p2serial& port, QWidget* parent = nullptr);

  // The control index: the lowest 32-bit integer for a control outside an
  // array, which makes the key "serport-2147483648".
  std::int32_t index = std::numeric_limits<std::int32_t>::min();
  std::string key() const;

  // A device to list and open at open() in place of the remembered port.
  // It is not stored: the next start without it reopens the remembered one.
  void setoverride(const QString& device);

  // Open handler: refresh, then select and open the override or the first
  // row whose text matches the remembered name (letter case ignored). The
  // port is opened once; nothing is stored.
  void open();
  // Lists the ports again; selects nothing, stores nothing, leaves the port.
  void refresh();

 private:
  void changed(int row);
  void select(int row);

  p2serial& port_;
  QString override_;
  bool quiet_ = false;  // the chooser is changing its own selection
};
