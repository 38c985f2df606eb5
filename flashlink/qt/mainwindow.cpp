#include "mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSessionManager>
#include <QTabWidget>
#include <QTimer>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <span>

#include "batch.h"
#include "gvversion.h"
#include "controls.h"
#include "debugwatch.h"
#include "flashreplies.h"
#include "menus.h"
#include "p2codes.h"
#include "p2parse.h"
#include "p2serial.h"
#include "p2view.h"
#include "pickers.h"
#include "portselect.h"
#include "unitlink.h"
#include "progresstext.h"
#include "flashkey.h"
#include "wording.h"

namespace flashlink {

namespace {

const char* helptext = QT_TRANSLATE_NOOP(
    "flashlink::mainwindow",
    "<h3>Updating a unit</h3>"
    "<p>Connect port B of the RS-422 adapter to the input port of the GV-1.</p>"
    "<p>The GV-1 uses a different algorithm. Its flag (Gv-1) sets itself from the unit's "
    "answer when Enable or Start is pressed; Start refuses a flag that contradicts the unit.</p>");

QPushButton* button(const char* name, const QString& caption) {
  auto* b = new QPushButton(caption);
  b->setObjectName(name);
  // Return presses the focused button as Space does; outside a dialog a
  // push button takes Return only when it is an auto-default one.
  b->setAutoDefault(true);
  return b;
}

}  // namespace

mainwindow::mainwindow(unitlink& link, config::store& settings, p2view* monitor, const QString& port,
                       QWidget* parent)
    : QMainWindow(parent),
      link_(link),
      settings_(settings),
      monitor_(monitor),
      p2serial1_(&link.serial()),
      parser_(&link.parser()) {
  setObjectName("main");
  setWindowTitle("flashlink");
  showmessage = [this](const QString& text) { QMessageBox::warning(this, "flashlink", text); };
  quitprogram = [] { QApplication::quit(); };
  showabout = [this](const QString& title, const QString& text) { QMessageBox::about(this, title, text); };
  askquestion = [this](const QString& text) {
    return QMessageBox::question(this, "flashlink", text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  // The link's messages are this window's, unless nobody is there to read
  // them.
  if (!link.unattended()) p2serial1_->showmessage = [this](const QString& text) { message(text); };

  auto& h = parser_->hooks;
  h.revision = [this](const p2sr::frame& f) { gui_.post([this, f] { revisionreported(f); }); };
  flashreplies(*parser_, download_, [this](const p2sr::frame& f) {
    gui_.post([this, model = devicetype(f), bytes = devicetypebytes(f)] { unitanswered(model, bytes); });
  });
  // What the unit answers beside the download, its model and revisions is
  // listed under the debug watch: the unit reports a watched value there.
  h.branch = [this, download = h.branch](const p2sr::frame& f) {
    if (f[1] != p2sr::code::gv1ready && f[1] != p2sr::code::devicetype && f[1] != p2sr::code::update)
      gui_.post([this, line = p2view::line("Rx-", f)] {
        if (watch_.isEmpty()) return;
        dbugvalues_->insertItem(0, QString::fromStdString(line));
        // The newest few hundred are plenty to read a value from.
        while (dbugvalues_->count() > 500) delete dbugvalues_->takeItem(dbugvalues_->count() - 1);
      });
    return download(f);
  };
  h.Rxack = [this] {
    gui_.post([this] {
      const QString acknowledged = tr(", acknowledged");
      if (!watch_.isEmpty() && !dbugstate_->text().endsWith(acknowledged))
        dbugstate_->setText(dbugstate_->text() + acknowledged);
    });
  };
  if (monitor_) {
    // A support trace can be saved after the fact, so the monitor keeps every
    // frame from the start even while it is hidden.
    monitor_->setkeepall(true);
    monitor_->attach(*parser_);
  }
  download_.setlimit(configuredlimit(settings_));

  link_.handler = [this](const p2sr::frame& f) { p2serial1_parseinput(f); };
  connect(&link_, &unitlink::statechanged, this, [this] { kportopen_->setText(link_.isopen() ? tr("Close") : tr("Open")); });
  connect(p2serial1_, &p2serial::portlost, this, [this](const QString& name) { portlost(name); });
  // Another port may hold another unit.
  connect(p2serial1_, &p2serial::newname, this, [this] {
    if (startwaiting_) {
      startwaiting_ = false;
      answertimer_->stop();
      kstart_->setEnabled(download_.imageopen());
    }
    model_ = unitmodel::unknown;
    modelbytes_.clear();
    revision_.clear();
  });
  if (auto* session = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(session, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& m) { commitdata(m); });

  build();
  buildmenus();
  statusBar()->addPermanentWidget(new linestatus(link_));
  namebymessage(statusBar());
  // The chooser opens the remembered port (or the one named on the command
  // line) while the window is built; then the link is set up once more.
  if (!port.isEmpty()) portselect1_->setoverride(port);
  portselect1_->open();
  p2serial1_->init();

  steptimer_ = new QTimer(this);
  steptimer_->setObjectName(steptimername);
  steptimer_->setInterval(100);
  connect(steptimer_, &QTimer::timeout, this, [this] { tick(); });
  steptimer_->start();

  answertimer_ = new QTimer(this);
  answertimer_->setSingleShot(true);
  connect(answertimer_, &QTimer::timeout, this, [this] {
    startwaiting_ = false;
    kstart_->setEnabled(download_.imageopen());
    message(noanswertext(device()));
  });
  // After an update the unit is asked once a second until it answers.
  restarttimer_ = new QTimer(this);
  restarttimer_->setInterval(1000);
  connect(restarttimer_, &QTimer::timeout, this, [this] {
    if (restartclock_.elapsed() > restartwait) {
      restartwaiting_ = false;
      restarttimer_->stop();
      return;
    }
    askdevicetype();
  });
}

mainwindow::~mainwindow() {
  // The port stops (and its reader thread with it) before the download it
  // calls into goes; only then does the link's handler lead here no more,
  // since the reader thread reads it.
  p2serial1_->portclose();
  link_.handler = nullptr;
  parser_->hooks = {};
}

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
  portselect1_ = new portselect(*p2serial1_, settings_);
  portselect1_->setObjectName("portselect1");
  krefresh_ = bevel("krefresh", tr("Refresh"));
  kportopen_ = bevel(openkeyname, link_.isopen() ? tr("Close") : tr("Open"));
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
  for (auto* b : {kenabsw_, kfile_, kstart_, KReset_}) buttons->addWidget(b);
  dl->addLayout(buttons);
  desc_ = new QListWidget;
  desc_->setObjectName("desc");
  desc_->setAccessibleName(tr("Image file"));
  desc_->setMaximumHeight(40);
  dl->addWidget(desc_);
  imageinfo_ = label("imageinfo", "");
  imageinfo_->setWordWrap(true);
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
  dbugaddr_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9A-Fa-f]{0,4}"), dbugaddr_));
  debugrow->addWidget(dbugaddr_);
  dbuglen_ = new QComboBox;
  dbuglen_->setObjectName("dbuglen");
  dbuglen_->setAccessibleName(tr("Watch length"));
  dbuglen_->addItems({tr("Off"), "1", "2", "3", "4"});
  debugrow->addWidget(dbuglen_);
  debugrow->addStretch();
  auto* debuglayout = new QVBoxLayout(debugtab);
  debuglayout->addLayout(debugrow);
  dbugstate_ = label("dbugstate", tr("Watch off"));
  debuglayout->addWidget(dbugstate_);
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
  kabort_->hide();

  // Idle phase.
  kfile_->setEnabled(false);
  kstart_->setEnabled(false);

  connect(kenabsw_, &QPushButton::clicked, this, [this] { kenabsw_Action(); });
  connect(kfile_, &QPushButton::clicked, this, [this] { kfile_Action(); });
  connect(kstart_, &QPushButton::clicked, this, [this] { kstart_Action(); });
  connect(KReset_, &QPushButton::clicked, this, [this] { KReset_Action(); });
  connect(kclose_, &QPushButton::clicked, this, [this] { kclose_Action(); });
  connect(kreadeprom_, &QPushButton::clicked, this, [this] { kreadeprom_Action(); });
  connect(kview_, &QToolButton::clicked, this, [this] {
    if (monitor_) monitor_->Showhide();
  });
  connect(krefresh_, &QToolButton::clicked, this, [this] { portselect1_->refresh(); });
  connect(kportopen_, &QToolButton::clicked, this, [this] {
    if (link_.isopen())
      link_.closeport();
    else
      link_.openport();
  });
  connect(kabort_, &flashlinkui::znkey::action, this, [this] {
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
    if (mayleave() && quitprogram) quitprogram();
  });
  connect(menuitem(file, "FileAbort", tr("Abort")), &QAction::triggered, this, [this] { Abort(); });

  addeditmenu(bar);

  bar->addMenu(tr("View"))->setObjectName("ViewMenu");
  auto* help = bar->addMenu(tr("Help"));
  help->setObjectName("HelpMenu");
  connect(menuitem(help, "Helppdf", tr("Product PDF Manuals")), &QAction::triggered, this, [this] {
    if (const QString text = znsr::openpdffile(this); !text.isEmpty()) message(text);
  });
  help->addSeparator();
  connect(menuitem(help, "helpAbout", tr("&About flashlink")), &QAction::triggered, this, [this] {
    if (!showabout) return;
    showabout(tr("About flashlink"),
              tr("<p><b>flashlink %1</b></p><p>Loads firmware into a GV-2 or GV-1 over its RS-422 line.</p>"
                 "<p>Built with Qt %2, running on Qt %3.</p>"
                 "<p>Proprietary licence; all rights reserved. See /usr/share/doc/flashlink/copyright.</p>")
                  .arg(GV_VERSION, QT_VERSION_STR, qVersion()));
  });
}

void mainwindow::message(const QString& text) {
  if (showmessage) showmessage(text);
}

void mainwindow::imagefailed(imageerror e, const QString& file) {
  imageinfo_->clear();
  if (const auto text = imagetext(e, file, download_.limit()); !text.isEmpty()) message(text);
}

void mainwindow::showimage() {
  imageinfo_->setText(summarytext(download_.facts(zngv1_->isChecked())));
}

QString mainwindow::device() const {
  const QString name = p2serial1_->portname();
  return name.startsWith('/') ? name : "/dev/" + name;
}

void mainwindow::askdevicetype() { link_.p2write(p2sr::devicetyperequest()); }

void mainwindow::unitanswered(unitmodel model, const std::string& bytes) {
  model_ = model;
  modelbytes_ = bytes;
  // The unit knows what it is: the variant follows it both ways.
  if ((model == unitmodel::gv1 || model == unitmodel::gv2) && !downloading_) {
    zngv1_->setChecked(model == unitmodel::gv1);
    if (download_.imageopen()) showimage();
  }
  if (startwaiting_) {
    startwaiting_ = false;
    answertimer_->stop();
    kstart_Action();
  }
  if (restartwaiting_) {
    restartwaiting_ = false;
    restarttimer_->stop();
    revisionwaiting_ = true;
    kreadeprom_Action();
  }
}

void mainwindow::revisionreported(const p2sr::frame& f) {
  revision_ = f;
  const auto texts = revisionwaiting_ ? revisionchange(before_, f) : flashlinkrevision(f);
  revisionwaiting_ = false;
  // Beside the earlier revisions a label takes two lines, the build on the
  // second.
  const auto show = [](QLabel* label, const std::string& text) {
    label->setText(QString::fromStdString(text).replace(", build", ",\nbuild"));
  };
  show(pcbrev_, texts.pcbrev);
  show(corerev_, texts.corerev);
  show(mainrev_, texts.mainrev);
}

void mainwindow::kenabsw_Action() {
  if (!p2serial1_->serialopen()) {
    message(tr("Serial Not Open"));
    return;
  }
  stopwaiting();
  KReset_->setEnabled(true);
  kabort_->setEnabled(false);
  kstart_->setEnabled(download_.filechosen());
  // The revisions, when not known yet, are asked first: the end of the
  // update shows them beside the new ones.
  if (revision_.empty()) kreadeprom_Action();
  const auto e = download_.enable();
  // A disabled button cannot take the focus: enable File first.
  kfile_->setEnabled(true);
  kfile_->setFocus();
  if (e == imageerror::none) {
    KReset_->setEnabled(true);
    kstart_->setEnabled(true);
    showimage();
  } else if (download_.filechosen()) {
    imagefailed(e, QString::fromStdString(download_.file()));
    kstart_->setEnabled(false);
  }
}

void mainwindow::kfile_Action() {
  const QString file = pickimage ? pickimage() : znsr::openbinfile(this);
  if (file.isEmpty()) {
    download_.fileforgotten();
    return;
  }
  desc_->clear();
  desc_->addItem(QFileInfo(file).fileName());
  const auto e = download_.fileselected(file.toStdString());
  if (e == imageerror::none) {
    KReset_->setEnabled(true);
    kstart_->setEnabled(true);
    showimage();
  } else {
    imagefailed(e, file);
    kstart_->setEnabled(false);
  }
}

void mainwindow::chooseimage(const QString& file) {
  desc_->clear();
  desc_->addItem(QFileInfo(file).fileName());
  if (const auto e = download_.File2stream(file.toStdString()); e != imageerror::none)
    imagefailed(e, file);
  else
    showimage();
}

void mainwindow::kstart_Action() {
  if (startwaiting_ || downloading_) return;
  // The variant must be the unit's: a GV-2 image sent in the GV-1 form (or
  // the reverse) lands shifted in the flash. Without an answer yet, one is
  // asked for and Start goes on when it comes.
  if (model_ == unitmodel::unknown && download_.imageopen()) {
    startwaiting_ = true;
    kstart_->setEnabled(false);
    askdevicetype();
    answertimer_->start(answertimeout);
    return;
  }
  if (download_.imageopen()) {
    if (const auto refusal = refusaltext(model_, zngv1_->isChecked(), device(), QString::fromStdString(modelbytes_));
        !refusal.isEmpty()) {
      message(refusal);
      return;
    }
  }
  restartwaiting_ = false;
  restarttimer_->stop();
  sent_ = 0;
  total_ = download_.size();
  downloadclock_.start();
  lrate_->clear();
  // What the first replies change is posted to this thread, so it lands
  // after the controls below are set.
  const auto e = download_.start(zngv1_->isChecked());
  if (e != imageerror::none) {
    imagefailed(e, QString::fromStdString(download_.file()));
    return;
  }
  pbar_->show();
  kabort_->setEnabled(true);
  for (auto* b : {kstart_, kenabsw_, KReset_, kfile_, kclose_}) b->setEnabled(false);
  downloading_ = true;
  aborted_ = false;
  kabort_->show();
}

void mainwindow::KReset_Action() {
  stopwaiting();
  kenabsw_->setEnabled(true);
  kfile_->setEnabled(false);
  kstart_->setEnabled(false);
  lcount_->setText("");
  download_.reset();
  kclose_->setEnabled(true);
}

void mainwindow::kclose_Action() {
  p2serial1_->portclose();
  QApplication::quit();
}

bool mainwindow::mayleave() {
  if (!downloading_ || leaving_) return true;
  if (!askquestion || !askquestion(tr("A download is running; stop it and leave the unit unfinished?"))) return false;
  // Asked once: the close that follows a Quit does not ask again.
  leaving_ = true;
  Abort();
  // The restart goes out before the port closes with the window.
  return true;
}

void mainwindow::closeEvent(QCloseEvent* event) {
  if (mayleave())
    event->accept();
  else
    event->ignore();
}

void mainwindow::commitdata(QSessionManager& manager) {
  if (!downloading_) return;
  if (!manager.allowsInteraction()) {
    // No question can be asked: the session is told to wait for the download.
    manager.cancel();
    return;
  }
  const bool leave = mayleave();
  manager.release();
  if (!leave) manager.cancel();
}

void mainwindow::Abort() {
  // A Start still waiting for the unit's answer is called off too.
  stopwaiting();
  download_.Abort();
}

void mainwindow::stopwaiting() {
  startwaiting_ = false;
  answertimer_->stop();
  restartwaiting_ = false;
  restarttimer_->stop();
}

void mainwindow::kreadeprom_Action() { link_.p2write(p2sr::revisionrequest()); }

void mainwindow::dbugaddr_TextChange() {
  if (dbuglen_->currentIndex() != 0) dbuglen_->setCurrentIndex(0);
}

void mainwindow::dbuglen_Change() {
  const auto frame = debugwatch(dbugaddr_->text().toStdString(), dbuglen_->currentIndex());
  link_.p2write(frame);
  const int length = dbuglen_->currentIndex();
  // The frame as the monitor shows it, without its checksum.
  const std::span sent(reinterpret_cast<const std::uint8_t*>(frame.data()), frame.size() - 1);
  const auto bytes = QString::fromStdString(p2view::line("", sent)).trimmed();
  if (length == 0) {
    watch_.clear();
    dbugstate_->setText(tr("Watch off: %1 sent").arg(bytes));
  } else {
    const int address = hexaddress(dbugaddr_->text().toStdString());
    watch_ = QString("$%1").arg(address, 4, 16, QChar('0')).toUpper();
    dbugvalues_->clear();
    dbugstate_->setText((length > 1 ? tr("Watch on %1, %2 bytes: %3 sent") : tr("Watch on %1, %2 byte: %3 sent"))
                            .arg(watch_)
                            .arg(length)
                            .arg(bytes));
  }
}

void mainwindow::tick() {
  const auto t = watchdog_.tick();
  // Nothing is asked of a unit on a closed line.
  if (t.request && p2serial1_->serialopen()) link_.p2write(p2sr::devicetyperequest());
  if (t.silent) {
    lit_ = false;
    kcoms_->setlit(false);
  }
}

void mainwindow::p2serial1_parseinput(const p2sr::frame& frame) {
  watchdog_.framearrived();
  // Lit once, not once a frame: a download brings hundreds a second.
  if (!lit_.exchange(true)) gui_.post([this] { kcoms_->setlit(lit_); });
  parser_->parsep2(frame);
}

void mainwindow::portlost(const QString& name) {
  if (downloading_) {
    Abort();
    message(tr("The serial port %1 failed during the download; the unit was not finished.").arg(name));
  } else {
    message(tr("The serial port %1 failed.").arg(name));
  }
}

// downloadview. These run on the reader thread during a download; widgets
// are touched only on the GUI thread, in the order the calls came.

void mainwindow::send(const std::string& frame) { link_.p2write(frame); }

namespace {
// How often the count and rate are drawn during a download.
constexpr int progressms = 100;
}  // namespace

void mainwindow::progress(std::int64_t sent, std::int64_t total) {
  sent_ = sent;
  total_ = total;
  // One refresh at a time is waiting, and it waits a tenth of a second: a
  // frame goes every few milliseconds, and drawing the count and rate for
  // each cost more than the download. It shows the count of its moment; the
  // last count of an image always gets one of its own, at once.
  if (sent == total) {
    gui_.post([this, sent, total] {
      sent_ = sent;
      total_ = total;
      showprogress();
    });
  } else if (!progressposted_.exchange(true)) {
    gui_.post([this] {
      QTimer::singleShot(progressms, this, [this] {
        progressposted_ = false;
        // A download that ended meanwhile has shown its last count and its
        // end ("Finished", "Aborted"); this one is late.
        if (downloading_) showprogress();
      });
    });
  }
}

void mainwindow::showprogress() {
  const std::int64_t sent = sent_, total = total_;
  // The bar counts in bytes up to 2 GiB; a larger image would not fit a unit.
  pbar_->setMaximum(static_cast<int>(std::max<std::int64_t>(total, 1)));
  pbar_->setValue(static_cast<int>(sent));
  // A count the reader thread posted before an abort must not take the
  // place of "Aborted"; after a finished download it shows the last count.
  if (downloading_ || (sent > 0 && !aborted_)) lcount_->setText(QString::number(sent));
  if (downloading_ && downloadclock_.isValid())
    lrate_->setText(ratecaption(sent, total, static_cast<double>(downloadclock_.elapsed()) / 1000.0));
}

void mainwindow::gv1ticked() {
  gui_.post([this] { zngv1_->setChecked(true); });
}

void mainwindow::threadreading(bool on) { p2serial1_->setthreadreading(on); }

void mainwindow::endphase(const QString& text) {
  kfile_->setEnabled(false);
  KReset_->setEnabled(true);
  kabort_->setEnabled(false);
  kstart_->setEnabled(false);
  kclose_->setEnabled(true);
  // Ready for the next update without a Reset.
  kenabsw_->setEnabled(true);
  pbar_->hide();
  lcount_->setText(text);
  kabort_->hide();
  aborted_ = text == tr("Aborted");
  downloading_ = false;
}

void mainwindow::finished() {
  gui_.post([this] {
    endphase(tr("Finished"));
    // The unit restarts into its new firmware; once it answers again its
    // revisions are read and shown beside the ones from before (nothing
    // asks for them during the download).
    before_ = revision_;
    restartwaiting_ = true;
    restartclock_.start();
    restarttimer_->start();
  });
}

void mainwindow::aborted() {
  gui_.post([this] { endphase(tr("Aborted")); });
}

}  // namespace flashlink
