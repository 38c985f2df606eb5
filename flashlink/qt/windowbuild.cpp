// The controls of flashlink's main window, its menus and what each control
// is wired to.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls.h"
#include "flashkey.h"
#include "gvversion.h"
#include "mainwindow.h"
#include "menus.h"
#include "p2view.h"
#include "pickers.h"
#include "portselect.h"
#include "unitlink.h"

namespace flashlink {

namespace {

// QT_TRANSLATE_NOOP only marks this text for extraction under the "flashlink::mainwindow" context
// and leaves the English in place. The Help tab's tr(helptext) does the lookup when the window is
// built, so the context here has to stay the same as the one mainwindow's tr() uses.
const char* helptext = QT_TRANSLATE_NOOP(
    "flashlink::mainwindow",
    "<h3>Updating a unit</h3>"
    "<p>Connect port B of the RS-422 adapter to the input port of the GV-1.</p>"
    "<p>The GV-1 uses a different algorithm. Its flag (Gv-1) sets itself from the unit's "
    "answer to Enable; Start refuses a flag that contradicts that answer.</p>");

// Makes a parentless push button that the layout it is added to takes over. The object name lets
// the button be found by name.
QPushButton* button(const char* name, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  // Return presses the focused button as Space does; outside a dialog a
  // push button takes Return only when it is an auto-default one.
  b->setAutoDefault(true);
  return b;
}

}  // namespace

// Sets every control member this file uses, so it has to run before any of them is touched. The
// window has a fixed size. With CustomizeWindowHint, the flags keep only the title bar and drop
// every frame button they do not name.
void mainwindow::build() {
  setFixedSize(530, 495);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);

  TabPanel1_ = new QTabWidget;
  TabPanel1_->setObjectName("TabPanel1");

  // Select Port
  auto* porttab = new QWidget;
  auto* portgroup = new QGroupBox(tr("RS-422 Port"));
  auto* portrow = new QHBoxLayout(portgroup);
  // The chooser works on the same link_ and settings_ as the window.
  portselect1_ = new portselect(link_, settings_);
  portselect1_->setObjectName("portselect1");
  krefresh_ = bevel("krefresh", tr("Refresh"));
  // The caption follows whether the link is already open when the window is built; this function
  // does not keep it up to date afterwards.
  kportopen_ = bevel(openkeyname, link_.isopen() ? tr("Close Port") : tr("Open Port"));
  portrow->addWidget(portselect1_, 1);
  portrow->addWidget(kportopen_);
  portrow->addWidget(krefresh_);
  auto* portlayout = new QVBoxLayout(porttab);
  portlayout->addWidget(portgroup);
  portlayout->addStretch();
  TabPanel1_->addTab(porttab, tr("Select Port"));

  // Update S/W
  auto* updatetab = new QWidget;
  auto* dlbox = new QGroupBox(tr("Update Firmware"));
  dlbox->setObjectName("dlbox");
  auto* dl = new QVBoxLayout(dlbox);
  auto* buttons = new QHBoxLayout;
  kenabsw_ = button("kenabsw", tr("Enable"));
  kfile_ = button("kfile", tr("File"));
  kstart_ = button("kstart", tr("Start"));
  KReset_ = button("KReset", tr("Reset"));
  // Buttons are added left to right in this order, which also sets their default Tab order.
  for (auto* b : {kenabsw_, kfile_, kstart_, KReset_}) buttons->addWidget(b);
  dl->addLayout(buttons);
  desc_ = new QListWidget;
  desc_->setObjectName("desc");
  desc_->setAccessibleName(tr("Image file"));
  desc_->setMaximumHeight(40);
  dl->addWidget(desc_);
  imageinfo_ = label("imageinfo", "");
  imageinfo_->setWordWrap(true);
  // The whole digest is in the tooltip, and the line can be selected and
  // copied.
  imageinfo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  dl->addWidget(imageinfo_);
  auto* countrow = new QHBoxLayout;
  countrow->addWidget(label("Label1", tr("Byte Count")));
  lcount_ = label("lcount", "0");
  // A reader hears the count or the end ("Finished") as the label's name.
  lcount_->setAccessibleDescription(tr("Byte Count"));
  countrow->addWidget(lcount_, 1);
  lrate_ = label("lrate", "");
  lrate_->setAccessibleDescription(tr("Rate and time left"));
  countrow->addWidget(lrate_);
  dl->addLayout(countrow);
  pbar_ = new QProgressBar;
  pbar_->setObjectName("pbar");
  pbar_->setAccessibleName(tr("Download progress"));
  // A maximum of 100 makes the value a percentage. The bar starts hidden.
  pbar_->setMaximum(100);
  pbar_->setTextVisible(false);
  pbar_->hide();
  dl->addWidget(pbar_);
  auto* updatelayout = new QVBoxLayout(updatetab);
  updatelayout->addWidget(dlbox);
  updatelayout->addStretch();
  TabPanel1_->addTab(updatetab, tr("Update S/W"));

