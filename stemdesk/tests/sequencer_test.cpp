#include "sequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "replies.h"
#include "stemfixture.h"
#include "testsupport.h"

namespace {

using stemdesk::commstate;
using stemdesk::commsequencer;
using stemdesk::stemdoc;
using stemdesk::stemtable;
using stemfixture::add;
using stemfixture::document;
using stemfixture::objects;
using stemfixture::stem;

std::string hex(int b) { return znsr::byte2hex(static_cast<std::uint8_t>(b)); }

// A name frame as written in the protocol notes: 8 characters, blanks after.
std::string namefr(int cmd2, int index, std::string name) {
  name.resize(8, ' ');
  std::string text = "C9 " + hex(cmd2) + " " + hex(index);
  for (char c : name) text += " " + hex(static_cast<unsigned char>(c));
  return text;
}

std::string record(int cmd2, int index, const std::string& eight = "00 00 00 00 00 00 00 00") {
  return "C9 " + hex(cmd2) + " " + hex(index) + " " + eight;
}

std::vector<std::string> hexall(const std::vector<std::string>& frames) {
  std::vector<std::string> text;
  for (const auto& f : frames) text.push_back(testsupport::hexframe(f));
  return text;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// What the window shows and does, recorded. idle() plays the Comm Port
// window's watchdog: a device type request every 50 calls.
struct fakeview : stemdesk::sequencerview {
  explicit fakeview(std::atomic<std::int32_t>& ack, stemdesk::stemdoc* table = nullptr) : waitack(ack), into(table) {}
  std::atomic<std::int32_t>& waitack;
  std::vector<std::string> frames;  // hex without checksum, configuration writes included
  std::vector<std::string> messages;
  std::vector<bool> wheels;
  std::vector<int> ecounts;
  int noacks = 0;
  int asks = 0;
  int scrolls = 0;
  int idles = 0;
  std::function<void()> onask;  // answers at once when set

  void send(const std::string& frame) override {
    const int sum = [&] {
      int s = 0;
      for (std::size_t i = 0; i + 1 < frame.size(); ++i) s += static_cast<unsigned char>(frame[i]);
      return s & 0xFF;
    }();
    EXPECT_EQ(sum, static_cast<unsigned char>(frame.back())) << "checksum of " << testsupport::hexline(frame);
    frames.push_back(testsupport::hexframe(frame));
  }
  void writeconfig(std::uint8_t block, std::uint8_t address, std::uint8_t value) override {
    frames.push_back("03 B1 " + hex(block) + " " + hex(address) + " " + hex(value));
  }
  void wheel(bool on) override { wheels.push_back(on); }
  void errorcount(int count) override { ecounts.push_back(count); }
  void incnoack() override { ++noacks; }
  void idle() override {
    if (++idles % 50 == 0) {
      send(p2sr::makeframe({0x00, 0x11}));
      waitack = 10;
    }
  }
  void scrolltop() override { ++scrolls; }
  void askrestart() override {
    ++asks;
    if (onask) onask();
  }
  void message(const std::string& text) override { messages.push_back(text); }
  void resend(const std::string& frame) override {
    ++resends;
    send(frame);
  }
  int resends = 0;
  // A read's table goes where the window puts it: the table read for.
  void readdone(const stemdesk::stemdoc& read) override {
    ++readsdone;
    if (into) *into = read;
  }
  stemdesk::stemdoc* into = nullptr;
  void ended(stemdesk::sequencekind which, bool complete) override { ends.emplace_back(which, complete); }
  int readsdone = 0;
  std::vector<std::pair<stemdesk::sequencekind, bool>> ends;
};

// The sequencer under the window's timer: a step every 50 ms, 3 ticks.
class sequencer : public testing::Test {
 protected:
  static constexpr std::int64_t tick = 3;

  void load(stemdoc d) { doc = std::move(d); }

  // One step; the frames it sent.
  std::vector<std::string> step() {
    const std::size_t before = view.frames.size();
    seq.step(now);
    now += tick;
    return {view.frames.begin() + static_cast<std::ptrdiff_t>(before), view.frames.end()};
  }
  // The GV-2 answers what was sent: the reply parser ends the wait for a
  // group 0xD frame and the link the wait for any frame.
  void reply() {
    seq.endgv2wait();
    waitack = 0;
  }
  // Steps, each answered at once, until the sequencer is idle; the frames.
  std::vector<std::string> answered() {
    const std::size_t before = view.frames.size();
    for (int n = 0; n < 10000 && seq.running(); ++n) {
      step();
      reply();
    }
    EXPECT_FALSE(seq.running());
    return {view.frames.begin() + static_cast<std::ptrdiff_t>(before), view.frames.end()};
  }

  stemdoc doc;
  std::atomic<std::int32_t> waitack{0};
  fakeview view{waitack, &doc};
  commsequencer seq{doc, view, waitack};
  std::int64_t now = 1000;
};

const std::vector<std::string> onestemwrite = {
    "C0 4A",
    "03 B1 02 18 00",
    "C0 40",
    "C9 43 00 01 02 03 00 00 00 00 00",
    record(0x47, 0x00, "01 00 00 00 00 00 00 00"),
    record(0x47, 0x08),
    record(0x48, 0x00, "01 00 00 00 00 00 00 00"),
    record(0x48, 0x08),
    namefr(0x41, 0, "Dx"),
    namefr(0x41, 1, "Dx"),
    namefr(0x41, 2, "Dx"),
    namefr(0x42, 0, "L"),
    namefr(0x42, 1, "C"),
    namefr(0x42, 2, "R"),
    record(0x44, 0x00, "07 00 00 00 00 00 00 00"),
    record(0x44, 0x08),
    record(0x44, 0x10),
    record(0x45, 0x00),
    record(0x45, 0x08),
    record(0x45, 0x10),
    record(0x49, 0x00),
    record(0x49, 0x08),
    "C0 46",
};

TEST_F(sequencer, write_of_one_stem_sends_the_records_frame_by_frame) {
  load(document({{"Dx", "L,C,R", stemdesk::port1, true, false, "2"}}));
  ASSERT_TRUE(seq.kwrite());
  EXPECT_EQ(view.ecounts, std::vector<int>{0});
  EXPECT_DOUBLE_EQ(seq.progress(), 0.0);

  std::vector<std::string> sent;
  double progress = 0.0;
  while (seq.running()) {
    const auto frames = step();
    ASSERT_LE(frames.size(), 1u) << "at most one frame a step";
    if (!frames.empty() && frames[0].rfind("C", 0) == 0) {
      // Every frame waits for the GV-2's answer but the last, which only
      // waits for the link's.
      EXPECT_EQ(seq.awaitinggv2(), frames[0] != "C0 46") << frames[0];
      EXPECT_EQ(waitack, 10) << frames[0];
      EXPECT_TRUE(seq.waiting());
      // Nothing more goes out before the answer.
      EXPECT_TRUE(step().empty());
    }
    append(sent, frames);
    EXPECT_GE(seq.progress(), progress);
    progress = seq.progress();
    reply();
    EXPECT_FALSE(seq.waiting());
  }
  EXPECT_EQ(sent, onestemwrite);
  EXPECT_DOUBLE_EQ(seq.progress(), 1.0);
  EXPECT_EQ(hexall(stemdesk::writeframes(doc)), onestemwrite);
  EXPECT_TRUE(seq.names().empty());

  // The wheel turns from C0 40 on and stops with the first idle step; the
  // table is held at its top row while the write runs, and left alone after.
  EXPECT_EQ(view.wheels, std::vector<bool>{true});
  const int scrolls = view.scrolls;
  EXPECT_GE(scrolls, static_cast<int>(sent.size()));
  step();
  EXPECT_EQ(view.wheels, (std::vector<bool>{true, false}));
  EXPECT_EQ(view.idles, 1);
  step();
  EXPECT_EQ(view.scrolls, scrolls);
}

TEST_F(sequencer, twelve_tracks_go_in_two_frames_in_consecutive_steps) {
  load(document({{"Fx", objects(12)}, {"Dx", "M"}}));
  ASSERT_TRUE(seq.kwrite());
  std::vector<std::string> steps;  // one entry per step from C0 40 on
  bool after40 = false;
  while (seq.running() && seq.state() <= commstate::tracknumbers) {
    const auto frames = step();
    reply();
    if (after40) steps.push_back(frames.empty() ? "" : frames[0]);
    if (!frames.empty() && frames[0] == "C0 40") after40 = true;
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"C9 43 00 01 02 03 04 05 06 07 08", "C9 43 08 09 0A 0B 0C 00 00 00 00",
                                             "C9 43 10 0D 00 00 00 00 00 00 00"}));
}

