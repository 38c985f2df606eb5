#include "p2view.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QFile>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "config.h"
#include "lineview.h"
#include "linetime.h"
#include "p2meaning.h"
#include "savefile.h"
#include "znsr.h"

namespace {

// Lines kept while hidden go into the list this many at a time.
constexpr std::size_t hiddenbatch = 4096;
// Lines from another thread (a download's, a frame every few milliseconds)
// are gathered this long before they go into the list together: one hand-
// over and one insertion for a few dozen lines, not one for each.
constexpr int gatherms = 100;

// The time column's choices, in the order of the list, and how the
// configuration store keeps them.
const char* const timechoices[] = {"first", "clock", "none"};
constexpr int notime = 2;

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

p2view::p2view(const p2viewoptions& options, p2sr::wire& wire, config::store& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint),
      options_(options),
      wire_(wire),
      settings_(settings),
      lines_(new p2lines(this)),
      p2list_(new lineview(this)),
      pf_(new QCheckBox(tr("Pause"), this)),
      filter_(new QLineEdit(this)),
      timemode_(new QComboBox(this)),
      showmeaning_(new QCheckBox(tr("Meaning"), this)),
      lineuse_(new QLabel(this)),
      hideidle_(new QCheckBox(tr("Hide idle poll"), this)),
      autoscroll_(new QCheckBox(tr("Autoscroll"), this)),
      visibleonly_(new QCheckBox(tr("Visible lines only"), this)),
      tracekey_(new QPushButton(this)) {
  setWindowTitle(tr(options.title.toUtf8().constData()));
  // Wide enough for a time, the longest usual line and its meaning.
  resize(760, options.height);
  showmessage = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };

  p2list_->setObjectName("p2list");
  p2list_->setAccessibleName(tr("Frames"));
  p2list_->setModel(lines_);
  p2list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  p2list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  p2list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QHeaderView* header = p2list_->header();
  header->moveSection(header->visualIndex(p2lines::timecolumn), 0);
  const QFontMetrics metrics = p2list_->fontMetrics();
  header->resizeSection(p2lines::timecolumn, metrics.horizontalAdvance("00:00:00.000") + 16);
  // Room for the prefix and 14 bytes; longer lines can widen the column.
  header->resizeSection(p2lines::linecolumn, metrics.horizontalAdvance("Rx-" + QString("00 ").repeated(14)) + 12);
  // Δt comes last; the meaning keeps room for a usual name and its fields.
  header->resizeSection(p2lines::meaningcolumn, metrics.horizontalAdvance(QString("m").repeated(36)));
  connect(p2list_, &lineview::copyrequested, this, &p2view::copy);
  lines_->setcolours(palette().color(QPalette::Text), receivedcolour(palette()));

