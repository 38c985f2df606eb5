#pragma once
// flashlink's main window: port, update phases, revisions and debug watch.
// The update is the core `session` over the core `download`; this window
// forwards the user's actions to it and shows what it says.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <atomic>
#include <functional>
#include <memory>

#include "download.h"
#include "flashhistory.h"
#include "p2frame.h"
#include "session.h"
#include "taskqueue.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSessionManager;
class QTabWidget;
class QTimer;
class QToolButton;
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
namespace history {
class window;
}

namespace flashlink {

class signalcatcher;

class mainwindow : public QMainWindow, public downloadview, public sessionview {
  Q_OBJECT
 public:
  // The Open/Close key of the port.
  static constexpr const char* openkeyname = "kportopen";
  // The timer tests find by name.
  static constexpr const char* steptimername = "Timer1";

  // `link` is the program's link and `settings` its configuration store;
  // both outlive the window. `monitor` is the communications monitor; `port`
  // a device to open instead of the remembered one (not stored).
  mainwindow(unitlink& link, config::store& settings, p2view* monitor, const QString& port = {},
             QWidget* parent = nullptr);
  ~mainwindow() override;

  // Replaces the file dialog (tests, screenshots).
  std::function<QString()> pickimage;
  // Replaces the message box (tests).
  std::function<void(const QString&)> showmessage;
  // Ends the program with this exit status (replaced by tests).
  std::function<void(int status)> quitprogram;
  // Replaces the yes/no question (tests): true to go on.
  std::function<bool(const QString&)> askquestion;
  // Help > About: the program's version, Qt's and the licence (replaced by
  // tests).
  std::function<void(const QString& title, const QString& text)> showabout;
  // Where the signal messages go (tests); stderr otherwise.
  std::function<void(const QString&)> sayonexit;

  download& updater() { return download_; }
  session& update() { return session_; }

  // Abandons a download; also the menu's File > Abort.
  void Abort();
  // An image chosen as File chooses it (the command line, a test); before
  // Enable nothing goes to the unit, after it the image selected command.
  // `file` is the name's bytes as the system knows them.
  void chooseimage(const std::string& file);
  void chooseimage(const QString& file);
  // Ticks or unticks Gv-1 as a user would (--gv1).
  void setgv1(bool on);
  // Each update from now on is recorded in the history `file`
  // (history::defaultpath()); a history that cannot be kept is said once
  // in the status bar.
  void sethistory(const QString& file, const history::bounds& b = {});
  // File > History: the History window on that file.
  void showhistory();
  history::window* historywindow() const;

  // downloadview: called on the GUI thread or the link's reader thread.
  void send(const std::string& frame) override;
  void progress(std::int64_t sent, std::int64_t total) override;
  void gv1ticked() override;
  void threadreading(bool on) override;
  void finished() override;
  void aborted() override;
  // sessionview: on the GUI thread.
  void tell(const notice& n) override;
  void variant(bool gv1) override;
  void changed() override;

  // Whether the window may close: during a download the user is asked, and
  // a yes stops the download as Abort does (the program then ends with
  // status 1).
  bool mayleave();
  // A signal came: a download is stopped as Quit's yes stops it, with a line
  // on stderr, and the program ends with 128 + the signal's number.
  void signalled(int number);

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
  // Every 100 ms ("Timer1"): the link's watchdog and the session's time.
  void tick();
  void heard(const p2sr::frame& f);
  void portlost(const QString& name);
  void refused(const notice& n);
  void endphase(const QString& text);
  void message(const QString& text);
  void showprogress();
  void showimage();
  void showfile(const std::string& file);
  void commitdata(QSessionManager& manager);
  QString device() const;
  std::int64_t now() const { return clock_.elapsed(); }

  unitlink& link_;
  config::store& settings_;
  p2view* monitor_;
  download download_{static_cast<downloadview&>(*this)};
  session session_{download_, static_cast<sessionview&>(*this)};
  std::unique_ptr<signalcatcher> signals_;
  updaterecord record_;
  QPointer<history::window> history_;
  taskqueue gui_;
  p2sr::replyparser* parser_ = nullptr;
  QElapsedTimer clock_;
  bool downloading_ = false;  // GUI thread
  bool aborted_ = false;      // GUI thread: the last download ended in "Aborted"
  bool leaving_ = false;      // the user chose to leave
  // Progress from the reader thread, shown at most every 100 ms.
  std::atomic<std::int64_t> sent_{0}, total_{0};
  std::atomic<bool> progressposted_{false};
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
  QLabel* dbugdevice_ = nullptr;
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
