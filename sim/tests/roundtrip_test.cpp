// A small stem table written to a GV-2 the way the write sequence sends it,
// then read back the way the read sequence asks for it: the replies give back
// the same stems.
#include <gtest/gtest.h>

#include <map>

#include "gvsim.h"
#include "line.h"
#include "znsr.h"

namespace {

// A stem as the test reads it back. The defaulted == compares every field, so a read-back name
// must equal the padded form.
struct stem {
  std::string name;
  std::vector<std::string> tracks;
  int start = 0;  // first track, counted from 1, on the first port
  bool solosafe = false;
  bool playmaster = false;
  bool operator==(const stem&) const = default;
};

// Used by gtest to print a stem in failure messages.
std::ostream& operator<<(std::ostream& out, const stem& s) {
  out << '"' << s.name << "\" start " << s.start << " tracks";
  for (const auto& t : s.tracks) out << ' ' << t;
  return out << (s.solosafe ? " S.Safe" : "") << (s.playmaster ? " PM" : "");
}

// Pads to eight bytes or cuts to eight: "Dx" becomes "Dx" plus six spaces, and "Effects9" stays as
// it is.
std::string padded(const std::string& text) { return (text + "        ").substr(0, 8); }

// Builds an 11-byte frame of C9, cmd2 and the index, followed by eight data bytes. Missing bytes
// stay 0, and bytes past the eighth are ignored.
std::string record(std::uint8_t cmd2, std::uint8_t index, const std::vector<std::uint8_t>& eight) {
  std::vector<std::uint8_t> f{0xC9, cmd2, index, 0, 0, 0, 0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < eight.size() && i < 8; ++i) f[3 + i] = eight[i];
  return p2sr::makeframe(f);
}

std::string namerecord(std::uint8_t cmd2, std::uint8_t index, const std::string& name) {
  const std::string p = padded(name);
  return record(cmd2, index, std::vector<std::uint8_t>(p.begin(), p.end()));
}

// The frames of a write, in the order the write sequence sends them, for
// stems on the first port only.
std::vector<std::string> writeframes(const std::vector<stem>& stems) {
  // The loop at 690 expects the 03 frame to be answered "10 01", and every other frame "D0" plus
  // its second byte.
  std::vector<std::string> frames{gvsimtest::frame("C0 4A"), gvsimtest::frame("03 B1 02 18 00"), gvsimtest::frame("C0 40")};
  std::array<std::uint8_t, 24> solosafe{};
  std::array<std::uint8_t, 24> playmaster{};
  std::vector<std::string> stemnames;
  std::vector<std::string> tracknames;
  for (std::size_t row = 0; row < stems.size(); ++row) {
    const auto& s = stems[row];
    std::vector<std::uint8_t> numbers;
    for (std::size_t i = 0; i < s.tracks.size(); ++i) {
      // Track numbers count from 1, and track t's flag is byte (t-1)/8, bit (t-1)%8. Effects9 at 6
      // sets byte 0, bit 5.
      const int t = s.start + static_cast<int>(i);
      numbers.push_back(static_cast<std::uint8_t>(t));
      if (s.solosafe) znsr::setbit(solosafe[static_cast<std::size_t>((t - 1) / 8)], (t - 1) % 8);
      if (s.playmaster) znsr::setbit(playmaster[static_cast<std::size_t>((t - 1) / 8)], (t - 1) % 8);
      stemnames.push_back(s.name);
      tracknames.push_back(s.tracks[i]);
    }
    // Each row's track numbers go at index row*16: 00, 10, 20 here.
    frames.push_back(record(0x43, static_cast<std::uint8_t>(row * 16), numbers));
  }
  for (std::uint8_t cmd2 : {std::uint8_t{0x47}, std::uint8_t{0x48}})
    for (std::uint8_t base : {std::uint8_t{0}, std::uint8_t{8}}) frames.push_back(record(cmd2, base, {}));
  // Names are indexed by track position across all rows, not by row, so a stem's name is sent once
  // for each of its tracks. With the three stems here, indexes run 0 to 5.
  for (std::size_t i = 0; i < stemnames.size(); ++i) frames.push_back(namerecord(0x41, static_cast<std::uint8_t>(i), stemnames[i]));
  for (std::size_t i = 0; i < tracknames.size(); ++i) frames.push_back(namerecord(0x42, static_cast<std::uint8_t>(i), tracknames[i]));
  // Each 24-byte bitmap goes out as three 8-byte records, at indexes 0, 8 and 16.
  for (auto [cmd2, bitmap] : {std::pair{0x44, solosafe}, std::pair{0x45, playmaster}})
    for (std::size_t first : {0, 8, 16})
      frames.push_back(record(static_cast<std::uint8_t>(cmd2), static_cast<std::uint8_t>(first),
                              std::vector<std::uint8_t>(bitmap.begin() + static_cast<std::ptrdiff_t>(first),
                                                        bitmap.begin() + static_cast<std::ptrdiff_t>(first + 8))));
  for (std::uint8_t first : {std::uint8_t{0}, std::uint8_t{8}}) frames.push_back(record(0x49, first, {}));
  frames.push_back(gvsimtest::frame("C0 46"));
  return frames;
}

// Copies `count` bytes starting at `from` as text; the caller must keep them in range.
std::string text(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t count) {
  return std::string(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + count));
}