// A 40-track objects stem (a stem row and two continuation rows) and a
// stereo stem on the second port; without "O/P 2" the second port's stem
// would go without its names, so that write is refused.
TEST_F(sequencer, objects_stem_with_continuation_rows_and_a_second_port) {
  EXPECT_TRUE(stemdesk::writeframes(document({{"Obj", objects(40)}, {"Mx", "L,R", stemdesk::port2}}, false)).empty());
  for (const bool op2 : {true}) {
    const stemdoc d = document({{"Obj", objects(40), stemdesk::port1, false, true, "5"}, {"Mx", "L,R", stemdesk::port2}}, op2);
    ASSERT_EQ(d.table.rows(), 4);

    std::vector<std::string> want{"C0 4A", "03 B1 02 18 00", "C0 40",
                                  "C9 43 00 01 02 03 04 05 06 07 08", "C9 43 08 09 0A 0B 0C 0D 0E 0F 10",
                                  "C9 43 10 11 12 13 14 15 16 17 18", "C9 43 18 19 1A 1B 1C 1D 1E 1F 20",
                                  "C9 43 20 21 22 23 24 25 26 27 28", "C9 43 30 81 82 00 00 00 00 00 00"};
    for (int cmd2 : {0x47, 0x48}) {
      want.push_back(record(cmd2, 0x00, "01 02 03 04 00 00 00 00"));
      want.push_back(record(cmd2, 0x08));
    }
    // The continuation rows give the stem names of their own tracks.
    for (int i = 0; i < 40; ++i) want.push_back(namefr(0x41, i, i < 16 ? "Obj" : i < 32 ? "Obj1" : "Obj2"));
    if (op2) append(want, {namefr(0x41, 128, "Mx"), namefr(0x41, 129, "Mx")});
    for (int i = 0; i < 40; ++i) want.push_back(namefr(0x42, i, "O" + std::to_string(i + 1)));
    if (op2) append(want, {namefr(0x42, 128, "L"), namefr(0x42, 129, "R")});
    append(want, {record(0x44, 0x00), record(0x44, 0x08), record(0x44, 0x10),
                  record(0x45, 0x00, "FF FF FF FF FF 00 00 00"), record(0x45, 0x08), record(0x45, 0x10),
                  record(0x49, 0x00, "02 03 00 00 00 00 00 00"), record(0x49, 0x08)});
    if (op2) want.push_back("03 B1 02 18 01");
    want.push_back("C0 46");

    EXPECT_EQ(hexall(stemdesk::writeframes(d)), want);
  }
}

