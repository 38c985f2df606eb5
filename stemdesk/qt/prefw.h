#pragma once
// stemdesk's "Comm Port" window: a view of the program's link (unitlink)
// with its chooser and an Open/Close key, discovery on the "ENet" tab, the
// unit's stem and track display option on the "Config" tab and the firmware
// revision the unit reports.
//
// For the main window, which makes it with itself:
//
//   prefw(link, settings, portoverride)  builds it hidden; the chooser
//                 asks the link to reopen the port remembered in `settings`
//                 (where the display keys keep their captions too), or
//                 `portoverride` (a device named on the command line, not
//                 stored); the discovery socket is bound.
//   showrevision  the unit's "core rev" report, shown under the tabs.
//   Timer()       once per idle tick of the sequencer: the discovery's
//                 no-reply deadline (the link's watchdog ticks on its own).
//   Toggle()      shows the window when hidden, hides it when shown.
//
// The window holds nothing the unit's replies need: the link's parser and
// its hooks belong to the program. "Hide" and Toggle() only hide the window.
// Its close box destroys the view (Qt::WA_DeleteOnClose) and nothing else;
// the owner's QPointer reads null and the next use builds a new view over
// the same link.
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

  prefw(unitlink& link, config::store& settings, const QString& portoverride, QWidget* parent = nullptr);
  ~prefw() override;

  void Timer();
  void Toggle();
  void showrevision(const QString& text);

  unitlink& link() const { return link_; }
  udpdiscovery& network() const { return *network_; }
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
