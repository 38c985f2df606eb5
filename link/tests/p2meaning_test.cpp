/*
 * Checks how p2sr::meaning, receivedmeaning, droppedmeaning and hexline turn raw monitor-line
 * bytes into one line of text. Frames are built by hand, with a trailing one-byte sum. Tables pair
 * exact bytes with the exact expected text for commands, stem-table traffic, replies and malformed
 * lines. Loops over every first and second byte check that the text is never empty, never holds a
 * tab or line break, and that receivedmeaning never says "unknown". A marking vocabulary wraps
 * every phrase it is asked for, so the last test can see which words of a meaning came through it.
 */
#include "p2meaning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "p2frame.h"

namespace {

using bytes = std::vector<std::uint8_t>;

// A frame from its bytes, the checksum summed here by hand.
bytes withsum(bytes b) {
  // The bytes are summed in an unsigned int, and the cast on the push keeps only the low eight
  // bits. For example, {0x10, 0x01} gets 0x11, and a frame whose bytes sum past 255 wraps round.
  unsigned sum = 0;
  for (auto x : b) sum += x;
  b.push_back(static_cast<std::uint8_t>(sum));
  return b;
}

// A name record's eight bytes.
bytes name(const std::string& text) {
  // The bytes are copied as they are, so a UTF-8 name stays byte for byte. resize pads a short
  // text with blanks to eight bytes and cuts a longer one to eight, so "Fx" becomes "Fx" and six
  // spaces.
  bytes b(text.begin(), text.end());
  b.resize(8, ' ');
  return b;
}

// Puts a name record behind a frame's first bytes, before withsum adds the sum over both.
bytes join(bytes head, const bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// One table row. name becomes the gtest case suffix and is printed by PrintTo, so a failure shows
// the row's name rather than its raw bytes. text is the exact meaning expected.
struct meaningcase {
  const char* name;
  bytes line;  // the bytes as the monitor line holds them
  const char* text;
  friend void PrintTo(const meaningcase& c, std::ostream* os) { *os << c.name; }
};

class meaning : public ::testing::TestWithParam<meaningcase> {};

// The same fixture serves the commands, stem table and malformed tables; receivedmeaning has its
// own fixture below.
TEST_P(meaning, says_what_the_line_is) { EXPECT_EQ(p2sr::meaning(GetParam().line), GetParam().text); }

// Every command the programs send and every reply they handle.
INSTANTIATE_TEST_SUITE_P(
    commands, meaning,
    ::testing::Values(
        meaningcase{"devicetyperequest", withsum({0x00, 0x11}), "device type request"},
        meaningcase{"revisionrequest", withsum({0x00, 0xB3}), "revision request"},
        meaningcase{"configurationop2", withsum({0x03, 0xB1, 0x02, 0x18, 0x01}),
                    "configuration write, block 2 address 0x18 (O/P 2): 1"},
        meaningcase{"configurationdisplay", withsum({0x03, 0xB1, 0x02, 0x0C, 0x00}),
                    "configuration write, block 2 address 0x0C (stem and track display): 0"},
        meaningcase{"configurationother", withsum({0x03, 0xB1, 0x00, 0x05, 0xFF}),
                    "configuration write, block 0 address 0x05: 255"},
        meaningcase{"enable", withsum({0x01, 0xB0, 0x00}), "update enable"},
        meaningcase{"imageselected", withsum({0x02, 0xB0, 0x0B, 0x00}), "image selected"},
        meaningcase{"gv2data", withsum({0x09, 0xB0, 0x01, 0, 1, 2, 3, 4, 5, 6, 7}), "firmware data, 8 bytes"},
        meaningcase{"gv2datalast", withsum({0x05, 0xB0, 0x01, 0x10, 0x11, 0x12, 0x13}), "firmware data, 4 bytes"},
        meaningcase{"gv2dataonebyte", withsum({0x02, 0xB0, 0x01, 0xAA}), "firmware data, 1 byte"},
        meaningcase{"gv1data", withsum({0x0A, 0xB0, 0x01, 0xF8, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF}),
                    "firmware data, offset 248, 8 bytes"},
        meaningcase{"endofimage", withsum({0x01, 0xB0, 0x01}), "end of image"},
        meaningcase{"blockcommit", withsum({0x03, 0xB0, 0x02, 0x0C, 0x00}), "block commit, block 12"},
        meaningcase{"restart", withsum({0x01, 0xB0, 0x04}), "restart"},
        meaningcase{"otherupdate", withsum({0x01, 0xB0, 0x07}), "update command 0x07"},
        meaningcase{"debugwatch", withsum({0x04, 0xA0, 0x9A, 0x12, 0x34, 0x02}), "debug watch $1234, length 2"},
        meaningcase{"debugwatchoff", withsum({0x04, 0xA0, 0x9A, 0x00, 0x00, 0x00}), "debug watch off"},
        meaningcase{"makercommand", withsum({0x02, 0xA0, 0x55, 0x01}), "maker command 0x55"},

        meaningcase{"acknowledge", withsum({0x10, 0x01}), "acknowledge"},
        meaningcase{"devicetypegv2", withsum({0x12, 0x11, 0x47, 0x32}), "device type: 47 32"},
        meaningcase{"devicetypegv1", withsum({0x12, 0x11, 0x47, 0x31}), "device type: 47 31"},
        meaningcase{"devicetypeother", withsum({0x12, 0x11, 0x00, 0x05}), "device type: 00 05"},
        meaningcase{"revision", withsum({0x1A, 0xB3, 0x00, 0x03, 0x01, 0x07, 0x00, 0x2A, 0x02, 0x11, 0x01, 0x05}),
                    "revision: pcb 00 03, core 01 07 build 00 2A, main 02 11 build 01 05"},
        meaningcase{"configurationdata", withsum({0x1A, 0xB2, 0x00, 0x10, 1, 2, 3, 4, 5, 6, 7, 8}),
                    "configuration data, block 0 address 0x10: 01 02 03 04 05 06 07 08"},
        meaningcase{"ledstatus", withsum({0x14, 0xB9, 0x0A, 0x01, 0x00, 0x80}), "LED status: 01 00 80"},
        meaningcase{"statusreport", withsum({0x12, 0xB9, 0x03, 0x41}), "status report"},
        meaningcase{"gv2firmwarerequest", withsum({0x11, 0xB0, 0x01}), "firmware request"},
        meaningcase{"gv1firmwarerequest", withsum({0x10, 0xCB}), "firmware request (GV-1)"},
        meaningcase{"namereport", withsum({0x12, 0xB0, 0x03, 0x41}), "name report"},
        meaningcase{"otherupdatereply", withsum({0x11, 0xB0, 0x09}), "update reply 0x09"}),
    [](const auto& row) { return std::string(row.param.name); });

// Worked numbers from these rows. A track byte keeps O/P 2 in its top bit and the track less one
// below it, so 0x03 is O/P 1 track 4 and 0xFF is O/P 2 track 128. Bitmaps number tracks from their
// start byte: in solosafeacrossports, byte 15 bit 7 is track 15×8+7+1 = 128, and byte 16 bit 0 is
// 129, shown as O/P 2 track 1. A row byte holds the row in its high nibble, so 0x28 is row 2,
// second half.
INSTANTIATE_TEST_SUITE_P(
    stemtable, meaning,
    ::testing::Values(
        meaningcase{"test", withsum({0xC0, 0x4A}), "test"},
        meaningcase{"begin", withsum({0xC0, 0x40}), "begin stem table"},
        meaningcase{"tracknumbers", withsum({0xC9, 0x43, 0x20, 8, 9, 10, 11, 12, 13, 0, 0}),
                    "track numbers, row 2: 8–13"},
        meaningcase{"tracknumberssecondhalf", withsum({0xC9, 0x43, 0x28, 17, 18, 19, 20, 0, 0, 0, 0}),
                    "track numbers, row 2, second half: 17–20"},
        meaningcase{"tracknumberssecondport", withsum({0xC9, 0x43, 0x30, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}),
                    "track numbers, row 3: O/P 2 1–8"},
        meaningcase{"tracknumbersmixed", withsum({0xC9, 0x43, 0x00, 1, 3, 4, 0x81, 0x82, 5, 0, 0}),
                    "track numbers, row 0: 1, 3–4, O/P 2 1–2, O/P 1 5"},
        meaningcase{"tracknumbersnone", withsum({0xC9, 0x43, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}), "track numbers, row 1: none"},
        meaningcase{"gv1links", withsum({0xC9, 0x47, 0x00, 3, 0, 0, 2, 0, 0, 0, 0}),
                    "GV-1 #1 links, stems 1–8: 1 to 3, 4 to 2"},
        meaningcase{"gv1linksnone", withsum({0xC9, 0x48, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}), "GV-1 #2 links, stems 9–16: none"},
        meaningcase{"stemname", withsum(join({0xC9, 0x41, 0x03}, name("Dialog"))), "stem name, O/P 1 track 4: \"Dialog\""},
        meaningcase{"stemnamesecondport", withsum(join({0xC9, 0x41, 0x80}, name("Comp"))),
                    "stem name, O/P 2 track 1: \"Comp\""},
        meaningcase{"tracknameutf8", withsum(join({0xC9, 0x42, 0x05}, name("Di\xC3\xA1logo"))),
                    "track name, O/P 1 track 6: \"Diálogo\""},
        // A quote, a backslash, a TAB and a character cut in two.
        meaningcase{"tracknameescaped", withsum(join({0xC9, 0x42, 0x00}, name("a\"\\\t\xC3 "))),
                    R"(track name, O/P 1 track 1: "a\"\\\x09\xC3")"},
        meaningcase{"tracknameblank", withsum(join({0xC9, 0x42, 0xFF}, name(""))), "track name, O/P 2 track 128: \"\""},
        meaningcase{"solosafe", withsum({0xC9, 0x44, 0x00, 0x0F, 0, 0, 0, 0, 0, 0, 0}), "solo-safe bitmap 0–7: tracks 1–4"},
        meaningcase{"solosafeacrossports", withsum({0xC9, 0x44, 0x0F, 0x80, 0x01, 0, 0, 0, 0, 0, 0}),
                    "solo-safe bitmap 15–22: tracks 128, O/P 2 tracks 1"},
        meaningcase{"playmastersecondport", withsum({0xC9, 0x45, 0x10, 0x03, 0, 0, 0, 0, 0, 0, 0x80}),
                    "play-master bitmap 16–23: O/P 2 tracks 1–2, 64"},
        meaningcase{"bitmapnone", withsum({0xC9, 0x44, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}), "solo-safe bitmap 8–15: none"},
        meaningcase{"continuation", withsum({0xC9, 0x49, 0x00, 0, 0, 3, 0, 0, 0, 0, 5}),
                    "continuation links, rows 0–7: row 2 by stem 3, row 7 by stem 5"},
        meaningcase{"end", withsum({0xC0, 0x46}), "end stem table"},
        meaningcase{"namerequest", withsum({0xC1, 0x51, 0x30}), "name request, row 3"},
        meaningcase{"solosaferequest", withsum({0xC0, 0x53}), "solo-safe request"},
        meaningcase{"playmasterrequest", withsum({0xC0, 0x54}), "play-master request"},
        meaningcase{"trackrequest", withsum({0xC1, 0x52, 0x05}), "track request, O/P 1 track 6"},
        meaningcase{"trackrequestsecondport", withsum({0xC1, 0x52, 0x81}), "track request, O/P 2 track 2"},

        meaningcase{"qreply", withsum(join({0xD9, 0x51, 0x30}, name("Fx"))), "Q reply, row 3: \"Fx\""},
        meaningcase{"rreply", withsum(join({0xDA, 0x52, 0x30, 0x05}, name("L"))), "R reply, row 3, O/P 1 track 6: \"L\""},
        meaningcase{"sreply", withsum({0xD2, 0x53, 0x09, 0x00}), "S reply, solo-safe: rows 0, 3"},
        meaningcase{"treply", withsum({0xD2, 0x54, 0x00, 0x80}), "T reply, play-master: rows 15"},
        meaningcase{"treplynone", withsum({0xD2, 0x54, 0x00, 0x00}), "T reply, play-master: none"},
        meaningcase{"acknowledgetest", withsum({0xD0, 0x4A}), "acknowledge: test"},
        meaningcase{"acknowledgestemname", withsum({0xD0, 0x41}), "acknowledge: stem name"},
        meaningcase{"acknowledgebitmap", withsum({0xD0, 0x44}), "acknowledge: solo-safe bitmap"},
        meaningcase{"acknowledgeend", withsum({0xD0, 0x46}), "acknowledge: end stem table"}),
    [](const auto& row) { return std::string(row.param.name); });

// A frame's length follows CMD1's low nibble: that many data bytes, plus CMD1, CMD2 and the sum.
// So 0x10 needs 3 bytes and a lone 0x10 is "1 of 3". 0x0F needs 15+3 = 18 bytes. 0x00 needs 3, so
// four bytes are too long. In badchecksum the last byte is 0x12 where the sum is 0x11. The
// too-short rows have a correct sum but fewer data bytes than their command needs.
INSTANTIATE_TEST_SUITE_P(
    malformed, meaning,
    ::testing::Values(
        meaningcase{"unknowncommand", withsum({0x00, 0x77}), "unknown"},
        meaningcase{"unknowngroup", withsum({0x60, 0x01}), "unknown"},
        meaningcase{"unknowngv2answer", withsum({0xD0, 0x5A}), "unknown"},
        meaningcase{"stemnametooshort", withsum({0xC1, 0x41, 0x03}), "stem name, too short"},
        meaningcase{"revisiontooshort", withsum({0x12, 0xB3, 0x00, 0x03}), "revision, too short"},
        meaningcase{"updatewithoutcode", withsum({0x00, 0xB0}), "update command, too short"},
        meaningcase{"namerequesttooshort", withsum({0xC0, 0x51}), "name request, too short"},
        meaningcase{"qreplytooshort", withsum({0xD0, 0x51}), "Q reply, too short"},
        meaningcase{"rreplytooshort", withsum(join({0xD9, 0x52, 0x30}, name("L"))), "R reply, too short"},
        meaningcase{"ledstatustooshort", withsum({0x12, 0xB9, 0x0A, 0x01}), "LED status, too short"},
        meaningcase{"badchecksum", {0x00, 0x11, 0x12}, "bad checksum"},
        meaningcase{"empty", {}, "empty"},
        meaningcase{"onebyte", {0x10}, "incomplete frame, 1 of 3 bytes"},
        meaningcase{"claimsmore", {0x0F, 0xFF}, "incomplete frame, 2 of 18 bytes"},
        meaningcase{"toolong", {0x00, 0x11, 0x11, 0x00}, "too long, 4 bytes for a frame of 3 bytes"}),
    [](const auto& row) { return std::string(row.param.name); });

// Every frame either program can receive, named by what its reply parser
// does with it: decoded as above where the table knows it, otherwise by its
// group and what follows (a GV-2 answer of any kind ends the wait for one).
class received : public ::testing::TestWithParam<meaningcase> {};

TEST_P(received, names_what_the_program_does) {
  EXPECT_EQ(p2sr::receivedmeaning(GetParam().line), GetParam().text);
}

// Unlike meaning, frames the table does not know get a name from their group and data length:
// "reply 77, 2 bytes" comes from 0x12's two data bytes. shortanswer shows that a known GV-2 answer
// that is too short still gets the decoded wording.
INSTANTIATE_TEST_SUITE_P(
    frames, received,
    ::testing::Values(
        // Group 0: a command on the line; the device type request is the idle poll.
        meaningcase{"devicetyperequest", withsum({0x00, 0x11}), "device type request"},
        meaningcase{"othercommand", withsum({0x00, 0x77}), "command 77, no data — shown only"},
        // Group 1, the replies both programs decode.
        meaningcase{"acknowledge", withsum({0x10, 0x01}), "acknowledge"},
        meaningcase{"devicetype", withsum({0x12, 0x11, 0x47, 0x32}), "device type: 47 32"},
        meaningcase{"revision", withsum({0x1A, 0xB3, 0x00, 0x03, 0x01, 0x07, 0x00, 0x2A, 0x02, 0x11, 0x01, 0x05}),
                    "revision: pcb 00 03, core 01 07 build 00 2A, main 02 11 build 01 05"},
        meaningcase{"configurationdata", withsum({0x1A, 0xB2, 0x03, 0x00, 1, 2, 3, 4, 5, 6, 7, 8}),
                    "configuration data, block 3 address 0x00: 01 02 03 04 05 06 07 08"},
        meaningcase{"ledstatus", withsum({0x14, 0xB9, 0x0A, 0x00, 0x01, 0x02}), "LED status: 00 01 02"},
        meaningcase{"statustext", withsum({0x19, 0xB9, 0x01, 'G', 'V', '-', '2', ' ', ' ', ' ', ' '}), "status report"},
        // Group 1, the update and stem table branches.
        meaningcase{"gv2firmwarerequest", withsum({0x11, 0xB0, 0x01}), "firmware request"},
        meaningcase{"gv1firmwarerequest", withsum({0x10, 0xCB}), "firmware request (GV-1)"},
        meaningcase{"namereport", withsum({0x11, 0xB0, 0x03}), "name report"},
        meaningcase{"otherupdatereply", withsum({0x11, 0xB0, 0x0C}), "update reply 0x0C"},
        meaningcase{"otherreply", withsum({0x12, 0x77, 0x01, 0x02}), "reply 77, 2 bytes — shown only"},
        meaningcase{"replyonebyte", withsum({0x11, 0x02, 0x00}), "reply 02, 1 byte — shown only"},
        // Group 6, the unit's own cyclic reports.
        meaningcase{"cyclic", withsum({0x61, 0x0C, 0x01}), "cyclic status 0C, 1 byte — shown only"},
        // Group D, the GV-2's answers: each ends the wait.
        meaningcase{"qreply", withsum(join({0xD9, 0x51, 0x00}, name("Dx"))), "Q reply, row 0: \"Dx\""},
        meaningcase{"rreply", withsum(join({0xDA, 0x52, 0x10, 0x81}, name("C"))), "R reply, row 1, O/P 2 track 2: \"C\""},
        meaningcase{"sreply", withsum({0xD2, 0x53, 0x01, 0x00}), "S reply, solo-safe: rows 0"},
        meaningcase{"treply", withsum({0xD2, 0x54, 0x00, 0x01}), "T reply, play-master: rows 8"},
        meaningcase{"acknowledgebegin", withsum({0xD0, 0x40}), "acknowledge: begin stem table"},
        meaningcase{"acknowledgelinks", withsum({0xD0, 0x48}), "acknowledge: GV-1 #2 links"},
        meaningcase{"nothing", withsum({0xD0, 0x5A}), "GV-2 answer 5A, no data — ends the wait"},
        meaningcase{"otheranswer", withsum({0xD2, 0x60, 0x01, 0x02}), "GV-2 answer 60, 2 bytes — ends the wait"},
        meaningcase{"shortanswer", withsum({0xD0, 0x52}), "R reply, too short"},
        // Anything else is only echoed.
        meaningcase{"stemcommand", withsum({0xC0, 0x70}), "stem table command 70, no data — shown only"},
        meaningcase{"othergroup", withsum({0x31, 0x20, 0x05}), "group 3 frame 20, 1 byte — shown only"},
        meaningcase{"badchecksum", {0xD0, 0x5A, 0x00}, "bad checksum"},
        meaningcase{"incomplete", {0xD1, 0x5A}, "incomplete frame, 2 of 4 bytes"}),
    [](const auto& row) { return std::string(row.param.name); });

// Takes a count of dropped bytes; 1 takes "byte" and any larger count takes "bytes".
TEST(meaning, of_dropped_bytes) {
  EXPECT_EQ(p2sr::droppedmeaning(1), "bad checksum, 1 byte dropped");
  EXPECT_EQ(p2sr::droppedmeaning(3), "bad checksum, 3 bytes dropped");
}

// Every CMD1 and CMD2, with data bytes that make the longest names and
// lists: never empty, and nothing that would break a line or a field of
// the saved text.
TEST(meaning, is_one_field_for_any_frame) {
  // Runs 256×256×3 = 196608 frames through both functions. ASSERT stops at the first bad frame, so
  // one fault does not flood the output.
  for (int cmd1 = 0; cmd1 < 256; ++cmd1)
    for (int cmd2 = 0; cmd2 < 256; ++cmd2)
      for (const int fill : {0x00, 0x0A, 0xFF}) {
        bytes f{static_cast<std::uint8_t>(cmd1), static_cast<std::uint8_t>(cmd2)};
        // Resizing to (cmd1 & 0x0F) + 2 gives each frame exactly the data bytes its CMD1 claims,
        // so withsum makes it complete and valid. Fill 0x0A puts a line feed into every name and
        // data byte; 0xFF sets every bitmap bit and the top bit of every track byte.
        f.resize(static_cast<std::size_t>((cmd1 & 0x0F) + 2), static_cast<std::uint8_t>(fill));
        const std::string text = p2sr::meaning(withsum(f));
        ASSERT_FALSE(text.empty()) << cmd1 << " " << cmd2;
        // A tab, CR or LF would break a line or field of the saved text. A name holding one must
        // come out escaped, as tracknameescaped shows for a TAB.
        ASSERT_EQ(text.find_first_of("\t\r\n"), std::string::npos) << text;
        const std::string answer = p2sr::receivedmeaning(withsum(f));
        ASSERT_FALSE(answer.empty()) << cmd1 << " " << cmd2;
        ASSERT_EQ(answer.find_first_of("\t\r\n"), std::string::npos) << answer;
        // receivedmeaning must name every complete frame, falling back to group and length where
        // the table has no entry.
        ASSERT_NE(answer, "unknown") << cmd1 << " " << cmd2;
      }
}

// Each byte becomes two uppercase hex digits and a blank, the last blank included. An empty byte
// list leaves only the prefix. appendhexline writes onto the end of an existing string rather than
// returning a new one.
TEST(hexline, is_the_prefix_and_two_digits_and_a_blank_a_byte) {
  EXPECT_EQ(p2sr::hexline("Rx-", bytes{0x10, 0x01, 0x11}), "Rx-10 01 11 ");
  EXPECT_EQ(p2sr::hexline("", bytes{0x0A, 0xFF}), "0A FF ");
  EXPECT_EQ(p2sr::hexline("Rx-", bytes{}), "Rx-");
  std::string out = "kept ";
  p2sr::appendhexline(out, "", bytes{0xB0});
  EXPECT_EQ(out, "kept B0 ");
}

}  // namespace

namespace {

// Marks every phrase it is asked for, so that a test sees which words of a
// meaning came through it.
class marking : public p2sr::vocabulary {
 public:
  // Each call stores its marked phrase in kept_ and returns a view into it. A deque's existing
  // elements do not move on emplace_back, so every view handed out stays valid while the
  // vocabulary lives.
  std::string_view words(std::string_view english) const override {
    said_ = "<" + std::string(english) + ">";
    return kept_.emplace_back(said_);
  }