TEST_F(sequencer, read_keeps_the_table_until_it_completes_and_asks_for_every_row_and_track) {
  load(document({{"Dx", "L,R"}}));
  view.ecounts.clear();
  seq.kread();
  EXPECT_EQ(doc.table.rows(), 1);
  EXPECT_EQ(view.ecounts, std::vector<int>{0});
  EXPECT_EQ(seq.state(), commstate::readbegin);

  // State 20 prepares and sends nothing.
  EXPECT_TRUE(step().empty());
  EXPECT_EQ(view.wheels, std::vector<bool>{true});

  std::vector<std::string> want;
  for (int row = 0; row < 16; ++row) want.push_back("C1 51 " + hex(row * 16));
  append(want, {"C0 53", "C0 54"});
  for (int track = 0; track < 256; ++track) want.push_back("C1 52 " + hex(track));

  std::vector<std::string> sent;
  while (seq.running()) {
    const auto frames = step();
    if (!frames.empty()) {
      EXPECT_TRUE(seq.awaitinggv2()) << frames[0];
    }
    append(sent, frames);
    if (sent.size() == 16) {
      EXPECT_DOUBLE_EQ(seq.progress(), 16.0 / commsequencer::readframes);
    }
    reply();
  }
  EXPECT_EQ(sent, want);
  EXPECT_DOUBLE_EQ(seq.progress(), 1.0);
  // The unit answered nothing that fills a row: that is what it holds.
  EXPECT_EQ(doc.table.rows(), 0);
  EXPECT_EQ(view.readsdone, 1);
}

// Answer-paced, each answer lets the next frame go at once: the same frames
// in the same order as one a tick, in far fewer ticks.
TEST_F(sequencer, answer_paced_sends_the_same_frames_in_fewer_ticks) {
  const stemdoc d = document({{"Obj", objects(40)}, {"Mx", "L,R", stemdesk::port2}, {"Dx", "M"}}, true);
  const std::vector<std::string> want = hexall(stemdesk::writeframes(d));
  for (const bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced" : "answer-paced");
    load(d);
    view.frames.clear();
    seq.setpaced(paced);
    ASSERT_TRUE(seq.kwrite());
    std::vector<std::string> phases;
    int ticks = 0;
    for (; ticks < 10000 && seq.running(); ++ticks) {
      seq.tick(now);
      now += tick;
      // The unit answers everything sent so far before the next tick.
      while (seq.running() && seq.waiting()) {
        reply();
        if (!paced) seq.advance(now);
        if (paced) break;
        if (phases.empty() || phases.back() != seq.phase()) phases.push_back(seq.phase());
      }
    }
    EXPECT_EQ(view.frames, want);
    ASSERT_FALSE(view.ends.empty());
    EXPECT_EQ(view.ends.back(), std::make_pair(stemdesk::sequencekind::write, true));
    if (paced) {
      EXPECT_GE(ticks, static_cast<int>(want.size()));
    } else {
      EXPECT_LE(ticks, 3);
      EXPECT_NE(std::find(phases.begin(), phases.end(), "Writing track names"), phases.end());
    }
    EXPECT_EQ(seq.sent(), seq.total());
  }
}

