#pragma once
// stemdesk's main window: the stem table, the stem editor beside it, and
// the groups that clear, save, load, write and read the table.
//
// The window keeps no logic of its own: it builds the controls, forwards
// each event to the document (the table, its editor, file and undo steps)
// or the exchange (read, write, abort), and mirrors their state.
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "document.h"
#include "exchange.h"
#include "session.h"
#include "unithistory.h"

class QAbstractButton;
class QAction;
class QCheckBox;
class QMenu;
class QUndoStack;
class QComboBox;
class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMessageBox;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class p2view;
class prefw;
class unitlink;
class znlistbox;
namespace config {
class store;
}
namespace stemdeskui {
class znkey;
}

namespace stemdesk {

class trackmap;
class wlink;
class wsetformat;

class mainwindow : public QMainWindow {
  Q_OBJECT
 public:
  // `link` is the program's link; `settings` the program's configuration
  // store, open by now; `monitor` the communications monitor; `port` a
  // device the Comm Port window opens instead of the remembered one (not
  // stored).
  mainwindow(unitlink& link, config::store& settings, p2view* monitor, const QString& port = {},
             QWidget* parent = nullptr);
  ~mainwindow() override;

  // Replaceable for tests and screenshots: message boxes, the two file
  // dialogs (they return the name chosen, empty when cancelled), the
  // Restart/Abort question (answered later through answerrestart) and what
  // closing the window does.
  std::function<void(const QString&)> showmessage;
  std::function<QString(const QString& defaultname)> savefile;
  std::function<QString(const QString& defaultname)> openfile;
  // Help: the user guide, the product manuals, About.
  std::function<void()> showguide;
  std::function<void()> showmanuals;
  std::function<void()> showabout;
  std::function<void()> askquestion;
  std::function<void()> quit;
  // A question with the given text and an action button "Write" (true) and
  // "Cancel" (false).
  std::function<bool(const QString&)> confirmwrite;
  // "Save changes to FILE?": the answer as a choice.
  using savechoice = layoutdocument::savechoice;
  std::function<savechoice(const QString& file)> asksave;
  // "Reload FILE from disk and discard the changes here?": true to reload.
  std::function<bool(const QString& file)> askreload;
  // The box asksave shows by default ("Save changes to FILE?").
  QMessageBox* savequestion(const QString& file);
  // The tracks a verify after a write found different: the summary and one
  // line a track.
  std::function<void(const QString& summary, const QStringList& lines)> showdifferences;
  // Abort while a write runs: "Stop now? …", true to stop. A box shown
  // for it named stopquestionname is closed (as No) when the write ends
  // while it is open.
  std::function<bool(const QString&)> confirmstop;
  static constexpr const char* stopquestionname = "stopquestion";
  // A write stopped halfway: what now, with the backup taken before it
  // (empty when none was).
  enum class afterstop { writeagain, restore, leave };
  std::function<afterstop(const QString& text, const QString& backup)> askafterstop;
  // Before a write, once its backup read has told what the write changes:
  // the summary, a line a difference (details), and whether the unit holds
  // the table already. True to write.
  std::function<bool(const QString& summary, const QStringList& lines, bool held)> confirmchanges;
  // The box confirmchanges shows by default; its Write button has the
  // accept role.
  QMessageBox* previewquestion(const QString& summary, const QStringList& lines, bool held);
  // Unit > "Compare with Unit": reads the unit and shows how it differs,
  // the table untouched.
  void compareunit();
  // The last compare's differences, a line each (the list the window shows).
  QStringList comparedlines() const { return comparedlines_; }
  // The table rows the last compare marked, cleared by any change of the
  // table.
  const std::vector<int>& markedrows() const { return marked_; }
  // The history of exchanges kept in the file at `path`: every read, write,
  // restore, verify and compare goes there, File > History shows it, and
  // the tables written whole tell a backup, a compare and the write's
  // question the links a read cannot learn. None until this is called.
  void sethistory(const QString& path);
  unithistory* exchanges() const { return history_.get(); }
  // File > History; opening a table from it is a document of its own.
  void showhistory();
  // A file to export to: the name chosen, empty when cancelled; `filter`
  // as a file dialog takes it.
  std::function<QString(const QString& suggested, const QString& filter)> exportfile;
  // The track map below the table.
  trackmap* map() const { return trackmap_; }
  // File > "Restore Unit Backup…": the backup chosen among `backups` (newest
  // first, described in `shown`), empty when cancelled.
  std::function<QString(const QStringList& backups, const QStringList& shown)> choosebackup;
  // Where unit backups are kept (tests keep theirs apart).
  void setbackupfolder(const QString& folder) { exchange_->backupfolder = folder; }
  // Writes the backup `path` back to the unit, as a document of its own.
  void restorebackup(const QString& path);

