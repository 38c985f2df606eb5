#include "mainwindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStatusBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>
#include <QUndoStack>

#include <memory>

#include "config.h"
#include "layoutfile.h"
#include "p2serial.h"
#include "p2view.h"
#include "pickers.h"
#include "prefw.h"
#include "records.h"
#include "replies.h"
#include "verify.h"
#include "windowplace.h"
#include "stemkey.h"
#include "znlistbox.h"

namespace stemdesk {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

void settext(QLineEdit* field, const std::string& text) {
  const QString t = qtext(text);
  if (field->text() != t) field->setText(t);
}

}  // namespace

mainwindow::mainwindow(p2view* monitor, const QString& port, QWidget* parent)
    : QMainWindow(parent),
      monitor_(monitor),
      port_(port),
      editor_(doc_, config::current()),
      sequencer_(doc_, *this) {
  setObjectName("main");
  setWindowTitle("stemdesk");
  // Close and minimise boxes, no maximise box.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  resize(1032, 421);
  setMinimumSize(64, 64);

  showmessage = [this](const QString& text) { QMessageBox::warning(this, "stemdesk", text); };
  savefile = [this](const QString& name) { return saveaszntfile(this, name); };
  openfile = [this](const QString& name) { return openzntfile(this, name); };
  askquestion = [this] {
    auto* box = new QMessageBox(QMessageBox::Warning, "stemdesk", "Communications error do you want to restart",
                                QMessageBox::NoButton, this);
    box->setInformativeText(" ");
    auto* restart = box->addButton("Restart", QMessageBox::AcceptRole);
    box->addButton("Abort", QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // The sequencer waits for the answer; no step runs meanwhile.
    connect(box, &QMessageBox::finished, this, [this, box, restart] { answerrestart(box->clickedButton() == restart); });
    box->open();
  };
  quit = [] { QApplication::quit(); };
  asksave = [this](const QString& file) {
    std::unique_ptr<QMessageBox> box(savequestion(file));
    const int answer = box->exec();
    return answer == QMessageBox::Save      ? savechoice::save
           : answer == QMessageBox::Discard ? savechoice::discard
                                            : savechoice::cancel;
  };
  showdifferences = [this](const QString& summary, const QStringList& lines) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", "The unit does not hold the table as written: " + summary,
                    QMessageBox::Ok, this);
    box.setDetailedText(lines.join('\n'));
    box.setInformativeText(lines.mid(0, 5).join('\n'));
    box.exec();
  };
  confirmwrite = [this](const QString& text) {
    QMessageBox box(QMessageBox::Warning, "stemdesk", text, QMessageBox::NoButton, this);
    auto* write = box.addButton("Write", QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    return box.clickedButton() == write;
  };

  build();
  buildmenus();
  wsetformat_ = new wsetformat(this);
  wlink_ = new wlink(doc_.table, this);
  connectcontrols();
  recorded_ = doc_;

  // The window's opening.
  restoreplace();
  {
    const QSignalBlocker block(gv1x2_);
    gv1x2_->setChecked(config::getbool("gv1x2"));
  }
  Setwidths();
  editor_.open();
  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    auto* key = fmt_[static_cast<std::size_t>(i)];
    connect(key, &stemdeskui::znkey::open1, this, [this, key, i] { key->setcaption(qtext(editor_.caption(i))); });
    key->open();
  }
  connect(kcoms_, &stemdeskui::znkey::open1, this, [this] { kcoms_->setcaption("Connect"); });
  kcoms_->open();
  mirror();

  clock_.start();
  Timer1_ = new QTimer(this);
  Timer1_->setObjectName("Timer1");
  Timer1_->setInterval(50);
  connect(Timer1_, &QTimer::timeout, this, [this] { Timer1_Action(); });
  Timer1_->start();
}

mainwindow::~mainwindow() {
  Timer1_->stop();
  delete prefw_.data();
}