// A read back after a write goes to its own table and to verifydone; the
// user's table is not touched.
TEST_F(sequencer, verify_reads_back_without_touching_the_table) {
  struct verifyview : fakeview {
    using fakeview::fakeview;
    void verifydone(const stemdoc& readback) override { got.push_back(readback.table.rows()); }
    std::vector<int> got;
  } v{waitack};
  load(document({{"Dx", "L,R"}}));
  commsequencer s{doc, v, waitack};
  s.kverify();
  EXPECT_TRUE(s.verifying());
  EXPECT_EQ(s.phase(), "Verifying stem names");
  for (int n = 0; n < 10000 && s.running(); ++n) {
    s.step(now);
    now += tick;
    s.endgv2wait();
    waitack = 0;
  }
  EXPECT_EQ(v.got, std::vector<int>{0});
  EXPECT_EQ(doc.table.rows(), 1);
  EXPECT_FALSE(s.verifying());
}

// A read fills its own table; the user's is replaced only at the end. What
// the unit cannot report is kept from the stem in the same row under the
// same name, and is unknown ("?") for any other stem.
TEST_F(sequencer, completed_read_replaces_the_table_keeping_descriptions_and_links_by_row_and_name) {
  stemdoc before = document({{"Dia", "M"}, {"Fx", "L,R"}, {"Music", "L"}});
  before.table.setcell(0, stemtable::t_desc, "dialogue");
  before.table.setcell(0, stemtable::t_gv1, "Stem 2");
  before.table.setcell(1, stemtable::t_desc, "effects");
  before.table.setcell(1, stemtable::t_gv1, "Stem 7");
  load(before);
  seq.kread();
  step();
  const auto reply8 = [](std::vector<std::uint8_t> head, const std::string& name) {
    for (char c : name) head.push_back(static_cast<std::uint8_t>(c));
    return p2sr::frame(head.begin(), head.end());
  };
  // Row 0 "Dia" on track 1, row 1 "Music" on track 2: Fx's row now holds
  // another stem, which must not take Fx's link.
  seq.gv2reply(reply8({0xD9, 0x51, 0x00}, "Dia     "));
  seq.gv2reply(reply8({0xD9, 0x51, 0x10}, "Music   "));
  seq.gv2reply(reply8({0xDA, 0x52, 0x00, 0x00}, "L       "));
  seq.gv2reply(reply8({0xDA, 0x52, 0x10, 0x01}, "M       "));
  EXPECT_EQ(doc.table.getrow(0), before.table.getrow(0));
  answered();
  ASSERT_EQ(doc.table.rows(), 2);
  EXPECT_EQ(doc.table.cell(0, stemtable::t_desc), "dialogue");
  EXPECT_EQ(doc.table.cell(0, stemtable::t_gv1), "Stem 2");
  EXPECT_EQ(doc.table.cell(0, stemtable::t_tracks), "L");
  EXPECT_TRUE(seq.readnotes().empty());
  EXPECT_EQ(doc.table.cell(1, stemtable::t_desc), "");
  EXPECT_EQ(doc.table.cell(1, stemtable::t_gv1), "?");
  EXPECT_EQ(doc.table.cell(1, stemtable::t_gv2), "?");
  EXPECT_FALSE(doc.op2known);
  EXPECT_EQ(stemdesk::unknowns(stemdesk::parse(doc).model), (std::vector<std::string>{"row 2 Music", "\"O/P 2\""}));
  // A write of such a table is refused unless told to clear them.
  EXPECT_FALSE(seq.kwrite());
  EXPECT_FALSE(seq.running());
  doc.table.setcell(1, stemtable::t_gv1, "Stem 3");
  doc.table.setcell(1, stemtable::t_gv2, "");
  doc.op2known = true;
  EXPECT_TRUE(stemdesk::unknowns(stemdesk::parse(doc).model).empty());
  // Rows that show nothing on the unit (no tracks, no name) lose nothing:
  // they are not listed; a named one is, and a file's row as the file has it.
  const int blank = doc.table.addrow();
  doc.table.setcell(blank, stemtable::t_gv1, "?");
  EXPECT_TRUE(stemdesk::unknowns(stemdesk::parse(doc).model).empty());
  doc.table.setcell(blank, stemtable::t_name, "Spare");
  EXPECT_EQ(stemdesk::unknowns(stemdesk::parse(doc).model), std::vector<std::string>{"row 3 Spare (GV-1 #1)"});
}

// The write sends the table as it was when it began: rows added, removed or
// edited meanwhile change nothing on the wire.
TEST_F(sequencer, write_sends_the_table_as_it_was_when_it_began) {
  load(document({{"Dia", "M"}, {"Fx", "L,R"}}));
  const std::vector<std::string> want = hexall(stemdesk::writeframes(doc));
  ASSERT_TRUE(seq.kwrite());
  std::vector<std::string> sent;
  for (int n = 0; n < 10000 && seq.running(); ++n) {
    append(sent, step());
    reply();
    if (seq.state() == commstate::tracknumbers && doc.table.rows() == 2) add(doc.table, {"New", "a,b,c"});
    if (seq.state() == commstate::tracknames1) doc.table.removerow(0);
  }
  EXPECT_EQ(sent, want);
}