  filter_->setObjectName("filter");
  filter_->setPlaceholderText(tr("Filter"));
  filter_->setClearButtonEnabled(true);
  // A placeholder is no name to a screen reader, nor is the clear button's icon.
  filter_->setAccessibleName(tr("Filter"));
  for (auto* clear : filter_->findChildren<QToolButton*>()) clear->setAccessibleName(tr("Clear filter"));
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    lines_->setfilter(text);
    showfiltering();
  });
  hideidle_->setObjectName("hideidle");
  hideidle_->setToolTip(tr("Hide the watchdog's device type requests (00 11) and their answers"));
  connect(hideidle_, &QCheckBox::toggled, this, [this](bool on) {
    lines_->sethideidle(on);
    showfiltering();
  });
  autoscroll_->setObjectName("autoscroll");
  autoscroll_->setChecked(true);
  connect(autoscroll_, &QCheckBox::toggled, p2list_, &lineview::setfollow);
  timemode_->setObjectName("timemode");
  timemode_->addItems({tr("Time since first line"), tr("Clock time"), tr("No time")});
  showmeaning_->setObjectName("showmeaning");
  lineuse_->setObjectName("lineuse");
  lineuse_->setText(QString::fromStdString(p2sr::lineuse::text({})));

  const std::string time = settings_.getstring("monitortime");
  int choice = 0;
  for (int i = 0; i < 3; ++i)
    if (time == timechoices[i]) choice = i;
  timemode_->setCurrentIndex(choice);
  settime(choice);
  showmeaning_->setChecked(settings_.getstring("monitormeaning") != "false");
  showcolumns();
  connect(timemode_, &QComboBox::currentIndexChanged, this, [this](int i) {
    settime(i);
    settings_.putstring("monitortime", timechoices[std::clamp(i, 0, 2)]);
  });
  connect(showmeaning_, &QCheckBox::toggled, this, [this](bool on) {
    showcolumns();
    settings_.putstring("monitormeaning", on ? "true" : "false");
  });

  auto* close = button("BevelButton1", tr("Close"), this);
  auto* clear = button("BevelButton2", tr("Clear"), this);
  auto* copykey = button("copy", tr("Copy"), this);
  auto* savekey = button("save", tr("Save…"), this);
  visibleonly_->setObjectName("visibleonly");
  visibleonly_->setToolTip(tr("Save only the lines the filter and \"Hide idle poll\" leave in sight"));
  tracekey_->setObjectName("trace");
  connect(tracekey_, &QPushButton::clicked, this, &p2view::toggletrace);
  showfiltering();
  showtrace();
  pf_->setObjectName("pf");
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  connect(clear, &QPushButton::clicked, this, &p2view::Clearall);
  connect(copykey, &QPushButton::clicked, this, &p2view::copy);
  connect(savekey, &QPushButton::clicked, this, &p2view::saveas);
  connect(pf_, &QCheckBox::toggled, this, [this](bool on) { paused_ = on; });

  auto* choices = new QHBoxLayout;
  choices->addWidget(filter_, 1);
  choices->addWidget(hideidle_);
  choices->addWidget(timemode_);
  choices->addWidget(showmeaning_);
  choices->addWidget(autoscroll_);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(close);
  buttons->addWidget(clear);
  buttons->addWidget(pf_);
  buttons->addWidget(copykey);
  buttons->addWidget(savekey);
  buttons->addWidget(visibleonly_);
  buttons->addWidget(tracekey_);
  buttons->addStretch();
  // The line's use and the count below the keys, so that the window keeps
  // its width.
  auto* status = new QHBoxLayout;
  status->addStretch();
  status->addWidget(lineuse_);
  if (options.noack) {
    auto* group = new QGroupBox(tr("No Ack"), this);
    lnoack_ = new QLabel("0", group);
    lnoack_->setObjectName("lnoack");
    auto* inside = new QHBoxLayout(group);
    inside->addWidget(lnoack_);
    status->addWidget(group);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(p2list_, 1);
  layout->addLayout(buttons);
  layout->addLayout(status);

  // The line's use counts everything on the line from the start; the label
  // follows once a second while the window is open.
  wire_.watch(&use_);
  useclock_.start();
  usetimer_.setInterval(1000);
  connect(&usetimer_, &QTimer::timeout, this, [this] { updateuse(useclock_.elapsed()); });

  if (options.hidden) hide();

  // Called under the send lock from whichever thread sends: only a visibility
  // test and a short push onto the pending list.
  wire_.setmirror([this](const std::string& frame) {
    if (showing()) showsent(frame);
  });
}

p2view::~p2view() {
  trace_.reset();
  wire_.setmirror(nullptr);
  wire_.unwatch(&use_);
}

std::string p2view::line(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  return p2sr::hexline(prefix, bytes);
}