  // Help
  auto* helptab = new QWidget;
  // Translated once, here. A language loaded later leaves this text as it is.
  auto* Label2 = label("Label2", tr(helptext));
  Label2->setWordWrap(true);
  auto* helplayout = new QVBoxLayout(helptab);
  helplayout->addWidget(Label2);
  helplayout->addStretch();
  TabPanel1_->addTab(helptab, tr("Help"));

  // Debug
  auto* debugtab = new QWidget;
  auto* debugrow = new QHBoxLayout;
  debugrow->addWidget(label("Label4", "$"));
  dbugaddr_ = new QLineEdit;
  dbugaddr_->setObjectName("dbugaddr");
  dbugaddr_->setAccessibleName(tr("Watch address"));
  dbugaddr_->setAccessibleDescription(tr("Hexadecimal address of the value to watch"));
  // Two address bytes go to the unit: four hexadecimal digits at most.
  dbugaddr_->setMaxLength(4);
  // The validator accepts only hexadecimal digits, up to four of them. It accepts the empty field
  // too, so the field can be cleared. The validator is parented to the field and goes with it.
  dbugaddr_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,4}"), dbugaddr_));
  debugrow->addWidget(dbugaddr_);
  dbuglen_ = new QComboBox;
  dbuglen_->setObjectName("dbuglen");
  dbuglen_->setAccessibleName(tr("Watch length"));
  // Index 0 is "Off", and each later index equals the length it shows: index 3 is "3".
  dbuglen_->addItems({tr("Off"), "1", "2", "3", "4"});
  debugrow->addWidget(dbuglen_);
  debugrow->addStretch();
  auto* debuglayout = new QVBoxLayout(debugtab);
  debuglayout->addLayout(debugrow);
  dbugstate_ = label("dbugstate", tr("Watch off"));
  debuglayout->addWidget(dbugstate_);
  // The unit's own bytes, shown as they came: they name no model.
  dbugdevice_ = label("dbugdevice", tr("Device type: not answered yet"));
  dbugdevice_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  debuglayout->addWidget(dbugdevice_);
  dbugvalues_ = new QListWidget;
  dbugvalues_->setObjectName("dbugvalues");
  dbugvalues_->setAccessibleName(tr("Watched values"));
  debuglayout->addWidget(dbugvalues_, 1);
  TabPanel1_->addTab(debugtab, tr("Debug"));
  layout->addWidget(TabPanel1_, 1);

  // Below the tabs
  auto* lower = new QHBoxLayout;
  auto* GroupBox5 = new QGroupBox(tr("F/W Revision and Build"));
  GroupBox5->setObjectName("GroupBox5");
  auto* revisions = new QVBoxLayout(GroupBox5);
  pcbrev_ = label("pcbrev", "?.?");
  corerev_ = label("corerev", "?.?");
  mainrev_ = label("mainrev", "?.?");
  // Until the unit reports, all three read "?.?": the description tells them apart.
  pcbrev_->setAccessibleDescription(tr("PCB revision"));
  corerev_->setAccessibleDescription(tr("Core revision"));
  mainrev_->setAccessibleDescription(tr("Main revision"));
  for (auto* l : {pcbrev_, corerev_, mainrev_}) {
    // After an update a label holds the earlier revision beside the new one.
    l->setWordWrap(true);
    revisions->addWidget(l);
  }
  lower->addWidget(GroupBox5, 1);

  auto* side = new QVBoxLayout;
  kview_ = bevel("kview", tr("View Comms"));
  kreadeprom_ = button("kreadeprom", tr("Read Version"));
  // The title stays untranslated so that it matches the flag name the help text uses.
  auto* gv1box = new QGroupBox("Gv-1");
  auto* gv1row = new QHBoxLayout(gv1box);
  zngv1_ = new QCheckBox;
  zngv1_->setObjectName("zngv1");
  gv1row->addWidget(zngv1_);
  kclose_ = button("kclose", tr("Close"));
  side->addWidget(kview_);
  side->addWidget(kreadeprom_);
  side->addWidget(gv1box);
  side->addWidget(kclose_);
  lower->addLayout(side);

  auto* keys = new QVBoxLayout;
  // Both keys read settings_ and get the same fixed 130 by 24 size.
  kcoms_ = new flashlinkui::znkey(settings_);
  kcoms_->setObjectName("kcoms");
  kcoms_->setFixedSize(130, 24);
  kabort_ = new flashlinkui::znkey(settings_);
  kabort_->setObjectName("kabort");
  kabort_->setFixedSize(130, 24);
  kcoms_->setToolTip(tr("Lit while the unit answers"));
  kabort_->setToolTip(tr("Stop the download"));
  keys->addWidget(kcoms_);
  keys->addWidget(kabort_);
  keys->addStretch();
  lower->addLayout(keys);
  layout->addLayout(lower);
  setCentralWidget(central);
  // The keys stand level with the buttons beside them: Tab reads across.
  for (auto [from, to] : {std::pair<QWidget*, QWidget*>{kview_, kcoms_}, {kcoms_, kreadeprom_},
                          {kreadeprom_, kabort_}, {kabort_, zngv1_}, {zngv1_, kclose_}})
    setTabOrder(from, to);

  // Key controls as the window opens.
  for (auto* key : {kcoms_, kabort_}) {
    // This colour stays only on the Abort key; the Coms key's litcolor is set again after the
    // loop.
    key->litcolor = QColor(0x80, 0xFF, 0x80);
    key->open();
    key->Bold = true;
    key->setrad(6);
    key->border = true;
  }
  kcoms_->setcaption(tr("No Coms"));
  kcoms_->Setlitcaption(tr("Good Coms"));
  kcoms_->litcolor = QColor(0xC5, 0xFF, 0xC5);
  kabort_->offcolor = QColor(0xFF, 0x00, 0x00);
  kabort_->TextOffColor = QColor(0xFF, 0xFF, 0xFF);
  kabort_->setcaption(tr("Abort"));
  // Abort stays hidden until code elsewhere shows it.
  kabort_->hide();

  // Idle phase.
  kfile_->setEnabled(false);
  kstart_->setEnabled(false);

  // Each connection uses this as its context, so it ends when the window is destroyed.
  connect(kenabsw_, &QPushButton::clicked, this, [this] { kenabsw_Action(); });
  connect(kfile_, &QPushButton::clicked, this, [this] { kfile_Action(); });
  connect(kstart_, &QPushButton::clicked, this, [this] { kstart_Action(); });
  connect(KReset_, &QPushButton::clicked, this, [this] { KReset_Action(); });
  connect(kclose_, &QPushButton::clicked, this, [this] { kclose_Action(); });
  connect(kreadeprom_, &QPushButton::clicked, this, [this] { kreadeprom_Action(); });
  connect(kview_, &QToolButton::clicked, this, [this] {
    // monitor_ is checked on every click, because it may not exist.
    if (monitor_) monitor_->Showhide();
  });
  connect(krefresh_, &QToolButton::clicked, this, [this] { portselect1_->refresh(); });
  connect(kportopen_, &QToolButton::clicked, this, [this] {
    // A path typed into the chooser is the port to open, Return or not.
    if (portselect1_->takeedit()) return;
    if (link_.isopen())
      link_.closeport();
    else
      link_.openport();
  });
  connect(kabort_, &flashlinkui::znkey::action, this, [this] {
    // Abort runs only while the key is enabled, whatever the key emits.
    if (kabort_->isEnabled()) Abort();
  });
  connect(dbugaddr_, &QLineEdit::textChanged, this, [this] { dbugaddr_TextChange(); });
  connect(dbuglen_, &QComboBox::currentIndexChanged, this, [this] { dbuglen_Change(); });
}

