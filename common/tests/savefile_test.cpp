/*
 * Exercises files::savefile and files::readfile on real files in a fresh folder per test. A save
 * must replace the target whole, keeping its permissions and any symbolic link leading to it. A
 * failed save must leave the old contents untouched and no temporary file behind. A save also
 * clears temporaries that earlier killed saves left beside the same file. readfile must refuse
 * anything that is not a regular file, or is over its byte bound, without changing the caller's
 * string.
 */
#include "savefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own folder, removed afterwards.
class savefiletest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("gvsave-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    std::error_code ignored;
    // Owner permissions are put back before removal so remove_all can get in. Both calls take an
    // error_code so TearDown never throws.
    fs::permissions(folder, fs::perms::owner_all, ignored);
    fs::remove_all(folder, ignored);
  }

  // Reads the whole file as bytes; a file that cannot be opened yields an empty string.
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  // Names are sorted so they compare with fixed lists, which shows any temporary file a save left
  // behind.
  std::vector<std::string> entries(const fs::path& where) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(where)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder;
};

// The old file is 5000 bytes and the new text 6, so anything short of a full replacement would
// leave old bytes after "short\n". The 0640 mode must survive the save.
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
  // Built with an explicit length of 6 so the NUL byte is kept; CR LF and 0xFF must pass through
  // unchanged.
  const std::string bytes("a\0b\r\n\xFF", 6);
  EXPECT_FALSE(files::savefile(file, bytes));
  EXPECT_EQ(contents(file), bytes);
  // Saving an empty string still creates the file, at zero bytes.
  EXPECT_FALSE(files::savefile(folder / "empty", ""));
  EXPECT_TRUE(fs::exists(folder / "empty"));
  EXPECT_EQ(fs::file_size(folder / "empty"), 0u);
}

// A write that runs out of room half way (here a file size limit) leaves the
// old file as it was and no temporary file beside it.
TEST_F(savefiletest, failed_write_leaves_the_old_file_and_no_temporary) {
  const fs::path file = folder / "notes.txt";
  put(file, "old\n");
  // The 4096-byte file size limit makes the 10000-byte write fail part way. Ignoring SIGXFSZ turns
  // that into an EFBIG error instead of killing the test process.
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 4096;
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::error_code error = files::savefile(file, std::string(10000, 'n'));
  // Limit and signal handling are restored right after the call, before the checks read or write
  // anything.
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
    // A case with root false is skipped when the effective user is 0.
    bool root;  // holds for root too, who may write any folder
  };
  const savecase cases[] = {
      {"missing_folder", folder / "absent" / "notes.txt", std::errc::no_such_file_or_directory, true},
      {"path_is_a_folder", folder / "taken", std::errc::is_a_directory, true},
      {"read_only_file", folder / "readonly.txt", std::errc::permission_denied, true},
      {"folder_without_write_permission", folder / "locked" / "notes.txt", std::errc::permission_denied, false},
  };
  // The folder is locked only now, after the cases are built, leaving read and search but no
  // write.
  fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  for (const auto& c : cases) {
    if (!c.root && ::geteuid() == 0) continue;
    const std::error_code error = files::savefile(c.path, "new\n");
    EXPECT_EQ(error, c.reason) << c.name << ": " << error.message();
    // The message must be strerror of the same value, so the code carries the system's errno
    // rather than a category of its own.
    EXPECT_EQ(error.message(), std::strerror(static_cast<int>(c.reason))) << c.name;
  }
  // Every failed case must leave the read-only file's contents and both folders empty.
  EXPECT_EQ(contents(folder / "readonly.txt"), "kept\n");
  EXPECT_TRUE(entries(folder / "taken").empty());
  EXPECT_TRUE(entries(folder / "locked").empty());
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"locked", "readonly.txt", "taken"}));
}

// The link's relative target is resolved from the link's folder. The save writes the real file,
// the link stays a link, and no temporary is left in the real file's folder.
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

namespace {

// What a killed save left beside a file goes with the next save of it, once
// no save running now can own it; other files stay.
TEST_F(savefiletest, a_killed_saves_leftovers_go_with_the_next_save) {
  // Only names of the form g.znt.<digits>.tmp that are an hour old are expected to go.
  // g.znt.555.tmp matches but is fresh, and a save still running could own it. The young, .keep
  // and h.znt names do not qualify.
  const fs::path file = folder / "g.znt";
  put(file, "old");
  const std::vector<std::string> stale = {"g.znt.123456.tmp", "g.znt.9.tmp"};
  for (const std::string& name : stale) {
    put(folder / name, "half");
    fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // Not a leftover of this file's saves, or too young to be one.
  put(folder / "g.znt.young.tmp", "x");
  put(folder / "g.znt.42.tmp.keep", "x");
  put(folder / "h.znt.77.tmp", "x");
  fs::last_write_time(folder / "h.znt.77.tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
  put(folder / "g.znt.555.tmp", "x");
  EXPECT_FALSE(files::savefile(file, "new"));
  EXPECT_EQ(entries(folder), (std::vector<std::string>{"g.znt", "g.znt.42.tmp.keep", "g.znt.555.tmp", "g.znt.young.tmp",
                                                       "h.znt.77.tmp"}));
}

// make builds the path to read inside the test folder; limit is the byte bound passed to readfile.
struct readcase {
  const char* name;
  std::function<fs::path(const fs::path& folder)> make;
  std::size_t limit;
  std::error_code expected;
};

class readbounds : public savefiletest, public ::testing::WithParamInterface<readcase> {};

// A file is read only when it is a regular file within its bound: a pipe
// never blocks, a device never fills memory.
TEST_P(readbounds, read_only_regular_files_within_the_bound) {
  const readcase& c = GetParam();
  // The string starts non-empty so a failed read can be seen to leave it as it was.
  std::string text = "kept:";
  const std::error_code got = files::readfile(c.make(folder), text, c.limit);
  EXPECT_EQ(got, c.expected) << got.message();
  if (got) {
    EXPECT_EQ(text, "kept:");
  }
}

// Writes size bytes of 'x' to a file named "file" and returns its path.
fs::path withtext(const fs::path& folder, std::size_t size) {
  const fs::path p = folder / "file";
  std::ofstream(p, std::ios::binary) << std::string(size, 'x');
  return p;
}

// The bound is inclusive: 100 bytes read, 101 give toolarge. A FIFO and /dev/zero are refused as
// not regular before any read could block or run on.
INSTANTIATE_TEST_SUITE_P(
    files, readbounds,
    ::testing::Values(
        readcase{"within_the_bound", [](const fs::path& f) { return withtext(f, 100); }, 100, {}},
        readcase{"one_byte_over", [](const fs::path& f) { return withtext(f, 101); }, 100,
                 files::make_error_code(files::readerror::toolarge)},
        readcase{"a_pipe_nobody_writes", [](const fs::path& f) {
                   const fs::path p = f / "fifo";
                   ::mkfifo(p.c_str(), 0600);
                   return p;
                 }, 100, files::make_error_code(files::readerror::notregular)},
        readcase{"an_endless_device", [](const fs::path&) { return fs::path("/dev/zero"); }, 100,
                 files::make_error_code(files::readerror::notregular)},
        readcase{"a_folder", [](const fs::path& f) { return f; }, 100, std::make_error_code(std::errc::is_a_directory)},
        readcase{"no_such_file", [](const fs::path& f) { return f / "absent"; }, 100,
                 std::make_error_code(std::errc::no_such_file_or_directory)}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
