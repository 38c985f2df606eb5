#include "mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QShortcut>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <memory>

#include "config.h"
#include "controls.h"
#include "layoutfile.h"
#include "p2view.h"
#include "pickers.h"
#include "prefw.h"
#include "records.h"
#include "replies.h"
#include "storednames.h"
#include "unitlink.h"
#include "verify.h"
#include "windowplace.h"
#include "wording.h"
#include "stemkey.h"
#include "znlistbox.h"
#include "visible.h"

namespace stemdesk {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

void settext(QLineEdit* field, const std::string& text) {
  const QString t = qtext(text);
  if (field->text() != t) field->setText(t);
}

}  // namespace

mainwindow::mainwindow(unitlink& link, config::store& settings, p2view* monitor, const QString& port,
                       QWidget* parent)
    : QMainWindow(parent),
      link_(link),
      settings_(settings),
      monitor_(monitor),
      port_(port),
      document_(new layoutdocument(settings_, this)),
      exchange_(new tableexchange(document_->doc(), settings_, link.waitack(), this)) {
  setObjectName("main");
  setWindowTitle("stemdesk");
  // Close and minimise boxes, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(1032, 421);
  setMinimumSize(64, 64);

  askwithboxes();
  hookup();

  build();
  buildmenus();
  wsetformat_ = new wsetformat(this);
  wlink_ = new wlink(document_->doc().table, this);
  connectcontrols();
  connectexchange();

  // The window's opening.
  restoreplace();
  {
    const QSignalBlocker block(gv1x2_);
    gv1x2_->setChecked(settings_.getbool(stored::gv1x2));
  }
  Setwidths();
  editor().open();
  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    auto* key = fmt_[static_cast<std::size_t>(i)];
    connect(key, &stemdeskui::znkey::open1, this, [this, key, i] { key->setcaption(qtext(editor().caption(i))); });
    key->open();
  }
  connect(kcoms_, &stemdeskui::znkey::open1, this, [this] { kcoms_->setcaption(tr("Connect")); });
  kcoms_->open();
  mirror();

  connect(&link_, &unitlink::coms, this, [this](bool on) { kcoms_->setlit(on); });
  // The program's replies: the GV-2's answers to the exchange, the firmware
  // revision to the Comm Port view, every frame echoed to the monitor.
  stemdeskreplies replies;
  replies.corerev = [this](const std::string& text) {
    revision_ = QString::fromStdString(text);
    if (prefw_) prefw_->showrevision(revision_);
  };
  replies.parsegv2 = [this](const p2sr::frame& frame) { exchange_->gv2reply(frame); };
  installhooks(link_.parser().hooks, replies);
  if (monitor_) monitor_->attach(link_.parser());
  // Queued: the frame has been handled by the time the next step looks.
  connect(&link_, &unitlink::received, exchange_, [this] { exchange_->frameshandled(); }, Qt::QueuedConnection);
  connect(&link_, &unitlink::portlost, exchange_,
          [this](const QString& name) { exchange_->portlost(name, link_.lasterror()); });
  connect(&link_, &unitlink::lineerror, exchange_, [this](p2sr::linefault f) { exchange_->lineerror(f); });
  // The Comm Port view opens the remembered port as it is made.
  comport();
  statusBar()->addPermanentWidget(new linestatus(link_));
}

mainwindow::~mainwindow() {
  settings_.savestate = nullptr;
  disconnect(undostack(), nullptr, this, nullptr);  // its last changes come as the document goes
  delete prefw_.data();
  // The link outlives the window: its replies no longer lead here.
  installhooks(link_.parser().hooks, {});
}

