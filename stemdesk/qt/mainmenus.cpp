// The main window's menus: File (with the recent files), Edit, Unit, view
// and Help, their keys and what each item does.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>
#include <QUndoStack>

#include "config.h"
#include "mainwindow.h"
#include "menus.h"
#include "p2view.h"
#include "prefw.h"
#include "storednames.h"
#include "wording.h"
#include "znlistbox.h"

namespace stemdesk {

void mainwindow::buildhelpmenu(QMenu* help) {
  connect(menuitem(help, "helpGuide", tr("stemdesk &User Guide"), QKeySequence::HelpContents), &QAction::triggered, this,
          [this] {
            if (showguide) showguide();
          });
  connect(menuitem(help, "helpManuals", tr("Product &Manuals…")), &QAction::triggered, this, [this] {
    if (showmanuals) showmanuals();
  });
  help->addSeparator();
  connect(menuitem(help, "helpAbout", tr("&About stemdesk")), &QAction::triggered, this, [this] {
    if (showabout) showabout();
  });
}

void mainwindow::buildfilemenu(QMenu* file) {
  connect(menuitem(file, "FileOpen", tr("&Open…"), QKeySequence("Ctrl+O")), &QAction::triggered, this,
          [this] { loadclicked(); });
  connect(menuitem(file, "FileSave", tr("&Save"), QKeySequence("Ctrl+S")), &QAction::triggered, this,
          [this] { document_->save(); });
  connect(menuitem(file, "FileSaveAs", tr("Save &As…"), QKeySequence("Ctrl+Shift+S")), &QAction::triggered, this,
          [this] { document_->saveas(); });
  connect(menuitem(file, "FileRestoreBackup", tr("Restore Unit &Backup…")), &QAction::triggered, this, [this] {
    if (busy() || !choosebackup) return;
    QStringList shown;
    const QStringList backups = exchange_->backups();
    for (const QString& b : backups) shown << tableexchange::describebackup(b);
    restorebackup(choosebackup(backups, shown));
  });
  buildsheetmenu(file);
  buildhistory(file);
  recent_ = file->addMenu(tr("Open &Recent"));
  recent_->setObjectName("FileRecent");
  connect(recent_, &QMenu::aboutToShow, this, [this] { fillrecent(); });
  fillrecent();
  file->addSeparator();
  setAcceptDrops(true);
  settitle();
}

void mainwindow::fillrecent() {
  recent_->clear();
  const QStringList list = document_->recentfiles();
  int n = 0;
  for (const QString& path : list) {
    auto* item = recent_->addAction(QString("&%1 %2").arg(++n).arg(QFileInfo(path).fileName()));
    item->setObjectName(QString("recent%1").arg(n));
    item->setToolTip(path);
    item->setStatusTip(path);
    connect(item, &QAction::triggered, this, [this, path] { document_->openrecent(path); });
  }
  recent_->setEnabled(!list.empty());
}

void mainwindow::buildunitmenu(QMenu* unit) {
  // The exchange's keys by keyboard. Ctrl+W closes windows on most
  // desktops, so the unit's keys take Shift as well; Escape stops a read
  // or write, and only while one runs.
  const auto unitkey = [this, unit](const char* name, const QString& text, const QKeySequence& keys,
                                    QToolButton* button) {
    QAction* a = menuitem(unit, name, text, keys);
    a->setShortcutContext(Qt::WindowShortcut);
    button->setToolTip(button->toolTip() + " (" + keys.toString(QKeySequence::NativeText) + ")");
    connect(a, &QAction::triggered, button, [button] {
      if (button->isEnabled()) button->click();
    });
    return a;
  };
  unitkey("unitRead", tr("&Read from the GV-2"), QKeySequence("Ctrl+Shift+R"), kread_);
  unitkey("unitWrite", tr("&Write to the GV-2"), QKeySequence("Ctrl+Shift+W"), kwrite_);
  abortitem_ = unitkey("unitAbort", tr("&Abort"), QKeySequence(Qt::Key_Escape), kabort_);
  abortitem_->setEnabled(false);
  buildcompare(unit);
  unit->addSeparator();

  paced_ = menuitem(unit, "unitPaced", tr("Paced exchange (one frame per 50 ms)"));
  paced_->setCheckable(true);
  paced_->setChecked(exchange_->paced());
  connect(paced_, &QAction::toggled, exchange_, [this](bool on) { exchange_->setpaced(on); });
  verifyafter_ = menuitem(unit, "unitVerify", tr("Verify after write"));
  verifyafter_->setCheckable(true);
  verifyafter_->setChecked(exchange_->verifyafter());
  connect(verifyafter_, &QAction::toggled, exchange_, [this](bool on) { exchange_->setverifyafter(on); });
  backupfirst_ = menuitem(unit, "unitBackup", tr("Back up the unit's table before each write"));
  backupfirst_->setCheckable(true);
  backupfirst_->setChecked(exchange_->backupfirst());
  connect(backupfirst_, &QAction::toggled, exchange_, [this](bool on) { exchange_->setbackupfirst(on); });

  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  progress_->setMaximumWidth(180);
  progress_->setTextVisible(true);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  statusBar()->setObjectName("statusbar");
}

void mainwindow::buildmenus() {
  auto* bar = menuBar();
  bar->setObjectName("MenuBar1");
  auto* file = bar->addMenu(tr("&File"));
  file->setObjectName("FileMenu");
  buildfilemenu(file);
  auto* quititem = menuitem(file, "FileQuit", tr("&Quit"), QKeySequence("Ctrl+Q"));
  quititem->setMenuRole(QAction::QuitRole);
  // The other windows have no menu bar of their own: Quit works from them too.
  quititem->setShortcutContext(Qt::ApplicationShortcut);
  connect(quititem, &QAction::triggered, this, [this] { quitclicked(); });

  // Undo and Redo take back changes of the table unless a text field has the
  // focus, which keeps its own.
  // Copy, Cut, Paste, Delete and Select All act on the table's rows when
  // no text field has the focus.
  edithooks hooks;
  hooks.undo = [this] { if (!busy()) document_->undostack()->undo(); };
  hooks.redo = [this] { if (!busy()) document_->undostack()->redo(); };
  hooks.copy = [this] { copyselected(); };
  hooks.cut = [this] {
    copyselected();
    deleteselected();
  };
  hooks.paste = [this] { pasteclipboard(); };
  hooks.del = [this] { deleteselected(); };
  hooks.selectall = [this] {
    lbstem_->setFocus(Qt::ShortcutFocusReason);
    lbstem_->selectAll();
  };
  auto* edit = addeditmenu(bar, std::move(hooks));
  auto* undoitem = edit->findChild<QAction*>("EditUndo");
  auto* redoitem = edit->findChild<QAction*>("EditRedo");
  // The items as context: the stack, deleted after them, still signals.
  connect(document_->undostack(), &QUndoStack::undoTextChanged, undoitem,
          [undoitem](const QString& text) { undoitem->setText(text.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(text)); });
  connect(document_->undostack(), &QUndoStack::redoTextChanged, redoitem,
          [redoitem](const QString& text) { redoitem->setText(text.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(text)); });

  auto* unit = bar->addMenu(tr("&Unit"));
  unit->setObjectName("unitMenu");
  buildunitmenu(unit);

  auto* view = bar->addMenu(tr("view"));
  view->setObjectName("viewMenu");
  connect(menuitem(view, "viewCommPort", tr("Comm Port")), &QAction::triggered, this, [this] {
    prefw* w = comport();
    w->show();
    w->raise();
  });
  connect(menuitem(view, "viewP2Cmds", tr("P2 Cmds")), &QAction::triggered, this, [this] { showmonitor(); });
  buildmapview(view);

  auto* help = bar->addMenu(tr("&Help"));
  help->setObjectName("HelpMenu");
  buildhelpmenu(help);
}

void mainwindow::quitclicked() {
  if (mayleave() && quit) quit();
}

bool mainwindow::mayleave() {
  if (leaving_) return true;
  const plan p = planfor(action::quit, state());
  // Leaving in the middle of a write leaves the unit with part of the new
  // table: said and asked first, the write held meanwhile.
  if (p.first == question::leavewrite && confirmstop) {
    exchange_->hold(true);
    const bool stop = confirmstop(tr("A write is running. Stop it and quit? The unit will hold part of the new table"));
    exchange_->hold(false);
    if (!stop) return false;
  }
  if (!document_->maybesave()) return false;
  leaving_ = true;
  // Whatever still runs stops now, not with the program half-way.
  if (p.stopsexchange || busy()) exchange_->abort();
  return true;
}

}  // namespace stemdesk