  // The document and the exchange the window shows.
  layoutdocument& document() { return *document_; }
  const tableexchange& exchange() const { return *exchange_; }

  // As the File menu has them; each returns whether it was done.
  const QString& filename() const { return document_->filename(); }
  bool save() { return document_->save(); }
  bool saveas() { return document_->saveas(); }
  bool openlayout(const QString& path) { return document_->open(path); }
  QUndoStack* undostack() const { return document_->undostack(); }
  // Replaces the table and "O/P 2" with those of `from` (a loaded layout).
  void settable(const stemdoc& from) { document_->replace(from); }

  // The answer to "Communications error do you want to restart".
  void answerrestart(bool restart);

  // The Comm Port window, made on first use (again after its close box).
  prefw* comport();
  // Only when it exists.
  prefw* comportifmade() const;
  wlink* linkwindow() const { return wlink_; }
  wsetformat* formatwindow() const { return wsetformat_; }

  // The table or the editor changed: the widgets show the core's state again.
  void mirror();

  // A message in a box (showmessage's own way). One box at a time: a
  // message that comes while another box waits for an answer (a lost port
  // during "Save changes?") follows once that box has gone, in order.
  void showbox(const QString& text);
  // Runs `then` once no box is open: a question that comes while another
  // waits for its answer is asked after it.
  void afterboxes(const std::function<void()>& then);
  // The session as it stands: the exchange, the line, the document and
  // what the unit is known to hold.
  sessionstate state() const;
  // The box open now asks a question (its "question" property) that is no
  // longer true of the session: it is closed as cancelled.
  void reviewquestion();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // File > Quit: asks about unsaved changes once, then quits.
  void quitclicked();
  // Quit and Close: true once the user has agreed to leave. A write
  // running is asked about (the unit would hold part of the new table) and
  // then stopped; unsaved changes are asked about once.
  bool mayleave();
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The controls and menus (mainbuild.cpp).
  void build();
  void buildmenus();
  void buildfilemenu(QMenu* file);
  void buildunitmenu(QMenu* unit);
  void fillrecent();
  void showmonitor();

  void buildhistory(QMenu* file);
  // The track map below the table, its View item, and the File items that
  // export it and the patch sheet (maintrackmap.cpp).
  QWidget* buildtrackmap();
  void buildmapview(QMenu* view);
  void buildsheetmenu(QMenu* file);
  void exportsheet();
  void exportmap();
  // Compare with Unit (maincompare.cpp): its menu item, the list of
  // differences and the marks in the table.
  void buildcompare(QMenu* unit);
  void showcompared(const comparison& result);
  void clearmarks();
  bool marked(int row) const;
  // Every question and message as a box (mainquestions.cpp).
  void askwithboxes();
  void nextbox();
  void hookup();
  void connectcontrols();
  void connectexchange();
  void restoreplace();
  void Setwidths();
  void fitdescription();
  void refreshtable();
  void showop2();
  void settitle();
  // A click on a cell of the table (lbstem's CellClick).
  void cellclicked(int row, int column);
  // A format key pressed; a right click opens Set Format (fmt's mousedown1).
  void formatkeydown(int index, bool contextual);
  // "Load", "Read" and "Write".
  void loadclicked();
  void readclicked();
  // While a read or write runs nothing may change the table.
  void lockedit(bool locked);
  bool busy() const { return exchange_->busy(); }
  void readcompleted(const stemdoc& read);
  void abortclicked();
  void writestopped(const QString& text, const QString& backup);
  void message(const QString& text);
  // The bar above the table that says the open file changed or went away
  // on disk, with Reload (or Save) and Keep.
  void buildfilebar();
  void buildhelpmenu(QMenu* help);
  // The table's rows by keyboard and clipboard: the selected rows, sorted;
  // Copy puts them on the clipboard as text with a header line, Delete
  // removes their stems, Paste appends rows given in that form.
  std::vector<int> selectedrows() const;
  void copyselected();
  void deleteselected();
  void pasteclipboard();
  void showfilebar(layoutdocument::diskchange state);
  // Runs `change` on the editor; a message it returns is shown; `step`
  // names the undo step.
  void edit(const std::function<std::string()>& change, const QString& step = {});
  stemeditor& editor() { return document_->editor(); }
  const stemdoc& doc() const { return document_->doc(); }