void p2view::showsent(const std::string& bytes) {
  showbytes({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

void p2view::showbytes(std::span<const std::uint8_t> bytes) {
  if (paused_) return;
  add({}, bytes);
}

void p2view::showframe(std::span<const std::uint8_t> frame, const std::string& prefix) {
  if (paused_) return;
  std::size_t length = frame.empty() ? 0 : static_cast<std::size_t>(p2sr::framelength(frame[0]));
  add(prefix, frame.first(std::min(length, frame.size())));
}

void p2view::add(std::string_view prefix, std::span<const std::uint8_t> bytes) {
  p2sr::monitorline line(p2sr::wallclock(), prefix, bytes);
  bool wake = false;
  {
    std::lock_guard lock(lock_);
    pending_.push_back(std::move(line));
    if (!wakeposted_ && (visible_ || pending_.size() >= hiddenbatch)) wakeposted_ = wake = true;
  }
  // On the GUI thread the line goes in at once, after any that other
  // threads left waiting.
  if (QThread::currentThread() == thread())
    takepending();
  else if (wake)
    gui_.post([this] { QTimer::singleShot(gatherms, this, [this] { takepending(); }); });
}

void p2view::takepending() {
  std::vector<p2sr::monitorline> taken;
  {
    std::lock_guard lock(lock_);
    taken.swap(pending_);
    wakeposted_ = false;
  }
  lines_->add(taken);
}

void p2view::Clearall() {
  {
    std::lock_guard lock(lock_);
    pending_.clear();
  }
  lines_->clear();
  if (lnoack_) lnoack_->setText("0");
}

void p2view::Showhide() { setVisible(!isVisible()); }

void p2view::incnoack() {
  if (!lnoack_) return;
  lnoack_->setText(QString::number(static_cast<qint64>(znsr::val(lnoack_->text().toStdString())) + 1));
}

void p2view::attach(p2sr::replyparser& parser) {
  parser.hooks.monitorvisible = [this] { return showing(); };
  parser.hooks.echo = [this](const p2sr::frame& f, const std::string& prefix) { showframe(f, prefix); };
}

void p2view::settime(int choice) {
  lines_->settimestyle(choice == 1 ? p2sr::timestyle::clock : p2sr::timestyle::elapsed);
  showcolumns();
}

void p2view::showcolumns() {
  QHeaderView* header = p2list_->header();
  header->setSectionHidden(p2lines::timecolumn, timemode_->currentIndex() == notime);
  header->setSectionHidden(p2lines::meaningcolumn, !showmeaning_->isChecked());
}

QString p2view::selectedtext() const {
  std::vector<std::size_t> rows;
  if (auto* selection = p2list_->selectionModel())
    for (const auto& range : selection->selection())
      for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(static_cast<std::size_t>(r));
  return QString::fromStdString(lines_->store().records(std::move(rows), lines_->timestyle()));
}

void p2view::copy() {
  const QString text = selectedtext();
  if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

bool p2view::save(const QString& path, bool visibleonly) {
  const p2sr::linestore& store = lines_->store();
  const std::string text = visibleonly ? store.shownrecords(lines_->timestyle()) : store.records(lines_->timestyle());
  // Whole or not at all: an old file stays as it was when the save fails.
  if (const std::error_code error = files::savefile(QFile::encodeName(path).toStdString(), text)) {
    if (showmessage) showmessage(tr("Cannot write %1: %2").arg(path, QString::fromStdString(error.message())));
    return false;
  }
  return true;
}

void p2view::saveas() {
  const QString path =
      pickfile ? pickfile() : QFileDialog::getSaveFileName(this, tr("Save"), QString(), tr("Text files (*.txt);;All files (*)"));
  if (!path.isEmpty()) save(path, visibleonly_->isEnabled() && visibleonly_->isChecked());
}

void p2view::showfiltering() {
  // Offered only while some lines are out of sight.
  visibleonly_->setEnabled(lines_->store().filtering());
}

bool p2view::starttrace(const QString& path) {
  auto trace = std::make_unique<tracefile>(wire_);
  if (const QString problem = trace->open(path); !problem.isEmpty()) {
    if (showmessage) showmessage(tr("Cannot write %1: %2").arg(path, problem));
    return false;
  }
  connect(trace.get(), &tracefile::stopped, this, [this] {
    const QString text = tr("Trace %1 stopped: %2").arg(trace_->path(), trace_->error());
    // Not from inside the trace's own timer.
    QTimer::singleShot(0, this, [this, text] {
      stoptrace();
      if (showmessage) showmessage(text);
    });
  });
  trace_ = std::move(trace);
  showtrace();
  return true;
}

void p2view::stoptrace() {
  // Written to the end and closed as it goes.
  trace_.reset();
  showtrace();
}

void p2view::toggletrace() {
  if (tracing()) {
    stoptrace();
    return;
  }
  const QString path =
      picktrace ? picktrace()
                : QFileDialog::getSaveFileName(this, tr("Start trace"), QString(), tr("Text files (*.txt);;All files (*)"));
  if (!path.isEmpty()) starttrace(path);
}

void p2view::showtrace() {
  tracekey_->setText(tracing() ? tr("Stop trace") : tr("Start trace…"));
  tracekey_->setToolTip(tracing() ? tr("Writing every frame to %1").arg(trace_->path())
                                  : tr("Write every frame sent and received to a file, as --trace does"));
}

QColor p2view::receivedcolour(const QPalette& palette) {
  const QColor base = palette.color(QPalette::Base);
  QColor hue = palette.color(QPalette::Highlight).toHsl();
  // A grey highlight has no hue of its own: blue, then.
  const int h = hue.hslHue() < 0 || hue.hslSaturation() < 40 ? 210 : hue.hslHue();
  const bool dark = base.lightness() < 128;
  return QColor::fromHsl(h, 200, dark ? 175 : 80);
}

void p2view::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange)
    lines_->setcolours(palette().color(QPalette::Text), receivedcolour(palette()));
  if (event->type() == QEvent::LanguageChange) lines_->retranslate();
  QWidget::changeEvent(event);
}

void p2view::updateuse(std::int64_t now) {
  const auto sample = use_.take(now);
  // Once traffic stops the label says so once, then rests.
  if (sample.idle() && !useshown_) return;
  useshown_ = !sample.idle();
  lineuse_->setText(QString::fromStdString(p2sr::lineuse::text(sample)));
}

void p2view::closeEvent(QCloseEvent* event) {
  // The window is only ever hidden; its lines stay.
  event->ignore();
  hide();
}

void p2view::showEvent(QShowEvent* event) {
  visible_ = isVisible();
  takepending();
  // The first tick only starts the count afresh.
  use_.take(useclock_.elapsed());
  usetimer_.start();
  QWidget::showEvent(event);
}

void p2view::hideEvent(QHideEvent* event) {
  visible_ = isVisible();
  usetimer_.stop();
  QWidget::hideEvent(event);
}
