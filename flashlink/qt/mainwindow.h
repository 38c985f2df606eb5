#pragma once
// flashlink's main window: port, update phases, revisions and debug watch.
// The download itself is the core `download`; this window shows it.
#include <QMainWindow>
#include <functional>

#include "download.h"
#include "taskqueue.h"
#include "watchdog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QToolButton;
class p2serial;
class p2view;
class portselect;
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
  mainwindow(p2view* monitor, const QString& port = {}, QWidget* parent = nullptr);
  ~mainwindow() override;

  // Replaces the file dialog (tests, screenshots).
  std::function<QString()> pickimage;
  // Replaces the message box (tests).
  std::function<void(const QString&)> showmessage;

  p2serial* serial() const { return p2serial1_; }
  download& updater() { return download_; }

  // Abandons a download; also the menu's File > Abort.
  void Abort();

  // downloadview: called on the GUI thread or the link's reader thread.
  void send(const std::string& frame) override;
  void progress(std::int64_t sent, std::int64_t total) override;
  void gv1ticked() override;
  void threadreading(bool on) override;
  void finished() override;
  void aborted() override;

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
  void Timer1_Action();
  void p2serial1_parseinput(const std::vector<std::uint8_t>& frame);
  void portlost(const QString& name);
  void imagefailed(imageerror e, const QString& file);
  void endphase(const QString& text);
  void message(const QString& text);

  p2view* monitor_;
  p2serial* p2serial1_;
  download download_{*this};
  watchdog watchdog_;
  taskqueue gui_;
  p2sr::replyparser* parser_ = nullptr;
  bool downloading_ = false;  // GUI thread
  bool aborted_ = false;      // GUI thread: the last download ended in "Aborted"

  QTabWidget* TabPanel1_ = nullptr;
  portselect* portselect1_ = nullptr;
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
  QProgressBar* pbar_ = nullptr;
  QLabel* pcbrev_ = nullptr;
  QLabel* corerev_ = nullptr;
  QLabel* mainrev_ = nullptr;
  QLineEdit* dbugaddr_ = nullptr;
  QComboBox* dbuglen_ = nullptr;
  QCheckBox* zngv1_ = nullptr;
  flashlinkui::znkey* kcoms_ = nullptr;
  flashlinkui::znkey* kabort_ = nullptr;
  QTimer* Timer1_ = nullptr;
};

}  // namespace flashlink
