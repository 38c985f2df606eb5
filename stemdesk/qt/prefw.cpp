/*
 * Builds the "Comm Port" window over a unitlink it shares with the program and a udpdiscovery it
 * owns as a Qt child. The constructor calls build() to make the three tabs, then opens the port
 * chooser, fills the interface popup, binds discovery to "Default", opens the display keys and the
 * unit list, and sets the Open/Close caption. The link's statechanged signal keeps that caption
 * current, and discovery's unitadded selects the new row in the unit list. interfaces_ mirrors the
 * popup from row 1 on, and quiet_ stops net_Change from reacting while listinterfaces() refills
 * the popup.
 */
#include "prefw.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "addresscheck.h"
#include "controls.h"
#include "p2codes.h"
#include "p2parse.h"
#include "p2view.h"
#include "portselect.h"
#include "udpdiscovery.h"
#include "stemkey.h"
#include "unitlink.h"

namespace {

// keylit and keyoff are the fills of the two display keys, lit and unlit; ledvalid and ledwhite
// are the indicator's fill for an address that passes the check and for any other text.
const QColor keylit(0x80, 0xFF, 0x80);
const QColor keyoff(0x24, 0x4F, 0x6E);
const QColor ledvalid(0x00, 0xFF, 0x00);
const QColor ledwhite(0xFF, 0xFF, 0xFF);

// What "Default" shows: the address of the first interface that is up and
// not the loopback, as the system would pick it for the LAN.
QString defaultaddress() {
  // Interfaces are tried in the order Qt lists them, and the first one that is up, running and not
  // loopback and also has an IPv4 address wins; one without an IPv4 address is skipped and the
  // search goes on.
  for (const auto& i : QNetworkInterface::allInterfaces()) {
    const auto flags = i.flags();
    if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning) ||
        (flags & QNetworkInterface::IsLoopBack))
      continue;
    const QString address = udpdiscovery::ipv4of(i);
    if (!address.isEmpty()) return address;
  }
  // When no interface qualifies (for example only the loopback is up), the label shows the
  // translated word itself.
  return prefw::tr("Default");
}

// An interface as the popup lists it: its name and IPv4 address
// ("eth0 192.168.1.20"), the name alone when it has no such address.
QString interfacetext(const QNetworkInterface& i) {
  const QString address = udpdiscovery::ipv4of(i);
  return address.isEmpty() ? i.name() : i.name() + " " + address;
}

}  // namespace

oval::oval(QWidget* parent) : QWidget(parent) {}

void oval::setfill(const QColor& colour) {
  // An equal colour returns early, so there is no repaint; fill_ starts white, so
  // setfill(ledwhite) on a new oval does nothing.
  if (colour == fill_) return;
  fill_ = colour;
  update();
}