void mainwindow::connectcontrols() {
  auto clicked = [this](const char* name, auto action) {
    for (auto* b : findChildren<QAbstractButton*>(name))
      connect(b, &QAbstractButton::clicked, this, [this, b, action] { action(b->property("index").toInt()); });
  };
  auto editing = [this](auto change) {
    return [this, change](int) { edit(change); };
  };
  // Each change of the table is one undo step, named after the stem.
  clicked("kadd", [this](int) {
    edit([this] { editor_.Add(); return std::string(); });
    record("Add " + stemname(doc_.table.rows() - 1));
  });
  clicked("kupdate", [this](int) {
    edit([this] { return editor_.Update(); });
    record("Update " + stemname(editor_.selected()));
  });
  clicked("kdelete", [this](int) {
    const QString name = stemname(editor_.selected());
    edit([this] { return editor_.deletecurrentstem(); });
    record("Delete " + name);
  });
  clicked("kclear", [this](int) {
    if (!maybesave()) return;
    edit([this] { editor_.clearall(); return std::string(); });
    record("Clear All");
  });
  clicked("BevelButton3", [this](int) {
    edit([this] { editor_.clearselected(); return std::string(); });
    record("Clear Selected");
  });
  clicked("kstemname_add1", editing([this] { editor_.znstemname.Addt(); return std::string(); }));
  clicked("kstemname_del1", editing([this] { editor_.znstemname.Delt(); return std::string(); }));
  clicked("kincdec", [this](int index) { edit([this, index] { editor_.incdec(index == 0); return std::string(); }); });
  clicked("rbport", [this](int index) { editor_.port = index; });
  clicked("ksave", [this](int) { saveas(); });
  clicked("kload", [this](int) { kload_Action(); });
  clicked("kwrite", [this](int) { kwrite_Action(); });
  clicked("kread", [this](int) { kread_Action(); });
  clicked("BevelButton4", [this](int) { sequencer_.BevelButton4(); });
  clicked("BevelButton1", [this](int) { sequencer_.BevelButton1(); });
  clicked("kp2view", [this](int) {
    if (!monitor_) return;
    monitor_->show();
    monitor_->raise();
  });
  clicked("showall", [this](int) { Setwidths(); });
  clicked("gv1x2", [this](int) {
    config::putbool("gv1x2", gv1x2_->isChecked());
    Setwidths();
  });
  clicked("znop2", [this](int) {
    // Set by the user: known from now on, whatever the read left.
    editor_.setop2(znop2_->checkState() != Qt::Unchecked);
    showop2();
    record("O/P 2");
  });
  connect(kcoms_, &stemdeskui::znkey::action, this, [this] { comport()->Toggle(); });

  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    auto* key = fmt_[static_cast<std::size_t>(i)];
    connect(key, &stemdeskui::znkey::action, this, [this, i] { edit([this, i] { editor_.Formatkey(i); return std::string(); }); });
    connect(key, &stemdeskui::znkey::mousedown1, this, [this, i](bool contextual) { fmt_mousedown1(i, contextual); });
  }
  wsetformat_->updateformat = [this](int index, const QString& caption, const QString& list) {
    edit([&] {
      editor_.updateformat(index, caption.toStdString(), list.toStdString());
      return std::string();
    });
  };
  wlink_->cellset = [this](int row, int column) {
    lbstem_->model()->cellchanged(row, column);
    record("Link To " + stemname(row));
  };

  // Typing goes straight into the editor's fields.
  connect(znstemname_->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { editor_.znstemname.text = text.toStdString(); });
  connect(znstemname_, &QComboBox::activated, this,
          [this](int index) { edit([this, index] { editor_.znstemname.select(index); return std::string(); }); });
  connect(trkfmt_, &QLineEdit::textEdited, this, [this](const QString& text) { editor_.trkfmt = text.toStdString(); });
  connect(pfix_, &QLineEdit::textEdited, this,
          [this](const QString& text) { edit([&] { editor_.setpfix(text.toStdString()); return std::string(); }); });
  connect(oqty_, &QLineEdit::textEdited, this,
          [this](const QString& text) { edit([&] { editor_.setoqty(text.toStdString()); return std::string(); }); });
  for (QWidget* w : {static_cast<QWidget*>(pfix_), static_cast<QWidget*>(oqty_), static_cast<QWidget*>(trkfmt_)})
    w->installEventFilter(this);

  // Clicks on the table are cell clicks; the selection follows the editor.
  lbstem_->viewport()->installEventFilter(this);
  connect(lbstem_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    // A row chosen with the keyboard is offered to the editor as a click.
    if (mirroring_) return;
    edit([this] { editor_.selectrow(lbstem_->selectedrow()); return std::string(); });
  });
}

