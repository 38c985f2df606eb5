#include "config.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <random>

namespace {

namespace fs = std::filesystem;

class configtest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("gvconfig-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  std::vector<std::string> filelines() const {
    std::ifstream in(folder / "gv-2.ini");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void writefile(const std::string& text) const { std::ofstream(folder / "gv-2.ini", std::ios::binary) << text; }

  fs::path folder;
  config::store store;
};

TEST_F(configtest, missing_folder_and_file_leave_an_empty_store) {
  EXPECT_EQ(store.initconfig("gv-2", folder / "absent"), config::openresult::nofolder);
  EXPECT_EQ(store.initconfig("gv-2", folder), config::openresult::nofile);
  EXPECT_EQ(store.getstring("controlport"), "");
  EXPECT_FALSE(store.cfound());
  EXPECT_EQ(store.getint("fmtindex"), -1);
  EXPECT_FALSE(store.getbool("gv1x2"));
  EXPECT_EQ(store.getfont("basefont"), "Tahoma");
  EXPECT_FALSE(fs::exists(folder / "gv-2.ini"));
}

TEST_F(configtest, typed_values_round_trip_through_a_256_line_file) {
  store.initconfig("gv-2", folder);
  store.putint("main_left", 120);
  store.putbool("gv1x2", true);
  store.putstring("format5", "");
  store.putstring("oprefix", "Obj");
  auto lines = filelines();
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[0], "main_left");
  EXPECT_EQ(lines[1], "120");
  EXPECT_EQ(lines[2], "gv1x2");
  EXPECT_EQ(lines[3], "true");
  EXPECT_EQ(lines[4], "format5");
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(lines[255], "");

  config::store again;
  EXPECT_EQ(again.initconfig("gv-2", folder), config::openresult::loaded);
  EXPECT_EQ(again.getint("MAIN_LEFT"), 120);
  EXPECT_TRUE(again.getbool("gv1x2"));
  EXPECT_EQ(again.getstring("oprefix"), "Obj");
  EXPECT_EQ(again.getstring("format5"), "");
  EXPECT_TRUE(again.cfound());
}

TEST_F(configtest, missing_and_odd_values) {
  writefile("oqty\nten\nflag\nyes\n\n\nhidden\nvalue\n");
  store.initconfig("gv-2", folder);
  EXPECT_EQ(store.getint("oqty"), 0);
  EXPECT_EQ(store.getint("absent"), -1);
  EXPECT_FALSE(store.getbool("flag"));
  // A key after the first empty key line is never found.
  EXPECT_EQ(store.getstring("hidden"), "");
  EXPECT_FALSE(store.cfound());
}

TEST_F(configtest, first_of_keys_spelt_alike_wins_and_a_filled_gap_reaches_the_keys_behind) {
  writefile("FLAG\nyes\nflag\nno\n\n\nhidden\nvalue\nFlag\nlate\n");
  store.initconfig("gv-2", folder);
  EXPECT_EQ(store.getstring("flag"), "yes");
  EXPECT_EQ(store.findconfig("hidden"), 2);
  EXPECT_FALSE(store.cfound());
  // The new key takes the empty pair, and the keys after it count again.
  EXPECT_TRUE(store.putstring("new", "1"));
  EXPECT_EQ(store.getstring("hidden"), "value");
  EXPECT_EQ(store.findconfig("FLAG"), 0);
  EXPECT_EQ(store.findconfig("absent"), 5);
}

TEST_F(configtest, unchanged_value_is_not_written_again) {
  store.initconfig("gv-2", folder);
  store.putstring("serport-2147483648", "ttyUSB0");
  store.putstring("serport-2147483648", "ttyUSB0");
  EXPECT_EQ(store.saves(), 1);
  store.putstring("SERPORT-2147483648", "ttyUSB1");
  EXPECT_EQ(store.saves(), 2);
  EXPECT_EQ(filelines()[0], "SERPORT-2147483648");
}

