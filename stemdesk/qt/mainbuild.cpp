// The main window's controls and menus, as the window opens.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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

#include "mainwindow.h"
#include "menus.h"
#include "p2view.h"
#include "prefw.h"
#include "stemkey.h"
#include "znlistbox.h"

namespace stemdesk {

namespace {

template <class T>
T* named(T* w, const char* name, const char* help = nullptr) {
  w->setObjectName(name);
  if (help) w->setToolTip(help);
  return w;
}

QPushButton* button(const char* name, const char* caption, const char* help = nullptr) {
  return named(new QPushButton(caption), name, help);
}

QToolButton* bevel(const char* name, const char* caption, const char* help = nullptr) {
  auto* b = named(new QToolButton, name, help);
  b->setText(caption);
  b->setMinimumWidth(56);
  return b;
}

QLineEdit* field(const char* name, const char* help = nullptr) { return named(new QLineEdit, name, help); }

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

QGroupBox* group(const char* caption) {
  auto* g = new QGroupBox(caption);
  g->setObjectName(caption);
  return g;
}

// Every key on stemdesk's windows: pale green when lit, dark blue when not,
// with a border. The caption comes as the key opens.
stemdeskui::znkey* key(const char* name, int index, QSize size) {
  auto* k = named(new stemdeskui::znkey, name);
  if (index >= 0) k->index = index;
  k->litcolor = QColor(0x80, 0xFF, 0x80);
  k->offcolor = QColor(0x24, 0x4F, 0x6E);
  k->border = true;
  k->setFixedSize(size);
  return k;
}

}  // namespace

void mainwindow::build() {
  auto* central = new QWidget;
  auto* columns = new QHBoxLayout(central);
  // The window may be made smaller than its controls want; they are cut.
  columns->setSizeConstraint(QLayout::SetNoConstraint);

  // The stem table and the groups below it.
  auto* left = new QVBoxLayout;
  lbstem_ = named(new znlistbox(doc_.table.grid()), "lbstem");
  lbstem_->setShowGrid(true);
  lbstem_->setGridStyle(Qt::SolidLine);
  lbstem_->horizontalHeader()->setHighlightSections(false);
  lbstem_->verticalHeader()->setDefaultSectionSize(20);
  QStringList headings;
  for (auto h : stemtable::headings()) headings << QString::fromUtf8(h.data(), static_cast<qsizetype>(h.size()));
  lbstem_->model()->setheadings(headings);
  lbstem_->getbackcolor = [this](int r, int c) { return QColor::fromRgb(doc_.table.getbackcolor(r, c)); };
  lbstem_->gettextcolor = [this](int r, int c) { return QColor::fromRgb(doc_.table.gettextcolor(r, c)); };
  auto* flags = new bolddelegate(lbstem_->itemDelegate(), lbstem_);
  lbstem_->setItemDelegateForColumn(stemtable::t_ssafe, flags);
  lbstem_->setItemDelegateForColumn(stemtable::t_pmast, flags);
  left->addWidget(lbstem_, 1);

  auto* lower = new QHBoxLayout;
  auto* clear = group("Clear");
  auto* clearrows = new QVBoxLayout(clear);
  clearrows->addWidget(bevel("kclear", "All", "Remove every stem"));
  clearrows->addWidget(bevel("BevelButton3", "Selected", "Remove the selected row"));
  lower->addWidget(clear);

  auto* disk = group("Disk");
  auto* diskrows = new QVBoxLayout(disk);
  diskrows->addWidget(bevel("ksave", "Save", "Save layout to disc"));
  diskrows->addWidget(bevel("kload", "Load", "Load layout from Disc"));
  lower->addWidget(disk);

  auto* unit = group("GV-1/2");
  auto* unitgrid = new QGridLayout(unit);
  unitgrid->addWidget(bevel("kwrite", "Write", "Write the stem table to the GV-2"), 0, 0);
  unitgrid->addWidget(bevel("kread", "Read", "Read the stem table from the GV-2"), 1, 0);
  unitgrid->addWidget(bevel("BevelButton4", "Abort", "Stop the write or read"), 0, 1);
  pwheel_ = named(new QProgressBar, "pwheel");
  pwheel_->setRange(0, 0);  // turns while a write or read runs
  pwheel_->setTextVisible(false);
  pwheel_->setFixedSize(56, 12);
  pwheel_->setVisible(false);
  pwheel_->setEnabled(false);
  unitgrid->addWidget(pwheel_, 1, 1, Qt::AlignCenter);
  kcoms_ = key("kcoms", -1, QSize(84, 24));
  kcoms_->setToolTip("Show or hide the Comm Port window; lit while the unit answers");
  unitgrid->addWidget(kcoms_, 0, 2);
  auto* errors = new QHBoxLayout;
  errors->addWidget(named(new QLabel("Error v "), "Label1"));
  ecount_ = named(new QLabel("0"), "ecount");
  errors->addWidget(ecount_, 1);
  unitgrid->addLayout(errors, 1, 2);
  gv1x2_ = named(new QCheckBox("GV-1*2"), "gv1x2", "Two GV-1 units: show the second link column");
  unitgrid->addWidget(gv1x2_, 0, 3);
  znop2_ = named(new QCheckBox("O/P 2"), "znop2", "The table uses the second output port");
  unitgrid->addWidget(znop2_, 1, 3);
  lower->addWidget(unit);

  auto* test = group("Test");
  auto* testrows = new QVBoxLayout(test);
  testrows->addWidget(bevel("BevelButton1", "Test", "Send a test frame to the GV-2"));
  testrows->addWidget(bevel("kp2view", "view comms", "Show the communications monitor"));
  lower->addWidget(test);

  showall_ = named(new QCheckBox("show all"), "showall", "Show every column of the table");
  lower->addWidget(showall_, 0, Qt::AlignBottom);
  lower->addStretch();
  left->addLayout(lower);
  columns->addLayout(left, 1);

  // The stem editor.
  auto* editorgroup = group("Add/Modify Stem");
  editorgroup->setFixedWidth(330);
  auto* editorrows = new QVBoxLayout(editorgroup);

  auto* namebox = group("StemName, Description");
  auto* namerows = new QHBoxLayout(namebox);
  znstemname_ = named(new QComboBox, "znstemname", "Select/Enter Stem Name");
  znstemname_->setEditable(true);
  znstemname_->setInsertPolicy(QComboBox::NoInsert);
  // Inline completion would show a text the editor never received.
  znstemname_->setCompleter(nullptr);
  namerows->addWidget(znstemname_, 1);
  for (auto* b : {button("kstemname_add1", "Add", "Add to List"), button("kstemname_del1", "Remove", "Remove From List")}) {
    b->setFixedWidth(64);
    namerows->addWidget(b);
  }
  editorrows->addWidget(namebox);

  auto* portbox = group("Port");
  auto* portrow = new QHBoxLayout(portbox);
  for (int i = 0; i < 2; ++i) {
    rbport_[static_cast<std::size_t>(i)] = named(new QRadioButton(QString::fromUtf8(porttext(i).data())), "rbport");
    rbport_[static_cast<std::size_t>(i)]->setProperty("index", i);
    portrow->addWidget(rbport_[static_cast<std::size_t>(i)]);
  }
  portrow->addStretch();
  editorrows->addWidget(portbox);

  const char* keyhelp = "Select format, Right Click to name";
  auto* formatbox = group("Track Format");
  auto* formatrows = new QVBoxLayout(formatbox);
  auto* keyrow = new QHBoxLayout;
  for (int i = 0; i < stemeditor::formatkeys; ++i) {
    fmt_[static_cast<std::size_t>(i)] = key("fmt", i, QSize(54, 24));
    fmt_[static_cast<std::size_t>(i)]->setToolTip(keyhelp);
  }
  for (int i = 0; i < stemeditor::objectskey; ++i) keyrow->addWidget(fmt_[static_cast<std::size_t>(i)]);
  keyrow->addStretch();
  formatrows->addLayout(keyrow);
  trkfmt_ = field("trkfmt", "Comma Separated list");
  formatrows->addWidget(trkfmt_);
  editorrows->addWidget(formatbox);

  auto* objectbox = group("Objects");
  auto* objectrow = new QHBoxLayout(objectbox);
  objectrow->addWidget(fmt_[stemeditor::objectskey]);
  objectrow->addSpacing(8);
  objectrow->addWidget(new QLabel("Prefix"));
  pfix_ = field("pfix", "Object name prefix");
  pfix_->setFixedWidth(48);
  objectrow->addWidget(pfix_);
  objectrow->addWidget(new QLabel("Qty"));
  oqty_ = field("oqty", "Number of objects");
  oqty_->setFixedWidth(40);
  objectrow->addWidget(oqty_);
  for (const char* sign : {"+", "-"}) {
    auto* b = button("kincdec", sign, *sign == '+' ? "One object more" : "One object less");
    b->setProperty("index", *sign == '+' ? 0 : 1);
    b->setFixedWidth(28);
    objectrow->addWidget(b);
  }
  objectrow->addStretch();
  editorrows->addWidget(objectbox);

  auto* editbuttons = new QHBoxLayout;
  editbuttons->addWidget(button("kadd", "Add", "Add the stem to the end of the table"));
  kupdate_ = button("kupdate", "Update", "Rewrite the selected stem");
  editbuttons->addWidget(kupdate_);
  editbuttons->addWidget(button("kdelete", "Delete", "Remove the selected stem"));
  editorrows->addLayout(editbuttons);
  editorrows->addStretch();
  columns->addWidget(editorgroup);

  setCentralWidget(central);
}

void mainwindow::buildmenus() {
  auto* bar = menuBar();
  bar->setObjectName("MenuBar1");
  auto* file = bar->addMenu("&File");
  file->setObjectName("FileMenu");
  buildfilemenu(file);
  auto* quititem = menuitem(file, "FileQuit", "&Quit", QKeySequence("Ctrl+Q"));
  quititem->setMenuRole(QAction::QuitRole);
  // The other windows have no menu bar of their own: Quit works from them too.
  quititem->setShortcutContext(Qt::ApplicationShortcut);
  connect(quititem, &QAction::triggered, this, [this] {
    if (maybesave() && quit) quit();
  });

  // Undo and Redo take back changes of the table unless a text field has the
  // focus, which keeps its own.
  auto* edit = addeditmenu(
      bar, [this] { if (!busy()) undo_->undo(); }, [this] { if (!busy()) undo_->redo(); });
  auto* undoitem = edit->findChild<QAction*>("EditUndo");
  auto* redoitem = edit->findChild<QAction*>("EditRedo");
  // The items as context: the stack, deleted after them, still signals.
  connect(undo_, &QUndoStack::undoTextChanged, undoitem,
          [undoitem](const QString& text) { undoitem->setText(text.isEmpty() ? "&Undo" : "&Undo " + text); });
  connect(undo_, &QUndoStack::redoTextChanged, redoitem,
          [redoitem](const QString& text) { redoitem->setText(text.isEmpty() ? "&Redo" : "&Redo " + text); });

  auto* unit = bar->addMenu("&Unit");
  unit->setObjectName("unitMenu");
  buildunitmenu(unit);

  auto* view = bar->addMenu("view");
  view->setObjectName("viewMenu");
  connect(menuitem(view, "viewCommPort", "Comm Port"), &QAction::triggered, this, [this] {
    prefw* w = comport();
    w->show();
    w->raise();
  });
  connect(menuitem(view, "viewP2Cmds", "P2 Cmds"), &QAction::triggered, this, [this] {
    if (!monitor_) return;
    monitor_->show();
    monitor_->raise();
  });
}

}  // namespace stemdesk
