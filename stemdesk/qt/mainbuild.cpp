// The main window's controls as the window opens, the table's column
// widths and the window's place. Its menus are in mainmenus.cpp.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QMenu>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

#include "config.h"
#include "controls.h"
#include "mainwindow.h"
#include "menus.h"
#include "p2view.h"
#include "prefw.h"
#include "stemkey.h"
#include "storednames.h"
#include "wording.h"
#include "windowplace.h"
#include "znlistbox.h"

namespace stemdesk {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

template <class T>
T* named(T* w, const char* name, const QString& help = QString()) {
  w->setObjectName(name);
  if (!help.isEmpty()) w->setToolTip(help);
  return w;
}

// Return presses a focused button as Space does, as the keys take it.
QPushButton* button(const char* name, const QString& caption, const QString& help = QString()) {
  auto* b = named(new QPushButton(caption), name, help);
  pressonreturn(b);
  return b;
}

QToolButton* bevel(const char* name, const QString& caption, const QString& help = QString()) {
  auto* b = named(new QToolButton, name, help);
  b->setText(caption);
  // Never narrower than its caption, whatever the font and the scale.
  b->setMinimumWidth(std::max(56, b->sizeHint().width()));
  pressonreturn(b);
  return b;
}

QLineEdit* field(const char* name, const QString& help) { return named(new QLineEdit, name, help); }

// The flag columns are drawn in bold: a set flag is read at a glance.
class bolddelegate : public QStyledItemDelegate {
 public:
  bolddelegate(QAbstractItemDelegate* cells, QObject* parent) : QStyledItemDelegate(parent), cells_(cells) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem bold(option);
    bold.font.setBold(true);
    cells_->paint(painter, bold, index);
  }

 private:
  QAbstractItemDelegate* cells_;
};

// Named after its English caption, whatever the language shown.
QGroupBox* group(const char* name, const QString& caption) {
  auto* g = new QGroupBox(caption);
  g->setObjectName(name);
  // Unnamed, a group inside another is read out by the outer one's title.
  g->setAccessibleName(caption);
  return g;
}

// Every key on stemdesk's windows: pale green when lit, dark blue when not,
// with a border. The caption comes as the key opens.
stemdeskui::znkey* key(config::store& settings, const char* name, int index, QSize size) {
  auto* k = named(new stemdeskui::znkey(settings), name);
  if (index >= 0) k->index = index;
  k->litcolor = QColor(0x80, 0xFF, 0x80);
  k->offcolor = QColor(0x24, 0x4F, 0x6E);
  k->border = true;
  k->setFixedSize(size);
  return k;
}

}  // namespace

void mainwindow::buildfilebar() {
  filebar_ = named(new QFrame, "filebar");
  filebar_->setAccessibleName(tr("The open file on disk"));
  filebar_->setFrameShape(QFrame::StyledPanel);
  filebar_->setAutoFillBackground(true);
  filebar_->setBackgroundRole(QPalette::ToolTipBase);
  filebar_->setForegroundRole(QPalette::ToolTipText);
  auto* row = new QHBoxLayout(filebar_);
  row->setContentsMargins(8, 4, 8, 4);
  filebartext_ = named(new QLabel, "filebartext");
  filebartext_->setWordWrap(true);
  row->addWidget(filebartext_, 1);
  filereload_ = named(new QPushButton(tr("Reload")), "filereload");
  filereload_->setToolTip(tr("Load the file as it is on disk now"));
  filesave_ = named(new QPushButton(tr("Save")), "filesave");
  filesave_->setToolTip(tr("Write the table shown to the file again"));
  auto* keep = named(new QPushButton(tr("Keep")), "filekeep");
  keep->setToolTip(tr("Keep the table shown; it counts as unsaved"));
  for (QPushButton* b : {filereload_, filesave_, keep}) row->addWidget(b);
  filebar_->hide();
  connect(filereload_, &QPushButton::clicked, this, [this] { document_->reload(); });
  connect(filesave_, &QPushButton::clicked, this, [this] { document_->save(); });
  connect(keep, &QPushButton::clicked, this, [this] { document_->keepshown(); });
  connect(document_, &layoutdocument::ondisk, this,
          [this](layoutdocument::diskchange state) { showfilebar(state); });
}

