#pragma once
// The working session as one state: what the exchange with the unit does,
// the line, the document and what the unit is known to hold; and the
// questions the window asks, each with the state it is asked about.
//
// A question is a state of its own: it stays open only while what it asks
// about is still so. When an event (the port lost, the write ended, the
// file back as it was) makes it untrue, the window closes it as if
// cancelled, and what follows is said afresh.

namespace stemdesk {

struct sessionstate {
  enum class exchange { idle, backup, write, read, verify, restartquestion };
  enum class line { connected, closed, lost };
  // The table shown against its file: the same, edited here, or the file
  // changed or gone on disk.
  enum class document { saved, edited, changedondisk, goneondisk };
  exchange now = exchange::idle;
  line port = line::closed;
  document doc = document::saved;
  // A write this program stopped left part of a table on the unit.
  bool unitpartial = false;
};

enum class question {
  none,
  savechanges,   // "Save changes to FILE?"
  reload,        // "Reload FILE from disk and discard the changes here?"
  unknownlinks,  // before a write that clears what the unit does not report
  stopnow,       // "Stop now? The unit will hold part of the new table"
  leavewrite,    // Quit or Close while a write runs
  afterstop,     // a write stopped: Write Again, Restore Backup, Close
  restart,       // "Communications error do you want to restart"
  message,       // a message: true whatever comes
};

// Whether question `q`, asked earlier, is still true of state `s`.
bool stilltrue(question q, const sessionstate& s);

}  // namespace stemdesk
