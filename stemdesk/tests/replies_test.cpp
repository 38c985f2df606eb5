#include "replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport.h"

namespace {

using stemdesk::stemtable;

p2sr::frame makeframe(const std::vector<std::uint8_t>& bytes) {
  const std::string f = p2sr::makeframe(bytes);
  return {f.begin(), f.end()};
}

std::vector<std::uint8_t> padded(std::vector<std::uint8_t> head, const std::string& name) {
  std::string text = name;
  text.resize(8, ' ');
  head.insert(head.end(), text.begin(), text.end());
  return head;
}

// "R": row in the high nibble of data byte 0, track number, 8 name bytes.
p2sr::frame trackframe(int row, int track, const std::string& name) {
  return makeframe(padded({0xDA, 0x52, static_cast<std::uint8_t>(row << 4), static_cast<std::uint8_t>(track)}, name));
}

// "Q": row, 8 name bytes.
p2sr::frame nameframe(int row, const std::string& name) {
  return makeframe(padded({0xD9, 0x51, static_cast<std::uint8_t>(row << 4)}, name));
}

std::vector<std::string> rows(const stemtable& t) {
  std::vector<std::string> all;
  for (int n = 0; n < t.rows(); ++n) all.push_back(t.getrow(n));
  return all;
}

class gv2 : public testing::Test {
 protected:
  stemdesk::stemdoc doc;
  bool gv2flag = true;

  void reply(const p2sr::frame& f) {
    gv2flag = true;
    stemdesk::parsegv2(doc, f, gv2flag);
    EXPECT_FALSE(gv2flag) << "every GV-2 reply ends the wait";
  }
  const std::string& cell(int row, int column) const { return doc.table.cell(row, column); }
  void addrows(int count) {
    for (int n = 0; n < count; ++n) doc.table.addrow();
  }
};

TEST_F(gv2, track_reply_appends_rows_up_to_its_row) {
  addrows(2);
  doc.table.setcell(1, stemtable::t_name, "Mx");
  reply(trackframe(5, 0, "L"));
  ASSERT_EQ(doc.table.rows(), 6);
  for (int row = 2; row < 5; ++row) EXPECT_EQ(doc.table.getrow(row), std::string(11, '\t')) << "row " << row;
  EXPECT_EQ(cell(1, stemtable::t_name), "Mx");
  EXPECT_EQ(cell(5, stemtable::t_tracks), "L");
}

TEST_F(gv2, track_replies_build_start_length_and_names_of_a_stem) {
  for (const auto& [track, name] : {std::pair{4, "L"}, {5, "R"}, {6, "C"}}) reply(trackframe(0, track, name));
  EXPECT_EQ(cell(0, stemtable::t_start), "5");
  EXPECT_EQ(cell(0, stemtable::t_len), "3");
  EXPECT_EQ(cell(0, stemtable::t_tracks), "L,R,C");
  EXPECT_EQ(cell(0, stemtable::t_port), "O/P 1");
  EXPECT_FALSE(doc.op2);

  reply(trackframe(1, 7, "  Mono  "));
  EXPECT_EQ(cell(1, stemtable::t_start), "8");
  EXPECT_EQ(cell(1, stemtable::t_len), "1");
  // Byte for byte but the blanks the unit padded the name with.
  EXPECT_EQ(cell(1, stemtable::t_tracks), "  Mono");
}

// A blank name keeps its place, first or not, so each name stays on its
// own track when the table is written back.
TEST_F(gv2, blank_track_names_keep_their_places) {
  for (const auto& [track, name] : {std::pair{0, ""}, {1, "R"}, {2, ""}, {3, "C"}}) reply(trackframe(0, track, name));
  EXPECT_EQ(cell(0, stemtable::t_tracks), ",R,,C");
  EXPECT_EQ(cell(0, stemtable::t_len), "4");
}

TEST_F(gv2, tracks_from_128_on_are_read_onto_the_second_port) {
  reply(trackframe(0, 0, "L"));
  for (int track = 128; track < 131; ++track) reply(trackframe(1, track, "S" + std::to_string(track)));
  EXPECT_EQ(cell(1, stemtable::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, stemtable::t_start), "1");
  EXPECT_EQ(cell(1, stemtable::t_len), "3");
  EXPECT_EQ(cell(1, stemtable::t_tracks), "S128,S129,S130");
  EXPECT_EQ(cell(0, stemtable::t_port), "O/P 1");
  EXPECT_TRUE(doc.op2);
}

TEST_F(gv2, track_255_is_the_last_track_of_the_second_port) {
  reply(trackframe(3, 255, "Last"));
  EXPECT_EQ(cell(3, stemtable::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(3, stemtable::t_start), "128");
  EXPECT_EQ(cell(3, stemtable::t_len), "1");
  EXPECT_TRUE(doc.op2);
}

// The unit pads names with blanks; the table holds the name (a write pads
// it again), so it is not saved or edited with them.
TEST_F(gv2, name_reply_comes_without_its_pad_blanks) {
  reply(nameframe(2, "Dx"));
  ASSERT_EQ(doc.table.rows(), 3);
  EXPECT_EQ(cell(2, stemtable::t_name), "Dx");
  reply(nameframe(3, " a b"));
  EXPECT_EQ(cell(3, stemtable::t_name), " a b");
}

TEST_F(gv2, flag_replies_mark_only_their_rows) {
  addrows(16);
  for (int row = 0; row < 16; ++row) doc.table.setcell(row, stemtable::t_name, "N" + std::to_string(row));
  const std::vector<std::string> before = rows(doc.table);

  reply(makeframe({0xD2, 0x53, 0x01, 0x80}));
  reply(makeframe({0xD2, 0x54, 0x02, 0x00}));
  for (int row = 0; row < 16; ++row) {
    const bool ssafe = row == 0 || row == 15;
    const bool pm = row == 1;
    EXPECT_EQ(cell(row, stemtable::t_ssafe), ssafe ? "S.Safe" : "") << "row " << row;
    EXPECT_EQ(cell(row, stemtable::t_pmast), pm ? "PM" : "") << "row " << row;
    stemtable plain;
    plain.Rowadd(doc.table.getrow(row));
    plain.setcell(0, stemtable::t_ssafe, "");
    plain.setcell(0, stemtable::t_pmast, "");
    EXPECT_EQ(plain.getrow(0), before[static_cast<std::size_t>(row)]) << "row " << row;
  }

  // Clear bits leave a mark as it is.
  reply(makeframe({0xD2, 0x53, 0x00, 0x00}));
  EXPECT_EQ(cell(15, stemtable::t_ssafe), "S.Safe");
}

TEST_F(gv2, flag_bits_of_rows_the_table_lacks_are_ignored) {
  addrows(3);
  reply(makeframe({0xD2, 0x53, 0xFF, 0xFF}));
  reply(makeframe({0xD2, 0x54, 0xFF, 0xFF}));
  ASSERT_EQ(doc.table.rows(), 3);
  EXPECT_EQ(cell(2, stemtable::t_ssafe), "S.Safe");
  EXPECT_EQ(cell(2, stemtable::t_pmast), "PM");
}

struct shortcase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // with the checksum
};

class shortreplies : public gv2, public testing::WithParamInterface<shortcase> {};

TEST_P(shortreplies, change_nothing_but_end_the_wait) {
  addrows(2);
  doc.table.setcell(0, stemtable::t_start, "3");
  doc.table.setcell(0, stemtable::t_len, "1");
  doc.table.setcell(0, stemtable::t_tracks, "L");
  const std::vector<std::string> before = rows(doc.table);
  reply(GetParam().bytes);
  EXPECT_EQ(rows(doc.table), before);
  EXPECT_FALSE(doc.op2);
}

p2sr::frame cut(p2sr::frame f, std::size_t size) {
  f.resize(size);
  return f;
}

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
  stemdesk::stemdoc doc;
  bool gv2flag = true;
  std::vector<std::string> calls;