  unitlink& link_;
  config::store& settings_;
  p2view* monitor_;
  QString port_;
  QString revision_;  // the unit's last "core rev" report
  QPointer<prefw> prefw_;
  layoutdocument* document_ = nullptr;
  tableexchange* exchange_ = nullptr;
  bool mirroring_ = false;
  bool locked_ = false;
  // The user has agreed to leave (Quit or the close box answered).
  bool leaving_ = false;
  // Messages waiting for the box open now to go.
  QStringList pendingboxes_;
  std::unique_ptr<unithistory> history_;
  trackmap* trackmap_ = nullptr;
  bool mapposted_ = false;
  QPointer<QDialog> historywindow_;
  std::vector<int> marked_;
  QStringList comparedlines_;
  std::vector<int> comparedrows_;  // the table row of each line, -1 for none
  QPointer<QDialog> comparewindow_;

  QMenu* recent_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QAction* paced_ = nullptr;
  QAction* verifyafter_ = nullptr;
  QAction* backupfirst_ = nullptr;
  QAction* abortitem_ = nullptr;
  znlistbox* lbstem_ = nullptr;
  QFrame* filebar_ = nullptr;
  QLabel* filebartext_ = nullptr;
  QPushButton* filereload_ = nullptr;
  QPushButton* filesave_ = nullptr;
  QComboBox* znstemname_ = nullptr;
  std::array<QRadioButton*, 2> rbport_{};
  std::array<stemdeskui::znkey*, stemeditor::formatkeys> fmt_{};
  QLineEdit* pfix_ = nullptr;
  QLineEdit* oqty_ = nullptr;
  QLineEdit* trkfmt_ = nullptr;
  QToolButton* kclear_ = nullptr;
  QToolButton* kclearselected_ = nullptr;  // "BevelButton3"
  QToolButton* ksave_ = nullptr;
  QToolButton* kload_ = nullptr;
  QToolButton* kwrite_ = nullptr;
  QToolButton* kread_ = nullptr;
  QToolButton* kabort_ = nullptr;  // "BevelButton4"
  QToolButton* ktest_ = nullptr;   // "BevelButton1"
  QToolButton* kp2view_ = nullptr;
  QPushButton* kstemnameadd_ = nullptr;
  QPushButton* kstemnamedelete_ = nullptr;
  std::array<QPushButton*, 2> kincdec_{};
  QPushButton* kadd_ = nullptr;
  QPushButton* kupdate_ = nullptr;
  QPushButton* kdelete_ = nullptr;
  QCheckBox* showall_ = nullptr;
  QCheckBox* gv1x2_ = nullptr;
  QCheckBox* znop2_ = nullptr;
  stemdeskui::znkey* kcoms_ = nullptr;
  QProgressBar* pwheel_ = nullptr;
  QLabel* ecount_ = nullptr;
  wsetformat* wsetformat_ = nullptr;
  wlink* wlink_ = nullptr;
};

}  // namespace stemdesk
