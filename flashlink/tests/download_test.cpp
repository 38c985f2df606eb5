#include "download.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "testsupport.h"
#include "visible.h"
#include "znsr.h"

namespace {

namespace fs = std::filesystem;

const auto hex = [](const std::string& f) { return testsupport::hexframe(f); };

struct recordingview : flashlink::downloadview {
  std::vector<std::string> frames;
  std::vector<std::string> events;
  std::int64_t sent = 0, total = 0;
  bool polling = false;
  void send(const std::string& f) override { frames.push_back(hex(f)); }
  void progress(std::int64_t s, std::int64_t t) override {
    sent = s;
    total = t;
  }
  void gv1ticked() override { events.push_back("gv1"); }
  void threadreading(bool on) override { polling = on; }
  void finished() override { events.push_back("finished"); }
  void aborted() override { events.push_back("aborted"); }
};

class downloadtest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("gvimage-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string image(std::size_t size) {
    const auto path = folder / ("image" + std::to_string(size) + ".bin");
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(i & 0xFF));
    return path.string();
  }

  // Plays the unit: answers every data frame and commit until the download
  // ends, as a GV-2 (ready replies) or a GV-1 (0xCB replies).
  void answer(bool gv1unit) {
    for (int guard = 0; guard < 100000 && d.tmode() == 1; ++guard) {
      if (gv1unit)
        d.gv1datarq();
      else
        d.rxdatarq();
    }
  }

  fs::path folder;
  recordingview view;
  flashlink::download d{view};
};

std::vector<std::string> datarun(int count, const char* cmd1, bool gv1, int firstbyte = 0) {
  std::vector<std::string> frames;
  for (int i = 0; i < count; ++i) {
    std::string f = std::string(cmd1) + " B0 01";
    if (gv1) f.append(" ").append(znsr::byte2hex(static_cast<std::uint8_t>((i % 32) * 8)));
    for (int k = 0; k < 8; ++k) f.append(" ").append(znsr::byte2hex(static_cast<std::uint8_t>(firstbyte + i * 8 + k)));
    frames.push_back(f);
  }
  return frames;
}

TEST_F(downloadtest, gv2_twenty_bytes) {
  d.File2stream(image(20));
  ASSERT_EQ(d.start(false), flashlink::imageerror::none);
  EXPECT_TRUE(view.polling);
  answer(false);
  EXPECT_EQ(view.frames, (std::vector<std::string>{"09 B0 01 00 01 02 03 04 05 06 07",
                                                   "09 B0 01 08 09 0A 0B 0C 0D 0E 0F", "05 B0 01 10 11 12 13",
                                                   "01 B0 01"}));
  EXPECT_EQ(view.events, std::vector<std::string>{"finished"});
  EXPECT_FALSE(view.polling);
  EXPECT_EQ(view.sent, 20);
  // A late ready reply finds no image and sends nothing.
  d.rxdatarq();
  EXPECT_EQ(view.frames.size(), 4u);
}

// An image handed over as bytes goes out as the same image read from a file
// does, and Enable reopens it from its first byte.
TEST_F(downloadtest, image_from_memory_goes_out_as_from_a_file) {
  std::vector<std::uint8_t> bytes(20);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  ASSERT_EQ(d.Bytes2stream(bytes), flashlink::imageerror::none);
  EXPECT_TRUE(d.filechosen());
  EXPECT_EQ(view.total, 20);
  d.start(false);
  answer(false);
  const std::vector<std::string> sent = view.frames;
  view.frames.clear();
  d.File2stream(image(20));
  d.start(false);
  answer(false);
  EXPECT_EQ(view.frames, sent);

  d.Bytes2stream(bytes);
  d.start(false);
  d.Abort();
  EXPECT_FALSE(d.imageopen());
  EXPECT_EQ(d.enable(), flashlink::imageerror::none);
  EXPECT_TRUE(d.imageopen());
  EXPECT_EQ(d.position(), 0);
  EXPECT_EQ(d.size(), 20);
  d.fileforgotten();
  EXPECT_FALSE(d.filechosen());
}