bool mainwindow::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (watched == lbstem_->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QModelIndex at = lbstem_->indexAt(mouse->position().toPoint());
    lbstem_->setFocus(Qt::MouseFocusReason);
    if (mouse->button() == Qt::LeftButton && at.isValid()) lbstem_CellClick(at.row(), at.column());
    return true;
  }
  if (type == QEvent::FocusIn && (watched == pfix_ || watched == oqty_)) {
    // The user moving into the field selects objects; the field getting the
    // focus back with its window (or after a popup) is not such a move.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      edit([this] { editor_.fieldfocus(); return std::string(); });
  }
  if (type == QEvent::FocusOut && watched == trkfmt_) editor_.trkfmtfocuslost();
  return QMainWindow::eventFilter(watched, event);
}

void mainwindow::edit(const std::function<std::string()>& change) {
  const std::string said = change();
  mirror();
  if (!said.empty()) message(qtext(said));
}

void mainwindow::mirror() {
  mirroring_ = true;
  auto& names = editor_.znstemname;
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
    rbport_[editor_.port == 0 ? 0 : 1]->setChecked(true);
  }
  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    auto* key = fmt_[static_cast<std::size_t>(i)];
    key->setcaption(qtext(editor_.caption(i)));
    key->setlit(editor_.litkey() == i);
  }
  settext(trkfmt_, editor_.trkfmt);
  settext(pfix_, editor_.pfix());
  settext(oqty_, editor_.oqty());
  kupdate_->setEnabled(editor_.updateenabled() && !locked_);
  showop2();
  mirroring_ = false;
  refreshtable();
}

// "O/P 2" half-ticked while it is not known (after a read): a click sets it.
void mainwindow::showop2() {
  const QSignalBlocker block(znop2_);
  znop2_->setTristate(!doc_.op2known);
  znop2_->setCheckState(!doc_.op2known ? Qt::PartiallyChecked : doc_.op2 ? Qt::Checked : Qt::Unchecked);
}

void mainwindow::refreshtable() {
  const bool was = mirroring_;
  mirroring_ = true;
  lbstem_->refresh();
  lbstem_->selectrow(editor_.selected());
  showop2();
  mirroring_ = was;
  wlink_->tablechanged();
}

void mainwindow::fitdescription() {
  // Description takes what the other columns leave, never less than its
  // own width: past that the table scrolls.
  constexpr int least = 130;
  auto* header = lbstem_->horizontalHeader();
  int others = 0;
  for (int c = 0; c < stemtable::columns; ++c)
    if (c != stemtable::t_desc && !lbstem_->isColumnHidden(c)) others += header->sectionSize(c);
  header->resizeSection(stemtable::t_desc, std::max(least, lbstem_->viewport()->width() - others));
}

void mainwindow::Setwidths() {
  const QStringList widths =
      qtext(stemtable::Setwidths(showall_->isChecked(), gv1x2_->isChecked())).split(',');
  auto* header = lbstem_->horizontalHeader();
  // What each of the columns without a width of the list needs.
  const auto ownwidth = [](int column) {
    switch (column) {
      case stemtable::t_len:
      case stemtable::t_start: return 45;
      case stemtable::t_ssafe:
      case stemtable::t_pmast: return 60;
      case stemtable::t_port: return 95;
      default: return 70;
    }
  };
  header->setStretchLastSection(false);
  lbstem_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  for (int c = 0; c < stemtable::columns; ++c) {
    // Description takes what the window gives; every other column keeps
    // its width ("*" and the columns after the list a width of their own),
    // so a table wider than the window scrolls instead of squeezing its
    // headings. 0 hides a column, which keeps its cells.
    const QString w = c < widths.size() ? widths[c].trimmed() : QString("*");
    const int pixels = w == "*" ? ownwidth(c) : w.toInt();
    lbstem_->setColumnHidden(c, pixels == 0);
    header->setSectionResizeMode(c, QHeaderView::Interactive);
    if (pixels > 0) header->resizeSection(c, pixels);
  }
  fitdescription();
}

