// The update session without a window: the user's actions, the unit's
// answers and the time given by the test.
#include "session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "testsupport.h"

namespace {

namespace fs = std::filesystem;
using flashlink::enableanswer;
using flashlink::notice;
using flashlink::phase;

const auto hex = [](const std::string& f) { return testsupport::hexframe(f); };

// Both faces of the window in one: frames in order, notices and variants.
struct recorder : flashlink::downloadview, flashlink::sessionview {
  std::vector<std::string> frames;
  std::vector<notice::kind> told;
  std::vector<bool> variants;
  int finishes = 0, aborts = 0;
  void send(const std::string& f) override { frames.push_back(hex(f)); }
  void progress(std::int64_t, std::int64_t) override {}
  void gv1ticked() override {}
  void threadreading(bool) override {}
  void finished() override { ++finishes; }
  void aborted() override { ++aborts; }
  void tell(const notice& n) override { told.push_back(n.what); }
  void variant(bool gv1) override { variants.push_back(gv1); }
  void changed() override {}
};

class sessiontest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("gvsession-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    s.setdevice("/dev/ttyUSB0");
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string image(std::size_t size) {
    const auto path = folder / ("image" + std::to_string(size) + ".bin");
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i * 7));
    return path.string();
  }
  // The unit's answer to Enable: 0xCB, an acknowledge, or nothing.
  void answer(enableanswer a) {
    if (a == enableanswer::gv1) d.gv1datarq();
    if (a == enableanswer::notgv1) {
      d.answered();
      s.heard(p2sr::frame{0x10, 0x01, 0x11}, 0);
    }
  }
  // The frames after the last Enable.
  std::vector<std::string> sinceenable() const {
    auto at = std::find(v.frames.rbegin(), v.frames.rend(), "01 B0 00");
    return {at.base() - (at == v.frames.rend() ? 0 : 1), v.frames.end()};
  }

  fs::path folder;
  recorder v;
  flashlink::download d{static_cast<flashlink::downloadview&>(v)};
  flashlink::session s{d, static_cast<flashlink::sessionview&>(v)};
};

// Start in the ticked variant against each answer to Enable. Where the
// answer contradicts the tick, or a GV-1 cannot take the image, the unit is
// told to restart and waits for a new Enable.
TEST_F(sessiontest, start_against_the_answer_to_enable) {
  struct row {
    const char* name;
    std::size_t size;
    bool ticked;
    enableanswer answer;
    notice::kind refusal;
  };
  const row rows[] = {
      {"gv2 form, acknowledged", 64, false, enableanswer::notgv1, notice::kind::none},
      {"gv2 form, no answer", 64, false, enableanswer::none, notice::kind::none},
      {"gv1 form, 0xCB", 64, true, enableanswer::gv1, notice::kind::none},
      {"gv1 form, acknowledged", 64, true, enableanswer::notgv1, notice::kind::notgv1},
      {"gv1 form, no answer", 64, true, enableanswer::none, notice::kind::notgv1},
      {"gv2 form, 0xCB", 64, false, enableanswer::gv1, notice::kind::gv1unticked},
      {"gv1 past its limit", 70000, true, enableanswer::gv1, notice::kind::gv1toolarge},
  };
  for (const auto& r : rows) {
    v.frames.clear();
    s.choose(image(r.size), false);
    ASSERT_FALSE(s.enable(true, false)) << r.name;
    answer(r.answer);
    const auto n = s.start(r.ticked, 0);
    EXPECT_EQ(n.what, r.refusal) << r.name;
    const auto sent = sinceenable();
    ASSERT_GE(sent.size(), 3u) << r.name;
    EXPECT_EQ(sent[1], "02 B0 0B 00") << r.name;
    if (r.refusal == notice::kind::none) {
      EXPECT_EQ(s.current(), phase::downloading) << r.name;
      EXPECT_EQ(sent[2].substr(0, 8), r.ticked ? "0A B0 01" : "09 B0 01") << r.name;
      s.abort();
      s.ended(false, 0);
    } else {
      EXPECT_EQ(sent, (std::vector<std::string>{"01 B0 00", "02 B0 0B 00", "01 B0 04"})) << r.name;
      EXPECT_EQ(s.current(), phase::reset) << r.name;
      EXPECT_NE(flashlink::wording(n).find("Enable was sent; restart sent"), std::string::npos) << r.name;
      EXPECT_NE(flashlink::wording(n).find("/dev/ttyUSB0"), std::string::npos) << r.name;
    }
  }
}