// No GV-2 answer: the question comes after 300 ticks, the sequence stops,
// and the answer picks what follows.
struct timeoutcase {
  const char* name;
  bool read;
  int answeredfirst;  // frames answered before the unit falls silent
  bool restart;
  bool atonce;  // the question is answered inside askrestart (a batch mode)
  std::string next;  // the first frame after the answer, empty: idle
  int stagedrows;    // rows read so far after the answer
};

class timeouts : public sequencer, public testing::WithParamInterface<timeoutcase> {};

TEST_P(timeouts, question_after_300_ticks_then_restart_or_abort) {
  const timeoutcase& c = GetParam();
  load(document({{"Dx", "L,R"}}));
  if (c.read)
    seq.kread();
  else
    ASSERT_TRUE(seq.kwrite());
  const std::string rowbefore = doc.table.getrow(0);
  // The read has filled a row when the unit falls silent.
  if (c.read) {
    const std::string fx = p2sr::makeframe({0xD9, 0x51, 0x00, 'F', 'x', ' ', ' ', ' ', ' ', ' ', ' '});
    seq.gv2reply(p2sr::frame(fx.begin(), fx.end() - 1));
  }
  if (c.atonce) view.onask = [this, &c] { seq.answer(c.restart); };

  int answered = 0;
  std::int64_t sentat = 0;
  for (;;) {
    const auto frames = step();
    if (!frames.empty() && frames[0].rfind("C", 0) == 0) {
      sentat = now - tick;
      if (answered++ == c.answeredfirst) break;
    }
    reply();
  }
  const commstate mode = seq.state();
  ASSERT_TRUE(seq.awaitinggv2());

  // Waiting: no steps run, no question yet at 300 ticks.
  now = sentat + commsequencer::gv2wait;
  EXPECT_TRUE(step().empty());
  EXPECT_EQ(view.asks, 0);
  EXPECT_EQ(seq.state(), mode);
  EXPECT_EQ(view.idles, 0);

  now = sentat + commsequencer::gv2wait + 1;
  const auto atquestion = step();
  EXPECT_EQ(view.asks, 1);
  EXPECT_EQ(seq.ecount(), 1);
  EXPECT_EQ(view.ecounts.back(), 1);
  // Cleared by the time-out, set again only by a frame the restart sent.
  EXPECT_EQ(seq.awaitinggv2(), !atquestion.empty());
  if (!c.atonce) {
    EXPECT_TRUE(atquestion.empty());
    EXPECT_EQ(seq.state(), commstate::idle);
    EXPECT_TRUE(seq.asking());
    EXPECT_TRUE(seq.waiting());
    // While the question is open nothing runs, however long it stays open.
    for (int n = 0; n < 200; ++n) EXPECT_TRUE(step().empty());
    EXPECT_EQ(view.idles, 0);
    EXPECT_EQ(view.asks, 1);
    seq.answer(c.restart);
    EXPECT_FALSE(seq.asking());
    EXPECT_FALSE(seq.waiting());
  }

  // The next frame: a restart begins its own sequence again, abort idles.
  // A read restarted sends nothing in state 20, then waits out the
  // acknowledge of the frame that timed out.
  std::vector<std::string> after = atquestion;
  for (int n = 0; n < 40 && after.empty(); ++n) append(after, step());
  EXPECT_EQ(after.empty() ? std::string() : after[0], c.next);
  EXPECT_EQ(view.idles > 0, c.next.empty());
  EXPECT_EQ(seq.running(), c.restart);
  EXPECT_EQ(seq.ecount(), 1);
  // The user's table is never the partly read one.
  ASSERT_EQ(doc.table.rows(), 1);
  EXPECT_EQ(doc.table.getrow(0), rowbefore);
  EXPECT_EQ(view.readsdone, 0);
  EXPECT_EQ(view.asks, 1);
  // Abort ends the sequence, not complete; a restart goes on with it.
  using ending = std::pair<stemdesk::sequencekind, bool>;
  const ending aborted{c.read ? stemdesk::sequencekind::read : stemdesk::sequencekind::write, false};
  EXPECT_EQ(view.ends, c.restart ? std::vector<ending>{} : std::vector<ending>{aborted});
  // A read restarted forgets the rows it had read: finished without
  // answers, it shows none of them.
  if (c.read && c.restart) {
    sequencer::answered();
    EXPECT_EQ(doc.table.rows(), c.stagedrows);
  }
}