// The document's and the exchange's questions go to the window's own hooks,
// which tests replace.
void mainwindow::hookup() {
  document_->asksave = [this](const QString& file) { return asksave ? asksave(file) : savechoice::discard; };
  document_->askreload = [this](const QString& file) { return !askreload || askreload(file); };
  document_->savefile = [this](const QString& name) { return savefile ? savefile(name) : QString(); };
  document_->message = [this](const QString& text) { message(text); };
  document_->status = [this](const QString& text) { statusBar()->showMessage(text); };
  document_->busy = [this] { return busy(); };
  connect(document_, &layoutdocument::changed, this, [this] { mirror(); });
  connect(document_, &layoutdocument::titlechanged, this, [this] { settitle(); });
  // Settings that can no longer be kept are said once, not lost unsaid.
  settings_.savestate = [this](const std::string& reason) {
    if (reason.empty()) return;
    statusBar()->showMessage(tr("Settings could not be saved in %1: %2")
                                 .arg(QString::fromStdString(gvtext::visible(settings_.path().string())), qtext(reason)));
  };

  exchange_->showmessage = [this](const QString& text) { message(text); };
  exchange_->askquestion = [this] {
    if (askquestion) askquestion();
  };
  exchange_->confirmwrite = [this](const QString& text) { return !confirmwrite || confirmwrite(text); };
  exchange_->showdifferences = [this](const QString& summary, const QStringList& lines) {
    if (showdifferences) showdifferences(summary, lines);
  };
  exchange_->link.send = [this](const std::string& frame) { link_.p2write(frame); };
  exchange_->link.writeconfig = [this](std::uint8_t block, std::uint8_t address, std::uint8_t value) {
    link_.writeconfig(block, address, value);
  };
  exchange_->link.idle = [this] {
    // The discovery's deadline ticks with its view; the watchdog with the link.
    link_.tick();
    if (prefw_) prefw_->Timer();
  };
  exchange_->link.noack = [this] {
    if (monitor_) monitor_->incnoack();
  };
  exchange_->link.notready = [this] {
    if (link_.isopen()) return QString();
    QString text = tr("No unit connected");
    if (!link_.lastdevice().isEmpty() && !link_.lasterror().isEmpty())
      text += QString(": %1 (%2)").arg(link_.lastdevice(), link_.lasterror());
    return text;
  };
}

