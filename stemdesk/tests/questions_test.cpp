// The questions of a session stay open while what they ask about is so:
// each is true where the window asks it, and the events a user and a unit
// bring (the port lost, the write ended, the file back as it was) end it.
#include <gtest/gtest.h>

#include "session.h"

namespace {

using stemdesk::question;
using stemdesk::sessionstate;
using ex = sessionstate::exchange;
using line = sessionstate::line;
using doc = sessionstate::document;

sessionstate state(ex now, line port = line::connected, doc d = doc::saved, bool partial = false) {
  sessionstate s;
  s.now = now;
  s.port = port;
  s.doc = d;
  s.unitpartial = partial;
  return s;
}

sessionstate silent(sessionstate s) {
  s.silent = true;
  return s;
}

struct questioncase {
  const char* name;
  question asked;
  sessionstate when;
  bool open;
};

class questions : public ::testing::TestWithParam<questioncase> {};

TEST_P(questions, stay_open_only_while_true) {
  const questioncase& c = GetParam();
  EXPECT_EQ(stemdesk::stilltrue(c.asked, c.when), c.open);
}

INSTANTIATE_TEST_SUITE_P(
    session, questions,
    ::testing::Values(
        // Abort during a write, and Quit during one.
        questioncase{"stop_while_the_write_runs", question::stopnow, state(ex::write), true},
        questioncase{"stop_after_the_port_was_lost", question::stopnow, state(ex::idle, line::lost), false},
        questioncase{"stop_once_the_write_became_its_verify", question::stopnow, state(ex::verify), false},
        questioncase{"leave_while_the_write_runs", question::leavewrite, state(ex::write), true},
        questioncase{"leave_after_the_write_ended", question::leavewrite, state(ex::idle), false},
        // The links a read cannot learn, asked before a write starts.
        questioncase{"links_with_the_unit_there", question::unknownlinks, state(ex::idle), true},
        questioncase{"links_after_the_port_was_lost", question::unknownlinks, state(ex::idle, line::lost), false},
        questioncase{"links_with_the_port_closed", question::unknownlinks, state(ex::idle, line::closed), false},
        // Unsaved changes and a file changed on disk.
        questioncase{"save_an_edited_table", question::savechanges, state(ex::idle, line::lost, doc::edited), true},
        questioncase{"save_a_table_whose_file_went", question::savechanges, state(ex::idle, line::connected, doc::goneondisk),
                     true},
        questioncase{"save_once_the_file_holds_the_table_again", question::savechanges, state(ex::idle), false},
        questioncase{"reload_a_changed_file", question::reload, state(ex::idle, line::connected, doc::changedondisk), true},
        questioncase{"reload_once_the_file_is_back_as_it_was", question::reload,
                     state(ex::idle, line::connected, doc::edited), false},
        questioncase{"reload_a_file_that_went", question::reload, state(ex::idle, line::connected, doc::goneondisk), false},
        // What now after a stopped write, and the time-out question.
        questioncase{"after_a_stopped_write", question::afterstop, state(ex::idle, line::lost, doc::saved, true), true},
        questioncase{"after_the_unit_got_a_whole_table", question::afterstop, state(ex::idle), false},
        questioncase{"restart_while_the_sequence_waits", question::restart, silent(state(ex::read)), true},
        questioncase{"stop_while_the_write_waits_for_restart", question::stopnow, silent(state(ex::write)), false},
        questioncase{"restart_after_the_port_was_lost", question::restart, state(ex::idle, line::lost), false},
        // A message is true whatever comes.
        questioncase{"a_message", question::message, state(ex::idle, line::lost, doc::goneondisk), true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