TEST_F(downloadtest, gv1_one_whole_block) {
  d.File2stream(image(256));
  d.start(true);
  answer(true);
  auto expected = datarun(32, "0A", true);
  expected.push_back("01 B0 01");
  expected.push_back("03 B0 02 00 00");
  EXPECT_EQ(view.frames, expected);
  EXPECT_EQ(view.sent, 256);
}

TEST_F(downloadtest, gv1_block_and_a_part) {
  d.File2stream(image(300));
  d.start(true);
  answer(true);
  auto expected = datarun(32, "0A", true);
  expected.push_back("03 B0 02 00 00");
  auto second = datarun(5, "0A", true, 256);
  expected.insert(expected.end(), second.begin(), second.end());
  expected.push_back("06 B0 01 28 28 29 2A 2B");
  expected.push_back("01 B0 01");
  expected.push_back("03 B0 02 01 00");
  EXPECT_EQ(view.frames, expected);
}

// An image in memory goes as it is (the caller checked it); an empty one
// ends at once.
TEST_F(downloadtest, empty_image_in_memory_ends_at_once_in_both_variants) {
  for (bool gv1 : {false, true}) {
    view.frames.clear();
    d.Bytes2stream({});
    d.start(gv1);
    EXPECT_EQ(view.frames, std::vector<std::string>{"01 B0 01"}) << (gv1 ? "gv1" : "gv2");
  }
}

// A GV-1 that answers a download started in the GV-2 form took the first
// data byte for an offset: the download stops there with the restart.
TEST_F(downloadtest, gv1_reply_to_the_gv2_form_stops_with_a_restart) {
  d.File2stream(image(24));
  d.start(false);
  d.gv1datarq();
  EXPECT_EQ(view.events, (std::vector<std::string>{"gv1", "aborted"}));
  EXPECT_TRUE(d.midway());
  EXPECT_EQ(d.answer(), flashlink::enableanswer::gv1);
  EXPECT_EQ(view.frames, (std::vector<std::string>{"09 B0 01 00 01 02 03 04 05 06 07", "01 B0 04"}));
  EXPECT_FALSE(view.polling);
  d.gv1datarq();
  EXPECT_EQ(view.frames.size(), 2u);
}

// What the unit answered to Enable: a 0xCB at any time after it is a GV-1's
// answer; another answer first says it is not one; Enable, a restart and a
// new port forget it.
TEST_F(downloadtest, the_answer_to_enable) {
  using flashlink::enableanswer;
  struct row {
    const char* name;
    std::string replies;  // c: 0xCB, a: another answer
    enableanswer answer;
  };
  const row rows[] = {
      {"nothing", "", enableanswer::none},
      {"0xCB", "c", enableanswer::gv1},
      {"0xCB then an acknowledge", "ca", enableanswer::gv1},
      {"an acknowledge", "a", enableanswer::notgv1},
      {"acknowledges", "aa", enableanswer::notgv1},
      {"an acknowledge, then 0xCB", "ac", enableanswer::gv1},
  };
  for (const auto& r : rows) {
    d.forget();
    d.enable();
    for (const char c : r.replies) c == 'c' ? d.gv1datarq() : d.answered();
    EXPECT_EQ(d.answer(), r.answer) << r.name;
  }
  d.gv1datarq();
  d.enable();
  EXPECT_EQ(d.answer(), enableanswer::none);
  d.gv1datarq();
  d.reset();
  EXPECT_EQ(d.answer(), enableanswer::none);
  d.gv1datarq();
  d.forget();
  EXPECT_EQ(d.answer(), enableanswer::none);
}

