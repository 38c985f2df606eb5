// flashlink as a shell starts it, with names of any bytes: every file it is
// given is the file typed, what it says of a name cannot steer a terminal,
// a file that is no image or no place for a trace is refused without
// waiting, and a batch run leaves the settings file as it found it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gvsim.h"

extern char** environ;

namespace {

// How flashlink ended and what it said on stderr.
struct ended {
  bool finished = false;
  int status = -1;
  std::string err;
};

// A run that has not ended in this long waits for something nobody gives.
constexpr auto deadline = std::chrono::seconds(60);

ended runflashlink(const std::vector<std::string>& arguments) {
  ended run;
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) return run;
  std::vector<char*> argv{const_cast<char*>(FLASHLINK_PROGRAM)};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, FLASHLINK_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(err[1]);
  if (spawned != 0) {
    ::close(err[0]);
    return run;
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{err[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) break;
    char buffer[4096];
    const ssize_t n = ::read(err[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      run.finished = true;
      break;
    }
    run.err.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(err[0]);
  if (!run.finished) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string replaced(std::string text, const std::string& word, const std::string& meaning) {
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + meaning.size()))
    text.replace(at, word.size(), meaning);
  return text;
}

std::string content(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

void write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

class flashlinkrun : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = QFile::encodeName(dir.path()).toStdString();
    write(folder + "/image.bin", std::string(64, 'x'));
    write(folder + "/caf\xE9.img", std::string(64, 'y'));
    ::mkdir((folder + "/r\xE9glages").c_str(), 0700);
    write(folder + "/r\xE9glages/burnix.ini", "imagelimit\n10\n");
    ::mkfifo((folder + "/pipe").c_str(), 0600);
    // Sixteen gigabytes that take no disk.
    const int fd = ::open((folder + "/huge.bin").c_str(), O_WRONLY | O_CREAT, 0644);
    EXPECT_EQ(::ftruncate(fd, std::int64_t{1} << 34), 0);
    ::close(fd);
  }

  // "DIR" in each argument stands for the test's folder; the settings are
  // the test's own unless the arguments name theirs.
  ended run(std::vector<std::string> arguments) {
    bool settings = false;
    for (auto& a : arguments) {
      settings = settings || a == "--config-dir";
      a = replaced(a, "DIR", folder);
    }
    if (!settings) arguments.insert(arguments.begin(), {"--config-dir", folder + "/settings"});
    return runflashlink(arguments);
  }

  QTemporaryDir dir;
  std::string folder;
};

struct inputcase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::vector<std::string> says;  // each on stderr, "DIR" as in the arguments
  const char* made;               // a file the run leaves with lines in it
  friend void PrintTo(const inputcase& c, std::ostream* os) { *os << c.name; }
};

class inputs : public flashlinkrun, public ::testing::WithParamInterface<inputcase> {};

TEST_P(inputs, reach_the_file_typed) {
  const auto& c = GetParam();
  const ended r = run(c.arguments);
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.status, c.status) << r.err;
  for (const auto& text : c.says) EXPECT_NE(r.err.find(replaced(text, "DIR", folder)), std::string::npos) << r.err;
  if (*c.made) {
    EXPECT_NE(content(replaced(c.made, "DIR", folder)).find("01 B0 00"), std::string::npos);
  }
}

const std::vector<std::string> batch{"--batch", "--simulate", "gv2", "--image"};

