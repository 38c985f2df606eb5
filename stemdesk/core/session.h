#pragma once
// The working session as one state machine: what the exchange with the unit
// does, the line, the document and what the unit is known to hold. A user's
// action is planned against the state (refused, asked about first, or done);
// an event moves the state on, and closes the question open when it is no
// longer true.
//
// A question is a state of its own: it stays open only while what it asks
// about is still so. When an event (the port lost, the write ended, the
// file back as it was) makes it untrue, the window closes it as if
// cancelled, and what follows is said afresh. One question is open at a
// time; another waits until it is answered.

namespace stemdesk {

struct sessionstate {
  enum class exchange { idle, backup, write, read, verify };
  enum class line { connected, closed, lost };
  // The table shown against its file: the same, edited here, or the file
  // changed or gone on disk.
  enum class document { saved, edited, changedondisk, goneondisk };
  exchange now = exchange::idle;
  // The exchange went silent and waits for "restart or abort".
  bool silent = false;
  line port = line::closed;
  document doc = document::saved;
  // A write this program stopped left part of a table on the unit.
  bool unitpartial = false;
  // The table differs from what its file held when loaded or saved (a table
  // read from the unit counts as edited until it is saved).
  bool edits = false;
  bool operator==(const sessionstate&) const = default;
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

// What a user does.
enum class action {
  read, write, writeagain, restore, abort,
  load, reload, keep, save, saveas, undo, redo, edit, paste,
  quit, close, language,
};

// What the program does with an action in a state: refuses it (the table is
// locked by an exchange, or no unit is there), or asks up to two questions
// in turn and then does it. An exchange held waits while they are open.
struct plan {
  enum class verdict { go, busy, nounit, nothing };
  verdict then = verdict::go;
  question first = question::none;
  question second = question::none;
  bool holdexchange = false;  // the exchange waits while asked
  bool stopsexchange = false;  // going ahead stops the exchange running
  bool operator==(const plan&) const = default;
};

// `unknown`: the table to write holds what the unit cannot report (GV-1
// links, "O/P 2"), which the write would clear.
plan planfor(action a, const sessionstate& s, bool unknown = false);

// What happens to the session, from either side.
enum class event {
  // The exchange.
  readstarted, backupstarted, writestarted, verifystarted, silence, restarted,
  finished,   // the read, write or verify ended as it should
  stopped,    // the user stopped it, or answered the silence with Abort
  portlost, portopened, portclosed,
  // The document.
  edited, editsundone, saved, savefailed, loaded, readin,
  filechanged, filegone, fileback, kept,
};

// The state after event `e`. Events that cannot happen in a state (a write
// finished with none running) leave it as it is.
sessionstate after(const sessionstate& s, event e);

// The machine with its open question, for whoever drives it.
class session {
 public:
  const sessionstate& state() const { return state_; }
  question open() const { return open_; }
  // Asks `q` if nothing is asked now; false when another question is open
  // (the new one waits for it).
  bool ask(question q);
  void answered() { open_ = question::none; }
  // The state after `e`; returns the question it closed, if any.
  question on(event e);

 private:
  sessionstate state_;
  question open_ = question::none;
};

}  // namespace stemdesk