TEST_F(configtest, reader_accepts_any_line_end_and_stops_at_256_lines) {
  std::string text = "a\r\n1\rb\n2";
  for (int i = 0; i < 300; ++i) text += "\nextra";
  writefile(text);
  store.initconfig("gv-2", folder);
  EXPECT_EQ(store.getstring("a"), "1");
  EXPECT_EQ(store.getstring("b"), "2");
  EXPECT_EQ(store.entry(255), "extra");
  store.putstring("a", "changed");
  EXPECT_EQ(filelines().size(), 256u);
  // A lone CR ending the text ends its last line and opens none.
  store.loadtext("x\r");
  EXPECT_EQ(store.entry(0), "x");
  EXPECT_EQ(store.text(), std::string("x").append(256, '\n'));
}

TEST_F(configtest, full_table_refuses_a_new_key_and_keeps_the_rest) {
  store.initconfig("gv-2", folder);
  for (int i = 0; i < config::store::pairs; ++i) ASSERT_TRUE(store.putint("key" + std::to_string(i), i));
  EXPECT_FALSE(store.putstring("onemore", "x"));
  EXPECT_EQ(store.findconfig("onemore"), -1);
  EXPECT_EQ(store.getint("key127"), 127);
  EXPECT_TRUE(store.putint("key5", 55));
  config::store again;
  again.initconfig("gv-2", folder);
  EXPECT_EQ(again.getint("key5"), 55);
  EXPECT_EQ(again.getstring("onemore"), "");
}

// One entry is one line of the file: text holding a line end would shift
// every line after it, so it is refused.
TEST_F(configtest, line_end_in_a_key_or_value_is_refused) {
  struct textcase {
    const char* name;
    std::string key;
    std::string value;
  };
  const textcase cases[] = {
      {"lfinvalue", "oprefix", "O\nP"},
      {"crinvalue", "oprefix", "O\r"},
      {"lfinkey", "o\nprefix", "O"},
      {"crlfkey", "\r\n", ""},
  };
  store.initconfig("gv-2", folder);
  store.putstring("controlport", "ttyS0");
  for (const auto& c : cases) {
    EXPECT_FALSE(store.putstring(c.key, c.value)) << c.name;
    EXPECT_EQ(store.entry(2), "") << c.name;
  }
  EXPECT_TRUE(store.saveconfig());
  const auto lines = filelines();
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[1], "ttyS0");
  EXPECT_EQ(store.getstring("oprefix"), "");
}

// The text in memory is the file's content, both ways.
TEST_F(configtest, text_is_what_the_file_holds) {
  store.initconfig("gv-2", folder);
  store.loadtext("controlport\r\nttyS0\rgv1x2\ntrue");
  EXPECT_EQ(store.getstring("controlport"), "ttyS0");
  EXPECT_TRUE(store.getbool("gv1x2"));
  EXPECT_EQ(store.text(), "controlport\nttyS0\ngv1x2\ntrue\n" + std::string(252, '\n'));
  ASSERT_TRUE(store.saveconfig());
  std::ifstream in(folder / "gv-2.ini", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), store.text());
  config::store again;
  again.initconfig("gv-2", folder);
  EXPECT_EQ(again.text(), store.text());

  // A shorter text, or a file that is not there, replaces every line: none
  // of the longer table stays behind, whether it was read or stored.
  store.putstring("fast", "true");
  store.loadtext("a\nb");
  EXPECT_EQ(store.text(), "a\nb\n" + std::string(254, '\n'));
  EXPECT_EQ(store.getstring("fast"), "");
  std::string longer(300, '\n');
  longer[200] = 'x';
  again.loadtext(longer);
  EXPECT_EQ(again.entry(200), "x");
  again.initconfig("none", folder);
  EXPECT_EQ(again.text(), std::string(256, '\n'));
}

// A save goes to a temporary file that is renamed over the old one, so a
// save that cannot complete leaves the previous file whole.
TEST_F(configtest, failed_save_leaves_the_old_file_whole) {
  store.initconfig("gv-2", folder);
  store.putstring("controlport", "ttyS0");
  // The temporary file cannot be written whole: files may hold 16 bytes.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 16;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_TRUE(store.putstring("controlport", "ttyS1"));
  const bool saved = store.saveconfig();
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(store.saves(), 1);
  auto lines = filelines();
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[1], "ttyS0");
  EXPECT_FALSE(saved);
}

}  // namespace
