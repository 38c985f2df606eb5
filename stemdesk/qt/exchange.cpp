#include "exchange.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "config.h"
#include "layoutfile.h"
#include "records.h"
#include "replies.h"
#include "stemmodel.h"
#include "storednames.h"
#include "verify.h"
#include "wording.h"

namespace stemdesk {

namespace {

QString qtext(const std::string& text) { return QString::fromStdString(text); }

QString seconds(qint64 ms) { return QString::number(static_cast<double>(ms) / 1000.0, 'f', 1) + " s"; }

// Stems and tracks of a table as the end of a write names them.
QString stemsandtracks(const stemdoc& doc) {
  int tracks = 0;
  for (int r = 0; r < doc.table.rows(); ++r) tracks += getstemlen(doc.table, r);
  const int stems = stemcount(doc);
  return QString("%1 %2 (%3 %4)")
      .arg(stems)
      .arg(stems == 1 ? tableexchange::tr("stem") : tableexchange::tr("stems"))
      .arg(tracks)
      .arg(tracks == 1 ? tableexchange::tr("track") : tableexchange::tr("tracks"));
}

// The verify's summary, in the window's language.
QString verifysummary(const verifyresult& r) {
  const auto tracks = [](long long n) { return n == 1 ? tableexchange::tr("1 track") : tableexchange::tr("%1 tracks").arg(n); };
  if (!r.ok) return tableexchange::tr("the table read back differs on %1").arg(tracks(r.differing));
  return tableexchange::tr("verified: %1, %2; GV-1 links and O/P 2 are not reported by the unit: not verified")
      .arg(r.stems == 1 ? tableexchange::tr("1 stem") : tableexchange::tr("%1 stems").arg(r.stems), tracks(r.tracks));
}

}  // namespace

tableexchange::tableexchange(const stemdoc& doc, config::store& settings, std::atomic<std::int32_t>& waitack,
                             QObject* parent)
    : QObject(parent), doc_(doc), settings_(settings), sequencer_(doc, *this, waitack) {
  sequencer_.setpaced(settings_.getbool(stored::pacedexchange));
  // On unless turned off.
  verifyafter_ = settings_.getstring(stored::verifywrite) != "false";
  backupfirst_ = settings_.getstring(stored::backupfirst) != "false";
  backupfolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/backups";
  clock_.start();
  steptimer_ = new QTimer(this);
  steptimer_->setObjectName(stored::steptimer);
  steptimer_->setInterval(50);
  connect(steptimer_, &QTimer::timeout, this, [this] {
    if (held_) return;
    sequencer_.tick(ticks());
    updatelock();
    showprogress();
  });
  steptimer_->start();
}

tableexchange::~tableexchange() { steptimer_->stop(); }

std::int64_t tableexchange::ticks() const {
  const std::int64_t ms = clock_.elapsed() - heldms_ - (held_ ? heldsince_.elapsed() : 0);
  return ms * 60 / 1000;
}

void tableexchange::hold(bool on) {
  if (on == held_) return;
  if (on) {
    heldsince_.start();
  } else {
    heldms_ += heldsince_.elapsed();
  }
  held_ = on;
  // What came meanwhile is acted on now.
  if (!on && !sequencer_.paced()) frameshandled();
}

void tableexchange::say(const QString& text) {
  if (showmessage) showmessage(text);
}

void tableexchange::setpaced(bool paced) {
  settings_.putbool(stored::pacedexchange, paced);
  sequencer_.setpaced(paced);
}

void tableexchange::setverifyafter(bool on) {
  settings_.putstring(stored::verifywrite, on ? "true" : "false");
  verifyafter_ = on;
}

void tableexchange::updatelock() {
  if (busy() == locked_) return;
  locked_ = busy();
  emit lockchanged(locked_);
}

QString tableexchange::unknownquestion(const stemmodel& model, const std::vector<int>& shown) {
  QStringList rows;
  for (const unknownrow& u : unknownlinks(model, shown)) {
    const QString row = u.continuation ? tr("a continuation row of row %1").arg(u.row + 1) : tr("row %1").arg(u.row + 1);
    rows << row + " " + qtext(u.name) + (u.which == 2 ? " (GV-1 #2)" : u.which == 1 ? " (GV-1 #1)" : "");
  }
  QString text;
  if (!rows.isEmpty()) {
    const QString last = rows.takeLast();
    const QString list = rows.isEmpty() ? last : tr("%1 and %2").arg(rows.join(", "), last);
    text = tr("The unit does not report GV-1 links: those of %1 are not known here, and writing clears them on the "
              "unit.")
               .arg(list);
  }
  if (!model.op2known) {
    const bool second = std::any_of(model.stems.begin(), model.stems.end(),
                                    [](const stem& x) { return x.port == outport::second && !x.tracks.empty(); });
    if (!text.isEmpty()) text += " ";
    text += second ? tr("The unit does not report \"O/P 2\" either, and writing sets it on.")
                   : tr("The unit does not report \"O/P 2\" either, and writing sets it off.");
  }
  return text;
}

bool tableexchange::ready() {
  const QString why = link.notready ? link.notready() : tr("No unit connected");
  if (why.isEmpty()) return true;
  emit status(why);
  say(why);
  return false;
}

void tableexchange::read() {
  if (busy() || !ready()) return;
  sequencer_.kread();
  start();
}

void tableexchange::write(bool restore) {
  if (busy()) return;
  restoring_ = restore;
  // A table the write refuses is refused before anything else is asked.
  if (doc_.table.rows() == 0 || !checkwrite(doc_).empty()) {
    (void)sequencer_.kwrite();
    return;
  }
  if (!ready()) return;
  // What a read could not learn (GV-1 links, "O/P 2") is asked about once
  // per write: the write would clear it on the unit.
  const parsed p = parse(doc_);
  const QString unknown = unknownquestion(p.model, p.rows);
  if (!unknown.isEmpty() && confirmwrite && !confirmwrite(unknown)) return;
  // The port may have gone while the question was open.
  if (!unknown.isEmpty() && !ready()) return;
  clearunknown_ = !unknown.isEmpty();
  if (backupfirst_ && partial_ && QFile::exists(lastbackup_)) {
    // The unit holds part of a write that stopped (Write Again, a restore):
    // the table to go back to is still the one backed up before it, and a
    // backup of the half-written one would only push it down the list.
    emit status(tr("Kept the backup from before the stopped write: %1").arg(QFileInfo(lastbackup_).fileName()));
    (void)startwrite();
    return;
  }
  if (backupfirst_) {
    // The unit's table first, so that a write that stops halfway can be
    // undone on the unit.
    backingup_ = true;
    backupfailed_ = false;
    lastbackup_.clear();
    // What a run before this one wrote, where this one has written nothing.
    if (!sequencer_.knowsunit()) {
      const layoutload kept = loadlayout(QDir(backupfolder).filePath(lastwritten).toStdString(), false);
      if (const parsed earlier = kept ? parse(*kept.doc) : parsed{}; earlier) sequencer_.knowunit(earlier.model);
    }
    sequencer_.kbackup();
    start();
    return;
  }
  lastbackup_.clear();
  (void)startwrite();
}

bool tableexchange::startwrite() {
  if (!sequencer_.kwrite(clearunknown_)) return false;
  // From the first frame on, the unit holds what the table kept from the
  // last write no longer describes.
  QFile::remove(QDir(backupfolder).filePath(lastwritten));
  start();
  return true;
}

bool tableexchange::writing() const {
  return sequencer_.running() && sequencer_.current() == sequencekind::write;
}

void tableexchange::setbackupfirst(bool on) {
  settings_.putstring(stored::backupfirst, on ? "true" : "false");
  backupfirst_ = on;
}

void tableexchange::backupdone(const stemdoc& unit) {
  QDir().mkpath(backupfolder);
  // A unit that holds part of a stopped write is backed up as such, and
  // listed so.
  const QString name = "GV-2 " + QDateTime::currentDateTime().toString("yyyy-MM-dd HH.mm.ss.zzz") +
                       (partial_ ? QString(partialmark) : QString()) + ".znt";
  unit_ = known(unit);
  const parsed held = parse(unit_);
  backupgaps_ = !held || !unknowns(held.model).empty();
  const QString path = QDir(backupfolder).filePath(name);
  if (const std::string failed = savelayout(path.toStdString(), unit_); !failed.empty()) {
    backupfailed_ = true;
    say(tr("The unit's table could not be backed up, nothing was written: %1").arg(qtext(failed)));
    return;
  }
  lastbackup_ = path;
  // The newest are kept.
  const QStringList all = backups();
  for (int i = keptbackups; i < all.size(); ++i) QFile::remove(all[i]);
}

const char* const tableexchange::partialmark = " partial";
const char* const tableexchange::lastwritten = "last written.znt";

QStringList tableexchange::backups() const {
  QStringList list;
  const QDir folder(backupfolder);
  // Named by their time: newest first by name.
  for (const QString& name : folder.entryList({"GV-2 *.znt"}, QDir::Files, QDir::Name | QDir::Reversed))
    list << folder.filePath(name);
  return list;
}

QString tableexchange::describebackup(const QString& path) {
  const QFileInfo info(path);
  QString when = info.completeBaseName().mid(5);
  const bool partial = when.endsWith(partialmark);
  if (partial) when.chop(static_cast<int>(qstrlen(partialmark)));
  const QDateTime time = QDateTime::fromString(when, "yyyy-MM-dd HH.mm.ss.zzz");
  // In the words and order of the user's language.
  if (time.isValid()) when = QLocale().toString(time.date(), QLocale::ShortFormat) + " " + time.toString("HH:mm:ss");
  if (partial) when += tr(" (part of a stopped write)");
  const layoutload loaded = loadlayout(path.toStdString(), false);
  if (!loaded) return when + " — " + qtext(loaded.error);
  const int stems = stemcount(*loaded.doc);
  QStringList names;
  for (int r = 0; r < loaded.doc->table.rows() && names.size() < 4; ++r) {
    const QString name = qtext(loaded.doc->table.cell(r, stemtable::t_name)).trimmed();
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  QString text = QString("%1 — %2 %3").arg(when).arg(stems).arg(stems == 1 ? tr("stem") : tr("stems"));
  if (!names.isEmpty()) text += ": " + names.join(", ") + (stems > names.size() ? ", …" : "");
  return text;
}

void tableexchange::abort() { sequencer_.abort(); }

void tableexchange::test() { sequencer_.test(); }

void tableexchange::answerrestart(bool restart) {
  sequencer_.answer(restart);
  updatelock();
}

void tableexchange::start() {
  updatelock();
  timedout_ = false;
  exchangeclock_.start();
  emit progress(0, std::max(1, sequencer_.total()));
  emit progressshown(true);
  showprogress();
  if (!sequencer_.paced()) frameshandled();
}

void tableexchange::showprogress() {
  if (!sequencer_.running()) return;
  const int total = std::max(1, sequencer_.total());
  const int sent = sequencer_.sent();
  emit progress(std::min(sent, total), total);
  const int percent = sent * 100 / total;
  QString text = QString("%1  %2 %").arg(corewords(sequencer_.phase())).arg(percent);
  // Only once an answer has come is there a pace to tell the time left by.
  if (sent > 1 && sent < total) {
    const qint64 ms = exchangeclock_.elapsed();
    const qint64 left = ms * (total - sent) / sent;
    text += "  " + tr("%1 left").arg(seconds(left));
  }
  emit status(text);
}

void tableexchange::frameshandled() {
  // Every frame handed over together is handled first, as one step of the
  // timer would find them.
  if (advanceposted_ || sequencer_.paced()) return;
  advanceposted_ = true;
  QTimer::singleShot(0, this, [this] { step(); });
}

void tableexchange::step() {
  advanceposted_ = false;
  if (held_) return;
  sequencer_.advance(ticks());
  updatelock();
  showprogress();
}

void tableexchange::gv2reply(const p2sr::frame& frame) {
  // A read fills the sequencer's own table; the user's is replaced when the
  // read has completed (readdone).
  sequencer_.gv2reply(frame);
}

void tableexchange::portlost(const QString& name, const QString& reason) {
  const QString text =
      tr("Serial port %1 was lost%2").arg(name, reason.isEmpty() ? QString() : ": " + reason);
  emit connectionlost();
  // A running exchange can get no answer now: it stops at once instead of
  // waiting out its time-out.
  if (sequencer_.running()) {
    sequencer_.abort();
    sequencer_.endgv2wait();
  }
  updatelock();
  emit status(text);
  say(text);
}

// sequencerview

void tableexchange::send(const std::string& frame) {
  if (link.send) link.send(frame);
}

void tableexchange::writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) {
  if (link.writeconfig) link.writeconfig(block, address, value);
}

void tableexchange::wheel(bool on) { emit wheelchanged(on); }

void tableexchange::errorcount(int count) { emit errorcountchanged(count); }

void tableexchange::incnoack() {
  if (link.noack) link.noack();
}

void tableexchange::idle() {
  if (link.idle) link.idle();
}

bool tableexchange::linelost() const { return sequencer_.lost() > 0 && !sequencer_.stopreason().empty(); }

void tableexchange::askrestart() {
  timedout_ = true;
  if (askquestion) askquestion();
}

void tableexchange::message(const std::string& text) { say(corewords(text)); }

void tableexchange::readdone(const stemdoc& table) {
  emit readcompleted(table);
  const int stems = stemcount(doc_);
  QString line = tr("Read %1 %2").arg(stems).arg(stems == 1 ? tr("stem") : tr("stems"));
  const parsed read = parse(doc_);
  // unknowns() lists the rows with unknown links, and "O/P 2" last.
  const std::size_t rows = unknowns(read.model).size() - (read.model.op2known ? 0 : 1);
  // What the table cannot show as the unit holds it: counted here, said
  // row by row where the status line is hovered (a batch read prints them).
  const auto& notes = sequencer_.readnotes();
  QStringList lines;
  for (const auto& note : notes) lines << QString::fromStdString(note);
  if (!lines.isEmpty())
    line += tr(" — some rows are not shown as the unit holds them (point here to see why); their GV-1 links are "
               "\"?\"");
  else if (rows > 0)
    line += tr(" — the unit does not report GV-1 links: \"?\" until set with Link To");
  emit status(line);
  emit details(lines.join('\n'));
  if (record) record("read", true, line, &table);
}

void tableexchange::verifydone(const stemdoc& readback) {
  const verifyresult r = verifytracks(sequencer_.written(), readback);
  emit status(lastwrite_ + " — " + verifysummary(r));
  if (record) record("verify", r.ok, verifysummary(r), &readback);
  if (r.ok) return;
  QStringList lines;
  for (const auto& line : r.lines) lines << qtext(line);
  if (showdifferences) showdifferences(verifysummary(r), lines);
}

void tableexchange::ended(sequencekind which, bool complete) {
  if (comparing_ && which == sequencekind::read) return endcompare(complete);
  const bool verify = sequencer_.verifying();
  if (backingup_ && which == sequencekind::read) {
    backingup_ = false;
    if (complete && !backupfailed_) {
      emit status(backupgaps_ ? tr("Backed up the unit's table to %1 — the unit does not report its GV-1 links: a "
                                   "restore will ask about them")
                                    .arg(QFileInfo(lastbackup_).fileName())
                              : tr("Backed up the unit's table to %1").arg(QFileInfo(lastbackup_).fileName()));
      if (preview()) return;
    } else if (!complete) {
      emit status(!timedout_ ? tr("Write not started: the backup read was stopped; the unit holds its table as it was")
                  : linelost() ? tr("Write not started: %1; the unit holds its table as it was").arg(qtext(sequencer_.stopreason()))
                               : tr("Write not started: no answer from the GV-2 for 5 s; the unit holds its table as it was"));
    }
    timedout_ = false;
    emit progressshown(false);
    updatelock();
    return;
  }
  if (complete) {
    // Full for a moment, so the end is seen.
    emit progress(std::max(1, sequencer_.total()), std::max(1, sequencer_.total()));
    QTimer::singleShot(1500, this, [this] {
      if (!busy()) emit progressshown(false);
    });
  } else {
    emit progressshown(false);
  }
  const qint64 ms = exchangeclock_.elapsed();
  if (complete && which == sequencekind::write) {
    partial_ = false;
    QDir().mkpath(backupfolder);
    // Not worth a message when it fails: a later backup then asks about
    // the links, as it would without it.
    (void)savelayout(QDir(backupfolder).filePath(lastwritten).toStdString(), sequencer_.written());
    lastwrite_ = tr("Wrote %1 in %2").arg(stemsandtracks(sequencer_.written()), seconds(ms));
    emit status(lastwrite_);
    if (record) record(restoring_ ? "restore" : "write", true, lastwrite_, &sequencer_.written());
    restoring_ = false;
    if (verifyafter_) {
      // After the write's last acknowledge, the read back.
      sequencer_.kverify();
      start();
    }
    return;
  }
  if (complete) return;  // readdone and verifydone have said it
  QString line;
  // Replies lost to line errors are named; plain silence as it always was.
  const QString why = qtext(sequencer_.stopreason());
  if (verify)
    line = !timedout_ ? tr("Verify aborted") : linelost() ? tr("Verify stopped: %1").arg(why)
                                                          : tr("Verify stopped: no answer from the GV-2 for 5 s");
  else if (which == sequencekind::write)
    line = !timedout_ ? tr("Write aborted") : linelost() ? tr("Write stopped: %1").arg(why)
                                                         : tr("Write stopped: no answer from the GV-2 for 5 s");
  else
    line = !timedout_ ? tr("Read aborted") : linelost() ? tr("Read stopped: %1").arg(why)
                                                        : tr("Read stopped: no answer from the GV-2 for 5 s");
  if (record) record(verify ? "verify" : which == sequencekind::write ? (restoring_ ? "restore" : "write") : "read", false, line, nullptr);
  if (which == sequencekind::write) {
    restoring_ = false;
    // Unlike a read, a write stopped halfway has changed the unit.
    partial_ = true;
    line += tr(" — the GV-2 now holds part of the new table");
    emit status(line);
    emit writestopped(line, lastbackup_);
  } else {
    emit status(line);
  }
  timedout_ = false;
  updatelock();
}

}  // namespace stemdesk
