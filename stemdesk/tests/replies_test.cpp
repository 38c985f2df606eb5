/*
 * Tests how GV-2 replies from the unit fill a `unitread`, how `readmodel` turns that into stems
 * and notes, and how `installhooks` routes reply frames from a `p2sr::replyparser` to stemdesk's
 * handlers. Frames are built with `p2sr::makeframe`, which adds the checksum. The `gv2` fixture
 * feeds frames straight to `parsegv2`, requires each one to clear the wait flag, and reads the
 * result back through `readmodel`. The `wired` struct links a real parser to logging handlers and
 * an echo hook, so a test can compare the order of calls. Short or unknown replies must leave the
 * model as it was.
 */
#include "replies.h"
#include "unitread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport.h"

namespace {

p2sr::frame makeframe(const std::vector<std::uint8_t>& bytes) {
  // p2sr::makeframe returns text; copying it gives the byte frame the parser and parsegv2 take.
  const std::string f = p2sr::makeframe(bytes);
  return {f.begin(), f.end()};
}

std::vector<std::uint8_t> padded(std::vector<std::uint8_t> head, const std::string& name) {
  std::string text = name;
  // resize both pads and cuts, so the name always adds exactly eight bytes after the head.
  text.resize(8, ' ');
  head.insert(head.end(), text.begin(), text.end());
  return head;
}

// "R": row in the high nibble of data byte 0, track number, 8 name bytes.
p2sr::frame trackframe(int row, int track, const std::string& name) {
  // row << 4 moves the row into the high nibble. Track is the zero-based byte the unit sends, and
  // 255 still fits.
  return makeframe(padded({0xDA, 0x52, static_cast<std::uint8_t>(row << 4), static_cast<std::uint8_t>(track)}, name));
}

// "Q": row, 8 name bytes.
p2sr::frame nameframe(int row, const std::string& name) {
  return makeframe(padded({0xD9, 0x51, static_cast<std::uint8_t>(row << 4)}, name));
}

// What a read of the answers given so far shows: the model and its notes.
class gv2 : public testing::Test {
 protected:
  // Gathers every reply of one test; shown() rebuilds the model from it each time.
  stemdesk::unitread read;
  bool gv2flag = true;

