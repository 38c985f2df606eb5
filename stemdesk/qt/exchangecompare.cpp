// The exchange's reads that compare: Compare with Unit, and the question a
// write asks once its backup read has told what the write changes.
#include <QStringList>
#include <QTimer>

#include "comparewords.h"
#include "exchange.h"

namespace stemdesk {

void tableexchange::compare() {
  if (busy() || !ready()) return;
  comparing_ = true;
  sequencer_.kcompare();
  start();
}

stemdoc tableexchange::known(const stemdoc& read) const {
  return writtenbefore ? knownread(read, writtenbefore()) : read;
}

void tableexchange::comparedone(const stemdoc& unit) { unit_ = known(unit); }

void tableexchange::endcompare(bool complete) {
  comparing_ = false;
  emit progressshown(false);
  updatelock();
  if (!complete) {
    const QString line = !timedout_   ? tr("Compare aborted")
                         : linelost() ? tr("Compare stopped: %1").arg(QString::fromStdString(sequencer_.stopreason()))
                                      : tr("Compare stopped: no answer from the GV-2 for 5 s");
    timedout_ = false;
    emit status(line);
    if (record) record("compare", false, line, nullptr);
    return;
  }
  const comparison result = comparedocs(doc_, unit_);
  const QString summary = comparisonsummary(result);
  emit status(summary);
  if (record) record("compare", true, summary, &unit_);
  emit compared(result);
}

bool tableexchange::preview() {
  if (!confirmchanges) return startwrite();
  // The table as the write sends it: what a read could not learn goes as
  // none (the write asked about it), and that may be what changes.
  const parsed mine = parse(doc_);
  const parsed theirs = parse(unit_);
  const comparison c =
      comparemodels(mine ? clearunknowns(mine.model) : stemmodel{}, theirs ? theirs.model : stemmodel{});
  // Links the unit does not report may be what changed: only a table whose
  // every part was compared is one the unit holds already.
  const bool held = c.same() && !c.unreported;
  previewing_ = true;
  // Asked once the read's last answer has been handled, not inside it.
  QTimer::singleShot(0, this, [this, summary = comparisonsummary(c), lines = differencewords(c), held] {
    const bool go = confirmchanges(summary, lines, held);
    previewing_ = false;
    if (go && ready() && startwrite()) return;
    emit status(held && !go ? tr("Nothing written: the unit holds this table already")
                            : tr("Write not started; the unit holds its table as it was"));
    emit progressshown(false);
    updatelock();
  });
  return true;
}

}  // namespace stemdesk
