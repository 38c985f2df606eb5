#include "mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSessionManager>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <span>

#include "batch.h"
#include "config.h"
#include "controls.h"
#include "debugwatch.h"
#include "flashkey.h"
#include "flashreplies.h"
#include "imagefile.h"
#include "p2codes.h"
#include "p2parse.h"
#include "p2view.h"
#include "pickers.h"
#include "portselect.h"
#include "rawargs.h"
#include "signals.h"
#include "unitlink.h"
#include "wording.h"
#include "visible.h"

namespace flashlink {

mainwindow::mainwindow(unitlink& link, config::store& settings, p2view* monitor, const QString& port,
                       QWidget* parent)
    : QMainWindow(parent),
      link_(link),
      settings_(settings),
      monitor_(monitor),
      parser_(&link.parser()) {
  setObjectName("main");
  setWindowTitle("flashlink");
  clock_.start();
  showmessage = [this](const QString& text) { QMessageBox::warning(this, "flashlink", text); };
  quitprogram = [](int status) { QCoreApplication::exit(status); };
  sayonexit = [](const QString& text) { std::fprintf(stderr, "flashlink: %s\n", qPrintable(text)); };
  showabout = [this](const QString& title, const QString& text) { QMessageBox::about(this, title, text); };
  askquestion = [this](const QString& text) {
    return QMessageBox::question(this, "flashlink", text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
  };
  // The link's messages are this window's, unless nobody is there to read
  // them.
  link.setmessages([this](const QString& text) { message(text); });

  // The pacing replies run the download where they arrive; what the session
  // hears besides comes to this thread.
  const auto post = [this](const p2sr::frame& f) { gui_.post([this, f] { heard(f); }); };
  flashreplies(*parser_, download_, post);
  auto& h = parser_->hooks;
  h.revision = post;
  // What the unit answers beside the download is listed under the debug
  // watch: the unit reports a watched value there.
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
  h.Rxack = [this, acknowledged = h.Rxack] {
    acknowledged();
    gui_.post([this] {
      heard(p2sr::frame{0x10, p2sr::code::acknowledge, 0x11});
      const QString text = tr(", acknowledged");
      if (!watch_.isEmpty() && !dbugstate_->text().endsWith(text)) dbugstate_->setText(dbugstate_->text() + text);
    });
  };
  if (monitor_) {
    // A support trace can be saved after the fact, so the monitor keeps every
    // frame from the start even while it is hidden.
    monitor_->setkeepall(true);
    monitor_->attach(*parser_);
  }
  const auto limit = configuredlimit(settings_);
  download_.setlimit(limit.bytes);
  download_.setreader(readimage);

  connect(&link_, &unitlink::statechanged, this,
          [this] { kportopen_->setText(link_.isopen() ? tr("Close Port") : tr("Open Port")); });
  connect(&link_, &unitlink::coms, this, [this](bool lit) { kcoms_->setlit(lit); });
  connect(&link_, &unitlink::portlost, this, [this](const QString& name) { portlost(name); });
  // Another port may hold another unit: what this one said no longer holds.
  connect(&link_, &unitlink::statechanged, this, [this] { session_.setdevice(device().toStdString()); });
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& m) { commitdata(m); });

  build();
  buildmenus();
  statusBar()->addPermanentWidget(new linestatus(link_));
  namebymessage(statusBar());
  if (!limit.problem.empty()) statusBar()->showMessage(limittext(limit));
  // Settings that can no longer be kept are said once, not lost unsaid.
  settings_.savestate = [this](const std::string& reason) {
    if (reason.empty()) return;
    statusBar()->showMessage(tr("Settings could not be saved in %1: %2")
                                 .arg(QString::fromStdString(gvtext::visible(settings_.path().string())),
                                      QString::fromStdString(reason)));
  };
  // The chooser opens the remembered port (or the one named on the command
  // line) while the window is built.
  if (!port.isEmpty()) portselect1_->setoverride(port);
  portselect1_->open();
  session_.setdevice(device().toStdString());

  steptimer_ = new QTimer(this);
  steptimer_->setObjectName(steptimername);
  steptimer_->setInterval(100);
  connect(steptimer_, &QTimer::timeout, this, [this] { tick(); });
  steptimer_->start();

  // A signal ends the program as Quit does, after the restart.
  signals_ = std::make_unique<signalcatcher>();
  signals_->then = [this] { signalled(signals_->number); };
}

mainwindow::~mainwindow() {
  settings_.savestate = nullptr;
  // The port stops (and its reader thread with it) before the download its
  // hooks call into goes; only then do they lead here no more, since the
  // reader thread reads them.
  link_.closeport();
  parser_->hooks = {};
}

void mainwindow::message(const QString& text) {
  if (showmessage) showmessage(text);
}

void mainwindow::showimage() {
  const auto facts = download_.facts(zngv1_->isChecked());
  imageinfo_->setText(summarytext(facts));
  imageinfo_->setToolTip(facts ? "SHA-256 " + QString::fromStdString(facts->fulldigest) : QString());
}

void mainwindow::showfile(const std::string& file) {
  desc_->clear();
  if (!file.empty()) desc_->addItem(rawargs::shown(std::filesystem::path(file).filename().string()));
}

QString mainwindow::device() const { return link_.isopen() ? link_.device() : QString(); }

void mainwindow::refused(const notice& n) {
  // A refused image is no longer the chosen one.
  if (n.what == notice::kind::image) {
    showfile({});
    imageinfo_->clear();
    imageinfo_->setToolTip({});
    kstart_->setEnabled(false);
  }
  if (session_.current() == phase::reset) {
    // The restart went out: the unit waits for a new Enable.
    kenabsw_->setEnabled(true);
    kfile_->setEnabled(false);
    kstart_->setEnabled(false);
    KReset_->setEnabled(true);
  }
  message(noticetext(n));
}

