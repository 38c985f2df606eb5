#pragma once
// stemdesk's main window: the stem table, the stem editor beside it, and
// the groups that clear, save, load, write and read the table.
//
// The window keeps no logic of its own: it forwards each event to the core
// (the stem editor, the table's cell clicks, the sequencer, the layout file)
// and then mirrors the core's state into its widgets.
#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>

#include "editor.h"
#include "sequencer.h"
#include "stemtable.h"

class QAction;
class QCheckBox;
class QMenu;
class QUndoStack;
class QComboBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class p2view;
class prefw;
class unitlink;
class znlistbox;
namespace stemdeskui {
class znkey;
}

namespace stemdesk {

class wlink;
class wsetformat;

class mainwindow : public QMainWindow, public sequencerview {
  Q_OBJECT
 public:
  // `link` is the program's link; `monitor` the communications monitor;
  // `port` a device the Comm Port window opens instead of the remembered one
  // (not stored). The configuration store is open by now.
  mainwindow(unitlink& link, p2view* monitor, const QString& port = {}, QWidget* parent = nullptr);
  ~mainwindow() override;

  // Replaceable for tests and screenshots: message boxes, the two file
  // dialogs (they return the name chosen, empty when cancelled), the
  // Restart/Abort question (answered later through answerrestart) and what
  // closing the window does.
  std::function<void(const QString&)> showmessage;
  std::function<QString(const QString& defaultname)> savefile;
  std::function<QString(const QString& defaultname)> openfile;
  std::function<void()> askquestion;
  std::function<void()> quit;
  // A question with the given text and an action button "Write" (true) and
  // "Cancel" (false).
  std::function<bool(const QString&)> confirmwrite;
  // "Save changes to FILE?": the answer as a choice.
  enum class savechoice { save, discard, cancel };
  std::function<savechoice(const QString& file)> asksave;
  // The box asksave shows by default ("Save changes to FILE?").
  QMessageBox* savequestion(const QString& file);
  // The tracks a verify after a write found different: the summary and one
  // line a track.
  std::function<void(const QString& summary, const QStringList& lines)> showdifferences;

  // The table as a document: its file (empty: untitled), Save, Save As and
  // Open as the File menu has them. Each returns whether it was done.
  const QString& filename() const { return file_; }
  bool save();
  bool saveas();
  // Opens a layout file; unsaved changes are asked about first.
  bool openlayout(const QString& path);
  QUndoStack* undostack() const { return undo_; }

  // The answer to "Communications error do you want to restart".
  void answerrestart(bool restart);

  stemdoc& doc() { return doc_; }
  stemeditor& editor() { return editor_; }
  commsequencer& sequencer() { return sequencer_; }
  // The Comm Port window, made on first use (again after its close box).
  prefw* comport();
  // Only when it exists.
  prefw* comportifmade() const;
  wlink* linkwindow() const { return wlink_; }
  wsetformat* formatwindow() const { return wsetformat_; }

  // The table or the editor changed: the widgets show the core's state again.
  void mirror();
  // Replaces the table and "O/P 2" with those of `from` (a loaded layout).
  void settable(const stemdoc& from);

  // sequencerview
  void send(const std::string& frame) override;
  void wrteemu(std::uint8_t block, std::uint8_t address, std::uint8_t value) override;
  void wheel(bool on) override;
  void errorcount(int count) override;
  void incnoack() override;
  void idle() override;
  void scrolltop() override;
  void askrestart() override;
  void message(const std::string& text) override;
  void readdone() override;
  void verifydone(const stemdoc& readback) override;
  void ended(sequencekind which, bool complete) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void build();
  void buildmenus();
  void connectcontrols();
  void restoreplace();
  void Setwidths();
  void fitdescription();
  void refreshtable();
  void showop2();
  void lbstem_CellClick(int row, int column);
  void fmt_mousedown1(int index, bool contextual);
  void kload_Action();
  void Timer1_Action();
  void kwrite_Action();
  // While a read or write runs nothing may change the table.
  void lockedit(bool locked);
  bool busy() const { return sequencer_.running() || sequencer_.asking(); }

  // The document (mainfile.cpp).
  void buildfilemenu(QMenu* file);
  // One undo step named `text` when the table or "O/P 2" differ from the
  // last step; every change of the table goes through here.
  void record(const QString& text);
  // The table and "O/P 2" of an undo step, shown.
  void applydoc(const stemdoc& d);
  // Asks about unsaved changes: false when the user cancels or the save
  // fails, and the action asking must stop.
  bool maybesave();
  void settitle();
  void addrecent(const QString& path);
  void fillrecent();
  // The name of the stem in `row` for an undo step's text.
  QString stemname(int row) const;

  // The exchange in the window (mainexchange.cpp).
  void buildunitmenu(QMenu* unit);
  void kread_Action();
  void startexchange();
  void showprogress();
  void afterframe();
  void onportlost(const QString& name);
  // A port is open; otherwise says "no unit connected".
  bool unitready();
  void gv2reply(const p2sr::frame& frame);
  std::int64_t ticks() const;
  void message(const QString& text);
  // Runs `edit` on the editor, then mirrors; a message it returns is shown.
  void edit(const std::function<std::string()>& change);

  unitlink& link_;
  p2view* monitor_;
  QString port_;
  QPointer<prefw> prefw_;
  stemdoc doc_;
  stemeditor editor_;
  commsequencer sequencer_;
  QElapsedTimer clock_;
  bool mirroring_ = false;
  bool locked_ = false;

  QUndoStack* undo_ = nullptr;
  stemdoc recorded_;
  QString file_;
  QMenu* recent_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QAction* paced_ = nullptr;
  QAction* verifyafter_ = nullptr;
  QElapsedTimer exchangeclock_;
  bool advanceposted_ = false;
  bool timedout_ = false;
  QString lastwrite_;
  znlistbox* lbstem_ = nullptr;
  QComboBox* znstemname_ = nullptr;
  std::array<QRadioButton*, 2> rbport_{};
  std::array<stemdeskui::znkey*, stemeditor::formatkeys> fmt_{};
  QLineEdit* pfix_ = nullptr;
  QLineEdit* oqty_ = nullptr;
  QLineEdit* trkfmt_ = nullptr;
  QPushButton* kupdate_ = nullptr;
  QCheckBox* showall_ = nullptr;
  QCheckBox* gv1x2_ = nullptr;
  QCheckBox* znop2_ = nullptr;
  stemdeskui::znkey* kcoms_ = nullptr;
  QProgressBar* pwheel_ = nullptr;
  QLabel* ecount_ = nullptr;
  QTimer* Timer1_ = nullptr;
  wsetformat* wsetformat_ = nullptr;
  wlink* wlink_ = nullptr;
};

}  // namespace stemdesk