void mainwindow::lbstem_CellClick(int row, int column) {
  // A running exchange owns the table; the editor may still look at a row.
  if (busy() && (column == stemtable::t_port || column == stemtable::t_ssafe || column == stemtable::t_pmast ||
                 column == stemtable::t_gv1 || column == stemtable::t_gv2))
    return;
  const QString text = qtext(doc_.table.cell(row, column));
  switch (doc_.table.cellclick(row, column)) {
    case clickaction::toport2:
      // A stem on the second port has its names sent only with "O/P 2".
      editor_.setop2(true);
      [[fallthrough]];
    case clickaction::toggled:
      // A port change moves the whole stem and renumbers "Start" of every row.
      refreshtable();
      record(qtext(std::string(stemtable::headings()[static_cast<std::size_t>(column)])) + " " + stemname(row));
      break;
    case clickaction::linkto:
      wlink_->Settype(text, column, row);
      break;
    case clickaction::editor:
      edit([this, row] { editor_.selectrow(row); return std::string(); });
      break;
    case clickaction::none:
      break;
  }
}

void mainwindow::fmt_mousedown1(int index, bool contextual) {
  // Objects have no caption or list of their own to set.
  if (!contextual || index >= stemeditor::objectskey) return;
  // The key right-clicked, whatever key the editor had selected before.
  wsetformat_->setformat(index, qtext(editor_.caption(index)), qtext(editor_.formatlist(index)));
}

