#pragma once
// The exchange with the unit as stemdesk's window runs it: the sequencer on
// its 50 ms timer ("Timer1"), answer-paced or paced stepping, progress and
// the time left, the line at the end, the read back after a write, a
// time-out's question and a port that is gone.
//
// It knows no widget and no port: frames go out through `link`, what comes
// in arrives through frameshandled / gv2reply / portlost, and everything to
// show leaves as signals. A test drives it with hooks of its own.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "compare.h"
#include "p2frame.h"
#include "sequencer.h"

class QTimer;
namespace config {
class store;
}

namespace stemdesk {

class tableexchange : public QObject, private sequencerview {
  Q_OBJECT
 public:
  // Whether a unit is there to talk to; says why not when it is not.
  bool ready();
  // Bytes from the unit made no frame: an answer awaited may be lost.
  void lineerror(p2sr::linefault fault) { sequencer_.lineerror(fault, ticks()); }
  // What the exchange needs of the serial link.
  struct linkhooks {
    std::function<void(const std::string& frame)> send;
    std::function<void(std::uint8_t block, std::uint8_t address, std::uint8_t value)> writeconfig;
    // The watchdog's idle step.
    std::function<void()> idle;
    // Empty when a port is open; otherwise why not ("No unit connected: …").
    std::function<QString()> notready;
    // One acknowledge that never came, for the monitor's count.
    std::function<void()> noack;
  };

  // `doc` is the table a read replaces and a write sends; `waitack` the
  // link's pending-acknowledgement counter.
  tableexchange(const stemdoc& doc, config::store& settings, std::atomic<std::int32_t>& waitack,
                QObject* parent = nullptr);
  ~tableexchange() override;

  linkhooks link;
  // Questions and messages; replaceable for tests. `askquestion` opens the
  // Restart/Abort question; its answer comes back through answerrestart.
  std::function<void(const QString&)> showmessage;
  std::function<void()> askquestion;
  std::function<bool(const QString&)> confirmwrite;
  std::function<void(const QString& summary, const QStringList& lines)> showdifferences;

  // The question before a write, once its backup read has told what the
  // write changes: the summary, a line a difference, and whether the unit
  // holds the table already. True to write.
  std::function<bool(const QString& summary, const QStringList& lines, bool held)> confirmchanges;
  // Tables written whole to units before, newest first: a read that matches
  // one knows the GV-1 links and "O/P 2" it wrote.
  std::function<std::vector<stemdoc>()> writtenbefore;
  // Told of each exchange as it ends: "read", "write", "restore", "compare";
  // whether it completed, the result in words, the table read or written.
  std::function<void(const char* kind, bool ok, const QString& result, const stemdoc* table)> record;

  const commsequencer& sequencer() const { return sequencer_; }
  // A read or write runs or its question is open: nothing may change the table.
  bool busy() const { return sequencer_.running() || sequencer_.asking() || previewing_; }
  // "Compare with Unit": reads the unit's table into one of its own, the
  // table shown untouched; `compared` brings it.
  void compare();
  // The unit's table as last read to compare or back up, with what a write
  // before it tells of its links.
  const stemdoc& unittable() const { return unit_; }

  // "Read": replaces the table when the read completes.
  void read();
  // "Write": refused tables are refused before anything is asked; what a
  // read could not learn is asked about once (confirmwrite). `restore`:
  // the table is a backup going back (so the history says).
  void write(bool restore = false);
  // "Abort" (BevelButton4) and "Test" (BevelButton1).
  void abort();
  void test();
  void answerrestart(bool restart);
  // Held while Abort's question is open: no step runs and the sequence's
  // clock stands still, so that when the question is answered the write is
  // where the question found it (answers that come meanwhile wait to be
  // acted on). Released, it goes on.
  void hold(bool on);
  bool held() const { return held_; }

  void setpaced(bool paced);
  bool paced() const { return sequencer_.paced(); }
  void setverifyafter(bool on);
  bool verifyafter() const { return verifyafter_; }

