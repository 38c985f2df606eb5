#pragma once
// stemdesk's "Comm Port" window. It owns the program's serial link
// (p2serial1) and its chooser, runs discovery on the "ENet" tab, sends the
// unit's stem and track display option from the "Config" tab, shows the
// firmware revision the unit reports and carries the communications
// watchdog.
//
// For the main window, which makes it on first use and keeps a QPointer:
//
//   prefw(monitor, portoverride)  builds it hidden; the chooser reopens the
//                 remembered port, or `portoverride` (a device named on the
//                 command line, not stored); the discovery socket is bound;
//                 the reply parser p2sr::replies() gets stemdesk's hooks and
//                 echoes to `monitor` (may be null).
//   setcoms       lights (true) or darkens the main window's "Connect" key.
//   gv2reply      every group 0xD frame (the main window's parsegv2).
//   Timer()       once per idle tick of the sequencer: the watchdog (00 11
//                 after every 50 calls without a frame, "Connect" dark from
//                 the 51st) and the discovery's no-reply deadline.
//   Toggle()      shows the window when hidden, hides it when shown.
//   serial()      the serial link.
//
// "Hide" and Toggle() only hide the window. Its close box destroys it
// (Qt::WA_DeleteOnClose) with its link and socket; the owner's QPointer then
// reads null and the next use builds a new one.
//
// Each good frame is handled here, on the GUI thread: "Connect" is lit, the
// watchdog count and p2sr::waitack are cleared in that same step, then the
// frame goes to p2sr::parsep2.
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
class portselect;
class udpdiscovery;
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
  explicit prefw(p2view* monitor, const QString& portoverride = {}, QWidget* parent = nullptr);
  ~prefw() override;

  std::function<void(bool)> setcoms;
  std::function<void(const p2sr::frame&)> gv2reply;

  void Timer();
  void Toggle();
  // Reply hooks: an acknowledge, and a name report (0xB0 with D0 3).
  void Rxack();
  void Rxname(const p2sr::frame& frame);

  p2serial* serial() const { return p2serial1_; }
  udpdiscovery& network() const { return *network_; }
  std::int32_t comscheck() const { return comscheck_; }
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
  void p2serial1_parseinput(const p2sr::frame& frame);

  p2view* monitor_;
  p2serial* p2serial1_;
  udpdiscovery* network_;
  std::int32_t comscheck_ = 0;
  QList<QNetworkInterface> interfaces_;  // as listed in `net`, from row 1
  bool quiet_ = false;  // the popup is being refilled

  QTabWidget* TabPanel1_ = nullptr;
  portselect* portselect1_ = nullptr;
  QToolButton* krefresh_ = nullptr;
  std::array<stemdeskui::znkey*, 2> znkey1_{};
  QLabel* localaddress_ = nullptr;
  QComboBox* net_ = nullptr;
  QToolButton* scan_ = nullptr;
  QPushButton* ksend_ = nullptr;
  QListView* Listbox1_ = nullptr;
  lbenet* lb2_ = nullptr;
  QLineEdit* ip1_ = nullptr;
  oval* led_ip_ = nullptr;
  QToolButton* khide_ = nullptr;
  QLabel* corerev_ = nullptr;
  QLabel* coredate_ = nullptr;
};