TEST(gvsimroundtrip, written_stems_read_back) {
  const std::vector<stem> written{
      {"Dialog", {"L", "R"}, 1, true, false},
      {"Music", {"ML", "MR", "MC"}, 3, false, true},
      {"Effects9", {"FX"}, 6, true, true},
  };
  gvsim::simulator sim;
  ASSERT_TRUE(sim.start()) << sim.error();
  gvsimtest::line program(sim.device());
  ASSERT_TRUE(program.isopen());

  for (const auto& f : writeframes(written)) {
    const auto replies = program.ask(f);
    // f is text, so its bytes are compared and cast as characters.
    const std::string expected = f[0] == 0x03 ? "10 01" : "D0 " + znsr::byte2hex(static_cast<std::uint8_t>(f[1]));
    EXPECT_EQ(replies, std::vector<std::string>{expected}) << gvsimtest::hex(p2sr::frame(f.begin(), f.end()), true);
  }
  EXPECT_TRUE(sim.table().complete);

  // The read: 16 stem names, the two flag bitmaps, 256 tracks. Every request
  // gets exactly one group-0xD reply.
  std::map<int, stem> read;
  // Each request must get exactly one reply. With none, an empty vector is returned, so the size
  // checks that follow fail instead of reading past the end.
  auto one = [&](const std::string& request) {
    const auto replies = program.ask(gvsimtest::frame(request));
    EXPECT_EQ(replies.size(), 1u) << request;
    return replies.empty() ? std::vector<std::uint8_t>{} : gvsimtest::bytes(replies.front());
  };
  for (int row = 0; row < 16; ++row) {
    const auto r = one("C1 51 " + znsr::byte2hex(static_cast<std::uint8_t>(row * 16)));
    // The row is the high nibble of the index byte (0x20 gives row 2), and the name is bytes 3 to
    // 10. Rows with no name answer "D0 5A".
    if (r.size() == 11 && r[0] == 0xD9 && r[1] == 0x51) read[r[2] >> 4].name = text(r, 3, 8);
    else EXPECT_EQ(gvsimtest::hex(p2sr::frame(r.begin(), r.end()), true), "D0 5A") << "row " << row;
  }
  for (auto [request, flag] : {std::pair{"C0 53", &stem::solosafe}, std::pair{"C0 54", &stem::playmaster}}) {
    const auto r = one(request);
    // A 4-byte reply whose bytes 2 and 3 hold 16 row bits: row 10 is byte 3, bit 2.
    ASSERT_EQ(r.size(), 4u);
    for (int row = 0; row < 16; ++row)
      if (r[2 + row / 8] >> (row % 8) & 1) read[row].*flag = true;
  }
  for (int k = 0; k < 256; ++k) {
    const auto r = one("C1 52 " + znsr::byte2hex(static_cast<std::uint8_t>(k)));
    // The high nibble of r[2] gives the row, and r[3] must echo k. A stem's start is its first k
    // plus 1: Music's first track sits at k 2, so its start is 3.
    if (r.size() == 12 && r[0] == 0xDA && r[1] == 0x52) {
      ASSERT_EQ(r[3], k);
      stem& s = read[r[2] >> 4];
      if (s.start == 0) s.start = k + 1;
      s.tracks.push_back(znsr::trim(text(r, 4, 8)));
    } else {
      EXPECT_EQ(gvsimtest::hex(p2sr::frame(r.begin(), r.end()), true), "D0 5A") << "track " << k;
    }
  }

  // A row read from a stray record would make this count differ.
  ASSERT_EQ(read.size(), written.size());
  for (std::size_t row = 0; row < written.size(); ++row) {
    stem expected = written[row];
    expected.name = padded(expected.name);  // names come back as their 8 bytes
    EXPECT_EQ(read[static_cast<int>(row)], expected) << "row " << row;
  }
}

}  // namespace