  wired() {
    parser.hooks.monitorvisible = [] { return true; };
    parser.hooks.echo = [this](const p2sr::frame& f, const std::string& prefix) {
      calls.push_back(prefix + testsupport::hexframe(f));
    };
    stemdesk::stemdeskreplies r;
    r.Rxack = [this] { calls.push_back("Rxack"); };
    r.Rxname = [this](const p2sr::frame& f) { calls.push_back("Rxname " + testsupport::hexframe(f)); };
    r.corerev = [this](const std::string& text) { calls.push_back("corerev=" + text); };
    r.parsegv2 = [this](const p2sr::frame& f) {
      calls.push_back("parsegv2");
      stemdesk::parsegv2(doc, f, gv2flag);
    };
    stemdesk::installhooks(parser.hooks, r);
  }
};

struct hookcase {
  const char* name;
  std::vector<std::uint8_t> bytes;  // without the checksum
  std::vector<std::string> calls;
};

class installhooks : public testing::TestWithParam<hookcase> {};

TEST_P(installhooks, routes_stemdesks_replies) {
  wired w;
  w.parser.parsep2(makeframe(GetParam().bytes));
  EXPECT_EQ(w.calls, GetParam().calls);
}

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
  w.parser.parsep2(makeframe(padded({0xD9, 0x51, 0x00}, "Dx")));
  for (int track = 0; track < 2; ++track)
    w.parser.parsep2(makeframe(padded({0xDA, 0x52, 0x00, static_cast<std::uint8_t>(track)}, "T" + std::to_string(track))));
  w.parser.parsep2(makeframe({0xD2, 0x54, 0x01, 0x00}));
  EXPECT_FALSE(w.gv2flag);
  EXPECT_EQ(w.doc.table.getrow(0), "\tDx\t\t\t\tT0,T1\t\t2\t1\t\tPM\tO/P 1");
}

TEST(replies, empty_members_ignore_their_replies) {
  p2sr::replyparser parser;
  stemdesk::installhooks(parser.hooks, {});
  for (const auto& bytes : std::vector<std::vector<std::uint8_t>>{
           {0x10, 0x01}, {0x11, 0xB0, 0x03}, {0x1A, 0xB3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0xD2, 0x53, 1, 0}})
    EXPECT_FALSE(parser.parsep2(makeframe(bytes)));
}

}  // namespace
