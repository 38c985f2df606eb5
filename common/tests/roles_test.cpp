// Two roles of one run never share a file, by whatever name it is given.
#include "roles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "savefile.h"

namespace {

namespace fs = std::filesystem;

// One pair of --write and --trace names, and whether sharedfile must find them to be the same
// file.
struct rolecase {
  const char* name;
  const char* first;   // names under the test's folder; "" for none
  const char* second;
  bool shared;
};

class sharedroles : public ::testing::TestWithParam<rolecase> {
 protected:
  // A random folder name keeps parallel runs apart. The symbolic and hard links give a.znt two
  // more names that lead to the same file.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("gvroles-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "sub");
    std::ofstream(folder / "a.znt") << "x";
    std::ofstream(folder / "b.znt") << "x";
    fs::create_symlink(folder / "a.znt", folder / "link.znt");
    fs::create_hard_link(folder / "a.znt", folder / "hard.znt");
  }
  // The error_code overload keeps a failed cleanup from throwing out of TearDown.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  fs::path folder;
};

// sharedfile takes role and path pairs and returns an empty string when no two name the same file.
// Otherwise it returns a message that starts with both roles.
TEST_P(sharedroles, are_found_before_anything_is_written) {
  const rolecase& c = GetParam();
  // An empty name stays an empty path, which stands for a role left off the command line.
  const auto at = [this](const char* name) { return *name ? (folder / name).string() : std::string(); };
  const std::string said = files::sharedfile({{"--write", at(c.first)}, {"--trace", at(c.second)}});
  EXPECT_EQ(!said.empty(), c.shared) << said;
  if (c.shared) {
    EXPECT_EQ(said.rfind("--write and --trace name the same file: ", 0), 0u) << said;
  }
}

// Cases include a file that does not exist yet, named twice: sameness must be found even with no
// file to compare.
INSTANTIATE_TEST_SUITE_P(files, sharedroles,
                         ::testing::Values(rolecase{"same_name", "a.znt", "a.znt", true},
                                           rolecase{"through_a_folder_and_back", "a.znt", "sub/../a.znt", true},
                                           rolecase{"a_symbolic_link", "a.znt", "link.znt", true},
                                           rolecase{"a_hard_link", "hard.znt", "a.znt", true},
                                           rolecase{"one_not_made_yet_twice", "new.txt", "sub/../new.txt", true},
                                           rolecase{"two_files", "a.znt", "b.znt", false},
                                           rolecase{"one_new", "a.znt", "new.txt", false},
                                           rolecase{"a_role_not_given", "a.znt", "", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// cansave gives an empty error_code for a new file in an existing folder, and the system's reason
// otherwise.
TEST(cansave, says_why_before_a_long_read) {
  EXPECT_FALSE(files::cansave(fs::temp_directory_path() / "gv-new-file.znt"));
  EXPECT_EQ(files::cansave("/no/such/folder/x.znt"), std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(files::cansave(fs::temp_directory_path()), std::make_error_code(std::errc::is_a_directory));
}

}  // namespace