  // Unit backups: before each write the unit's table is read and kept as a
  // layout file in `backupfolder` (the newest `keptbackups`), unless turned
  // off (stored).
  static constexpr int keptbackups = 20;
  QString backupfolder;
  void setbackupfirst(bool on);
  bool backupfirst() const { return backupfirst_; }
  // The backups there, newest first, and what each holds in words
  // ("13 Dec 2026 17:05:03 — 4 stems: Dx, Mx, Fx, Comp").
  QStringList backups() const;
  static QString describebackup(const QString& path);
  // The question before a write that would clear what the unit does not
  // report (GV-1 links by row, "O/P 2"), in the user's language; empty when
  // nothing is unknown.
  static QString unknownquestion(const stemmodel& model, const std::vector<int>& shown);
  // Ends the time in the name of a backup of a table a stopped write left.
  static const char* const partialmark;
  // The last table written whole, kept in `backupfolder` so that a backup
  // in a later run still knows the unit's GV-1 links and "O/P 2".
  static const char* const lastwritten;
  // The backup taken before the last write, empty when none was.
  const QString& lastbackup() const { return lastbackup_; }
  // A write runs (not its backup or read back): stopping it now leaves the
  // unit holding part of the new table.
  bool writing() const;
  // A write this exchange stopped left part of a table on the unit.
  bool partial() const { return partial_; }

  // From the link: good frames were handled (queued after them), a GV-2
  // answer, the port lost.
  void frameshandled();
  void gv2reply(const p2sr::frame& frame);
  void portlost(const QString& name, const QString& reason);

 signals:
  void status(const QString& text);
  // What goes with the last status line, a line a fact (a read's sentences
  // on the rows it could not show as the unit holds them); empty for none.
  void details(const QString& text);
  // The progress bar: its range and value, shown or hidden.
  void progress(int value, int maximum);
  void progressshown(bool shown);
  // The editing controls locked (a sequence runs) or free again.
  void lockchanged(bool locked);
  // The turning wheel and the error count beside "Error v ".
  void wheelchanged(bool on);
  void errorcountchanged(int count);
  // A read completed: `read` is the unit's table and "O/P 2", made to
  // replace the one shown; the receiver puts it there (connected directly:
  // the status that follows counts the table replaced).
  void readcompleted(const stemdesk::stemdoc& read);
  // The unit does not answer any more (the port is gone).
  void connectionlost();
  // A write ended early: the unit holds part of the new table. `backup` is
  // the backup taken before it (empty when none was).
  void writestopped(const QString& text, const QString& backup);
  // A write starts at the table's first row.
  void backtotop();
  // A compare's read has completed: what the unit holds against the table.
  void compared(const stemdesk::comparison& result);

 private:
  // sequencerview
  void send(const std::string& frame) override;
  void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) override;
  void wheel(bool on) override;
  void errorcount(int count) override;
  void incnoack() override;
  void idle() override;
  void scrolltop() override { emit backtotop(); }
  void askrestart() override;
  void message(const std::string& text) override;
  void readdone(const stemdoc& read) override;
  void verifydone(const stemdoc& readback) override;
  void backupdone(const stemdoc& unit) override;
  void comparedone(const stemdoc& unit) override;
  // The read matched to the table written before it, when one matches.
  stemdoc known(const stemdoc& read) const;
  // After the backup: what the write changes is asked about, then it
  // starts; false when it does not.
  bool preview();
  void endcompare(bool complete);
  void ended(sequencekind which, bool complete) override;
  // The write itself, after any backup; false when the sequencer refuses it.
  bool startwrite();

  void start();
  void step();
  void showprogress();
  void updatelock();
  std::int64_t ticks() const;
  // The sequence stopped after answers were lost to line errors.
  bool linelost() const;
  void say(const QString& text);

  const stemdoc& doc_;
  config::store& settings_;
  commsequencer sequencer_;
  QTimer* steptimer_ = nullptr;
  QElapsedTimer clock_;
  QElapsedTimer exchangeclock_;
  bool advanceposted_ = false;
  bool timedout_ = false;
  bool verifyafter_ = true;
  bool backupfirst_ = true;
  // The write waits for its backup; what it will clear.
  bool backingup_ = false;
  bool backupfailed_ = false;
  // The backup just taken cannot give the unit back all it holds: a read
  // does not learn the GV-1 links, and this program did not write them.
  bool backupgaps_ = false;
  bool clearunknown_ = false;
  QString lastbackup_;
  bool locked_ = false;
  QString lastwrite_;
  bool held_ = false;
  // The last write stopped part way: the unit holds part of it, and
  // lastbackup_ what it held before.
  bool partial_ = false;
  stemdoc unit_;
  bool comparing_ = false;
  bool previewing_ = false;
  bool restoring_ = false;
  QElapsedTimer heldsince_;
  std::int64_t heldms_ = 0;  // the clock's time spent held
};

}  // namespace stemdesk
