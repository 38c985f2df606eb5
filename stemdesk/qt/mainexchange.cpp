// The exchange with the unit as the window shows it: answer-paced or paced
// stepping, progress and phase in the status bar, the line at the end, the
// read back after a write, and a port that is gone.
#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>

#include "config.h"
#include "mainwindow.h"
#include "menus.h"
#include "p2serial.h"
#include "prefw.h"
#include "records.h"
#include "verify.h"
#include "stemkey.h"

namespace stemdesk {

namespace {

QString seconds(qint64 ms) { return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1) + " s"; }

// Stems and tracks of a table as the end of a write names them.
QString stemsandtracks(const stemdoc& doc) {
  int tracks = 0;
  for (int r = 0; r < doc.table.rows(); ++r) tracks += getstemlen(doc.table, r);
  const int stems = stemcount(doc);
  return QString("%1 %2 (%3 %4)")
      .arg(stems)
      .arg(stems == 1 ? "stem" : "stems")
      .arg(tracks)
      .arg(tracks == 1 ? "track" : "tracks");
}

}  // namespace

void mainwindow::buildunitmenu(QMenu* unit) {
  paced_ = menuitem(unit, "unitPaced", "Paced exchange (one frame per 50 ms)");
  paced_->setCheckable(true);
  paced_->setChecked(config::getbool("pacedexchange"));
  sequencer_.setpaced(paced_->isChecked());
  connect(paced_, &QAction::toggled, this, [this](bool on) {
    config::putbool("pacedexchange", on);
    sequencer_.setpaced(on);
  });
  verifyafter_ = menuitem(unit, "unitVerify", "Verify after write");
  verifyafter_->setCheckable(true);
  // On unless turned off.
  verifyafter_->setChecked(config::getstring("verifywrite") != "false");
  connect(verifyafter_, &QAction::toggled, this,
          [](bool on) { config::putstring("verifywrite", on ? "true" : "false"); });

  progress_ = new QProgressBar(this);
  progress_->setObjectName("progress");
  progress_->setMaximumWidth(180);
  progress_->setTextVisible(true);
  progress_->hide();
  statusBar()->addPermanentWidget(progress_);
  statusBar()->setObjectName("statusbar");
}

bool mainwindow::unitready() {
  p2serial* serial = comport()->serial();
  if (serial && serial->serialopen()) return true;
  QString text = "No unit connected";
  if (serial && !serial->lastdevice().isEmpty() && !serial->lasterror().isEmpty())
    text += QString(": %1 (%2)").arg(serial->lastdevice(), serial->lasterror());
  statusBar()->showMessage(text);
  message(text);
  return false;
}

void mainwindow::kread_Action() {
  if (busy() || !maybesave() || !unitready()) return;
  sequencer_.kread();
  startexchange();
}

void mainwindow::startexchange() {
  lockedit(true);
  timedout_ = false;
  exchangeclock_.start();
  progress_->setRange(0, std::max(1, sequencer_.total()));
  progress_->setValue(0);
  progress_->show();
  showprogress();
  if (!sequencer_.paced()) afterframe();
}

void mainwindow::showprogress() {
  if (!sequencer_.running()) return;
  const int total = std::max(1, sequencer_.total());
  const int sent = sequencer_.sent();
  progress_->setRange(0, total);
  progress_->setValue(std::min(sent, total));
  const int percent = sent * 100 / total;
  QString text = QString("%1  %2 %").arg(QString::fromStdString(sequencer_.phase())).arg(percent);
  // Only once an answer has come is there a pace to tell the time left by.
  if (sent > 1 && sent < total) {
    const qint64 ms = exchangeclock_.elapsed();
    const qint64 left = ms * (total - sent) / sent;
    text += QString("  %1 left").arg(seconds(left));
  }
  statusBar()->showMessage(text);
}

void mainwindow::afterframe() {
  // Every frame handed over together is handled first, as one step of the
  // timer would find them.
  if (advanceposted_ || sequencer_.paced()) return;
  advanceposted_ = true;
  QTimer::singleShot(0, this, [this] {
    advanceposted_ = false;
    sequencer_.advance(ticks());
    lockedit(busy());
    showprogress();
  });
}

void mainwindow::verifydone(const stemdoc& readback) {
  const verifyresult r = verifytracks(sequencer_.written(), readback);
  statusBar()->showMessage(lastwrite_ + " — " + QString::fromStdString(r.summary));
  if (r.ok) return;
  QStringList lines;
  for (const auto& line : r.lines) lines << QString::fromStdString(line);
  if (showdifferences) showdifferences(QString::fromStdString(r.summary), lines);
}

void mainwindow::ended(sequencekind which, bool complete) {
  const bool verify = sequencer_.verifying();
  if (complete) {
    // Full for a moment, so the end is seen.
    progress_->setValue(progress_->maximum());
    QTimer::singleShot(1500, progress_, [this] {
      if (!busy()) progress_->hide();
    });
  } else {
    progress_->hide();
  }
  const qint64 ms = exchangeclock_.elapsed();
  if (complete && which == sequencekind::write) {
    lastwrite_ = QString("Wrote %1 in %2").arg(stemsandtracks(sequencer_.written()), seconds(ms));
    statusBar()->showMessage(lastwrite_);
    if (verifyafter_->isChecked()) {
      // After the write's last acknowledge, the read back.
      sequencer_.kverify();
      startexchange();
    }
    return;
  }
  if (complete) return;  // readdone and verifydone have said it
  const QString what = verify ? "Verify" : which == sequencekind::write ? "Write" : "Read";
  if (timedout_)
    statusBar()->showMessage(what + " stopped: no answer from the GV-2 for 5 s");
  else
    statusBar()->showMessage(what + " aborted");
  timedout_ = false;
  lockedit(busy());
}

void mainwindow::onportlost(const QString& name) {
  kcoms_->setlit(false);
  p2serial* serial = comport()->serial();
  const QString reason = serial ? serial->lasterror() : QString();
  const QString text =
      QString("Serial port %1 was lost%2").arg(name, reason.isEmpty() ? QString() : ": " + reason);
  // A running exchange can get no answer now: it stops at once instead of
  // waiting out its time-out.
  if (sequencer_.running()) {
    sequencer_.BevelButton4();
    sequencer_.gv2flag = false;
  }
  lockedit(busy());
  statusBar()->showMessage(text);
  message(text);
}

}  // namespace stemdesk
