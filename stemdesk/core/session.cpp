#include "session.h"

namespace stemdesk {

namespace {

using exchange = sessionstate::exchange;
using line = sessionstate::line;
using document = sessionstate::document;

bool unsaved(const sessionstate& s) { return s.doc != document::saved; }

}  // namespace

bool stilltrue(question q, const sessionstate& s) {
  switch (q) {
    case question::none:
    case question::message:
      return true;
    case question::savechanges:
      // Saved meanwhile (nothing else saves while it is open): nothing to lose.
      return unsaved(s);
    case question::reload:
      // The file back as the table was loaded from it: nothing to reload.
      return s.doc == document::changedondisk;
    case question::unknownlinks:
      // Asked just before a write starts: the line must still be there.
      return s.now == exchange::idle && s.port == line::connected;
    case question::stopnow:
    case question::leavewrite:
      // The write it would stop has ended (the port lost).
      return s.now == exchange::write && !s.silent;
    case question::afterstop:
      // Nothing has been written or restored since.
      return s.unitpartial;
    case question::restart:
      // The sequence it would restart waits for the answer.
      return s.now != exchange::idle && s.silent;
  }
  return true;
}

plan planfor(action a, const sessionstate& s, bool unknown) {
  plan p;
  const bool busy = s.now != exchange::idle;
  const auto refuse = [&p](plan::verdict why) {
    p.then = why;
    return p;
  };
  switch (a) {
    case action::read:
      if (busy) return refuse(plan::verdict::busy);
      if (s.port != line::connected) return refuse(plan::verdict::nounit);
      // The table read replaces the one shown.
      if (unsaved(s)) p.first = question::savechanges;
      return p;
    case action::write:
    case action::writeagain:
      if (busy) return refuse(plan::verdict::busy);
      if (s.port != line::connected) return refuse(plan::verdict::nounit);
      if (unknown) p.first = question::unknownlinks;
      return p;
    case action::restore:
      // The backup is opened as a document, then written.
      if (busy) return refuse(plan::verdict::busy);
      if (s.port != line::connected) return refuse(plan::verdict::nounit);
      if (unsaved(s)) p.first = question::savechanges;
      if (unknown) (p.first == question::none ? p.first : p.second) = question::unknownlinks;
      return p;
    case action::abort:
      if (!busy) return refuse(plan::verdict::nothing);
      p.stopsexchange = true;
      // Only a write leaves the unit with part of something.
      if (s.now == exchange::write && !s.silent) {
        p.first = question::stopnow;
        p.holdexchange = true;
      }
      return p;
    case action::load:
      if (busy) return refuse(plan::verdict::busy);
      if (unsaved(s)) p.first = question::savechanges;
      return p;
    case action::reload:
      if (busy) return refuse(plan::verdict::busy);
      if (s.doc != document::changedondisk) return refuse(plan::verdict::nothing);
      // Never an offer to save over the file being reloaded: only the edits
      // made here are lost, and that is what is asked.
      if (s.edits) p.first = question::reload;
      return p;
    case action::keep:
      if (s.doc != document::changedondisk && s.doc != document::goneondisk) return refuse(plan::verdict::nothing);
      return p;
    case action::save:
    case action::saveas:
    case action::language:
      return p;
    case action::undo:
    case action::redo:
    case action::edit:
    case action::paste:
      if (busy) return refuse(plan::verdict::busy);
      return p;
    case action::quit:
    case action::close:
      p.stopsexchange = busy;
      if (s.now == exchange::write && !s.silent) {
        p.first = question::leavewrite;
        p.holdexchange = true;
      }
      if (unsaved(s)) (p.first == question::none ? p.first : p.second) = question::savechanges;
      return p;
  }
  return p;
}

sessionstate after(const sessionstate& before, event e) {
  sessionstate s = before;
  const bool busy = s.now != exchange::idle;
  // The exchange ends short: a write stopped leaves part of the table.
  const auto stop = [&s] {
    if (s.now == exchange::write) s.unitpartial = true;
    // A verify reads back a table written whole.
    if (s.now == exchange::verify) s.unitpartial = false;
    s.now = exchange::idle;
    s.silent = false;
  };
  switch (e) {
    case event::readstarted:
      if (!busy) s.now = exchange::read;
      break;
    case event::backupstarted:
      if (!busy) s.now = exchange::backup;
      break;
    case event::writestarted:
      if (!busy || s.now == exchange::backup) s.now = exchange::write;
      s.silent = false;
      break;
    case event::verifystarted:
      if (s.now == exchange::write) {
        s.now = exchange::verify;
        s.unitpartial = false;
      }
      break;
    case event::silence:
      if (busy) s.silent = true;
      break;
    case event::restarted:
      s.silent = false;
      break;
    case event::finished:
      if (s.now == exchange::write || s.now == exchange::verify) s.unitpartial = false;
      s.now = exchange::idle;
      s.silent = false;
      break;
    case event::stopped:
      if (busy) stop();
      break;
    case event::portlost:
      if (busy) stop();
      s.port = line::lost;
      break;
    case event::portclosed:
      if (busy) stop();
      s.port = line::closed;
      break;
    case event::portopened:
      s.port = line::connected;
      break;
    case event::edited:
      s.edits = true;
      if (s.doc == document::saved) s.doc = document::edited;
      break;
    case event::editsundone:
      s.edits = false;
      if (s.doc == document::edited) s.doc = document::saved;
      break;
    case event::saved:
    case event::loaded:
      s.edits = false;
      s.doc = document::saved;
      break;
    case event::savefailed:
      break;
    case event::readin:
      // A table from the unit is in no file yet.
      s.edits = true;
      s.doc = document::edited;
      break;
    case event::filechanged:
      s.doc = document::changedondisk;
      break;
    case event::filegone:
      s.doc = document::goneondisk;
      break;
    case event::fileback:
      if (s.doc == document::changedondisk || s.doc == document::goneondisk)
        s.doc = s.edits ? document::edited : document::saved;
      break;
    case event::kept:
      // The table shown counts as unsaved against what the disk holds now.
      if (s.doc == document::changedondisk || s.doc == document::goneondisk) {
        s.edits = true;
        s.doc = document::edited;
      }
      break;
  }
  return s;
}

bool session::ask(question q) {
  if (open_ != question::none) return false;
  open_ = q;
  return true;
}

question session::on(event e) {
  state_ = after(state_, e);
  if (open_ == question::none || stilltrue(open_, state_)) return question::none;
  const question closed = open_;
  open_ = question::none;
  return closed;
}

}  // namespace stemdesk