// Each form keeps to its own pace: a GV-2 ready reply during a GV-1
// download sends nothing, and only pacing replies count for the silence
// watch.
TEST_F(downloadtest, replies_of_the_other_form_are_passed_over) {
  d.File2stream(image(40));
  d.start(true);
  const auto frames = view.frames.size();
  d.rxdatarq();
  d.rxdatarq();
  EXPECT_EQ(view.frames.size(), frames);
  EXPECT_EQ(d.paces(), 0u);
  d.gv1datarq();
  EXPECT_EQ(d.paces(), 1u);
  EXPECT_EQ(view.frames.size(), frames + 1);
}

// The end of a GV-1 image: end of image, then the last commit, and the
// count reaches the whole image before "finished", which nothing follows.
TEST_F(downloadtest, gv1_end_is_told_last) {
  d.File2stream(image(20));
  d.start(true);
  answer(true);
  EXPECT_EQ(std::vector<std::string>(view.frames.end() - 2, view.frames.end()),
            (std::vector<std::string>{"01 B0 01", "03 B0 02 00 00"}));
  EXPECT_EQ(view.events.back(), "finished");
  EXPECT_EQ(view.sent, 20);
  EXPECT_EQ(view.total, 20);
}

// The "imagelimit" setting: a whole number of bytes or the default with a
// sentence.
TEST(readlimit, whole_numbers_of_bytes_only) {
  struct row {
    const char* text;
    std::int64_t bytes;
    bool problem;
  };
  const row rows[] = {
      {"", flashlink::download::defaultlimit, false},   {"20000", 20000, false},
      {" 20000 ", 20000, false},                        {"2147483647", 2147483647, false},
      {"1e6", flashlink::download::defaultlimit, true}, {"abc", flashlink::download::defaultlimit, true},
      {"0", flashlink::download::defaultlimit, true},   {"-1", flashlink::download::defaultlimit, true},
      {"2147483648", flashlink::download::defaultlimit, true},
      {"99999999999999999999", flashlink::download::defaultlimit, true},
      {"20 000", flashlink::download::defaultlimit, true},
  };
  for (const auto& r : rows) {
    const auto l = flashlink::readlimit(r.text);
    EXPECT_EQ(l.bytes, r.bytes) << r.text;
    EXPECT_EQ(!l.problem.empty(), r.problem) << r.text;
    if (r.problem) {
      EXPECT_NE(l.problem.find(std::string("\"") + r.text + "\""), std::string::npos) << l.problem;
    }
  }
}

TEST_F(downloadtest, replies_outside_a_download) {
  d.rxdatarq();  // no image
  d.gv1datarq();  // answer to Enable: ticks the flag, sends nothing
  EXPECT_TRUE(view.frames.empty());
  EXPECT_EQ(view.events, std::vector<std::string>{"gv1"});
  d.File2stream(image(16));
  d.gv1datarq();
  EXPECT_TRUE(view.frames.empty());
}

TEST_F(downloadtest, enable_and_file_send_their_commands_and_rewind) {
  const auto path = image(16);
  EXPECT_EQ(d.enable(), flashlink::imageerror::nofile);
  EXPECT_EQ(d.fileselected(path), flashlink::imageerror::none);
  d.start(false);
  d.Abort();
  EXPECT_EQ(d.enable(), flashlink::imageerror::none);
  EXPECT_EQ(d.position(), 0);
  EXPECT_EQ(view.frames, (std::vector<std::string>{"01 B0 00", "02 B0 0B 00", "09 B0 01 00 01 02 03 04 05 06 07",
                                                   "01 B0 04", "01 B0 00", "02 B0 0B 00"}));
  EXPECT_EQ(view.events, std::vector<std::string>{"aborted"});
}

TEST_F(downloadtest, abort_stops_and_late_replies_are_ignored) {
  d.File2stream(image(64));
  d.start(true);
  d.Abort();
  EXPECT_FALSE(view.polling);
  EXPECT_EQ(d.tmode(), 0);
  const auto count = view.frames.size();
  d.gv1datarq();
  d.rxdatarq();
  EXPECT_EQ(view.frames.size(), count);
  EXPECT_EQ(view.frames.back(), "01 B0 04");
}