void mainwindow::kenabsw_Action() {
  if (const auto n = session_.enable(link_.isopen(), zngv1_->isChecked())) {
    refused(n);
    return;
  }
  KReset_->setEnabled(true);
  kabort_->setEnabled(false);
  // What the last update showed no longer applies.
  lcount_->setText("0");
  lrate_->clear();
  // A disabled button cannot take the focus: enable File first.
  kfile_->setEnabled(true);
  kfile_->setFocus();
  kstart_->setEnabled(download_.imageopen());
  if (download_.imageopen()) showimage();
}

void mainwindow::kfile_Action() {
  const QString folder = QString::fromStdString(settings_.getstring("imagefolder"));
  const QString file = pickimage ? pickimage() : znsr::openbinfile(this, folder);
  if (file.isEmpty()) {
    download_.fileforgotten();
    return;
  }
  settings_.putstring("imagefolder", QFileInfo(file).absolutePath().toStdString());
  chooseimage(file);
}

void mainwindow::chooseimage(const QString& file) { chooseimage(QFile::encodeName(file).toStdString()); }

void mainwindow::chooseimage(const std::string& file) {
  showfile(file);
  // After Enable the unit hears of the image at once; before it, Enable
  // tells it.
  const bool enabled = session_.current() == phase::enabled;
  const auto n = enabled ? session_.file(file, zngv1_->isChecked()) : session_.choose(file, zngv1_->isChecked());
  if (n) {
    refused(n);
    return;
  }
  if (enabled) {
    KReset_->setEnabled(true);
    kstart_->setEnabled(true);
  }
  showimage();
}

void mainwindow::setgv1(bool on) { zngv1_->setChecked(on); }

void mainwindow::kstart_Action() {
  if (downloading_) return;
  sent_ = 0;
  total_ = download_.size();
  record_.started(device(), session_, download_);
  if (const auto n = session_.start(zngv1_->isChecked(), now())) {
    record_.end(false, QString::fromStdString(wording(n)), session_);
    refused(n);
    return;
  }
  if (!session_.downloading()) {
    record_.end(false, "the download could not start", session_);
    return;
  }
  downloadclock_.start();
  lrate_->clear();
  pbar_->show();
  kabort_->setEnabled(true);
  for (auto* b : {kstart_, kenabsw_, KReset_, kfile_, kclose_}) b->setEnabled(false);
  downloading_ = true;
  aborted_ = false;
  kabort_->show();
}

void mainwindow::KReset_Action() {
  session_.reset();
  kenabsw_->setEnabled(true);
  kfile_->setEnabled(false);
  kstart_->setEnabled(false);
  lcount_->setText("");
  lrate_->clear();
  kclose_->setEnabled(true);
}

void mainwindow::kclose_Action() {
  if (!mayleave()) return;
  link_.closeport();
  if (quitprogram) quitprogram(leaving_ ? 1 : 0);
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

void mainwindow::signalled(int number) {
  const bool was = downloading_;
  if (was) {
    record_.because(QString(signalword(number)) + "; restart sent, the unit was not finished");
    leaving_ = true;
    Abort();
  }
  if (sayonexit)
    sayonexit(QString(signalword(number)) +
              (was ? "; restart sent, the unit was not finished" : QString()));
  if (quitprogram) quitprogram(128 + number);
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

void mainwindow::Abort() { session_.abort(); }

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
  // Nothing is asked of a unit on a closed line.
  if (link_.isopen()) link_.tick();
  session_.tick(now());
  record_.settle(session_);
}

void mainwindow::heard(const p2sr::frame& f) { session_.heard(f, now()); }

void mainwindow::portlost(const QString& name) {
  session_.portlost();
  if (downloading_) {
    record_.because(QString("serial port %1 failed during the download; the unit was not finished").arg(name));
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

void mainwindow::threadreading(bool on) { link_.setthreadreading(on); }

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
  lrate_->clear();
  kabort_->hide();
  aborted_ = text == tr("Aborted");
  downloading_ = false;
}

void mainwindow::finished() {
  gui_.post([this] {
    endphase(tr("Finished"));
    session_.ended(true, now());
    record_.finished();
  });
}

void mainwindow::aborted() {
  gui_.post([this] {
    endphase(tr("Aborted"));
    session_.ended(false, now());
    record_.end(false, "stopped with Abort; restart sent, the unit was not finished", session_);
  });
}

// sessionview, on the GUI thread.

void mainwindow::tell(const notice& n) {
  record_.because(QString::fromStdString(wording(n)));
  message(noticetext(n));
}

void mainwindow::variant(bool gv1) {
  if (downloading_) return;
  zngv1_->setChecked(gv1);
  if (download_.imageopen()) showimage();
}

void mainwindow::changed() {
  const auto& r = session_.revisions();
  // Beside the earlier revisions a label takes two lines, the build on the
  // second.
  const auto show = [](QLabel* label, const std::string& text) {
    label->setText(text.empty() ? QString("?.?") : revisioncaption(text).replace(", ", ",\n"));
  };
  show(pcbrev_, r.pcbrev);
  show(corerev_, r.corerev);
  show(mainrev_, r.mainrev);
  const auto& bytes = session_.devicebytes();
  dbugdevice_->setText(bytes.empty() ? tr("Device type: not answered yet")
                                     : tr("Device type: %1").arg(QString::fromStdString(bytes)));
}

}  // namespace flashlink
