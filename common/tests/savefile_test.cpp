#include "savefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class savefiletest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("gvsave-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
  }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::vector<std::string> entries(const fs::path& where) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(where)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
};

TEST_F(savefiletest, replaces_the_whole_file_and_keeps_its_permissions) {
  const fs::path file = folder / "notes.txt";
  put(file, std::string(5000, 'o'));
  const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(file, perms);
  EXPECT_FALSE(files::savefile(file, "short\n"));
  EXPECT_EQ(contents(file), "short\n");
  EXPECT_EQ(fs::status(file).permissions(), perms);
  EXPECT_EQ(entries(folder), std::vector<std::string>{"notes.txt"});
}

TEST_F(savefiletest, makes_a_new_file_and_writes_bytes_as_given) {
  const fs::path file = folder / "new.bin";
  const std::string bytes("a\0b\r\n\xFF", 6);
  EXPECT_FALSE(files::savefile(file, bytes));
  EXPECT_EQ(contents(file), bytes);
  EXPECT_FALSE(files::savefile(folder / "empty", ""));
  EXPECT_TRUE(fs::exists(folder / "empty"));
  EXPECT_EQ(fs::file_size(folder / "empty"), 0u);
}

// A write that runs out of room half way (here a file size limit) leaves the
// old file as it was and no temporary file beside it.
TEST_F(savefiletest, failed_write_leaves_the_old_file_and_no_temporary) {
  const fs::path file = folder / "notes.txt";
  put(file, "old\n");
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 4096;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::error_code error = files::savefile(file, std::string(10000, 'n'));
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);

  EXPECT_EQ(error, std::errc::file_too_large) << error.message();
  EXPECT_EQ(contents(file), "old\n");
  EXPECT_EQ(entries(folder), std::vector<std::string>{"notes.txt"});
}

// Where the file cannot go, the reason is the system's, and nothing is left.
TEST_F(savefiletest, unwritable_places_report_the_reason) {
  fs::create_directory(folder / "taken");
  fs::create_directory(folder / "locked");
  put(folder / "readonly.txt", "kept\n");
  fs::permissions(folder / "readonly.txt", fs::perms::owner_read | fs::perms::group_read);
  struct savecase {
    const char* name;
    fs::path path;
    std::errc reason;
    bool root;  // holds for root too, who may write any folder
  };
  const savecase cases[] = {
      {"missing_folder", folder / "absent" / "notes.txt", std::errc::no_such_file_or_directory, true},
      {"path_is_a_folder", folder / "taken", std::errc::is_a_directory, true},
      {"read_only_file", folder / "readonly.txt", std::errc::permission_denied, true},
      {"folder_without_write_permission", folder / "locked" / "notes.txt", std::errc::permission_denied, false},
  };
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  for (const auto& c : cases) {
    if (!c.root && ::geteuid() == 0) continue;
    const std::error_code error = files::savefile(c.path, "new\n");
    EXPECT_EQ(error, c.reason) << c.name << ": " << error.message();
    EXPECT_EQ(error.message(), std::strerror(static_cast<int>(c.reason))) << c.name;
  }
  EXPECT_EQ(contents(folder / "readonly.txt"), "kept\n");
  EXPECT_TRUE(entries(folder / "taken").empty());
  EXPECT_TRUE(entries(folder / "locked").empty());
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"locked", "readonly.txt", "taken"}));
}

TEST_F(savefiletest, a_link_stays_a_link_to_the_file_replaced) {
  fs::create_directory(folder / "real");
  put(folder / "real" / "notes.txt", "old\n");
  fs::create_symlink("real/notes.txt", folder / "link.txt");
  EXPECT_FALSE(files::savefile(folder / "link.txt", "new\n"));
  EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
  EXPECT_EQ(contents(folder / "real" / "notes.txt"), "new\n");
  EXPECT_EQ(entries(folder / "real"), std::vector<std::string>{"notes.txt"});
}

}  // namespace