  void reply(const p2sr::frame& f) {
    // Set before each reply, so that one changing nothing must still clear it.
    gv2flag = true;
    stemdesk::parsegv2(read, f, gv2flag);
    EXPECT_FALSE(gv2flag) << "every GV-2 reply ends the wait";
  }
  stemdesk::readresult shown() const { return stemdesk::readmodel(read, {}); }
  stemdesk::stem stem(std::size_t row) const {
    const auto m = shown().model;
    // A row past the model's stems gives a default stem, so a missing row fails on its values
    // instead of indexing out of range.
    return row < m.stems.size() ? m.stems[row] : stemdesk::stem{};
  }
};

using names = std::vector<std::string>;

TEST_F(gv2, a_track_answer_makes_the_rows_up_to_its_own) {
  // One answer for row 5 alone makes six stems, and rows 0 to 4 stay empty.
  reply(trackframe(5, 0, "L"));
  const auto m = shown().model;
  ASSERT_EQ(m.stems.size(), 6u);
  for (std::size_t row = 0; row < 5; ++row) EXPECT_TRUE(m.stems[row].tracks.empty()) << "row " << row;
  EXPECT_EQ(m.stems[5].tracks, names{"L"});
}

TEST_F(gv2, track_answers_give_a_stems_port_start_and_names) {
  // Track bytes 4, 5 and 6 are zero-based, so the stem starts on track 5 of port 1.
  for (const auto& [track, name] : {std::pair{4, "L"}, {5, "R"}, {6, "C"}}) reply(trackframe(0, track, name));
  reply(nameframe(0, "Dx"));
  EXPECT_EQ(stem(0).start, 5);
  EXPECT_EQ(stem(0).tracks, (names{"L", "R", "C"}));
  EXPECT_EQ(stem(0).port, stemdesk::outport::first);
  EXPECT_EQ(stem(0).name, "Dx");
  EXPECT_TRUE(shown().notes.empty());
  EXPECT_FALSE(shown().model.op2known) << "nothing on the second port, nothing to go by";

  reply(trackframe(1, 7, "M"));
  reply(nameframe(1, "Mono"));
  // Track byte 7 gives start 8.
  EXPECT_EQ(stem(1).start, 8);
  EXPECT_EQ(stem(1).tracks, names{"M"});
}

// A blank name keeps its place, first or not, so each name stays on its
// own track when the table is written back; so does a track not answered.
TEST_F(gv2, every_name_stays_on_its_own_track) {
  // Tracks 0 to 3 with blanks at 0 and 2: each blank keeps its place in the list.
  for (const auto& [track, name] : {std::pair{0, ""}, {1, "R"}, {2, ""}, {3, "C"}}) reply(trackframe(0, track, name));
  reply(nameframe(0, "Fx"));
  EXPECT_EQ(stem(0).tracks, (names{"", "R", "", "C"}));
  reply(trackframe(1, 9, "A"));
  reply(trackframe(1, 11, "B"));
  reply(nameframe(1, "Gx"));
  // Byte 10 was never answered, so a blank sits between A and B. The note names it as track 11,
  // with row 1 shown as row 2.
  EXPECT_EQ(stem(1).tracks, (names{"A", "", "B"}));
  ASSERT_EQ(shown().notes.size(), 1u);
  EXPECT_EQ(shown().notes[0], "row 2: track 11 of O/P 1 between its first and last were not answered for it (another row's, or none)");
}

TEST_F(gv2, tracks_from_128_on_are_read_onto_the_second_port) {
  reply(trackframe(0, 0, "L"));
  // Bytes 128, 129 and 130 become tracks 1 to 3 of port 2, which also sets op2 and op2known.
  for (int track = 128; track < 131; ++track) reply(trackframe(1, track, "S" + std::to_string(track)));
  EXPECT_EQ(stem(1).port, stemdesk::outport::second);
  EXPECT_EQ(stem(1).start, 1);
  EXPECT_EQ(stem(1).tracks, (names{"S128", "S129", "S130"}));
  EXPECT_EQ(stem(0).port, stemdesk::outport::first);
  EXPECT_TRUE(shown().model.op2);
  EXPECT_TRUE(shown().model.op2known);
}

TEST_F(gv2, track_255_is_track_128_of_the_second_port_which_no_write_numbers) {
  // Byte 255 is track 255 - 127 = 128 of port 2. The row stays empty, and one note reports it
  // under row 4.
  reply(trackframe(3, 255, "Last"));
  EXPECT_TRUE(stem(3).tracks.empty());
  ASSERT_EQ(shown().notes.size(), 1u);
  EXPECT_EQ(shown().notes[0], "row 4: answered for track 128 of O/P 2 (I/P), past the 127 tracks a write can number; not shown");
}

TEST_F(gv2, flag_answers_mark_only_their_rows) {
  // For solo safe, data byte 0 holds rows 0 to 7 from its low bit and byte 1 holds rows 8 to 15:
  // 01 marks row 0 and 80 marks row 15. For play master, 02 in byte 0 marks row 1.
  reply(makeframe({0xD2, 0x53, 0x01, 0x80}));
  reply(makeframe({0xD2, 0x54, 0x02, 0x00}));
  for (std::size_t row = 0; row < 16; ++row) {
    EXPECT_EQ(read.rows[row].solosafe, row == 0 || row == 15) << "row " << row;
    EXPECT_EQ(read.rows[row].playmaster, row == 1) << "row " << row;
  }
  // Clear bits leave a mark as it is.
  reply(makeframe({0xD2, 0x53, 0x00, 0x00}));
  // Row 15 keeps the mark it had.
  EXPECT_TRUE(read.rows[15].solosafe);
}

struct shortcase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // with the checksum
};