std::vector<std::string> with(std::vector<std::string> first, const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

INSTANTIATE_TEST_SUITE_P(
    names, inputs,
    ::testing::Values(
        inputcase{"image_name_not_utf8",
                  with(batch, {"DIR/caf\xE9.img"}),
                  0,
                  {"DIR/caf\\xE9.img: 64 bytes, SHA-256", "simulated GV-2 received 64 bytes, identical to the image"},
                  ""},
        // Its limit of 10 bytes refuses the image: the file was read.
        inputcase{"settings_folder_not_utf8",
                  with({"--config-dir", "DIR/r\xE9glages"}, with(batch, {"DIR/image.bin"})),
                  1,
                  {"larger than a unit takes (10 bytes"},
                  ""},
        inputcase{"trace_name_not_utf8",
                  with({"--trace", "DIR/tr\xE9.txt"}, with(batch, {"DIR/image.bin"})),
                  0,
                  {"identical to the image"},
                  "DIR/tr\xE9.txt"},
        inputcase{"control_characters_escaped",
                  with(batch, {"DIR/a\x1B]0;x\x07.img"}),
                  1,
                  {"Cannot read the image file DIR/a\\e]0;x\\x07.img\n"},
                  ""},
        inputcase{"port_name_not_utf8",
                  {"--batch", "--port", "DIR/tty\xE9", "--image", "DIR/image.bin"},
                  1,
                  {"flashlink: --port DIR/tty\\xE9: a name that is not UTF-8 cannot be used here"},
                  ""},
        inputcase{"names_that_read_alike",
                  with({"--trace", "DIR/a\xE8"}, with(batch, {"DIR/a\xE9"})),
                  2,
                  {"two different names on the command line read as DIR/a"},
                  ""},
        // Images that are no file are refused at once, never read.
        inputcase{"endless_device", with(batch, {"/dev/zero"}), 1, {"/dev/zero is a device or a pipe, not a file"}, ""},
        inputcase{"pipe_as_image", with(batch, {"DIR/pipe"}), 1, {"DIR/pipe is a device or a pipe, not a file"}, ""},
        inputcase{"sixteen_gigabytes",
                  with(batch, {"DIR/huge.bin"}),
                  1,
                  {"DIR/huge.bin is larger than a unit takes (1048576 bytes"},
                  ""},
        // A trace that cannot be written fails the run, whole as the
        // download went.
        inputcase{"trace_on_a_full_device",
                  with({"--trace", "/dev/full"}, with(batch, {"DIR/image.bin"})),
                  1,
                  {"trace file /dev/full stopped: No space left on device", "identical to the image"},
                  ""},
        inputcase{"trace_to_a_pipe_nobody_reads",
                  with({"--trace", "DIR/pipe"}, with(batch, {"DIR/image.bin"})),
                  1,
                  {"flashlink: cannot write DIR/pipe: no program is reading from the pipe"},
                  ""},
        inputcase{"trace_into_a_folder",
                  with({"--trace", "DIR"}, with(batch, {"DIR/image.bin"})),
                  1,
                  {"flashlink: cannot write DIR: it is a folder"},
                  ""}),
    [](const auto& row) { return std::string(row.param.name); });

struct settingscase {
  const char* name;
  const char* image;  // "DIR" as above
  bool openport;      // the unit's port, or one that will not open
  int status;
  friend void PrintTo(const settingscase& c, std::ostream* os) { *os << c.name; }
};

class untouched : public flashlinkrun, public ::testing::WithParamInterface<settingscase> {};

// A batch run reads the settings and writes nothing back: not the port it
// was told to use, not a file longer than the store keeps.
TEST_P(untouched, settings_file_byte_for_byte) {
  const auto& c = GetParam();
  ::mkdir((folder + "/settings").c_str(), 0700);
  std::string before = "controlport\r\n/dev/ttyUSB7\r\nimagelimit\r\n 4096 \r\n";
  for (int i = 0; i < 300; ++i) before += "key" + std::to_string(i) + "\r\nvalue " + std::to_string(i) + "\r\n";
  const std::string settings = folder + "/settings/burnix.ini";
  write(settings, before);
  gvsim::simulator unit;
  ASSERT_TRUE(unit.start()) << unit.error();
  const ended r = run({"--batch", "--port", c.openport ? unit.device() : "/dev/gv-no-such-port", "--image", c.image});
  ASSERT_TRUE(r.finished) << r.err;
  EXPECT_EQ(r.status, c.status) << r.err;
  EXPECT_EQ(content(settings), before);
}

INSTANTIATE_TEST_SUITE_P(runs, untouched,
                         ::testing::Values(settingscase{"download", "DIR/image.bin", true, 0},
                                           settingscase{"image_refused", "DIR", true, 1},
                                           settingscase{"port_refused", "DIR/image.bin", false, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
