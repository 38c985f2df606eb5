#include "session.h"

namespace stemdesk {

bool stilltrue(question q, const sessionstate& s) {
  using exchange = sessionstate::exchange;
  switch (q) {
    case question::none:
    case question::message:
      return true;
    case question::savechanges:
      // Saved meanwhile (nothing else saves while it is open): nothing to lose.
      return s.doc != sessionstate::document::saved;
    case question::reload:
      // The file back as the table was loaded from it: nothing to reload.
      return s.doc == sessionstate::document::changedondisk;
    case question::unknownlinks:
      // Asked just before a write starts: the line must still be there.
      return s.now == exchange::idle && s.port == sessionstate::line::connected;
    case question::stopnow:
    case question::leavewrite:
      // The write it would stop has ended (the port lost).
      return s.now == exchange::write;
    case question::afterstop:
      // Nothing has been written or restored since.
      return s.unitpartial;
    case question::restart:
      // The sequence it would restart waits for the answer.
      return s.now == exchange::restartquestion;
  }
  return true;
}

}  // namespace stemdesk