void mainwindow::showfilebar(layoutdocument::diskchange state) {
  const QString name = document_->shownname();
  switch (state) {
    case layoutdocument::diskchange::none:
      filebar_->hide();
      return;
    case layoutdocument::diskchange::changed:
      filebartext_->setText(tr("%1 was changed on disk by another program.").arg(name));
      break;
    case layoutdocument::diskchange::gone:
      filebartext_->setText(tr("%1 was deleted or moved on disk; the table here is in no file now.").arg(name));
      break;
  }
  filereload_->setVisible(state == layoutdocument::diskchange::changed);
  filesave_->setVisible(state == layoutdocument::diskchange::gone);
  filebar_->show();
}

void mainwindow::build() {
  auto* central = new QWidget;
  auto* columns = new QHBoxLayout(central);

  // The stem table and the groups below it.
  auto* left = new QVBoxLayout;
  lbstem_ = named(new znlistbox(document_->doc().table.grid()), "lbstem");
  lbstem_->setShowGrid(true);
  lbstem_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  lbstem_->setGridStyle(Qt::SolidLine);
  lbstem_->horizontalHeader()->setHighlightSections(false);
  lbstem_->verticalHeader()->setDefaultSectionSize(20);
  QStringList headings;
  for (auto h : stemtable::headings()) headings << corewords(h);
  lbstem_->model()->setheadings(headings);
  // A row the last compare found different from the unit stands out until
  // the table changes.
  lbstem_->getbackcolor = [this](int r, int c) {
    return marked(r) ? QColor(0xFF, 0xD8, 0x66) : QColor::fromRgb(doc().table.getbackcolor(r, c));
  };
  lbstem_->gettextcolor = [this](int r, int c) {
    return marked(r) ? QColor(Qt::black) : QColor::fromRgb(doc().table.gettextcolor(r, c));
  };
  auto* flags = new bolddelegate(lbstem_->itemDelegate(), lbstem_);
  lbstem_->setItemDelegateForColumn(stemtable::t_ssafe, flags);
  lbstem_->setItemDelegateForColumn(stemtable::t_pmast, flags);
  lbstem_->setAccessibleName(tr("Stem table"));
  buildfilebar();
  left->addWidget(filebar_);
  left->addWidget(lbstem_, 1);
  left->addWidget(buildtrackmap());

  auto* lower = new QHBoxLayout;
  auto* clear = group("Clear", tr("Clear"));
  auto* clearrows = new QVBoxLayout(clear);
  clearrows->setContentsMargins(6, 4, 6, 4);
  clearrows->addWidget(kclear_ = bevel("kclear", tr("All"), tr("Remove every stem")));
  clearrows->addWidget(kclearselected_ = bevel(stored::clearselectedkey, tr("Selected"), tr("Remove the selected row")));
  lower->addWidget(clear);

  auto* disk = group("Disk", tr("Disk"));
  auto* diskrows = new QVBoxLayout(disk);
  diskrows->setContentsMargins(6, 4, 6, 4);
  diskrows->addWidget(ksave_ = bevel("ksave", tr("Save"), tr("Save layout to disc")));
  diskrows->addWidget(kload_ = bevel("kload", tr("Load"), tr("Load layout from Disc")));
  lower->addWidget(disk);

  auto* unit = group("GV-1/2", "GV-1/2");
  auto* unitgrid = new QGridLayout(unit);
  unitgrid->setContentsMargins(6, 4, 6, 4);
  unitgrid->addWidget(kwrite_ = bevel("kwrite", tr("Write"), tr("Write the stem table to the GV-2")), 0, 0);
  unitgrid->addWidget(kread_ = bevel("kread", tr("Read"), tr("Read the stem table from the GV-2")), 1, 0);
  unitgrid->addWidget(kabort_ = bevel(stored::abortkey, tr("Abort"), tr("Stop the write or read")), 0, 1);
  pwheel_ = named(new QProgressBar, "pwheel");
  pwheel_->setRange(0, 0);  // turns while a write or read runs
  pwheel_->setTextVisible(false);
  pwheel_->setFixedSize(56, 12);
  pwheel_->setVisible(false);
  pwheel_->setEnabled(false);
  unitgrid->addWidget(pwheel_, 1, 1, Qt::AlignCenter);
  kcoms_ = key(settings_, "kcoms", -1, QSize(84, 24));
  kcoms_->setToolTip(tr("Show or hide the Comm Port window; lit while the unit answers"));
  unitgrid->addWidget(kcoms_, 0, 2);
  auto* errors = new QHBoxLayout;
  errors->addWidget(named(new QLabel(tr("Error v ")), "Label1"));
  ecount_ = named(new QLabel("0"), "ecount");
  errors->addWidget(ecount_, 1);
  unitgrid->addLayout(errors, 1, 2);
  gv1x2_ = named(new QCheckBox("GV-1*2"), "gv1x2", tr("Two GV-1 units: show the second link column"));
  unitgrid->addWidget(gv1x2_, 0, 3);
  znop2_ = named(new QCheckBox("O/P 2"), "znop2", tr("The table uses the second output port"));
  unitgrid->addWidget(znop2_, 1, 3);
  lower->addWidget(unit);
  // Tab reads the grid by rows, as the eye does.
  for (auto [from, to] : {std::pair<QWidget*, QWidget*>{kwrite_, kabort_}, {kabort_, kcoms_}, {kcoms_, gv1x2_},
                          {gv1x2_, kread_}, {kread_, znop2_}})
    setTabOrder(from, to);

  auto* test = group("Test", tr("Test"));
  auto* testrows = new QVBoxLayout(test);
  testrows->setContentsMargins(6, 4, 6, 4);
  testrows->addWidget(ktest_ = bevel(stored::testkey, tr("Test"), tr("Send a test frame to the GV-2")));
  testrows->addWidget(kp2view_ = bevel("kp2view", tr("view comms"), tr("Show the communications monitor")));
  lower->addWidget(test);

  showall_ = named(new QCheckBox(tr("show all")), "showall", tr("Show every column of the table"));
  lower->addWidget(showall_, 0, Qt::AlignBottom);
  lower->addStretch();
  left->addLayout(lower);
  columns->addLayout(left, 1);

  // The stem editor.
  auto* editorgroup = group("Add/Modify Stem", tr("Add/Modify Stem"));
  // At least its designed width, wider where a larger font needs it.
  editorgroup->setMinimumWidth(330);
  editorgroup->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  // Tight enough that the editor fits the window's first height.
  auto* editorrows = new QVBoxLayout(editorgroup);
  editorrows->setContentsMargins(6, 4, 6, 4);
  editorrows->setSpacing(2);

  auto* namebox = group("StemName, Description", tr("StemName, Description"));
  auto* namerows = new QHBoxLayout(namebox);
  namerows->setContentsMargins(6, 4, 6, 4);
  znstemname_ = named(new QComboBox, "znstemname", tr("Select/Enter Stem Name"));
  znstemname_->setEditable(true);
  znstemname_->lineEdit()->setAccessibleName(tr("Stem name"));
  znstemname_->setInsertPolicy(QComboBox::NoInsert);
  // Inline completion would show a text the editor never received.
  znstemname_->setCompleter(nullptr);
  namerows->addWidget(znstemname_, 1);
  kstemnameadd_ = button("kstemname_add1", tr("Add"), tr("Add to List"));
  kstemnamedelete_ = button("kstemname_del1", tr("Remove"), tr("Remove From List"));
  for (auto* b : {kstemnameadd_, kstemnamedelete_}) {
    b->setMinimumWidth(64);
    namerows->addWidget(b);
  }
  editorrows->addWidget(namebox);

  auto* portbox = group("Port", tr("Port"));
  auto* portrow = new QHBoxLayout(portbox);
  portrow->setContentsMargins(6, 4, 6, 4);
  for (int i = 0; i < 2; ++i) {
    rbport_[static_cast<std::size_t>(i)] = named(new QRadioButton(QString::fromUtf8(porttext(i).data())), "rbport");
    rbport_[static_cast<std::size_t>(i)]->setProperty("index", i);
    portrow->addWidget(rbport_[static_cast<std::size_t>(i)]);
  }
  portrow->addStretch();
  editorrows->addWidget(portbox);

  const QString keyhelp = tr("Select format, Right Click to name");
  auto* formatbox = group("Track Format", tr("Track Format"));
  auto* formatrows = new QVBoxLayout(formatbox);
  formatrows->setContentsMargins(6, 4, 6, 4);
  auto* keyrow = new QHBoxLayout;
  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    fmt_[static_cast<std::size_t>(i)] = key(settings_, "fmt", i, QSize(54, 24));
    fmt_[static_cast<std::size_t>(i)]->setToolTip(keyhelp);
    // The lit key is the chosen format.
    fmt_[static_cast<std::size_t>(i)]->checkable = true;
  }
  for (int i = 0; i < stemeditor::objectskey; ++i) keyrow->addWidget(fmt_[static_cast<std::size_t>(i)]);
  keyrow->addStretch();
  formatrows->addLayout(keyrow);
  trkfmt_ = field("trkfmt", tr("Comma Separated list"));
  formatrows->addWidget(trkfmt_);
  editorrows->addWidget(formatbox);

  auto* objectbox = group("Objects", tr("Objects"));
  auto* objectrow = new QHBoxLayout(objectbox);
  objectrow->setContentsMargins(6, 4, 6, 4);
  objectrow->addWidget(fmt_[stemeditor::objectskey]);
  objectrow->addSpacing(8);
  // Each field is read out by its label, not by the group's title.
  auto* prefix = new QLabel(tr("Prefix"));
  objectrow->addWidget(prefix);
  pfix_ = field("pfix", tr("Object name prefix"));
  prefix->setBuddy(pfix_);
  pfix_->setMinimumWidth(48);
  pfix_->setMaximumWidth(48 * 2);
  objectrow->addWidget(pfix_);
  auto* quantity = new QLabel(tr("Qty"));
  objectrow->addWidget(quantity);
  oqty_ = field("oqty", tr("Number of objects"));
  quantity->setBuddy(oqty_);
  oqty_->setMinimumWidth(40);
  oqty_->setMaximumWidth(40 * 2);
  objectrow->addWidget(oqty_);
  for (const char* sign : {"+", "-"}) {
    auto* b = button("kincdec", sign, *sign == '+' ? tr("One object more") : tr("One object less"));
    b->setProperty("index", *sign == '+' ? 0 : 1);
    kincdec_[*sign == '+' ? 0 : 1] = b;
    b->setMinimumWidth(28);
    b->setMaximumWidth(28 * 2);
    objectrow->addWidget(b);
  }
  objectrow->addStretch();
  editorrows->addWidget(objectbox);

  auto* editbuttons = new QHBoxLayout;
  editbuttons->addWidget(kadd_ = button("kadd", tr("Add"), tr("Add the stem to the end of the table")));
  kupdate_ = button("kupdate", tr("Update"), tr("Rewrite the selected stem"));
  editbuttons->addWidget(kupdate_);
  editbuttons->addWidget(kdelete_ = button("kdelete", tr("Delete"), tr("Remove the selected stem")));
  editorrows->addLayout(editbuttons);
  editorrows->addStretch();
  columns->addWidget(editorgroup);

  // Smaller than its controls want, the window scrolls them.
  setCentralWidget(scrollable(central));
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

void mainwindow::restoreplace() {
  config::getwindowpoz(settings_, this, "main");
  config::getwindowsize(settings_, this, "main");
  // A place stored on a screen that is gone brings the window back to the
  // first screen, where its title bar can be reached.
  const QScreen* first = QGuiApplication::primaryScreen();
  const bool onscreen = QGuiApplication::screenAt(QPoint(x() + 40, y() + 10)) ||
                        QGuiApplication::screenAt(QPoint(x() + width() - 40, y() + 10));
  if (first && !onscreen) move(first->availableGeometry().topLeft());
  fitonscreen(this);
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
  if (y() > 0) config::putwindowpoz(settings_, this, "main");
}

void mainwindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The viewport has its new width once the layout has run.
  QTimer::singleShot(0, this, [this] { fitdescription(); });
  config::putwindowsize(settings_, this, "main");
}

}  // namespace stemdesk
