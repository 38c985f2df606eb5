/*
 * Words a comparison of a table with the unit's as translated sentences. differenceword turns one
 * difference into one line by its kind. differencewords does that for every difference in order.
 * comparisonsummary puts a count of stems in front of the first two of those lines. The helpers in
 * the anonymous namespace format names, ports, track ranges, links and on/off values for them.
 */
#include "comparewords.h"

#include <QCoreApplication>

#include "visible.h"

namespace stemdesk {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("stemdesk", text); }

// Stem names go through gvtext::visible before they are quoted, so what is held is shown in its
// visible form.
QString quoted(const std::string& held) { return "\"" + QString::fromStdString(gvtext::visible(held)) + "\""; }

QString portname(outport p) { return p == outport::first ? QStringLiteral("O/P 1") : QStringLiteral("O/P 2"); }

// last below first is an empty range: (5,4) gives "O/P 1, no tracks", (5,5) gives "O/P 1 track 5",
// and (3,7) gives "O/P 1 tracks 3–7".
QString tracks(outport p, int first, int last) {
  if (last < first) return tr("%1, no tracks").arg(portname(p));
  if (last == first) return tr("%1 track %2").arg(portname(p)).arg(first);
  return tr("%1 tracks %2–%3").arg(portname(p)).arg(first).arg(last);
}

// Stem 0 stands for no link.
QString linkname(int stem) { return stem == 0 ? tr("none") : tr("Stem %1").arg(stem); }
QString onoff(int on) { return on ? tr("on") : tr("off"); }

}  // namespace

QString differenceword(const difference& d) {
  const QString who = quoted(d.stem);
  switch (d.what) {
    case change::added: return tr("%1: added, %2").arg(who, tracks(d.port, d.first, d.last));
    case change::removed: return tr("%1: removed, %2 on the unit").arg(who, tracks(d.port, d.first, d.last));
    case change::renamed: return tr("%1: renamed from %2 on the unit").arg(who, quoted(d.was));
    case change::moved:
      return tr("%1: moved from %2 to %3")
          .arg(who, tracks(d.wasport, d.wasfirst, d.waslast), tracks(d.port, d.first, d.last));
    // The sizes are run lengths: was 3–5 on the unit and 3–6 in the table gives "3 tracks on the
    // unit, 4 in the table (O/P 1 tracks 3–6)".
    case change::resized:
      return tr("%1: %2 on the unit, %3 in the table (%4)")
          .arg(who, d.waslast == d.wasfirst ? tr("1 track") : tr("%1 tracks").arg(d.waslast - d.wasfirst + 1))
          .arg(d.last - d.first + 1)
          .arg(tracks(d.port, d.first, d.last));
    // Runs (2,4) and (7,7) give "2–4, 7" and a count of 4, so the plural wording is chosen.
    case change::tracknames: {
      QStringList runs;
      int count = 0;
      for (const auto& [from, to] : d.runs) {
        runs << (to > from ? QString("%1–%2").arg(from).arg(to) : QString::number(from));
        count += to - from + 1;
      }
      return (count == 1 ? tr("%1: %2 track %3 renamed") : tr("%1: %2 tracks %3 renamed"))
          .arg(who, portname(d.port), runs.join(", "));
    }
    case change::solosafe:
      return tr("%1: solo-safe %2 in the table, %3 on the unit").arg(who, onoff(d.now), onoff(d.before));
    case change::playmaster:
      return tr("%1: play-master %2 in the table, %3 on the unit").arg(who, onoff(d.now), onoff(d.before));
    // d.link counts from zero but is shown from one.
    case change::links:
      return tr("%1: GV-1 #%2 link %3 in the table, %4 on the unit")
          .arg(who)
          .arg(d.link + 1)
          .arg(linkname(d.now), linkname(d.before));
    case change::op2: return tr("O/P 2: %1 in the table, %2 on the unit").arg(onoff(d.now), onoff(d.before));
  }
  // Reached only if d.what holds none of the listed kinds.
  return {};
}

QStringList differencewords(const comparison& c) {
  QStringList lines;
  for (const difference& d : c.differences) lines << differenceword(d);
  return lines;
}

QString comparisonsummary(const comparison& c) {
  QString text;
  if (c.same()) {
    text = tr("The unit holds this table");
  } else {
    QStringList counts;
    // Only the first count names stems: 3 changed and 1 added gives "3 stems changed, 1 added".
    if (c.changed) counts << (c.changed == 1 ? tr("1 stem changed") : tr("%1 stems changed").arg(c.changed));
    if (c.added)
      counts << (counts.isEmpty() ? (c.added == 1 ? tr("1 stem added") : tr("%1 stems added").arg(c.added))
                                  : tr("%1 added").arg(c.added));
    if (c.removed)
      counts << (counts.isEmpty() ? (c.removed == 1 ? tr("1 stem removed") : tr("%1 stems removed").arg(c.removed))
                                  : tr("%1 removed").arg(c.removed));
    const QStringList lines = differencewords(c);
    // At most two difference lines are shown, with "…" added when there are more.
    QString glance = lines.mid(0, 2).join("; ");
    if (lines.size() > 2) glance += "; …";
    text = counts.isEmpty() ? glance : counts.join(", ") + ": " + glance;
  }
  // Added even when the tables match.
  if (c.unreported) text += tr("; GV-1 links and O/P 2 are not reported by the unit");
  return text;
}

}  // namespace stemdesk
