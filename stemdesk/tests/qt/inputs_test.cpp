// Bad inputs to the windowless program, one table per kind: file names that
// are not UTF-8, files that are not layouts to read (a pipe, a device, one
// far too large), one file in two roles, a trace that cannot be written.
// Each ends at once with its reason and status 1, and no file is harmed.
// The program is started with argv as bytes, the way a shell passes a name
// that is not UTF-8.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ended {
  int status = -1;
  std::string err;
};

// Runs stemdesk with `args` in `folder`, stderr into a file there.
ended run(const std::vector<std::string>& args, const fs::path& folder) {
  std::vector<std::string> all{STEMDESK_PROGRAM, "--config-dir", (folder / "settings").string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const fs::path errfile = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errfile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  ended e;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    e.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(errfile, std::ios::binary);
  e.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return e;
}

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string layout = "[Stem]\n\tMx\t\t\t\tL,R\t\t2\t1\t\t\tO/P 1\n[O/P2]\noff\n";

struct inputcase {
  const char* name;
  std::vector<std::string> args;  // after "--batch --simulate gv2 --fast"
  int status;
  const char* says;               // a part of stderr
};

class badinputs : public ::testing::TestWithParam<inputcase> {};

TEST_P(badinputs, end_at_once_and_harm_no_file) {
  const inputcase& c = GetParam();
  QTemporaryDir dir;
  const fs::path folder = dir.path().toStdString();
  // Names Qt cannot hold are removed by their bytes.
  struct cleanup {
    fs::path folder;
    ~cleanup() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removed{folder};
  // The files the rows name.
  for (const char* name : {"a.znt", "b.znt", "caf\xE9.znt"}) std::ofstream(folder / name, std::ios::binary) << layout;
  ::mkfifo((folder / "pipe").c_str(), 0600);
  std::ofstream(folder / "big.znt", std::ios::binary) << std::string(2 * 1024 * 1024, 'x');
  std::vector<std::string> args{"--batch", "--simulate", "gv2", "--fast"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const ended e = run(args, folder);
  EXPECT_EQ(e.status, c.status) << e.err;
  EXPECT_NE(e.err.find(c.says), std::string::npos) << e.err;
  // Nothing given was touched, whatever the run did.
  for (const char* name : {"a.znt", "b.znt", "caf\xE9.znt"}) EXPECT_EQ(contents(folder / name), layout) << name;
  // No file was made under a name the user did not type.
  for (const auto& entry : fs::directory_iterator(folder))
    EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    inputs, badinputs,
    ::testing::Values(
        // File names are bytes: one that is not UTF-8 names itself.
        inputcase{"write_a_name_not_utf8", {"--write", "caf\xE9.znt", "--verify"}, 0, "verified: 1 stem, 2 tracks"},
        inputcase{"read_into_a_name_not_utf8", {"--read", "new\xFF.znt"}, 0, "read   100%"},
        // Files that are no layout to read.
        inputcase{"a_pipe", {"--write", "pipe"}, 1, "pipe: not a regular file"},
        inputcase{"an_endless_device", {"--write", "/dev/zero"}, 1, "/dev/zero: not a regular file"},
        inputcase{"far_too_large", {"--write", "big.znt"}, 1, "a layout file holds at most 1 MiB"},
        inputcase{"a_folder", {"--write", "."}, 1, "Is a directory"},
        // One file in two roles.
        inputcase{"trace_over_the_layout", {"--write", "a.znt", "--trace", "a.znt"}, 1,
                  "--trace and --write name the same file: a.znt"},
        inputcase{"backup_over_the_layout", {"--write", "a.znt", "--backup", "./a.znt"}, 1,
                  "--write and --backup name the same file: ./a.znt"},
        inputcase{"trace_over_the_read", {"--read", "b.znt", "--trace", "b.znt"}, 1, "name the same file"},
        // A trace or a read that could not be kept is said, not lost.
        inputcase{"trace_on_a_full_disk", {"--write", "a.znt", "--trace", "/dev/full"}, 1,
                  "the trace /dev/full is incomplete: No space left on device"},
        inputcase{"trace_into_a_pipe_nobody_reads", {"--write", "a.znt", "--trace", "pipe"}, 1,
                  "no program reads the pipe"},
        inputcase{"read_into_no_folder", {"--read", "no/such/folder/x.znt"}, 1,
                  "cannot save the table read in no/such/folder/x.znt"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
