// The checks before a download: the unit's model, the image's digest and
// expected time, and the revisions shown after an update.
#include <gtest/gtest.h>

#include <string>

#include "download.h"
#include "sha256.h"
#include "unitcheck.h"

namespace {


std::string digest(const std::string& text) {
  return flashlink::sha256::hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Published vectors, and lengths around the 55/56/64-byte edges of the padding.
TEST(sha256, known_vectors) {
  struct row {
    std::string input;
    const char* expected;
  };
  const row rows[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& r : rows) EXPECT_EQ(digest(r.input), r.expected) << r.input.size() << " bytes";
}

// Bytes added in pieces give the digest of the whole.
TEST(sha256, pieces_make_the_same_digest) {
  const std::string text(300, 'x');
  flashlink::sha256 s;
  for (std::size_t at = 0; at < text.size(); at += 7)
    s.add(reinterpret_cast<const std::uint8_t*>(text.data()) + at, std::min<std::size_t>(7, text.size() - at));
  std::string hex;
  for (auto b : s.finish()) {
    static constexpr char digits[] = "0123456789abcdef";
    hex += digits[b >> 4];
    hex += digits[b & 15];
  }
  EXPECT_EQ(hex, digest(text));
}

// A device type answer is told by its place, and its bytes are only shown.
TEST(unitcheck, device_type_answers_are_bytes) {
  struct row {
    const char* name;
    p2sr::frame frame;
    bool answer;
    std::string bytes;
  };
  const row rows[] = {
      {"two bytes", p2sr::frame{0x12, 0x11, 0x47, 0x33, 0x8D}, true, "47 33"},
      {"none", p2sr::frame{0x10, 0x11, 0x21}, true, ""},
      {"four", p2sr::frame{0x14, 0x11, 0x00, 0xFF, 0x10, 0x01, 0x37}, true, "00 FF 10 01"},
      {"an acknowledge", p2sr::frame{0x10, 0x01, 0x11}, false, ""},
      {"the request itself", p2sr::frame{0x00, 0x11, 0x11}, false, ""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(flashlink::isdevicetype(r.frame), r.answer) << r.name;
    if (r.answer) {
      EXPECT_EQ(flashlink::devicetypebytes(r.frame), r.bytes) << r.name;
    }
  }
}

// The labels of a revision report as Read Version shows them; a report
// without all ten revision bytes (counted by its CMD1, whatever follows it
// in the buffer) gives none.
TEST(unitcheck, revision_report_gives_three_labels) {
  const p2sr::frame full{0x1A, 0xB3, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x00};
  const auto t = flashlink::flashlinkrevision(full);
  EXPECT_EQ(t.pcbrev, "pcb rev - 01 02 ");
  EXPECT_EQ(t.corerev, "core rev - 03 04  build - 05 06 ");
  EXPECT_EQ(t.mainrev, "main rev - 07 08  build - 09 0A ");
  p2sr::frame shortreport{0x13, 0xB3, 1, 2, 3, 0x00};
  shortreport.resize(21, 0xEE);
  const auto none = flashlink::flashlinkrevision(shortreport);
  EXPECT_EQ(none.pcbrev, "");
  EXPECT_EQ(none.corerev, "");
  EXPECT_EQ(none.mainrev, "");
}

TEST(unitcheck, revisions_beside_the_earlier_ones) {
  const p2sr::frame before{0x1A, 0xB3, 0x00, 0x03, 0x01, 0x07, 0x00, 0x2A, 0x02, 0x11, 0x01, 0x05, 0x00};
  p2sr::frame after = before;
  after[9] = 0x12;
  after[11] = 0x06;
  const auto t = flashlink::revisionchange(before, after);
  EXPECT_EQ(t.pcbrev, "pcb rev 00 03 → 00 03");
  EXPECT_EQ(t.corerev, "core rev 01 07 → 01 07, build 00 2A → 00 2A");
  EXPECT_EQ(t.mainrev, "main rev 02 11 → 02 12, build 01 05 → 01 06");
  // Nothing known from before: the report alone, as Read Version shows it.
  EXPECT_EQ(flashlink::revisionchange({}, after).mainrev, "main rev - 02 12  build - 01 06 ");
}

// A GV-2 moves 8 image bytes in 16 line bytes, 1,600 bytes a second at
// most; a GV-1 spends a commit on each block as well.
TEST(imagesummary, expected_time_and_digest) {
  EXPECT_NEAR(flashlink::expectedseconds(65536, false), 65536.0 / 1600.0, 0.1);
  EXPECT_NEAR(flashlink::expectedseconds(65536, true), (65536.0 * 2 + 256 * 9) / 3200.0, 0.1);
  EXPECT_NEAR(flashlink::expectedseconds(1, false), 0.01, 0.01);
  const std::vector<std::uint8_t> abc{'a', 'b', 'c'};
  EXPECT_EQ(flashlink::imagesummary(abc, false), "3 bytes, SHA-256 ba7816bf8f01cfea, about 1 s at 38,400 bit/s");
  EXPECT_EQ(flashlink::imagesummary(std::vector<std::uint8_t>(65536), false).substr(0, 46),
            "65536 bytes, SHA-256 de2f256064a0af79, about 4");
  EXPECT_NE(flashlink::imagesummary(std::vector<std::uint8_t>(200000), false).find("about 2 min 6 s"), std::string::npos);
}

}  // namespace