// What can be known without the unit is refused before anything is sent:
// Enable sends nothing for a file that cannot go in the ticked variant (or
// the larger one when none is ticked).
TEST_F(sessiontest, refusals_before_enable_send_nothing) {
  d.setlimit(100000);
  struct row {
    const char* name;
    std::string path;
    bool ticked;
    flashlink::imageerror error;
  };
  const row rows[] = {
      {"empty", image(0), false, flashlink::imageerror::empty},
      {"a folder", folder.string(), false, flashlink::imageerror::folder},
      {"a device", "/dev/null", false, flashlink::imageerror::notfile},
      {"past the limit", image(100001), false, flashlink::imageerror::toolarge},
      {"past a GV-1's", image(65537), true, flashlink::imageerror::toolargeforgv1},
  };
  for (const auto& r : rows) {
    const auto chosen = s.choose(r.path, r.ticked);
    EXPECT_EQ(chosen.image, r.error) << r.name;
    // Chosen anyway, as a file that changed since would be.
    d.File2stream(image(10));
    d.fileforgotten();
    d.File2stream(r.path);
    const auto n = s.enable(true, r.ticked);
    EXPECT_EQ(n.what, notice::kind::image) << r.name;
    EXPECT_EQ(n.image, r.error) << r.name;
    EXPECT_TRUE(v.frames.empty()) << r.name;
  }
  // The same image goes unticked: the GV-2's limit is the larger.
  s.choose(image(65537), false);
  EXPECT_FALSE(s.enable(true, false));
  EXPECT_EQ(v.frames, (std::vector<std::string>{"00 B3", "01 B0 00", "02 B0 0B 00"}));
  EXPECT_EQ(s.enable(false, false).what, notice::kind::notopen);
}

// A download whose unit stops answering is stopped after five seconds of
// the time it is told, with the restart, and said to be unfinished.
TEST_F(sessiontest, silence_stops_the_download) {
  s.choose(image(64), false);
  s.enable(true, false);
  answer(enableanswer::notgv1);
  s.start(false, 1000);
  d.rxdatarq();
  s.tick(1100);  // a pace at 1100
  s.tick(6099);
  EXPECT_EQ(v.aborts, 0);
  s.tick(6100);
  EXPECT_EQ(v.aborts, 1);
  EXPECT_EQ(v.frames.back(), "01 B0 04");
  s.ended(false, 6100);
  EXPECT_EQ(v.told, std::vector<notice::kind>{notice::kind::silent});
  EXPECT_EQ(s.current(), phase::aborted);
  notice silent;
  silent.what = notice::kind::silent;
  EXPECT_NE(flashlink::wording(silent).find("not finished"), std::string::npos);
}

// After an update the unit is asked once a second until it answers, then
// for its revisions, which are shown beside the earlier ones.
TEST_F(sessiontest, revisions_after_the_restart) {
  const p2sr::frame before{0x1A, 0xB3, 0, 3, 1, 7, 0, 0x2A, 2, 0x11, 1, 5, 0};
  p2sr::frame after = before;
  after[9] = 0x12;
  s.heard(before, 0);
  s.choose(image(8), false);
  s.enable(true, false);
  answer(enableanswer::notgv1);
  s.start(false, 0);
  d.rxdatarq();  // the end of the image
  ASSERT_EQ(v.finishes, 1);
  s.ended(true, 100);
  v.frames.clear();
  s.tick(1099);
  EXPECT_TRUE(v.frames.empty());
  s.tick(1100);
  s.tick(2100);
  EXPECT_EQ(v.frames, (std::vector<std::string>{"00 11", "00 11"}));
  s.heard(p2sr::frame{0x12, 0x11, 0x00, 0x99, 0}, 2200);
  EXPECT_EQ(s.devicebytes(), "00 99");
  EXPECT_EQ(v.frames.back(), "00 B3");
  s.heard(after, 2300);
  EXPECT_TRUE(s.revisionchanged());
  EXPECT_EQ(s.revisions().mainrev, "main rev 02 11 → 02 12, build 01 05 → 01 05");
  // Another port, perhaps another unit: nothing it said is kept.
  s.setdevice("/dev/ttyUSB1");
  EXPECT_TRUE(s.revisions().mainrev.empty());
  EXPECT_TRUE(s.devicebytes().empty());
}

// The answer to Enable ticks or unticks the variant once, when it comes;
// a new port forgets it.
TEST_F(sessiontest, the_variant_follows_the_answer) {
  s.enable(true, true);
  answer(enableanswer::notgv1);
  EXPECT_EQ(v.variants, std::vector<bool>{false});
  s.heard(p2sr::frame{0x10, 0x01, 0x11}, 0);
  EXPECT_EQ(v.variants.size(), 1u);
  s.setdevice("/dev/ttyUSB1");
  EXPECT_EQ(d.answer(), enableanswer::none);
}

}  // namespace