QMessageBox* mainwindow::savequestion(const QString& file) {
  auto* box = new QMessageBox(QMessageBox::Warning, "stemdesk", QString("Save changes to %1?").arg(file),
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
  box->setObjectName("savequestion");
  box->setDefaultButton(QMessageBox::Save);
  return box;
}

void mainwindow::kload_Action() {
  if (busy()) return;
  const QString chosen = openfile ? openfile("format.znt") : QString();
  if (!chosen.isEmpty()) openlayout(chosen);
}

void mainwindow::settable(const stemdoc& from) {
  // Row by row, so that the table counts the change of its rows.
  stemtable& table = doc_.table;
  table.clear();
  for (int r = 0; r < from.table.rows(); ++r) {
    table.addrow();
    for (int c = 0; c < stemtable::columns; ++c) table.setcell(r, c, from.table.cell(r, c));
  }
  editor_.setop2(from.op2, from.op2known);
  mirror();
}

prefw* mainwindow::comport() {
  if (!prefw_) {
    prefw_ = new prefw(monitor_, port_, nullptr);
    prefw_->setcoms = [this](bool on) { kcoms_->setlit(on); };
    prefw_->gv2reply = [this](const p2sr::frame& frame) { gv2reply(frame); };
    // Queued: the frame has been handled by the time the next step looks.
    connect(prefw_->serial(), &p2serial::parseinput, this, [this] { afterframe(); }, Qt::QueuedConnection);
    connect(prefw_->serial(), &p2serial::portlost, this, [this](const QString& name) { onportlost(name); });
  }
  return prefw_;
}

prefw* mainwindow::comportifmade() const { return prefw_.data(); }

void mainwindow::gv2reply(const p2sr::frame& frame) {
  // A read fills the sequencer's own table; the user's is replaced when the
  // read has completed (readdone).
  parsegv2(sequencer_.incoming(), frame, sequencer_.gv2flag);
}

void mainwindow::readdone() {
  // "O/P 2" as the unit has it, stored as every change of it.
  editor_.setop2(doc_.op2, doc_.op2known);
  mirror();
  record("Read");
  const int stems = stemcount(doc_);
  QString line = QString("Read %1 %2").arg(stems).arg(stems == 1 ? "stem" : "stems");
  const parsed read = parse(doc_);
  // unknowns() lists the rows with unknown links, and "O/P 2" last.
  const std::size_t rows = unknowns(read.model).size() - (read.model.op2known ? 0 : 1);
  if (rows > 0) line += " — the unit does not report GV-1 links: \"?\" until set with Link To";
  statusBar()->showMessage(line);
}

void mainwindow::kwrite_Action() {
  if (busy()) return;
  // A table the write refuses is refused before anything else is asked.
  if (doc_.table.rows() == 0 || !checkwrite(doc_).empty()) {
    sequencer_.kwrite();
    return;
  }
  if (!unitready()) return;
  // What a read could not learn (GV-1 links, "O/P 2") is asked about once
  // per write: the write would clear it on the unit.
  const std::string unknown = unknownwords(parse(doc_).model);
  if (!unknown.empty() && confirmwrite && !confirmwrite(qtext(unknown))) return;
  if (sequencer_.kwrite(!unknown.empty())) startexchange();
}

void mainwindow::lockedit(bool locked) {
  if (locked == locked_) return;
  locked_ = locked;
  for (const char* name : {"kadd", "kupdate", "kdelete", "kclear", "BevelButton3", "kload", "kwrite", "kread",
                           "znop2"})
    for (auto* w : findChildren<QWidget*>(name)) w->setEnabled(!locked);
  for (auto* key : fmt_) key->setEnabled(!locked);
  wsetformat_->setEnabled(!locked);
  wlink_->setEnabled(!locked);
  // Update follows the editor again once the table is free.
  if (!locked) mirror();
}

void mainwindow::answerrestart(bool restart) {
  sequencer_.answer(restart);
  lockedit(busy());
  refreshtable();
}

std::int64_t mainwindow::ticks() const { return clock_.elapsed() * 60 / 1000; }

void mainwindow::Timer1_Action() {
  sequencer_.tick(ticks());
  lockedit(busy());
  showprogress();
}

void mainwindow::message(const QString& text) {
  if (showmessage) showmessage(text);
}

void mainwindow::restoreplace() {
  config::getwindowpoz(this, "main");
  config::getwindowsize(this, "main");
  // A place stored on a screen that is gone brings the window back to the
  // first screen, where its title bar can be reached.
  const QScreen* first = QGuiApplication::primaryScreen();
  const bool onscreen = QGuiApplication::screenAt(QPoint(x() + 40, y() + 10)) ||
                        QGuiApplication::screenAt(QPoint(x() + width() - 40, y() + 10));
  if (first && !onscreen) move(first->availableGeometry().topLeft());
}

void mainwindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  if (y() > 0 && QGuiApplication::screens().size() == 1) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (y() < area.top()) {
      move(x(), area.top());
      return;
    }
  }
  // A top at 0 or above the screen is not stored.
  if (y() > 0) config::putwindowpoz(this, "main");
}

void mainwindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The viewport has its new width once the layout has run.
  QTimer::singleShot(0, this, [this] { fitdescription(); });
  config::putwindowsize(this, "main");
}

void mainwindow::closeEvent(QCloseEvent* event) {
  if (!maybesave()) {
    event->ignore();
    return;
  }
  event->accept();
  // The Comm Port window and the monitor do not keep the program alive.
  if (quit) quit();
}

// sequencerview

void mainwindow::send(const std::string& frame) {
  comport();
  p2sr::p2write(frame);
}

void mainwindow::wrteemu(std::uint8_t block, std::uint8_t address, std::uint8_t value) {
  comport();
  p2sr::wrteemu(block, address, value);
}

void mainwindow::wheel(bool on) {
  pwheel_->setVisible(on);
  pwheel_->setEnabled(on);
}

void mainwindow::errorcount(int count) { ecount_->setText(QString::number(count)); }

void mainwindow::incnoack() {
  if (monitor_) monitor_->incnoack();
}

void mainwindow::idle() { comport()->Timer(); }

void mainwindow::scrolltop() { lbstem_->scrollToTop(); }

void mainwindow::askrestart() {
  timedout_ = true;
  if (askquestion) askquestion();
}

void mainwindow::message(const std::string& text) { message(qtext(text)); }

}  // namespace stemdesk