TEST_F(downloadtest, images_that_cannot_be_sent) {
  EXPECT_EQ(d.File2stream((folder / "absent.bin").string()), flashlink::imageerror::unreadable);
  EXPECT_FALSE(d.imageopen());
  EXPECT_EQ(d.start(false), flashlink::imageerror::nofile);
  // One byte more than 256 blocks: the block number would wrap.
  d.File2stream(image(65537));
  EXPECT_EQ(d.start(true), flashlink::imageerror::toolargeforgv1);
  EXPECT_TRUE(view.frames.empty());
  EXPECT_FALSE(view.polling);
  // Started as a GV-2 and taken over by a GV-1: stopped before a block wraps.
  d.start(false);
  d.gv1datarq();
  EXPECT_EQ(view.frames.back(), "01 B0 04");
  EXPECT_EQ(view.events.back(), "aborted");
  // The largest image that fits goes out completely.
  view.frames.clear();
  d.File2stream(image(65536));
  d.start(true);
  answer(true);
  EXPECT_EQ(view.frames.back(), "03 B0 02 FF 00");
}

// A file that is no image is refused when it is opened, whichever way, and
// neither Enable nor "image selected" goes out for it.
TEST_F(downloadtest, files_refused_before_anything_is_sent) {
  const auto unreadable = image(16);
  fs::permissions(unreadable, fs::perms::none);
  const bool root = std::ifstream(unreadable).good();
  d.setlimit(1000);
  struct row {
    const char* name;
    std::string path;
    flashlink::imageerror error;
  };
  const row rows[] = {
      {"empty", image(0), flashlink::imageerror::empty},
      {"folder", folder.string(), flashlink::imageerror::folder},
      {"absent", (folder / "absent.bin").string(), flashlink::imageerror::unreadable},
      {"unreadable", unreadable, root ? flashlink::imageerror::none : flashlink::imageerror::unreadable},
      {"over the limit", image(1001), flashlink::imageerror::toolarge},
      {"a device", "/dev/zero", flashlink::imageerror::notfile},
      // A name with a control character is shown escaped in the message.
      {"escape in the name", (folder / "a\x1B[2J.bin").string(), flashlink::imageerror::unreadable},
      {"at the limit", image(1000), flashlink::imageerror::none},
  };
  for (const auto& r : rows) {
    view.frames.clear();
    EXPECT_EQ(d.fileselected(r.path), r.error) << r.name;
    EXPECT_EQ(d.enable(), r.error) << r.name;
    EXPECT_EQ(d.imageopen(), r.error == flashlink::imageerror::none) << r.name;
    if (r.error != flashlink::imageerror::none) {
      EXPECT_TRUE(view.frames.empty()) << r.name;
      EXPECT_EQ(d.start(false), flashlink::imageerror::nofile) << r.name;
      EXPECT_NE(flashlink::imagemessage(r.error, r.path, d.limit()).find(gvtext::visible(r.path)), std::string::npos)
          << r.name;
      EXPECT_EQ(flashlink::imagemessage(r.error, r.path, d.limit()).find('\x1B'), std::string::npos) << r.name;
    } else {
      EXPECT_EQ(view.frames, (std::vector<std::string>{"02 B0 0B 00", "01 B0 00", "02 B0 0B 00"})) << r.name;
    }
  }
  EXPECT_EQ(flashlink::imagemessage(flashlink::imageerror::empty, "a.bin", 0), "The image file a.bin is empty; nothing was sent");
  EXPECT_EQ(flashlink::imagemessage(flashlink::imageerror::toolarge, "a.bin", 1000),
            "The image file a.bin is larger than a unit takes (1000 bytes, the \"imagelimit\" setting)");
  EXPECT_EQ(d.summary(false).substr(0, 10), "1000 bytes");
  fs::permissions(unreadable, fs::perms::owner_all);
}

}  // namespace