INSTANTIATE_TEST_SUITE_P(
    sequencer, timeouts,
    testing::Values(timeoutcase{"write_abort", false, 0, false, false, "", 0},
                    timeoutcase{"write_restart_begins_with_C0_4A", false, 0, true, false, "C0 4A", 0},
                    timeoutcase{"write_restart_late_in_the_write", false, 10, true, false, "C0 4A", 0},
                    timeoutcase{"write_restart_answered_at_once", false, 3, true, true, "C0 4A", 0},
                    timeoutcase{"read_abort_keeps_the_table", true, 5, false, false, "", 1},
                    timeoutcase{"read_restart_reads_again_from_an_empty_table", true, 5, true, false, "C1 51 00", 0},
                    timeoutcase{"read_restart_answered_at_once", true, 20, true, true, "C1 51 00", 0}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

TEST_F(sequencer, idle_polls_without_an_answer_count_missing_acknowledges) {
  std::vector<std::int64_t> polls;
  std::vector<std::int64_t> misses;
  for (int n = 0; n < 600; ++n) {
    const int noacks = view.noacks;
    if (!step().empty()) polls.push_back(now - tick);
    if (view.noacks != noacks) misses.push_back(now - tick);
  }
  ASSERT_GE(polls.size(), 5u);
  ASSERT_GE(misses.size(), polls.size() - 1);
  for (std::size_t i = 0; i < misses.size(); ++i) {
    EXPECT_GT(misses[i] - polls[i], commsequencer::ackwait);
    EXPECT_LE(misses[i] - polls[i], commsequencer::ackwait + tick);
    // The watchdog waits while the acknowledge is awaited.
    if (i + 1 < polls.size()) {
      EXPECT_GT(polls[i + 1], misses[i]);
    }
  }
  EXPECT_EQ(view.asks, 0);
  EXPECT_EQ(view.scrolls, 0);
  EXPECT_TRUE(view.ecounts.empty());
}

TEST_F(sequencer, abort_stops_at_once_and_a_silent_unit_still_ends_in_the_question) {
  load(document({{"Dx", "L,R"}}));
  ASSERT_TRUE(seq.kwrite());
  for (int n = 0; n < 5; ++n) {
    step();
    reply();
  }
  ASSERT_EQ(step().size(), 1u);
  const std::int64_t sentat = now - tick;
  seq.abort();
  EXPECT_FALSE(seq.running());
  EXPECT_EQ(waitack, 0);
  EXPECT_TRUE(seq.awaitinggv2());

  // The GV-2 answer is still awaited: no idle step until the time-out.
  while (now <= sentat + commsequencer::gv2wait) EXPECT_TRUE(step().empty());
  EXPECT_EQ(view.idles, 0);
  EXPECT_EQ(view.asks, 0);
  step();
  EXPECT_EQ(view.asks, 1);
  seq.answer(false);
  step();
  EXPECT_EQ(view.idles, 1);
  EXPECT_FALSE(seq.running());
  EXPECT_EQ(seq.ecount(), 1);
}

TEST_F(sequencer, abort_then_the_answer_comes_and_no_question) {
  load(document({{"Dx", "L,R"}}));
  ASSERT_TRUE(seq.kwrite());
  ASSERT_EQ(step().size(), 1u);
  seq.abort();
  step();
  reply();
  for (int n = 0; n < 200; ++n) step();
  EXPECT_EQ(view.asks, 0);
  EXPECT_GT(view.idles, 0);
  EXPECT_EQ(seq.ecount(), 0);
}

TEST_F(sequencer, test_key_sends_C0_4A_and_waits_for_the_acknowledge) {
  step();
  seq.test();
  EXPECT_EQ(view.frames, std::vector<std::string>{"C0 4A"});
  EXPECT_EQ(waitack, 10);
  EXPECT_FALSE(seq.running());
  const int idles = view.idles;
  const std::int64_t pressed = now;
  while (view.noacks == 0) {
    ASSERT_LT(now, pressed + 100);
    step();
  }
  // The wait runs from the step before the key.
  EXPECT_GT(now - tick - (pressed - tick), commsequencer::ackwait);
  EXPECT_EQ(view.idles, idles);
  step();
  EXPECT_EQ(view.idles, idles + 1);
  EXPECT_EQ(view.asks, 0);
}

// States 7 to 10 meet lists that are empty or end early: nothing is sent for
// them and the write goes on.
struct emptylistcase {
  const char* name;
  std::vector<stem> stems;
  bool op2;
  std::vector<std::string> names;  // the C9 41 and C9 42 frames, in order
};

class emptylists : public sequencer, public testing::WithParamInterface<emptylistcase> {};

TEST_P(emptylists, write_goes_on_without_indexing_past_the_list) {
  const emptylistcase& c = GetParam();
  load(document(c.stems, c.op2));
  ASSERT_TRUE(seq.kwrite());
  const auto sent = answered();
  std::vector<std::string> names;
  for (const auto& f : sent)
    if (f.rfind("C9 41", 0) == 0 || f.rfind("C9 42", 0) == 0) names.push_back(f);
  EXPECT_EQ(names, c.names);
  EXPECT_EQ(sent.back(), "C0 46");
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "03 B1 02 18 01"), c.op2 ? 1 : 0);
  EXPECT_EQ(hexall(stemdesk::writeframes(doc)), sent);
}

