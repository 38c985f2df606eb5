// The session as a machine, without a window: what each action asks in a
// state, and random journeys of actions and events checked against a
// reference that keeps the tables themselves (what is shown, what the file
// holds, what the unit holds) rather than the machine's states.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "session.h"

namespace {

using namespace stemdesk;
using ex = sessionstate::exchange;
using line = sessionstate::line;
using doc = sessionstate::document;
using verdict = plan::verdict;

// Builds a sessionstate from its exchange, port line and document state, with edits false unless
// given; every other field keeps the value a default sessionstate has.
sessionstate at(ex now, line port, doc d, bool edits = false) {
  sessionstate s;
  s.now = now;
  s.port = port;
  s.doc = d;
  s.edits = edits;
  return s;
}

// One row of the plan table: the action, the state it is asked in, the flag passed to planfor as
// unknown (the table has links the unit cannot report), and the whole plan planfor must return,
// compared with ==.
struct plancase {
  const char* name;
  action a;
  sessionstate s;
  bool unknown;
  plan expected;
};

// A plan that asks up to two questions, first before second, and keeps every other field at its
// default.
plan asks(question first, question second = question::none) {
  plan p;
  p.first = first;
  p.second = second;
  return p;
}
// A plan that sets only its verdict; the journeys below treat any verdict other than go as the
// action not being taken.
plan refused(verdict v) {
  plan p;
  p.then = v;
  return p;
}
// A plan that stops the running exchange; in the rows below, hold is set only where a write runs
// (abort a write, quit during a write), never for a read.
plan stopping(question first = question::none, bool hold = false) {
  plan p = asks(first);
  p.stopsexchange = true;
  p.holdexchange = hold;
  return p;
}

class plans : public ::testing::TestWithParam<plancase> {};

TEST_P(plans, ask_what_the_state_needs_and_no_more) {
  const plancase& c = GetParam();
  EXPECT_EQ(planfor(c.a, c.s, c.unknown), c.expected);
}

// Both states are connected with nothing running; edited has the edits flag set as well as
// doc::edited.
const sessionstate idle = at(ex::idle, line::connected, doc::saved);
const sessionstate edited = at(ex::idle, line::connected, doc::edited, true);

// The refusal comes before any question: reading over edits with the unit lost is refused with
// nounit and never asks to save first. Quit with the file gone asks to save even without edits.
// Reload over edits asks only reload, never savechanges.
INSTANTIATE_TEST_SUITE_P(
    session, plans,
    ::testing::Values(
        plancase{"read_a_saved_table", action::read, idle, false, plan{}},
        plancase{"read_over_edits", action::read, edited, false, asks(question::savechanges)},
        plancase{"read_without_a_unit_asks_nothing_first", action::read, at(ex::idle, line::lost, doc::edited), false,
                 refused(verdict::nounit)},
        plancase{"read_while_writing", action::read, at(ex::write, line::connected, doc::saved), false,
                 refused(verdict::busy)},
        plancase{"write_with_links_the_unit_cannot_report", action::write, idle, true, asks(question::unknownlinks)},
        plancase{"write_with_the_port_closed", action::write, at(ex::idle, line::closed, doc::saved), true,
                 refused(verdict::nounit)},
        plancase{"restore_over_edits_with_links", action::restore, edited, true,
                 asks(question::savechanges, question::unknownlinks)},
        plancase{"abort_a_write", action::abort, at(ex::write, line::connected, doc::saved), false,
                 stopping(question::stopnow, true)},
        plancase{"abort_a_read", action::abort, at(ex::read, line::connected, doc::saved), false, stopping()},
        plancase{"abort_with_nothing_running", action::abort, idle, false, refused(verdict::nothing)},
        plancase{"reload_over_edits", action::reload, at(ex::idle, line::connected, doc::changedondisk, true), false,
                 asks(question::reload)},
        plancase{"reload_without_edits_asks_nothing", action::reload,
                 at(ex::idle, line::connected, doc::changedondisk, false), false, plan{}},
        plancase{"reload_a_file_that_went", action::reload, at(ex::idle, line::connected, doc::goneondisk, true), false,
                 refused(verdict::nothing)},
        plancase{"quit_with_a_file_gone", action::quit, at(ex::idle, line::lost, doc::goneondisk), false,
                 asks(question::savechanges)},
        plancase{"quit_during_a_write_over_edits", action::quit, at(ex::write, line::connected, doc::edited, true),
                 false, [] {
                   // During a write, Quit first asks to leave the write (holding it) and only then
                   // asks to save the edits.
                   plan p = stopping(question::leavewrite, true);
                   p.second = question::savechanges;
                   return p;
                 }()},
        plancase{"close_during_a_read", action::close, at(ex::read, line::connected, doc::saved), false, stopping()},
        plancase{"quit_a_saved_table", action::quit, idle, false, plan{}},
        plancase{"undo_while_reading", action::undo, at(ex::read, line::connected, doc::saved), false,
                 refused(verdict::busy)}),
    [](const auto& row) { return std::string(row.param.name); });

// The tables as the reference sees them: every table made gets a number.
struct reference {
  // The reference numbers tables rather than holding them: two tables are the same only when their
  // numbers are equal.
  int shown = 0;       // the table on the screen
  // newdocument sets this to -2 for a table with no file, so it can never match a number that
  // made() hands out.
  int filebytes = 0;   // what the document's file holds; -1 when gone
  // Also -2 for a table with no file.
  int savedas = 0;     // what it held when loaded or saved
  bool hasfile = true;
  // Undo history with at as the index of the shown step; the steps after at are the ones redo
  // would reach.
  std::vector<int> steps{0};  // the undo steps of this document
  std::size_t at = 0;
  // Set to -1 when a write is stopped mid-way or the backup read starts overwriting, and to the
  // written table once verifying starts.
  int unit = 100;       // the unit's table; -1 part of one
  int writing = 0;      // the table a write running sends
  // A write runs in three phases: backup (running only), writes, then verifies; a read sets only
  // running.
  bool running = false, writes = false, verifies = false;
  // Table 0 is the untitled empty table, so numbers from made() start at 1.
  int next = 1;