void oval::paintEvent(QPaintEvent*) {
  QPainter g(this);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(Qt::black);
  g.setBrush(fill_);
  // The one-pixel inset keeps the whole black outline inside the widget.
  g.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

lbenet::lbenet(QWidget* parent) : QTableView(parent) {}

void lbenet::open() {
  horizontalHeader()->setVisible(true);
  verticalHeader()->setVisible(false);
  setShowGrid(true);
  // Whole rows, one at a time, and no editing: the list is only for viewing and for the selection
  // that unitadded makes.
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  // The column count and the widths both come from gvnet::unitlist, and c stays below columns when
  // it indexes widths.
  for (int c = 0; c < gvnet::unitlist::columns; ++c)
    setColumnWidth(c, gvnet::unitlist::widths[static_cast<std::size_t>(c)]);
  setColumnHidden(gvnet::c_rawserial, true);
}

// network_ gets this window as its parent, so Qt deletes it with the window.
prefw::prefw(unitlink& link, config::store& settings, const QString& portoverride, QWidget* parent)
    : QWidget(parent),
      link_(link),
      settings_(settings),
      network_(new udpdiscovery(gvnet::replyport, gvnet::requestport, this)) {
  setObjectName("prefw");
  setAttribute(Qt::WA_DeleteOnClose);
  // Discovery's messages appear as an untitled information box over this window.
  network_->showmessage = [this](const QString& text) { QMessageBox::information(this, QString(), text); };

  // The caption follows the link whoever opened or closed the port, whether this window or the
  // program.
  connect(&link_, &unitlink::statechanged, this, [this] { showopen(); });
  connect(network_, &udpdiscovery::unitadded, this, [this](int row) { units_->selectRow(row); });

  // build() must run first, because every step below dereferences widgets it creates
  // (portselect1_, net_, znkey1_, units_).
  build();
  // As the window is built: the chooser reopens the remembered port, the
  // interface popup binds the socket on "Default", the keys take their
  // captions and the unit list its columns.
  // A view made again over a link that has had a port shows that port and
  // leaves it as it is.
  if (!portoverride.isEmpty()) portselect1_->setoverride(portoverride);
  if (link_.device().isEmpty())
    portselect1_->open();
  else
    portselect1_->showdevice(link_.device());
  // listinterfaces() refills quietly, so its own setCurrentIndex(0) binds nothing; the explicit
  // net_Change(0) then binds the socket exactly once.
  listinterfaces();
  net_Change(0);
  for (auto* key : znkey1_) key->open();
  units_->open();
  // The link may already be open when the view is rebuilt, so the caption is set from its state
  // now and not only on the next statechanged.
  showopen();
}

prefw::~prefw() = default;

// Empty text shows "?.?", which is the label's text before any report.
void prefw::showrevision(const QString& text) { corerev_->setText(text.isEmpty() ? QString("?.?") : text); }

void prefw::showopen() { kportopen_->setText(link_.isopen() ? tr("Close") : tr("Open")); }

void prefw::build() {
  setWindowTitle(tr("Comm Port"));
  // A custom title bar with close and minimize buttons but no maximize button.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  resize(444, 488);

  TabPanel1_ = new QTabWidget;
  TabPanel1_->setObjectName("TabPanel1");
  TabPanel1_->addTab(buildrs422(), "RS422");
  TabPanel1_->addTab(buildconfig(), tr("Config"));
  TabPanel1_->addTab(buildenet(), tr("ENet"));

  khide_ = bevel("khide", tr("Hide"));
  corerev_ = label("corerev", "?.?");
  coredate_ = label("coredate", "?\\?\\?");
  auto* lower = new QGridLayout;
  // Hide spans both rows of column 0, and column 2 stretches so the values take any extra width.
  lower->addWidget(khide_, 0, 0, 2, 1);
  lower->addWidget(label("lrevision", tr("S/W Revision")), 0, 1);
  lower->addWidget(corerev_, 0, 2);
  lower->addWidget(label("ldate", tr("S/W Date yy\\mm\\dd")), 1, 1);
  lower->addWidget(coredate_, 1, 2);
  lower->setColumnStretch(2, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(TabPanel1_, 1);
  layout->addLayout(lower);

  // Hide only hides: the window, its socket and its state stay alive.
  connect(khide_, &QToolButton::clicked, this, [this] { hide(); });
}

QWidget* prefw::buildrs422() {
  auto* tab = new QWidget;
  auto* group = new QGroupBox(tr("RS-422 Port"));
  group->setObjectName("GroupBox1");
  portselect1_ = new portselect(link_, settings_);
  portselect1_->setObjectName("portselect1");
  krefresh_ = bevel("krefresh", tr("Refresh"));
  // The key's object name is the shared openkeyname constant, so outside code can find it by that
  // name.
  kportopen_ = bevel(openkeyname, tr("Open"));
  auto* hint = label("porthint", tr("A port not listed: type its device path and press Return."));
  hint->setEnabled(false);  // greyed: a hint, not a state
  auto* rows = new QGridLayout(group);
  rows->addWidget(portselect1_, 0, 0);
  rows->addWidget(kportopen_, 0, 1);
  rows->addWidget(krefresh_, 0, 2);
  rows->addWidget(hint, 1, 0, 1, 3);
  rows->setColumnStretch(0, 1);
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(group);
  layout->addStretch();
  connect(krefresh_, &QToolButton::clicked, this, [this] { portselect1_->refresh(); });
  // The branch reads the link's state at click time, not the caption; the caption changes
  // afterwards through statechanged.
  connect(kportopen_, &QToolButton::clicked, this, [this] {
    if (link_.isopen())
      link_.closeport();
    else
      link_.openport();
  });
  return tab;
}

QWidget* prefw::buildconfig() {
  auto* tab = new QWidget;
  auto* group = new QGroupBox(tr("Stem && Track Display"));
  group->setObjectName("GroupBox2");
  auto* row = new QHBoxLayout(group);
  for (int i = 0; i < 2; ++i) {
    auto* key = new stemdeskui::znkey(settings_);
    // Both keys share the name "znkey1" and differ only by index, so their captions are stored
    // under "znkey10" and "znkey11".
    key->setObjectName("znkey1");
    key->index = i;
    key->litcolor = keylit;
    key->offcolor = keyoff;
    key->border = true;
    key->setFixedSize(130, 28);
    // The lit key is the display option last sent to the unit.
    key->checkable = true;
    key->setToolTip(i == 0 ? tr("Show the unit's stems by logical number") : tr("Show the unit's stems with their tracks"));
    // open1 fires from key->open() in the constructor, so on every opening the translated caption
    // replaces the one loaded from settings; setcaption stores it only when it differs.
    connect(key, &stemdeskui::znkey::open1, this,
            [key, i] { key->setcaption(i == 0 ? tr("Logical") : tr("Stem & track")); });
    // i is captured by value, so each key reports its own index.
    connect(key, &stemdeskui::znkey::action, this, [this, i] { znkey1_Action(i); });
    znkey1_[static_cast<std::size_t>(i)] = key;
    row->addWidget(key);
  }
  row->addStretch();
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(group);
  layout->addStretch();
  return tab;
}

QWidget* prefw::buildenet() {
  auto* tab = new QWidget;

  auto* computer = new QGroupBox(tr("Computer Address - Network interface"));
  computer->setObjectName("GroupBox3");
  localaddress_ = label("localaddress", tr("Default"));
  net_ = new QComboBox;
  net_->setObjectName("net");
  scan_ = bevel("scan", tr("refresh"));
  // The interfaces show their names and addresses, which can be long: the
  // popup takes the line below the address, and its list opens as wide as
  // the longest.
  net_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // The closed popup asks for room for only 12 characters; listinterfaces() widens the list that
  // drops down.
  net_->setMinimumContentsLength(12);
  auto* computerrows = new QGridLayout(computer);
  computerrows->addWidget(localaddress_, 0, 0, 1, 2);
  computerrows->addWidget(net_, 1, 0);
  computerrows->addWidget(scan_, 1, 1);
  computerrows->setColumnStretch(0, 1);

  auto* known = new QGroupBox(tr("IP Address - If Known"));
  known->setObjectName("GroupBox4");
  ip1_ = new QLineEdit;
  ip1_->setObjectName("ip1");
  led_ip_ = new oval;
  led_ip_->setObjectName("led_ip");
  led_ip_->setFixedSize(16, 16);
  auto* knownrow = new QHBoxLayout(known);
  knownrow->addWidget(ip1_, 1);
  knownrow->addWidget(led_ip_);

  ksend_ = new QPushButton(tr("Discover"));
  ksend_->setObjectName("ksend");

  Listbox1_ = new QListView;
  Listbox1_->setObjectName("Listbox1");
  Listbox1_->setAccessibleName(tr("Network log"));
  Listbox1_->setModel(network_->log());
  Listbox1_->setUniformItemSizes(true);
  Listbox1_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  units_ = new lbenet;
  units_->setObjectName(unitlistname);
  units_->setAccessibleName(tr("Units found"));
  units_->setModel(network_->units());

  auto* top = new QHBoxLayout;
  top->addWidget(computer, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(known);
  side->addWidget(ksend_);
  top->addLayout(side);

  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(top);
  layout->addWidget(Listbox1_, 1);
  layout->addWidget(units_, 1);

  // currentIndexChanged also fires while listinterfaces() clears and fills the popup, which is why
  // net_Change checks quiet_.
  connect(net_, &QComboBox::currentIndexChanged, this, [this](int row) { net_Change(row); });
  connect(scan_, &QToolButton::clicked, this, [this] { scan_Action(); });
  connect(ksend_, &QPushButton::clicked, this, [this] { network_->Discover(); });
  // Every edit rechecks the address, so the indicator and suggestedip always match the current
  // text.
  connect(ip1_, &QLineEdit::textChanged, this, [this] { ip1_TextChange(); });
  return tab;
}

// Row 0 is "Default" and rows 1 onwards are interfaces_ in the same order, so popup row r stands
// for interfaces_[r - 1].
void prefw::listinterfaces() {
  quiet_ = true;
  net_->clear();
  net_->addItem(tr("Default"));
  interfaces_ = QNetworkInterface::allInterfaces();
  for (const auto& i : interfaces_) net_->addItem(interfacetext(i));
  // The dropped list is as wide as its widest entry plus the frame on both sides.
  net_->view()->setMinimumWidth(net_->view()->sizeHintForColumn(0) + 2 * net_->view()->frameWidth());
  net_->setCurrentIndex(0);
  quiet_ = false;
}

void prefw::net_Change(int row) {
  // Row -1 comes from a cleared popup and is ignored, as are the signals raised during a refill.
  if (quiet_ || row < 0) return;
  std::optional<QNetworkInterface> chosen;
  // Row 0, or a row past the list, leaves chosen empty: the socket binds by default and the label
  // shows defaultaddress(); row 2, for example, binds interfaces_[1].
  if (row > 0 && row - 1 < interfaces_.size()) chosen = interfaces_[row - 1];
  localaddress_->setText(chosen ? udpdiscovery::ipv4of(*chosen) : defaultaddress());
  network_->bindto(chosen);
}

void prefw::scan_Action() {
  // currentIndex is -1 or 0 when "Default" was in use; in that case the socket is already bound by
  // default and need not be bound again.
  const bool wasdefault = net_->currentIndex() <= 0;
  listinterfaces();
  // The list starts again on "Default"; the socket follows unless it is
  // there already.
  if (!wasdefault) net_Change(0);
}

void prefw::ip1_TextChange() {
  // checkaddress decides both the indicator's colour and the address handed to discovery.
  const auto check = gvnet::checkaddress(ip1_->text().toStdString());
  led_ip_->setfill(check.valid ? ledvalid : ledwhite);
  network_->suggestedip = check.suggestedip;
}

void prefw::znkey1_Action(int index) {
  // The display option sent is the key's index, 0 or 1, written in the config block.
  link_.writeconfig(p2sr::code::configblock, p2sr::code::configdisplay, static_cast<std::uint8_t>(index));
  znkey1_[static_cast<std::size_t>(index)]->setlit(true);
  // 1 - index turns off the other key (0 becomes 1 and 1 becomes 0), so exactly one key is lit;
  // this relies on index being 0 or 1.
  znkey1_[static_cast<std::size_t>(1 - index)]->setlit(false);
}

void prefw::Timer() { network_->tick(); }

void prefw::Toggle() { setVisible(!isVisible()); }

// Both values are read from network_ every time, so they reflect the latest address check and the
// discovery deadline.
const std::string& prefw::suggestedip() const { return network_->suggestedip; }

std::int32_t prefw::target1() const { return network_->deadline.target1; }