 private:
  // mutable because words is const, yet it must keep what it returns.
  mutable std::string said_;
  mutable std::deque<std::string> kept_;
};

// The meaning without its marks, its quoted names and the "0x" of its
// bytes: what no vocabulary was asked for.
std::string unmarked(const std::string& text) {
  // A single pass with two skip states: inmark drops text from '<' to '>', and inname drops a
  // quoted name. For example, "<acknowledge>: <test>" leaves ": ".
  std::string out;
  bool inmark = false, inname = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inname) {
      // Steps past the escaped character, so \" inside a name does not end it.
      if (c == '\\') ++i;
      else if (c == '"') inname = false;
    } else if (inmark) {
      inmark = c != '>';
    } else if (c == '<') {
      inmark = true;
    } else if (c == '"') {
      inname = true;
    } else if (c == '0' && i + 1 < text.size() && text[i + 1] == 'x') {
      // Drops the 'x' along with its '0', since the lowercase x of a byte prefix is no English
      // word.
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// Removes only the brackets, which should give back exactly the English that the marks surrounded.
std::string withoutmarks(std::string text) {
  std::erase_if(text, [](char c) { return c == '<' || c == '>'; });
  return text;
}

}  // namespace

// Another language's words come in for every phrase with a word in it, and
// without one the meaning is the English of traces and saved lines. Frames
// of every CMD1 and CMD2, whole, cut short and with a bad checksum.
TEST(meaning, takes_every_word_from_the_vocabulary) {
  // const is enough, since marking keeps its state in mutable members.
  const marking words;
  // Two checks per meaning. First, removing the marks must give the plain English, so the
  // vocabulary changed no spacing or order. Second, what remains outside marks, names and 0x must
  // hold no lowercase letter, so every word was asked of the vocabulary.
  const auto expectmarked = [](const std::string& marked, const std::string& english, int cmd1, int cmd2) {
    ASSERT_EQ(withoutmarks(marked), english) << cmd1 << " " << cmd2;
    const std::string rest = unmarked(marked);
    ASSERT_EQ(std::find_if(rest.begin(), rest.end(), [](char c) { return c >= 'a' && c <= 'z'; }), rest.end())
        << "not through the vocabulary: " << marked;
  };
  for (int cmd1 = 0; cmd1 < 256; ++cmd1)
    for (int cmd2 = 0; cmd2 < 256; ++cmd2)
      for (const int fill : {0x00, 0x41, 0xFF}) {
        bytes f{static_cast<std::uint8_t>(cmd1), static_cast<std::uint8_t>(cmd2)};
        // Same lengths as the loop above. Fill 0x41 is ASCII 'A', an uppercase letter, so a name
        // made of it cannot trip the lowercase check.
        f.resize(static_cast<std::size_t>((cmd1 & 0x0F) + 2), static_cast<std::uint8_t>(fill));
        // Three lines per frame: complete with its sum, without its sum byte, and one byte shorter
        // still. This puts the incomplete-frame and error wording through the vocabulary too.
        for (const bytes& line : {withsum(f), f, bytes(f.begin(), f.end() - 1)}) {
          expectmarked(p2sr::meaning(line, &words), p2sr::meaning(line), cmd1, cmd2);
          expectmarked(p2sr::receivedmeaning(line, &words), p2sr::receivedmeaning(line), cmd1, cmd2);
        }
      }
  // The two paths the loop never reaches: a dropped-byte count and an empty line.
  expectmarked(p2sr::droppedmeaning(3, &words), p2sr::droppedmeaning(3), 0, 0);
  expectmarked(p2sr::meaning(bytes{}, &words), p2sr::meaning(bytes{}), 0, 0);
}