  int made() { return next++; }
  // Drops any redo steps past at before appending. Example: steps {0,5,7} with at 1 become {0,5},
  // then {0,5,t} with at 2.
  void show(int t) {
    steps.resize(at + 1);
    steps.push_back(t);
    ++at;
    shown = t;
  }
  // Starts a fresh undo history holding only t.
  void newdocument(int t, bool file) {
    steps = {t};
    at = 0;
    shown = t;
    hasfile = file;
    savedas = file ? t : -2;
    filebytes = file ? t : -2;
  }
};

class journeys : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(journeys, keep_every_table_and_every_question_true) {
  // Each seed from the Range below gives one fixed, repeatable journey.
  std::mt19937 rng(GetParam());
  // Returns a value in [0, n).
  const auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<std::uint32_t>(n)); };
  session m;
  reference r;
  std::vector<std::string> trail;
  // Reports the broken law together with every action and event so far, so the failing journey can
  // be followed.
  const auto fail = [&trail](const std::string& what) {
    std::string t;
    for (const std::string& s : trail) t += s + "\n";
    ADD_FAILURE() << what << "\nafter:\n" << t;
  };
  const auto on = [&](event e, const char* what) {
    trail.push_back(what);
    m.on(e);
  };

  // The laws, from the reference alone.
  const auto check = [&] {
    // Every law below compares the machine's state and its open question against the reference
    // alone.
    const sessionstate& s = m.state();
    // An untitled empty table has nothing to lose.
    const bool ondisk = r.hasfile ? r.filebytes == r.shown : r.shown == 0;
    if (!ondisk && s.doc == doc::saved) fail("a table in no file shown as saved");
    // Only a law while the file still holds what was saved: if the file changed on disk to match
    // the shown table, an unsaved state is allowed.
    if (ondisk && s.doc != doc::saved && r.filebytes == r.savedas) fail("a table its file holds shown as unsaved");
    // Called without the unknown flag.
    const plan quit = planfor(action::quit, s);
    if (!ondisk && quit.first != question::savechanges && quit.second != question::savechanges)
      fail("Quit would lose the table without a question");
    if (quit.first != question::none && quit.first == quit.second) fail("Quit asks the same twice");
    if ((s.now != ex::idle) != r.running) fail("the exchange is not what runs");
    // Checked only when idle, since the reference's unit moves through the write's phases ahead of
    // the machine.
    if (!r.running && s.unitpartial != (r.unit == -1)) fail("part of a table on the unit, not said");
    if (planfor(action::reload, s).first == question::savechanges) fail("Reload offers to save over the file");
    // Whatever question is open must still be true now, since events may have come while it
    // waited.
    switch (m.open()) {
      case question::stopnow:
      case question::leavewrite:
        if (!r.writes) fail("asks to stop a write that ended");
        break;
      case question::savechanges:
        if (ondisk) fail("asks to save a table its file holds");
        break;
      case question::afterstop:
        if (r.unit != -1) fail("asks what to do about a stopped write the unit no longer holds");
        break;
      default:
        break;
    }
  };

  // Stopping a write mid-way leaves part of a table on the unit; stopping during verify leaves the
  // whole written table there. A lost port ends the exchange the same way as a stop.
  const auto stopped = [&](bool lost) {
    if (r.running && r.writes) r.unit = -1;
    if (r.running && r.verifies) r.unit = r.writing;
    r.running = r.writes = r.verifies = false;
    on(lost ? event::portlost : event::stopped, lost ? "port lost" : "stopped");
  };

  // Events that come whatever the user does.
  const auto happen = [&] {
    // Cases 4 and 5 both advance the exchange, so it steps twice as often as any other event; 7
    // does nothing.
    switch (pick(8)) {
      case 0:
        // The port flips: a connected port is lost, ending any exchange; any other is opened.
        if (m.state().port == line::connected) stopped(true);
        else on(event::portopened, "port opened");
        break;
      case 1:
        if (r.hasfile) {
          // A fresh number, so the changed file matches neither the shown table nor the saved one.
          r.filebytes = r.made();
          on(event::filechanged, "file changed");
        }
        break;
      case 2:
        if (r.hasfile && r.filebytes != -1) {
          r.filebytes = -1;
          on(event::filegone, "file gone");
        }
        break;
      case 3:
        // The file returns to exactly what was saved or loaded.
        if (r.hasfile && r.filebytes != r.savedas) {
          r.filebytes = r.savedas;
          on(event::fileback, "file back");
        }
        break;
      case 4:
      case 5:
        // The exchange steps on.
        if (!r.running) break;
        if (r.writes) {
          r.writes = false;
          r.verifies = true;
          r.unit = r.writing;
          on(event::verifystarted, "verify");
        } else if (r.verifies || m.state().now == ex::read) {
          if (m.state().now == ex::read) {
            // A table read from the unit becomes a new untitled document with no file.
            r.newdocument(r.made(), false);
            on(event::finished, "read done");
            on(event::readin, "table read in");
          } else {
            on(event::finished, "verified");
          }
          r.running = r.verifies = false;
        } else {
          // The backup read, then the write.
          r.writes = true;
          r.unit = -1;
          on(event::writestarted, "writing");
        }
        break;
      case 6:
        // Sent only while the machine is not already silent.
        if (r.running && !m.state().silent) on(event::silence, "silence");
        break;
      default:
        break;
    }
  };

  // A question open: events may come before the user answers.
  const auto answer = [&](question q) -> bool {
    // Nothing to ask counts as agreement.
    if (q == question::none) return true;
    // ask refuses while another question is open.
    if (!m.ask(q)) fail("two questions at once");
    trail.push_back("asked " + std::to_string(static_cast<int>(q)));
    // Any number of events may arrive, each followed by a full check, while the question stays
    // open.
    while (pick(3) == 0 && m.open() == q) {
      happen();
      check();
    }
    if (m.open() != q) return false;  // closed as untrue: nothing happens
    m.answered();
    // A true question, once answered, gets yes or no at random.
    return pick(2) == 0;
  };

  const auto save = [&] {
    // Saving always fails without a file and fails one time in five otherwise; a success makes the
    // file, the saved copy and the shown table the same number.
    if (!r.hasfile || pick(5) == 0) {
      on(event::savefailed, "save failed");
      return false;
    }
    r.filebytes = r.savedas = r.shown;
    on(event::saved, "saved");
    return true;
  };

  // Plays an action as the window would: refused plans do nothing, and each question is asked in
  // turn.
  const auto go = [&](action a, bool unknown, const char* what) -> bool {
    trail.push_back(what);
    const plan p = planfor(a, m.state(), unknown);
    if (p.then != verdict::go) return false;
    for (question q : {p.first, p.second}) {
      const bool yes = answer(q);
      // A yes to savechanges saves, and a failed save cancels the action; a no goes on without
      // saving.
      if (q == question::savechanges && m.open() == question::none && yes && !save()) return false;
      // A no to any other question cancels the action.
      if (q != question::none && q != question::savechanges && !yes) return false;
      // An event in the meantime may have made the action's own premise go.
      if (planfor(a, m.state(), unknown).then != verdict::go) return false;
    }
    // Runs only after every question has been passed, so an exchange is stopped only by an action
    // that goes ahead.
    if (p.stopsexchange && r.running) stopped(false);
    return true;
  };

  for (int step = 0; step < 400; ++step) {
    // One step in three is an event; the rest are user actions.
    if (pick(3) == 0) {
      happen();
    } else {
      switch (pick(10)) {
        case 0:
          if (go(action::read, false, "Read")) {
            r.running = true;
            on(event::readstarted, "reading");
          }
          break;
        case 1:
          // The unknown links flag is chosen at random, and the write sends the table shown when
          // it starts.
          if (go(action::write, pick(2) == 0, "Write")) {
            r.running = true;
            r.writing = r.shown;
            on(event::backupstarted, "backing up");
          }
          break;
        case 2:
          (void)go(action::abort, false, "Abort");
          break;
        case 3:
          if (go(action::load, false, "Load")) {
            r.newdocument(r.made(), true);
            on(event::loaded, "loaded");
          }
          break;
        case 4:
          if (go(action::reload, false, "Reload")) {
            // Reload takes whatever number the file holds now.
            r.newdocument(r.filebytes, true);
            on(event::loaded, "reloaded");
          }
          break;
        case 5:
          if (go(action::keep, false, "Keep")) {
            // Keep accepts the file's current content as the saved state without loading it.
            r.savedas = r.filebytes;
            on(event::kept, "kept");
          }
          break;
        case 6:
          if (go(action::save, false, "Save")) (void)save();
          break;
        case 7:
          if (go(action::edit, false, "Edit")) {
            r.show(r.made());
            on(event::edited, "edited");
          }
          break;
        case 8: {
          // The reference has nothing to undo at step 0 even when the machine lets Undo go ahead.
          if (!go(action::undo, false, "Undo") || r.at == 0) break;
          r.shown = r.steps[--r.at];
          // Undo back to the saved table, or to table 0 when there is no file, returns to the
          // saved state.
          const bool back = r.hasfile ? r.shown == r.savedas : r.shown == 0;
          on(back ? event::editsundone : event::edited, back ? "undone to saved" : "undone");
          break;
        }
        case 9:
          if (go(action::quit, false, "Quit")) {
            // The program starts again on what the file holds.
            if (r.running) stopped(false);
            trail.push_back("restarted");
            // Starts from the file only when there is one and it is not gone (filebytes >= 0);
            // otherwise from the untitled table 0.
            r.newdocument(r.hasfile && r.filebytes >= 0 ? r.filebytes : 0, r.hasfile && r.filebytes >= 0);
            const sessionstate kept = m.state();
            // A fresh session knows nothing, so the port being open is replayed into it.
            m = session();
            if (kept.port == line::connected) m.on(event::portopened);
            // A write started and then stopped is the only way shown here to tell a new session
            // that the unit holds part of a table.
            if (r.unit == -1) {
              // What the unit holds outlives the program.
              m.on(event::writestarted);
              m.on(event::stopped);
            }
          }
          break;
      }
    }
    check();
    // Stops at the first failure so the reported trail ends where the law broke.
    if (::testing::Test::HasFailure()) return;
  }
}

// Forty seeds, 1 to 40.
INSTANTIATE_TEST_SUITE_P(session, journeys, ::testing::Range<std::uint32_t>(1, 41));

}  // namespace