void mainwindow::connectcontrols() {
  const auto click = [this](QAbstractButton* b, auto action) { connect(b, &QAbstractButton::clicked, this, action); };
  // Each change of the table is one undo step, named after the stem.
  click(kadd_, [this] {
    document_->change([this] { editor().Add(); return std::string(); },
                      [this] { return tr("Add %1").arg(document_->stemname(doc().table.rows() - 1)); });
  });
  click(kupdate_, [this] {
    document_->change([this] { return editor().Update(); },
                      [this] { return tr("Update %1").arg(document_->stemname(editor().selected())); });
  });
  click(kdelete_, [this] {
    const QString name = document_->stemname(editor().selected());
    edit([this] { return editor().deletecurrentstem(); }, tr("Delete %1").arg(name));
  });
  click(kclear_, [this] {
    if (!document_->maybesave()) return;
    edit([this] { editor().clearall(); return std::string(); }, tr("Clear All"));
  });
  click(kclearselected_, [this] { edit([this] { editor().clearselected(); return std::string(); }, tr("Clear Selected")); });
  click(kstemnameadd_, [this] { edit([this] { editor().znstemname.Addt(); return std::string(); }); });
  click(kstemnamedelete_, [this] { edit([this] { editor().znstemname.Delt(); return std::string(); }); });
  for (int i = 0; i < 2; ++i) {
    click(kincdec_[static_cast<std::size_t>(i)],
          [this, i] { edit([this, i] { editor().incdec(i == 0); return std::string(); }); });
    click(rbport_[static_cast<std::size_t>(i)], [this, i] { editor().port = i; });
  }
  click(ksave_, [this] { document_->saveas(); });
  click(kload_, [this] { loadclicked(); });
  click(kwrite_, [this] { exchange_->write(); });
  click(kread_, [this] { readclicked(); });
  click(kabort_, [this] { abortclicked(); });
  click(ktest_, [this] { exchange_->test(); });
  click(kp2view_, [this] { showmonitor(); });
  click(showall_, [this] { Setwidths(); });
  click(gv1x2_, [this] {
    settings_.putbool(stored::gv1x2, gv1x2_->isChecked());
    Setwidths();
  });
  click(znop2_, [this] {
    // Set by the user: known from now on, whatever the read left.
    document_->change(
        [this] {
          editor().setop2(znop2_->checkState() != Qt::Unchecked);
          return std::string();
        },
        QString("O/P 2"));
    showop2();
  });
  connect(kcoms_, &stemdeskui::znkey::action, this, [this] { comport()->Toggle(); });

  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    auto* key = fmt_[static_cast<std::size_t>(i)];
    connect(key, &stemdeskui::znkey::action, this, [this, i] { edit([this, i] { editor().Formatkey(i); return std::string(); }); });
    connect(key, &stemdeskui::znkey::mousedown1, this, [this, i](bool contextual) { formatkeydown(i, contextual); });
  }
  wsetformat_->updateformat = [this](int index, const QString& caption, const QString& list) {
    edit([&] {
      editor().updateformat(index, caption.toStdString(), list.toStdString());
      return std::string();
    });
  };
  wlink_->cellset = [this](int row, int column, const std::string& text) {
    document_->setcell(row, column, text, tr("Link To %1").arg(document_->stemname(row)));
    lbstem_->model()->cellchanged(row, column);
  };

  // Typing goes straight into the editor's fields. So does text an
  // assistive tool sets (it arrives as setText, without textEdited); only
  // the window's own mirroring of the editor is not an edit.
  connect(znstemname_->lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!mirroring_) editor().znstemname.text = text.toStdString();
  });
  connect(znstemname_, &QComboBox::activated, this,
          [this](int index) { edit([this, index] { editor().znstemname.select(index); return std::string(); }); });
  connect(trkfmt_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!mirroring_) editor().trkfmt = text.toStdString();
  });
  connect(pfix_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!mirroring_) edit([&] { editor().typepfix(text.toStdString()); return std::string(); });
  });
  connect(oqty_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!mirroring_) edit([&] { editor().typeoqty(text.toStdString()); return std::string(); });
  });
  // Moving the focus changes no format and no list; only a format key does.
  trkfmt_->installEventFilter(this);

  // Clicks on the table are cell clicks; the selection follows the editor.
  lbstem_->viewport()->installEventFilter(this);
  connect(lbstem_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // A row chosen with the keyboard is offered to the editor as a click;
    // several rows (Shift or Ctrl) are a choice for Copy and Delete only.
    if (mirroring_ || selectedrows().size() > 1) return;
    edit([this] { editor().selectrow(lbstem_->selectedrow()); return std::string(); });
  });
  // Return loads the current row into the editor; Delete deletes the stems
  // of the selected rows, one undo step.
  connect(lbstem_, &QAbstractItemView::activated, this, [this](const QModelIndex& at) {
    if (at.isValid()) edit([this, row = at.row()] { editor().selectrow(row); return std::string(); });
  });
  auto* del = new QShortcut(QKeySequence::Delete, lbstem_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(del, &QShortcut::activated, this, [this] { deleteselected(); });
}

