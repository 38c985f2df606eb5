/*
 * Keeps one history entry per update. started() fills the entry and opens the record. fill() adds
 * the device type and the revisions from before as the session learns them. The record is closed
 * and handed to keep() exactly once, by end(), by settle() once the sent image's restart is no
 * longer awaited, or by the destructor. keep() opens the store lazily and, on failure, drops it so
 * the next update retries, while problem hears of it only once per record.
 */
#include "flashhistory.h"

#include <QCryptographicHash>

#include "download.h"
#include "session.h"
#include "unitcheck.h"

namespace flashlink {

namespace {

// The three revision labels on one line, as the window shows them.
QString revisionline(const p2sr::frame& report) {
  // Empty labels are skipped and the rest have their whitespace collapsed, so labels "A", "" and
  // "C" give "A; C".
  const auto labels = flashlinkrevision(report);
  QStringList parts;
  for (const auto& l : {labels.pcbrev, labels.corerev, labels.mainrev})
    if (!l.empty()) parts << QString::fromStdString(l).simplified();
  return parts.join("; ");
}

}  // namespace

QString devicetypeanswer(const std::string& bytes) {
  if (bytes.empty()) return {};
  const QString text = QString::fromStdString(bytes);
  const auto count = text.split(' ', Qt::SkipEmptyParts).size();
  // The lead byte is 0x10 plus the number of words, kept to four bits: for "47 32" it is 0x10|2,
  // giving "12 11 47 32"; sixteen words would wrap to "10".
  return QString("%1 11 %2").arg(0x10 | static_cast<int>(count & 0x0F), 2, 16, QChar('0')).arg(text).toUpper();
}

updaterecord::updaterecord() = default;

updaterecord::~updaterecord() {
  if (!open_) return;
  // Both callbacks are cleared so that storing from the destructor calls back into nothing that
  // may already be gone.
  problem = nullptr;
  stored = nullptr;
  if (sent_)
    keep(true, "image sent; the program ended before the unit reported its revisions");
  else
    keep(false, reason_.isEmpty() ? QString("the program ended during the download; the unit was not finished")
                                  : reason_);
}

void updaterecord::setfile(const QString& path, const history::bounds& b) {
  file_ = path;
  bounds_ = b;
  // Dropping the open store makes the next keep() open the new path.
  store_.reset();
}

void updaterecord::started(const QString& port, const session& s, const download& d) {
  entry_ = {};
  entry_.time = QDateTime::currentDateTimeUtc();
  entry_.program = "flashlink";
  entry_.what = history::kind::update;
  entry_.port = port;
  if (const auto facts = d.facts(d.gv1())) {
    entry_.imagesize = facts->size;
    entry_.imagesha = QString::fromStdString(facts->fulldigest);
  }
  // Start takes the last report as the one from before the download.
  entry_.before = revisionline(s.lastreport());
  fill(s);
  reason_.clear();
  sent_ = false;
  open_ = true;
}

void updaterecord::fill(const session& s) {
  if (entry_.unit.devicetype.isEmpty()) entry_.unit.devicetype = devicetypeanswer(s.devicebytes());
  // Asked at Enable, the report from before may come once the download
  // runs.
  const bool ran = s.current() == phase::finished || s.current() == phase::aborted;
  // Only once the download has finished or aborted is the session's report from before taken, and
  // only if Start had none.
  if (entry_.before.isEmpty() && ran) entry_.before = revisionline(s.reportbefore());
  entry_.unit.revisions = entry_.before;
}

void updaterecord::because(const QString& reason) {
  if (open_ && reason_.isEmpty()) reason_ = reason;
}

void updaterecord::end(bool ok, const QString& result, const session& s) {
  if (!open_) return;
  fill(s);
  if (ok && s.revisionchanged()) entry_.after = revisionline(s.lastreport());
  // A success always keeps `result`; a failure keeps the first reason from because(), if any.
  keep(ok, ok || reason_.isEmpty() ? result : reason_);
}

void updaterecord::finished() {
  if (open_) sent_ = true;
}

void updaterecord::settle(const session& s) {
  // Nothing is stored until the whole image has gone and the session waits neither for the restart
  // nor for the revisions.
  if (!open_ || !sent_ || s.restartwaiting() || s.revisionwaiting()) return;
  end(true,
      s.revisionchanged() ? QString("image sent; the unit restarted and reported its revisions")
                          : QString("image sent; the unit did not report its revisions after the update"),
      s);
}

void updaterecord::keep(bool ok, const QString& result) {
  // Closing first means a later end(), settle() or destructor stores nothing twice; without a file
  // the record still closes.
  open_ = false;
  sent_ = false;
  if (file_.isEmpty()) return;
  entry_.ok = ok;
  entry_.result = result;
  if (!store_) {
    store_ = std::make_unique<history::store>(file_);
    store_->setbounds(bounds_.days, bounds_.entries);
  }
  if (store_->ok() && store_->add(entry_)) {
    if (stored) stored();
    return;
  }
  // A file that failed once may be fine again (a full disk freed): the
  // next update opens it afresh, but the user hears of it once.
  const QString why = store_->error();
  // The failed store is let go so the next keep() opens the file afresh.
  store_.reset();
  if (said_ || !problem) return;
  said_ = true;
  problem(why);
}

}  // namespace flashlink
