#pragma once
// stemdesk's "Comm Port" window: a view of the program's link (unitlink)
// with its chooser and an Open/Close key, discovery on the "ENet" tab, the
// unit's stem and track display option on the "Config" tab and the firmware
// revision the unit reports.
//
// For the main window, which makes it with itself:
//
//   prefw(link, settings, monitor, portoverride)  builds it hidden; the
//                 chooser reopens the port remembered in `settings` (where
//                 the display keys keep their captions too), or
//                 `portoverride` (a device named on the command line, not
//                 stored); the discovery socket is bound; the link's
//                 parser gets stemdesk's hooks and echoes to `monitor`
//                 (may be null).
//   setcoms       lights (true) or darkens the main window's "Connect" key,
//                 following the link's watchdog.
//   gv2reply      every group 0xD frame (the main window's parsegv2).
//   Timer()       once per idle tick of the sequencer: the link's watchdog
//                 and the discovery's no-reply deadline.
//   Toggle()      shows the window when hidden, hides it when shown.
//   serial()      the link's serial port.
//
// "Hide" and Toggle() only hide the window. Its close box destroys the view
// (Qt::WA_DeleteOnClose) and nothing else: the link, its port and the GV-2
// replies to the sequencer go on; the owner's QPointer reads null and the
// next use builds a new view over the same link.
#include <QList>
#include <QNetworkInterface>
#include <QTableView>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "p2frame.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTabWidget;
class QToolButton;
class p2serial;
class p2view;
class unitlink;
class portselect;
class udpdiscovery;
namespace config {
class store;
}
namespace stemdeskui {
class znkey;
}

// The unit list: heading on, grid lines, six shown columns with their widths;
// column 6 (the raw serial) hidden. Clicking a cell does nothing.
class lbenet : public QTableView {
  Q_OBJECT
 public:
  explicit lbenet(QWidget* parent = nullptr);
  // Sets up the columns once a model is there.
  void open();
};

// A filled oval, the address indicator.
class oval : public QWidget {
  Q_OBJECT
 public:
  explicit oval(QWidget* parent = nullptr);
  void setfill(const QColor& colour);
  QColor fill() const { return fill_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor fill_{0xFF, 0xFF, 0xFF};
};

class prefw : public QWidget {
  Q_OBJECT
 public:
  // Object names and the settings the window's controls stand for.
  static constexpr const char* unitlistname = "lb2";
  static constexpr const char* openkeyname = "kportopen";

  prefw(unitlink& link, config::store& settings, p2view* monitor, const QString& portoverride,
        QWidget* parent = nullptr);
  ~prefw() override;

  std::function<void(bool)> setcoms;
  std::function<void(const p2sr::frame&)> gv2reply;

  void Timer();
  void Toggle();
  // Reply hooks: an acknowledge, and a name report (0xB0 with D0 3).
  void Rxack();
  void Rxname(const p2sr::frame& frame);

  p2serial* serial() const;
  unitlink& link() const { return link_; }
  udpdiscovery& network() const { return *network_; }
  std::int32_t comscheck() const;
  const std::string& suggestedip() const;
  std::int32_t target1() const;

 private:
  void build();
  QWidget* buildrs422();
  QWidget* buildconfig();
  QWidget* buildenet();
  void listinterfaces();
  void net_Change(int row);
  void scan_Action();
  void ip1_TextChange();
  void znkey1_Action(int index);
  void showopen();

  unitlink& link_;
  config::store& settings_;
  p2view* monitor_;
  udpdiscovery* network_;
  QList<QNetworkInterface> interfaces_;  // as listed in `net`, from row 1
  bool quiet_ = false;  // the popup is being refilled

  QTabWidget* TabPanel1_ = nullptr;
  portselect* portselect1_ = nullptr;
  QToolButton* krefresh_ = nullptr;
  QToolButton* kportopen_ = nullptr;  // Open/Close
  std::array<stemdeskui::znkey*, 2> znkey1_{};
  QLabel* localaddress_ = nullptr;
  QComboBox* net_ = nullptr;
  QToolButton* scan_ = nullptr;
  QPushButton* ksend_ = nullptr;
  QListView* Listbox1_ = nullptr;
  lbenet* units_ = nullptr;  // lb2
  QLineEdit* ip1_ = nullptr;
  oval* led_ip_ = nullptr;
  QToolButton* khide_ = nullptr;
  QLabel* corerev_ = nullptr;
  QLabel* coredate_ = nullptr;
};