void mainwindow::connectexchange() {
  auto* bar = statusBar();
  namebymessage(bar);
  connect(exchange_, &tableexchange::status, bar, [bar](const QString& text) { bar->showMessage(text); });
  // The details belong to the line shown when they came; any other line
  // takes them away.
  connect(exchange_, &tableexchange::details, bar, [bar](const QString& text) {
    bar->setToolTip(text);
    bar->setProperty("detailed", bar->currentMessage());
  });
  connect(bar, &QStatusBar::messageChanged, bar, [bar](const QString& text) {
    if (text != bar->property("detailed").toString()) bar->setToolTip({});
  });
  connect(exchange_, &tableexchange::progress, progress_, [this](int value, int maximum) {
    progress_->setRange(0, maximum);
    progress_->setValue(value);
  });
  connect(exchange_, &tableexchange::progressshown, progress_, &QWidget::setVisible);
  connect(exchange_, &tableexchange::lockchanged, this, [this](bool locked) { lockedit(locked); });
  connect(exchange_, &tableexchange::wheelchanged, this, [this](bool on) {
    pwheel_->setVisible(on);
    pwheel_->setEnabled(on);
  });
  connect(exchange_, &tableexchange::errorcountchanged, this,
          [this](int count) { ecount_->setText(QString::number(count)); });
  connect(exchange_, &tableexchange::readcompleted, this, [this](const stemdoc& read) { readcompleted(read); });
  connect(exchange_, &tableexchange::connectionlost, this, [this] { kcoms_->setlit(false); });
  connect(exchange_, &tableexchange::backtotop, lbstem_, [this] { lbstem_->scrollToTop(); });
  // A question open stays only while it is true: every change of the
  // exchange, the line or the document looks at it again.
  connect(exchange_, &tableexchange::status, this, [this] { reviewquestion(); });
  connect(exchange_, &tableexchange::lockchanged, this, [this] { reviewquestion(); });
  connect(&link_, &unitlink::statechanged, this, [this] { reviewquestion(); });
  connect(document_, &layoutdocument::titlechanged, this, [this] { reviewquestion(); });
  // Asked once the exchange's own step has returned.
  connect(exchange_, &tableexchange::writestopped, this,
          [this](const QString& text, const QString& backup) { writestopped(text, backup); }, Qt::QueuedConnection);
}

bool mainwindow::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == lbstem_->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex at = lbstem_->indexAt(mouse->position().toPoint());
    lbstem_->setFocus(Qt::MouseFocusReason);
    // Shift or Ctrl with a click chooses rows, as in any list.
    if (mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) return false;
    if (mouse->button() == Qt::LeftButton && at.isValid()) cellclicked(at.row(), at.column());
    return true;
  }
  if (type == QEvent::FocusOut && watched == trkfmt_) editor().trkfmtfocuslost();
  return QMainWindow::eventFilter(watched, event);
}

void mainwindow::edit(const std::function<std::string()>& change, const QString& step) {
  document_->change(change, step);
}

void mainwindow::mirror() {
  mirroring_ = true;
  auto& names = editor().znstemname;
  {
    const QSignalBlocker block(znstemname_);
    QStringList rows;
    for (const auto& r : names.rows) rows << qtext(r);
    QStringList shown;
    for (int i = 0; i < znstemname_->count(); ++i) shown << znstemname_->itemText(i);
    if (rows != shown) {
      znstemname_->clear();
      znstemname_->addItems(rows);
    }
    znstemname_->setCurrentIndex(names.listindex);
    if (znstemname_->currentText() != qtext(names.text)) znstemname_->setEditText(qtext(names.text));
  }
  {
    const QSignalBlocker block(rbport_[0]);
    const QSignalBlocker block1(rbport_[1]);
    rbport_[editor().port == 0 ? 0 : 1]->setChecked(true);
  }
  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    auto* key = fmt_[static_cast<std::size_t>(i)];
    key->setcaption(qtext(editor().caption(i)));
    key->setlit(editor().litkey() == i);
  }
  settext(trkfmt_, editor().trkfmt);
  settext(pfix_, editor().pfix());
  settext(oqty_, editor().oqty());
  kupdate_->setEnabled(editor().updateenabled() && !locked_);
  showop2();
  mirroring_ = false;
  refreshtable();
}

// "O/P 2" half-ticked while it is not known (after a read): a click sets it.
void mainwindow::showop2() {
  const QSignalBlocker block(znop2_);
  znop2_->setTristate(!doc().op2known);
  znop2_->setCheckState(!doc().op2known ? Qt::PartiallyChecked : doc().op2 ? Qt::Checked : Qt::Unchecked);
}