// Shares the gv2 fixture and takes one malformed frame per case.
class shortreplies : public gv2, public testing::WithParamInterface<shortcase> {};

TEST_P(shortreplies, change_nothing_but_end_the_wait) {
  reply(trackframe(0, 2, "L"));
  reply(nameframe(0, "Dx"));
  const stemdesk::stemmodel before = shown().model;
  // A parameter is already a whole frame with its checksum, so it is passed as it is.
  reply(GetParam().bytes);
  EXPECT_EQ(shown().model, before);
  // Row 0 was set just before. No other row may gain a name or a track from the bad reply.
  for (std::size_t row = 1; row < 16; ++row) EXPECT_FALSE(read.rows[row].name || read.rows[row].tracks.any());
}

p2sr::frame cut(p2sr::frame f, std::size_t size) {
  // Keeps the first size bytes, dropping the rest of the name and the checksum.
  f.resize(size);
  return f;
}

// Each frame is one short of its kind, or unknown. A track reply carries nine data bytes instead
// of ten, a name reply eight instead of nine, a flag reply one instead of two. Also covered: an
// unknown second byte, and no data at all.
INSTANTIATE_TEST_SUITE_P(
    parsegv2, shortreplies,
    testing::Values(
        shortcase{"unknown_cmd2", makeframe({0xDA, 0x50, 0x50, 0x90, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'})},
        shortcase{"no_data", makeframe({0xD0, 0x52})},
        shortcase{"track_of_nine_bytes", makeframe({0xD9, 0x52, 0x50, 0x90, 'a', 'b', 'c', 'd', 'e', 'f', 'g'})},
        shortcase{"track_cut_short", cut(trackframe(5, 0x90, "abc"), 8)},
        shortcase{"name_of_eight_bytes", makeframe({0xD8, 0x51, 0x50, 'a', 'b', 'c', 'd', 'e', 'f', 'g'})},
        shortcase{"solo_safe_of_one_byte", makeframe({0xD1, 0x53, 0xFF})},
        shortcase{"play_master_of_one_byte", makeframe({0xD1, 0x54, 0xFF})}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

// The parser as stemdesk wires it, writing down every call.
struct wired {
  p2sr::replyparser parser;
  stemdesk::unitread read;
  bool gv2flag = true;
  // Handler calls and echoes in the order they happened, each written as text.
  std::vector<std::string> calls;

  wired() {
    // monitorvisible reports true, and echo logs the prefix with the frame's hex, so echoes appear
    // in calls next to the handler calls.
    parser.hooks.monitorvisible = [] { return true; };
    parser.hooks.echo = [this](const p2sr::frame& f, const std::string& prefix) {
      calls.push_back(prefix + testsupport::hexframe(f));
    };
    stemdesk::stemdeskreplies r;
    r.Rxack = [this] { calls.push_back("Rxack"); };
    r.Rxname = [this](const p2sr::frame& f) { calls.push_back("Rxname " + testsupport::hexframe(f)); };
    r.corerev = [this](const std::string& text) { calls.push_back("corerev=" + text); };
    // The handler both logs and feeds the read, so one test can check the order and another the
    // table filled.
    r.parsegv2 = [this](const p2sr::frame& f) {
      calls.push_back("parsegv2");
      stemdesk::parsegv2(read, f, gv2flag);
    };
    stemdesk::installhooks(parser.hooks, r);
  }
};

struct hookcase {
  const char* name;
  // makeframe adds the checksum when the case runs.
  std::vector<std::uint8_t> bytes;  // without the checksum
  std::vector<std::string> calls;
};

class installhooks : public testing::TestWithParam<hookcase> {};

TEST_P(installhooks, routes_stemdesks_replies) {
  wired w;
  w.parser.parsep2(makeframe(GetParam().bytes));
  // The whole log is compared, so a missing, extra or reordered call fails.
  EXPECT_EQ(w.calls, GetParam().calls);
}

// Each handler runs before the frame's echo. Only a B0 report with 03 reaches Rxname, and other B0
// frames are only echoed. The revision text holds four data bytes in hex, each followed by a
// blank. A GV-2 frame reaches parsegv2 even with an unknown second byte.
INSTANTIATE_TEST_SUITE_P(
    replies, installhooks,
    testing::Values(
        hookcase{"acknowledge", {0x10, 0x01}, {"Rxack", "Rx-10 01"}},
        hookcase{"name_report", {0x13, 0xB0, 0x03, 0x41, 0x42}, {"Rxname 13 B0 03 41 42", "Rx-13 B0 03 41 42"}},
        hookcase{"other_b0_report", {0x13, 0xB0, 0x01, 0x41, 0x42}, {"Rx-13 B0 01 41 42"}},
        hookcase{"b0_without_d0", {0x10, 0xB0}, {"Rx-10 B0"}},
        hookcase{"revision",
                 {0x1A, 0xB3, 0x07, 0x08, 0x01, 0x0A, 0xFF, 0x00, 0x09, 0x09, 0x09, 0x09},
                 {"corerev=core rev - 01 0A FF 00 ", "Rx-1A B3 07 08 01 0A FF 00 09 09 09 09"}},
        hookcase{"gv2_reply_before_its_echo", {0xD2, 0x53, 0x00, 0x00}, {"parsegv2", "Rx-D2 53 00 00"}},
        hookcase{"gv2_unknown_cmd2", {0xD0, 0x7F}, {"parsegv2", "Rx-D0 7F"}}),
    [](const auto& testrow) { return std::string(testrow.param.name); });

TEST(replies, a_read_through_the_parser_fills_the_table) {
  wired w;
  // One name reply and two track replies for row 0, then a play-master flag for row 0.
  w.parser.parsep2(makeframe(padded({0xD9, 0x51, 0x00}, "Dx")));
  for (int track = 0; track < 2; ++track)
    w.parser.parsep2(makeframe(padded({0xDA, 0x52, 0x00, static_cast<std::uint8_t>(track)}, "T" + std::to_string(track))));
  w.parser.parsep2(makeframe({0xD2, 0x54, 0x01, 0x00}));
  // The last GV-2 reply through the parser cleared the wait.
  EXPECT_FALSE(w.gv2flag);
  // The rendered row shows name Dx, track names T0,T1, length 2 and start 1 from bytes 0 and 1,
  // PM, and port O/P 1.
  EXPECT_EQ(stemdesk::render(stemdesk::readmodel(w.read, {}).model).getrow(0), "\tDx\t?\t?\t\tT0,T1\t\t2\t1\t\tPM\tO/P 1");
}

// Members left empty: their replies go by without a call to an empty
// function (which would throw), and the frame is still echoed as any other.
TEST(replies, empty_members_ignore_their_replies) {
  p2sr::replyparser parser;
  std::vector<std::string> echoed;
  parser.hooks.monitorvisible = [] { return true; };
  parser.hooks.echo = [&echoed](const p2sr::frame& f, const std::string& prefix) {
    echoed.push_back(prefix + testsupport::hexframe(f));
  };
  // An empty stemdeskreplies leaves every handler member unset.
  stemdesk::installhooks(parser.hooks, {});
  const std::vector<std::vector<std::uint8_t>> replies{
      {0x13, 0xB0, 0x03, 0x41, 0x42}, {0x1A, 0xB3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0xD2, 0x53, 1, 0}};
  for (const auto& bytes : replies) {
    EXPECT_NO_THROW(parser.parsep2(makeframe(bytes))) << testsupport::hexframe(bytes);
    ASSERT_FALSE(echoed.empty());
    // Each frame is still echoed with the Rx- prefix, like any other frame.
    EXPECT_EQ(echoed.back(), "Rx-" + testsupport::hexframe(makeframe(bytes)));
  }
  // Exactly one echo per frame, and none for anything else.
  EXPECT_EQ(echoed.size(), replies.size());
}

}  // namespace