INSTANTIATE_TEST_SUITE_P(
    sequencer, emptylists,
    testing::Values(emptylistcase{"no_tracks_at_all", {{"Dx", ""}}, false, {}},
                    emptylistcase{"op2_with_nothing_on_the_second_port", {{"Dx", "L,R"}}, true,
                                  {namefr(0x41, 0, "Dx"), namefr(0x41, 1, "Dx"), namefr(0x42, 0, "L"), namefr(0x42, 1, "R")}},
                    emptylistcase{"only_the_second_port", {{"Mx", "L,R", stemdesk::port2}}, true,
                                  {namefr(0x41, 128, "Mx"), namefr(0x41, 129, "Mx"), namefr(0x42, 128, "L"), namefr(0x42, 129, "R")}},
                    // An empty track name goes out as blanks: the names after
                    // it keep their tracks.
                    emptylistcase{"empty_track_name_sent_as_blanks", {{"Dx", "L,,R"}}, false,
                                  {namefr(0x41, 0, "Dx"), namefr(0x41, 1, "Dx"), namefr(0x41, 2, "Dx"), namefr(0x42, 0, "L"),
                                   namefr(0x42, 1, ""), namefr(0x42, 2, "R")}}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

struct refusalcase {
  const char* name;
  int rows;    // stems
  int tracks;  // tracks a stem
};

class refusals : public sequencer, public testing::WithParamInterface<refusalcase> {};

TEST_P(refusals, write_of_a_table_the_unit_cannot_take_sends_nothing) {
  const refusalcase& c = GetParam();
  stemdoc d;
  for (int n = 0; n < c.rows; ++n) add(d.table, {"S" + std::to_string(n), objects(c.tracks)});
  load(std::move(d));
  const std::string message = c.rows == 0 ? "No Stems defined" : stemdesk::checkwrite(doc);
  ASSERT_FALSE(message.empty());
  EXPECT_FALSE(seq.kwrite());
  EXPECT_EQ(view.messages, std::vector<std::string>{message});
  EXPECT_FALSE(seq.running());
  EXPECT_TRUE(view.ecounts.empty());
  for (int n = 0; n < 10; ++n) step();
  EXPECT_TRUE(view.frames.empty());
  EXPECT_TRUE(stemdesk::writeframes(doc).empty());
}

INSTANTIATE_TEST_SUITE_P(sequencer, refusals,
                         testing::Values(refusalcase{"empty_table", 0, 0}, refusalcase{"seventeen_rows", 17, 1},
                                         refusalcase{"first_port_past_track_127", 9, 16}),
                         [](const auto& testrow) { return std::string(testrow.param.name); });

}  // namespace

namespace {

// Answers lost on the line: the link reports bytes that made no frame, and
// an answer still missing `lostafter` ticks later is asked for again.
struct losscase {
  const char* name;
  // e: bytes dropped for a bad checksum, i: for an incomplete frame,
  // w: the wait for a lost answer passes (steps), s: one step,
  // a: the answer comes and the next step goes.
  const char* script;
  bool paced;
  // Frames after the read's first request C1 51 00.
  std::vector<std::string> frames;
  int lost;
  int asks;
  std::string lostwords;
  std::string stopreason;
};

void PrintTo(const losscase& c, std::ostream* out) { *out << c.name; }

class lostanswers : public sequencer, public testing::WithParamInterface<losscase> {};

TEST_P(lostanswers, go_again_up_to_three_times) {
  const losscase& c = GetParam();
  seq.setpaced(c.paced);
  seq.kread();
  const auto go = [&] {
    // Paced, a step a tick; answer-paced, the tick only lets waits run out.
    if (c.paced) {
      step();
    } else {
      seq.tick(now);
      now += tick;
    }
  };
  while (view.frames.empty()) go();
  ASSERT_EQ(view.frames, std::vector<std::string>{"C1 51 00"});
  const int sent = seq.sent();
  for (const char* e = c.script; *e; ++e) {
    switch (*e) {
      case 'e': seq.lineerror(p2sr::linefault::badchecksum, now); break;
      case 'i': seq.lineerror(p2sr::linefault::incomplete, now); break;
      case 's': go(); break;
      case 'w':
        // Until a step has come after it.
        for (std::int64_t from = now; now - tick <= from + commsequencer::lostafter;) go();
        break;
      case 'a':
        reply();
        if (c.paced) step();
        else seq.advance(now);
        break;
    }
  }
  EXPECT_EQ(std::vector<std::string>(view.frames.begin() + 1, view.frames.end()), c.frames);
  EXPECT_EQ(seq.lost(), c.lost);
  EXPECT_EQ(seq.resent(), view.resends);
  EXPECT_EQ(view.asks, c.asks);
  EXPECT_EQ(seq.lostwords(), c.lostwords);
  EXPECT_EQ(seq.stopreason(), c.stopreason);
  // A frame sent again is no frame more of the read.
  EXPECT_EQ(seq.sent(), sent + static_cast<int>(view.frames.size()) - 1 - view.resends);
  if (c.asks > 0) {
    EXPECT_EQ(seq.ecount(), 1);
    EXPECT_FALSE(seq.running());
    EXPECT_FALSE(seq.awaitinggv2());
  }
}

const std::string again = "C1 51 00";
const std::string next = "C1 51 10";
const std::string four = "4 replies in a row lost to line errors";

INSTANTIATE_TEST_SUITE_P(
    sequencer, lostanswers,
    testing::Values(
        losscase{"noise_before_the_answer", "ea", true, {next}, 0, 0, "", ""},
        losscase{"answer_within_the_wait", "essa", true, {next}, 0, 0, "", ""},
        losscase{"lost_once", "ewa", true, {again, next}, 1, 0, "1 reply lost to a line error (bad checksum)", ""},
        losscase{"lost_once_answer_paced", "ewa", false, {again, next}, 1, 0,
                 "1 reply lost to a line error (bad checksum)", ""},
        losscase{"incomplete_frame", "iwa", true, {again, next}, 1, 0, "1 reply lost to a line error (incomplete frame)",
                 ""},
        losscase{"lost_three_times", "ewewewa", true, {again, again, again, next}, 3, 0,
                 "3 replies lost to line errors (bad checksum)", ""},
        losscase{"lost_apart", "ewaewa", true, {again, next, next, "C1 51 20"}, 2, 0,
                 "2 replies lost to line errors (bad checksum)", ""},
        losscase{"lost_four_times", "ewewewew", true, {again, again, again}, 4, 1,
                 "4 replies lost to line errors (bad checksum)", four + " (bad checksum)"},
        losscase{"lost_four_times_answer_paced", "ewewewew", false, {again, again, again}, 4, 1,
                 "4 replies lost to line errors (bad checksum)", four + " (bad checksum)"},
        losscase{"lost_four_times_after_one_before", "ewaeiwewewew", true, {again, next, next, next, next}, 5, 1,
                 "5 replies lost to line errors (bad checksum, incomplete frame)",
                 four + " (bad checksum, incomplete frame), 5 in all"}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

TEST_F(sequencer, time_out_after_lost_answers_names_them) {
  seq.kread();
  while (view.frames.empty()) step();
  seq.lineerror(p2sr::linefault::badchecksum, now);
  while (view.resends == 0) step();
  const std::int64_t resent = now - tick;
  // The answer to the frame sent again never comes: the time-out counts
  // from it.
  while (now <= resent + commsequencer::gv2wait) step();
  EXPECT_EQ(view.asks, 0);
  step();
  EXPECT_EQ(view.asks, 1);
  EXPECT_EQ(seq.stopreason(), "no answer from the GV-2 for 5 s, after 1 reply lost to a line error (bad checksum)");
  // A new read starts counting again.
  seq.answer(false);
  seq.kread();
  EXPECT_EQ(seq.lost(), 0);
  EXPECT_EQ(seq.stopreason(), "");
}

TEST_F(sequencer, a_silent_unit_times_out_as_before) {
  seq.kread();
  while (view.frames.empty()) step();
  for (int n = 0; n < 110 && view.asks == 0; ++n) step();
  EXPECT_EQ(view.asks, 1);
  EXPECT_EQ(seq.stopreason(), "no answer from the GV-2 for 5 s");
  EXPECT_EQ(view.resends, 0);
}

// Only an answer a running sequence waits for goes again: not after Abort,
// not the Test key's acknowledge, not the watchdog's.
TEST_F(sequencer, line_errors_outside_a_sequence_send_nothing_again) {
  load(document({{"Dx", "L,R"}}));
  ASSERT_TRUE(seq.kwrite());
  ASSERT_EQ(step(), std::vector<std::string>{"C0 4A"});
  seq.abort();
  seq.lineerror(p2sr::linefault::badchecksum, now);
  for (int n = 0; n < 20; ++n) step();
  reply();
  seq.test();
  seq.lineerror(p2sr::linefault::badchecksum, now);
  for (int n = 0; n < 120; ++n) step();
  EXPECT_EQ(view.resends, 0);
  EXPECT_EQ(view.asks, 0);
  EXPECT_EQ(seq.lost(), 0);
  EXPECT_EQ(view.frames, (std::vector<std::string>{"C0 4A", "C0 4A", "00 11"}));
}

}  // namespace
