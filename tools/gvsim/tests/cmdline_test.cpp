// gvsim's options for the unit to start as, in-process, and the program
// itself started on a state file, changed over the line and dumped.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "cmdline.h"
#include "line.h"

// Declared here so that the spawn below hands the test's own environment to the gvsim process.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// A new directory under the system's temporary directory, named with a random number so that runs
// side by side do not share it. It is removed with everything in it when the object goes out of
// scope. Copying is deleted so that no two objects remove the same directory.
class folder {
 public:
  folder() : path_(fs::temp_directory_path() / ("gvsim-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_);
  }
  ~folder() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  folder(const folder&) = delete;
  folder& operator=(const folder&) = delete;
  // Returns the path of name inside the folder, and writes text there only when text is not empty.
  // So a call without text, as for missing.state, names a file that does not exist.
  std::string file(const std::string& name, const std::string& text = {}) const {
    const std::string p = (path_ / name).string();
    if (!text.empty()) std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  fs::path path_;
};

// args is taken by value, so inserting "gvsim" as argv[0] leaves the caller's list alone.
// parsecmdline gets argc and argv shaped as main gets them.
gvsim::cmdline parse(std::vector<const char*> args) {
  args.insert(args.begin(), "gvsim");
  return gvsim::parsecmdline(static_cast<int>(args.size()), args.data());
}

// One row of the table below. When error is not empty, statefile and seed go unchecked, because
// the test returns after comparing the error.
struct optioncase {
  const char* name;
  std::vector<const char*> args;
  std::string statefile;
  std::optional<std::uint32_t> seed;
  std::string error;
};

// Lets a failing case print by its name.
void PrintTo(const optioncase& c, std::ostream* out) { *out << c.name; }

class gvsimoptions : public ::testing::TestWithParam<optioncase> {};

TEST_P(gvsimoptions, parsed) {
  const optioncase& c = GetParam();
  const gvsim::cmdline got = parse(c.args);
  EXPECT_EQ(got.error, c.error);
  if (!c.error.empty()) return;
  EXPECT_EQ(got.statefile, c.statefile);
  EXPECT_EQ(got.randomseed, c.seed);
}

// The last argument names each generated test after its row, so row names must be valid test
// names; hence the underscores. Seeds are decimal only: 4294967295, the largest 32-bit value,
// passes, one more fails, and "0x10" is refused.
INSTANTIATE_TEST_SUITE_P(
    gvsim, gvsimoptions,
    ::testing::Values(
        optioncase{"none", {}, "", std::nullopt, ""},
        optioncase{"state", {"--state", "unit.state"}, "unit.state", std::nullopt, ""},
        optioncase{"state_inline", {"--state=unit.state"}, "unit.state", std::nullopt, ""},
        optioncase{"state_without_file", {"--state"}, "", std::nullopt, "--state needs a value"},
        optioncase{"state_empty", {"--state="}, "", std::nullopt, "bad value for --state: \"\" (a file)"},
        optioncase{"seed", {"--random-state", "42"}, "", 42u, ""},
        optioncase{"seed_zero", {"--random-state=0"}, "", 0u, ""},
        optioncase{"seed_largest", {"--random-state", "4294967295"}, "", 4294967295u, ""},
        optioncase{"seed_too_large", {"--random-state", "4294967296"}, "", std::nullopt,
                   "bad value for --random-state: 4294967296 (a seed, 0 to 4294967295)"},
        optioncase{"seed_negative", {"--random-state", "-1"}, "", std::nullopt,
                   "bad value for --random-state: -1 (a seed, 0 to 4294967295)"},
        optioncase{"seed_not_a_number", {"--random-state", "0x10"}, "", std::nullopt,
                   "bad value for --random-state: 0x10 (a seed, 0 to 4294967295)"},
        optioncase{"state_and_seed", {"--random-state", "1", "--state", "a"}, "", std::nullopt,
                   "--state and --random-state exclude each other"},
        optioncase{"demo_and_state", {"--state", "a", "--demo"}, "", std::nullopt,
                   "--demo and --state exclude each other"},
        optioncase{"layout_and_seed", {"--layout", "a.znt", "--random-state", "1"}, "", std::nullopt,
                   "--layout and --random-state exclude each other"},
        optioncase{"layout_and_demo", {"--demo", "--layout", "a.znt"}, "", std::nullopt,
                   "--layout and --demo exclude each other"},
        optioncase{"line_faults", {"--corrupt-every", "5", "--corrupt-chance=0.25", "--corrupt-seed", "9", "--drop-every", "7"},
                   "", std::nullopt, ""},
        optioncase{"chance_above_one", {"--corrupt-chance", "1.5"}, "", std::nullopt,
                   "bad value for --corrupt-chance: 1.5 (a chance, 0 to 1)"},
        optioncase{"chance_negative", {"--corrupt-chance", "-0.1"}, "", std::nullopt,
                   "bad value for --corrupt-chance: -0.1 (a chance, 0 to 1)"},
        optioncase{"chance_not_a_number", {"--corrupt-chance", "half"}, "", std::nullopt,
                   "bad value for --corrupt-chance: half (a chance, 0 to 1)"},
        optioncase{"corrupt_negative", {"--corrupt-every", "-2"}, "", std::nullopt,
                   "--corrupt-every and --drop-every count answers: 0 or more"},
        optioncase{"drop_negative", {"--drop-every=-1"}, "", std::nullopt,
                   "--corrupt-every and --drop-every count answers: 0 or more"},
        optioncase{"seed_of_chances_too_large", {"--corrupt-seed", "4294967296"}, "", std::nullopt,
                   "bad value for --corrupt-seed: 4294967296 (a seed, 0 to 4294967295)"}),
    [](const auto& row) { return std::string(row.param.name); });

// Checks the values of the four fault options arrive in c.sim.fault. Without the options, every
// count and the chance stay 0.
TEST(gvsimoptions, line_faults_reach_the_unit) {
  const gvsim::cmdline c =
      parse({"--corrupt-every", "5", "--corrupt-chance=0.25", "--corrupt-seed", "9", "--drop-every", "7"});
  ASSERT_EQ(c.error, "");
  EXPECT_EQ(c.sim.fault.corruptevery, 5);
  EXPECT_EQ(c.sim.fault.corruptchance, 0.25);
  EXPECT_EQ(c.sim.fault.corruptseed, 9u);
  EXPECT_EQ(c.sim.fault.dropevery, 7);
  const gvsim::faults healthy = parse({}).sim.fault;
  EXPECT_EQ(healthy.corruptevery, 0);
  EXPECT_EQ(healthy.corruptchance, 0);
  EXPECT_EQ(healthy.dropevery, 0);
}

TEST(gvsimloadstate, the_unit_of_each_option) {
  const folder f;
  const gvsim::unitstate given = gvsim::randomstate(3);
  const std::string good = f.file("good.state", gvsim::writestate(given));
  const std::string bad = f.file("bad.state", "gvsim state 1\nop2 on\nrow 3 00\n");
  const std::string missing = f.file("missing.state");

  // c is replaced by a fresh parse before each check, so no state carries over from the previous
  // one.
  gvsim::cmdline c = parse({"--random-state", "9"});
  EXPECT_EQ(gvsim::loadstate(c), "");
  EXPECT_TRUE(c.sim.state == gvsim::randomstate(9));

  c = parse({"--state", good.c_str()});
  EXPECT_EQ(gvsim::loadstate(c), "");
  EXPECT_TRUE(c.sim.state == given);

  c = parse({"--state", bad.c_str()});
  EXPECT_EQ(gvsim::loadstate(c), bad + ": line 3: track number 00 in row 3: numbers are 01 to FF");
  // After a failed load the unit state is still empty.
  EXPECT_FALSE(c.sim.state);

  c = parse({"--state", missing.c_str()});
  EXPECT_EQ(gvsim::loadstate(c), "cannot read " + missing);

  // --demo chooses a stem table, not a unit state, so loadstate has nothing to do and leaves the
  // state empty.
  c = parse({"--demo"});
  EXPECT_EQ(gvsim::loadstate(c), "");
  EXPECT_FALSE(c.sim.state);
}

// The program: the state it was started on answers, a configuration write
// changes it, and the dump on SIGTERM is the state as it then stood.
TEST(gvsimprogram, plays_the_state_and_dumps_it) {
  const folder f;
  gvsim::unitstate given = gvsim::randomstate(11);
  // Row 3 gets 20 tracks and rows 0 to 2 none, for the asks below. The name holds a zero byte and
  // 0xFF, so it is built with an explicit length of 8 rather than from a C string.
  for (std::uint8_t n = 1; n <= 20; ++n) given.table.tracks[3].push_back(static_cast<std::uint8_t>(0x80 + n));
  given.table.tracks[0].clear();
  given.table.tracks[1].clear();
  given.table.tracks[2].clear();
  given.table.tracknames[147] = std::string("\0\xFF\x0A\x1B    ", 8);  // O/P 2 track 20
  // Starts false, so the change the configuration write makes shows in the dump.
  given.op2 = false;
  const std::string state = f.file("unit.state", gvsim::writestate(given));
  const std::string dump = f.file("dump.state");

  // O_CLOEXEC keeps both pipe ends out of the child except the copy made at descriptor 1. Closing
  // the write end here after the spawn lets a read see end of file once gvsim has gone.
  int out[2];
  ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // gvsim's stderr summary is thrown away; only stdout, where it prints the device, reaches the
  // test.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  const std::string dumparg = "--dump-table=" + dump;
  const char* argv[] = {GVSIM_PROGRAM, "--state", state.c_str(), dumparg.c_str(), nullptr};
  pid_t pid = 0;
  // posix_spawn takes a non-const argv but does not write to it; hence the const_cast.
  const int spawned = posix_spawn(&pid, GVSIM_PROGRAM, &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  ASSERT_EQ(spawned, 0);

  // The device on the first line.
  std::string device;
  // One deadline covers the whole first line, and each poll waits only for the time left. Reading
  // one byte at a time takes nothing past the newline. A timeout, end of file or error ends the
  // loop with device short or empty.
  const auto end = std::chrono::steady_clock::now() + gvsimtest::deadline;
  for (char c = 0; c != '\n';) {
    pollfd p{out[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0 || read(out[0], &c, 1) != 1) break;
    if (c != '\n') device += c;
  }
  close(out[0]);
  // The checks that the program started come after the child has been stopped and reaped. That way
  // a failing test never leaves gvsim running.
  if (!device.empty()) {
    gvsimtest::line program(device);
    EXPECT_TRUE(program.isopen()) << device;
    if (program.isopen()) {
      // Row 0 is empty, row 3's first track O/P 2 track 1, its 20th track 20.
      EXPECT_EQ(program.ask(gvsimtest::frame("C1 51 00")), std::vector<std::string>{"D0 5A"});
      EXPECT_EQ(program.ask(gvsimtest::frame("C1 52 93")),
                std::vector<std::string>{"DA 52 30 93 00 FF 0A 1B 20 20 20 20"});
      EXPECT_EQ(program.ask(gvsimtest::frame("03 B1 02 18 01")), std::vector<std::string>{"10 01"});
    }
  }
  // The process's own descriptor becomes readable when it ends: waited for
  // with a deadline, not polled.
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  // The pidfd is opened before the signal. The child is not yet reaped, so the descriptor still
  // refers to it after it exits.
  kill(pid, SIGTERM);
  int status = 0;
  bool exited = false;
  if (ended >= 0) {
    pollfd watch{ended, POLLIN, 0};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(gvsimtest::deadline).count();
    // A readable pidfd means the process has ended, so waitpid returns at once. On a timeout, or
    // when pidfd_open failed, exited stays false.
    if (poll(&watch, 1, static_cast<int>(ms)) == 1) exited = waitpid(pid, &status, 0) == pid;
    close(ended);
  }
  if (!exited) {
    // Killed and reaped, so that no process is left behind, before the assertions below fail.
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_FALSE(device.empty()) << "gvsim printed no device";
  ASSERT_TRUE(exited) << "gvsim did not end on SIGTERM";
  // Status 0 also means the dump was written: main returns 1 when a dump cannot be written.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::ifstream file(dump, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  std::string error;
  // An empty result means the dump did not parse, and error says why.
  const auto dumped = gvsim::readstate(text.str(), error);
  ASSERT_TRUE(dumped) << error;
  gvsim::unitstate expected = given;
  // The dump must equal the state given, except for op2, which the configuration write sent above
  // has turned on.
  expected.op2 = true;
  EXPECT_TRUE(*dumped == expected) << text.str();
}

}  // namespace