void mainwindow::refreshtable() {
  const bool was = mirroring_;
  mirroring_ = true;
  lbstem_->refresh();
  lbstem_->selectrow(editor().selected());
  showop2();
  mirroring_ = was;
  wlink_->tablechanged();
}

void mainwindow::formatkeydown(int index, bool contextual) {
  // Objects have no caption or list of their own to set.
  if (!contextual || index >= stemeditor::objectskey) return;
  // The key right-clicked, whatever key the editor had selected before.
  wsetformat_->setformat(index, qtext(editor().caption(index)), qtext(editor().formatlist(index)));
}

void mainwindow::loadclicked() {
  if (planfor(action::load, state()).then == plan::verdict::busy) return;
  // The dialog starts in the open file's folder, where the next file
  // usually is; with no file, in the usual place.
  const QString folder = document_->filename().isEmpty() ? QString() : QFileInfo(document_->filename()).absolutePath();
  const QString chosen = openfile ? openfile(folder.isEmpty() ? "format.znt" : QDir(folder).filePath("format.znt")) : QString();
  if (!chosen.isEmpty()) document_->open(chosen);
}

void mainwindow::readclicked() {
  switch (planfor(action::read, state()).then) {
    case plan::verdict::busy:
    case plan::verdict::nothing:
      return;
    case plan::verdict::nounit:
      return exchange_->read();  // said before the table shown is asked about: nothing would come of it
    case plan::verdict::go:
      if (document_->maybesave()) exchange_->read();
      return;
  }
}

void mainwindow::restorebackup(const QString& path) {
  if (path.isEmpty()) return;
  const plan p = planfor(action::restore, state());
  if (p.then == plan::verdict::busy) return;
  // No unit: said before the backup replaces the table shown.
  if (p.then == plan::verdict::nounit) return (void)exchange_->ready();
  // Shown as the document it is, so that what goes to the unit is on the
  // screen; the table shown before is asked about as any Open asks.
  if (!document_->open(path)) return;
  exchange_->write(true);
}

void mainwindow::readcompleted(const stemdoc& read) {
  // "O/P 2" as the unit has it comes with it, stored as every change of it.
  document_->readfromunit(read);
  mirror();
}

prefw* mainwindow::comport() {
  if (!prefw_) {
    prefw_ = new prefw(link_, settings_, port_, nullptr);
    prefw_->showrevision(revision_);
  }
  return prefw_;
}

prefw* mainwindow::comportifmade() const { return prefw_.data(); }

void mainwindow::lockedit(bool locked) {
  if (locked == locked_) return;
  locked_ = locked;
  if (abortitem_) abortitem_->setEnabled(locked);
  for (QWidget* w : std::initializer_list<QWidget*>{kadd_, kupdate_, kdelete_, kclear_, kclearselected_, kload_,
                                                    kwrite_, kread_, znop2_})
    w->setEnabled(!locked);
  for (auto* key : fmt_) key->setEnabled(!locked);
  wsetformat_->setEnabled(!locked);
  wlink_->setEnabled(!locked);
  // Update follows the editor again once the table is free.
  if (!locked) mirror();
}

void mainwindow::answerrestart(bool restart) {
  exchange_->answerrestart(restart);
  lockedit(busy());
  refreshtable();
}

void mainwindow::message(const QString& text) {
  if (showmessage) showmessage(text);
}

void mainwindow::closeEvent(QCloseEvent* event) {
  // The program's quit closes every window, this one too: once the user has
  // answered, a close that comes of it asks nothing more.
  const bool left = leaving_;
  if (!mayleave()) {
    event->ignore();
    return;
  }
  event->accept();
  // The Comm Port window and the monitor do not keep the program alive.
  if (!left && quit) quit();
}

void mainwindow::showmonitor() {
  if (!monitor_) return;
  monitor_->show();
  monitor_->raise();
}

void mainwindow::settitle() {
  setWindowTitle(tr("stemdesk — %1[*]").arg(document_->shownname()));
  setWindowModified(document_->modified());
}

}  // namespace stemdesk
