#pragma once
// flashlink's main window: port, update phases, revisions and debug watch.
// The download itself is the core `download`; this window shows it.
#include <QElapsedTimer>
#include <QMainWindow>
#include <atomic>
#include <functional>
#include <mutex>

#include "download.h"
#include "p2frame.h"
#include "taskqueue.h"
#include "unitcheck.h"
#include "watchdog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSessionManager;
class QTabWidget;
class QTimer;
class QToolButton;
class p2serial;
class p2view;
class unitlink;
class portselect;
namespace config {
class store;
}
namespace p2sr {
class replyparser;
}
namespace flashlinkui {
class znkey;
}

namespace flashlink {

class mainwindow : public QMainWindow, public downloadview {
  Q_OBJECT
 public:
  // `monitor` is the communications monitor; `port` a device to open instead
  // of the remembered one (not stored).
  // The Open/Close key of the port.
  static constexpr const char* openkeyname = "kportopen";
  // The timer tests find by name.
  static constexpr const char* steptimername = "Timer1";

  // `link` is the program's link and `settings` its configuration store;
  // both outlive the window.
  mainwindow(unitlink& link, config::store& settings, p2view* monitor, const QString& port = {},
             QWidget* parent = nullptr);
  ~mainwindow() override;

  // Replaces the file dialog (tests, screenshots).
  std::function<QString()> pickimage;
  // Replaces the message box (tests).
  std::function<void(const QString&)> showmessage;
  // Ends the program (replaced by tests).
  std::function<void()> quitprogram;
  // Replaces the yes/no question (tests): true to go on.
  std::function<bool(const QString&)> askquestion;
  // Help > About: the program's version, Qt's and the licence (replaced by
  // tests).
  std::function<void(const QString& title, const QString& text)> showabout;

  // How long Start waits for the unit to say which model it is, and how
  // long the window waits for it to answer again after an update.
  int answertimeout = 5000;
  int restartwait = 30000;

  p2serial* serial() const { return p2serial1_; }
  download& updater() { return download_; }

  // Abandons a download; also the menu's File > Abort.
  void Abort();
  // The image named at start: chosen as File chooses it, shown and checked
  // the same way, but nothing goes to the unit; Enable then opens it again
  // and lets Start send it.
  void chooseimage(const QString& file);

  // downloadview: called on the GUI thread or the link's reader thread.
  void send(const std::string& frame) override;
  void progress(std::int64_t sent, std::int64_t total) override;
  void gv1ticked() override;
  void threadreading(bool on) override;
  void finished() override;
  void aborted() override;

  // Whether the window may close: during a download the user is asked, and
  // a yes stops the download as Abort does.
  bool mayleave();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void buildmenus();
  void kenabsw_Action();
  void kfile_Action();
  void kstart_Action();
  void KReset_Action();
  void kclose_Action();
  void kreadeprom_Action();
  void dbugaddr_TextChange();
  void dbuglen_Change();
  // Every 100 ms ("Timer1"): the watchdog.
  void tick();
  void p2serial1_parseinput(const std::vector<std::uint8_t>& frame);
  void portlost(const QString& name);
  void imagefailed(imageerror e, const QString& file);
  void endphase(const QString& text);
  void message(const QString& text);
  void showprogress();
  void showimage();
  // A device type answer or a revision report, on the GUI thread.
  void unitanswered(unitmodel model, const std::string& bytes);
  void revisionreported(const p2sr::frame& f);
  void askdevicetype();
  // Calls off a Start waiting for the unit's answer and the questions
  // after an update.
  void stopwaiting();
  void commitdata(QSessionManager& manager);
  QString device() const;

  unitlink& link_;
  config::store& settings_;
  p2view* monitor_;
  p2serial* p2serial1_;
  download download_{*this};
  watchdog watchdog_;
  taskqueue gui_;
  p2sr::replyparser* parser_ = nullptr;
  bool downloading_ = false;  // GUI thread
  bool aborted_ = false;      // GUI thread: the last download ended in "Aborted"

  // What the unit last said of itself (GUI thread); forgotten when the port
  // changes.
  unitmodel model_ = unitmodel::unknown;
  std::string modelbytes_;
  p2sr::frame revision_;        // the last revision report
  p2sr::frame before_;          // the report before the download
  bool leaving_ = false;        // the user chose to leave
  bool startwaiting_ = false;   // Start waits for the device type answer
  bool restartwaiting_ = false; // the unit is to answer after an update
  bool revisionwaiting_ = false;
  QTimer* answertimer_ = nullptr;
  QTimer* restarttimer_ = nullptr;
  QElapsedTimer restartclock_;
  // Progress from the reader thread, shown at most every 100 ms.
  std::atomic<std::int64_t> sent_{0}, total_{0};
  std::atomic<bool> progressposted_{false};
  std::atomic<bool> lit_{false};
  QElapsedTimer downloadclock_;
  // The debug watch last set, to name the unit's answers.
  QString watch_;

  QTabWidget* TabPanel1_ = nullptr;
  portselect* portselect1_ = nullptr;
  QToolButton* kportopen_ = nullptr;  // Open/Close
  QPushButton* kenabsw_ = nullptr;
  QPushButton* kfile_ = nullptr;
  QPushButton* kstart_ = nullptr;
  QPushButton* KReset_ = nullptr;
  QPushButton* kclose_ = nullptr;
  QPushButton* kreadeprom_ = nullptr;
  QToolButton* kview_ = nullptr;
  QToolButton* krefresh_ = nullptr;
  QListWidget* desc_ = nullptr;
  QLabel* lcount_ = nullptr;
  QLabel* imageinfo_ = nullptr;
  QLabel* lrate_ = nullptr;
  QLabel* dbugstate_ = nullptr;
  QListWidget* dbugvalues_ = nullptr;
  QProgressBar* pbar_ = nullptr;
  QLabel* pcbrev_ = nullptr;
  QLabel* corerev_ = nullptr;
  QLabel* mainrev_ = nullptr;
  QLineEdit* dbugaddr_ = nullptr;
  QComboBox* dbuglen_ = nullptr;
  QCheckBox* zngv1_ = nullptr;
  flashlinkui::znkey* kcoms_ = nullptr;
  flashlinkui::znkey* kabort_ = nullptr;
  QTimer* steptimer_ = nullptr;
};

}  // namespace flashlink