void mainwindow::buildmenus() {
  auto* bar = menuBar();
  bar->setObjectName("MenuBar1");
  auto* file = bar->addMenu(tr("&File"));
  file->setObjectName("FileMenu");
  // Quit asks during a download, as closing the window does.
  connect(menuitem(file, "FileQuit", tr("&Quit"), QKeySequence("Ctrl+Q")), &QAction::triggered, this, [this] {
    // A refusal from mayleave() keeps the program running, and nothing happens if quitprogram is
    // not set. The exit code is 1 when leaving_ is set and 0 otherwise.
    if (mayleave() && quitprogram) quitprogram(leaving_ ? 1 : 0);
  });
  // Unlike the Abort key, the menu item calls Abort() without checking any enabled state.
  connect(menuitem(file, "FileAbort", tr("Abort")), &QAction::triggered, this, [this] { Abort(); });
  connect(menuitem(file, "FileHistory", tr("&History…")), &QAction::triggered, this, [this] { showhistory(); });

  addeditmenu(bar);

  auto* view = bar->addMenu(tr("View"));
  view->setObjectName("ViewMenu");
  connect(menuitem(view, "ViewComms", tr("Communications &Monitor")), &QAction::triggered, this, [this] {
    if (monitor_) monitor_->Showhide();
  });
  auto* help = bar->addMenu(tr("Help"));
  help->setObjectName("HelpMenu");
  connect(menuitem(help, "Helppdf", tr("Product PDF Manuals")), &QAction::triggered, this, [this] {
    // openpdffile returns a sentence only when there is something to tell; an empty result shows
    // nothing.
    if (const QString text = znsr::openpdffile(this); !text.isEmpty()) message(text);
  });
  help->addSeparator();
  connect(menuitem(help, "helpAbout", tr("&About flashlink")), &QAction::triggered, this, [this] {
    // Without a showabout callback, the item does nothing.
    if (!showabout) return;
    // %1 gets the program version, %2 the Qt version built against, and %3 the Qt version in use
    // at run time.
    showabout(tr("About flashlink"),
              tr("<p><b>flashlink %1</b></p><p>Loads firmware into a GV-2 or GV-1 over its RS-422 line.</p>"
                 "<p>Built with Qt %2, running on Qt %3.</p>"
                 "<p>Proprietary licence; all rights reserved. See /usr/share/doc/flashlink/copyright.</p>")
                  .arg(GV_VERSION, QT_VERSION_STR, qVersion()));
  });
}

}  // namespace flashlink
