// Why a port did not open or stopped, in words a user can act on; lock
// files and who holds a port.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "porterrors.h"
#include "portlock.h"

namespace {

namespace fs = std::filesystem;
using p2sr::portstep;

// opening is the wording when opening fails, and open the wording when a port already open reports
// the error. For most errors the open wording is "the device is gone".
struct reasoncase {
  const char* name;
  int error;
  const char* opening;
  const char* open;
};

void PrintTo(const reasoncase& c, std::ostream* out) { *out << c.name; }

class portreasons : public ::testing::TestWithParam<reasoncase> {};

const char* const gone = "the device is gone";
const char* const denied =
    "permission denied \u2014 add yourself to the dialout group (sudo adduser $USER dialout, then log in again)";

// Each error is checked twice: from its number through portreason, and from its system text
// through errnoof and portwords, which must find the same number and wording.
TEST_P(portreasons, worded_for_each_step_and_found_from_the_system_text) {
  const reasoncase& c = GetParam();
  EXPECT_EQ(p2sr::portreason(c.error, portstep::opening), c.opening);
  EXPECT_EQ(p2sr::portreason(c.error, portstep::open), c.open);
  // The serial port says only the system's text.
  const std::string system = std::strerror(c.error);
  EXPECT_EQ(p2sr::errnoof(system), c.error);
  EXPECT_EQ(p2sr::portwords(system, portstep::opening), c.opening);
  EXPECT_EQ(p2sr::portwords(system, portstep::open), c.open);
}

INSTANTIATE_TEST_SUITE_P(
    errors, portreasons,
    ::testing::Values(reasoncase{"no_such_file", ENOENT, "there is no such device", gone},
                      reasoncase{"no_such_device", ENODEV, "the device is not there (unplugged?)", gone},
                      reasoncase{"no_such_address", ENXIO, "the device is not there (unplugged?)", gone},
                      reasoncase{"input_output", EIO, gone, gone},
                      // What a closed pseudo-terminal answers while open.
                      reasoncase{"not_a_terminal", ENOTTY, "not a serial port", gone},
                      reasoncase{"access", EACCES, denied, denied},
                      reasoncase{"not_permitted", EPERM, denied, denied},
                      reasoncase{"busy", EBUSY, "in use by another program", "in use by another program"},
                      reasoncase{"folder", EISDIR, "a folder, not a serial port", gone},
                      reasoncase{"read_only", EROFS, "on a read-only file system, not a serial port", gone}),
    [](const auto& row) { return std::string(row.param.name); });

// For an error without wording, portreason gives an empty string and errnoof gives 0, as it does
// for an empty text. portwords then returns the system text unchanged.
TEST(portreasons, texts_without_words_stay_as_the_system_said_them) {
  EXPECT_EQ(p2sr::portreason(EINVAL, portstep::opening), "");
  EXPECT_EQ(p2sr::errnoof(std::strerror(EINVAL)), 0);
  EXPECT_EQ(p2sr::errnoof(""), 0);
  EXPECT_EQ(p2sr::portwords("Permission error while locking the device", portstep::opening),
            "Permission error while locking the device");
  EXPECT_EQ(p2sr::portwords(std::strerror(EINVAL), portstep::open), std::strerror(EINVAL));
}

// With an empty program name, the parentheses are left out.
TEST(portreasons, in_use_by) {
  EXPECT_EQ(p2sr::inuseby(4242, "minicom"), "in use by PID 4242 (minicom)");
  EXPECT_EQ(p2sr::inuseby(7, ""), "in use by PID 7");
}

struct namecase {
  const char* name;
  const char* device;
  const char* lock;
};

void PrintTo(const namecase& c, std::ostream* out) { *out << c.name; }

class locknames : public ::testing::TestWithParam<namecase> {};

// The rule the rows show: a leading /dev/ is dropped, every other slash becomes an underscore, and
// "LCK.." goes in front. So /tmp/xv/gv2 keeps its leading slash as "_".
TEST_P(locknames, as_the_serial_port_names_them) {
  EXPECT_EQ(p2sr::lockname(GetParam().device), GetParam().lock);
}

INSTANTIATE_TEST_SUITE_P(
    devices, locknames,
    ::testing::Values(namecase{"usb", "/dev/ttyUSB0", "LCK..ttyUSB0"}, namecase{"listed_name", "ttyS1", "LCK..ttyS1"},
                      namecase{"pseudo_terminal", "/dev/pts/4", "LCK..pts_4"},
                      namecase{"path_elsewhere", "/tmp/xv/gv2", "LCK.._tmp_xv_gv2"},
                      namecase{"by_id", "/dev/serial/by-id/usb-FTDI-if00", "LCK..serial_by-id_usb-FTDI-if00"}),
    [](const auto& row) { return std::string(row.param.name); });

struct lockcase {
  const char* name;
  const char* text;
  bool names;  // a process at all
  long pid;
  const char* program;
  const char* host;
};

void PrintTo(const lockcase& c, std::ostream* out) { *out << c.name; }

class lockfiles : public ::testing::TestWithParam<lockcase> {};

TEST_P(lockfiles, name_their_process) {
  const lockcase& c = GetParam();
  const auto owner = p2sr::readlock(c.text);
  ASSERT_EQ(owner.has_value(), c.names);
  if (!owner) return;
  EXPECT_EQ(owner->pid, c.pid);
  EXPECT_EQ(owner->program, c.program);
  EXPECT_EQ(owner->host, c.host);
}

// The PID is on the first line, leading blanks allowed, followed by optional program and host
// lines. A first line that is empty, not wholly a number, zero or negative names no process.
INSTANTIATE_TEST_SUITE_P(
    texts, lockfiles,
    ::testing::Values(lockcase{"qt", "5259\nstemdesk\nvm\n3d1219c7\nf75e9264\n", true, 5259, "stemdesk", "vm"},
                      lockcase{"uucp_padded", "      4242\n", true, 4242, "", ""},
                      lockcase{"pid_alone", "17", true, 17, "", ""},
                      lockcase{"empty", "", false, 0, "", ""},
                      lockcase{"blank_line", "\n", false, 0, "", ""},
                      lockcase{"not_a_number", "stemdesk\n", false, 0, "", ""},
                      lockcase{"number_then_text", "12ab\n", false, 0, "", ""},
                      lockcase{"zero", "0\n", false, 0, "", ""},
                      lockcase{"negative", "-5\n", false, 0, "", ""}),
    [](const auto& row) { return std::string(row.param.name); });

// A folder laid out as /proc is: a folder a process with its comm file
// and its descriptors.
class fakeproc {
 public:
  // A random suffix keeps concurrent runs apart under the shared temp folder.
  fakeproc() : root_(fs::temp_directory_path() / ("gvproc-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_);
  }
  // The error_code form keeps a failed removal from throwing out of a destructor.
  ~fakeproc() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Copying is deleted so that two objects never remove the same tree.
  fakeproc(const fakeproc&) = delete;
  fakeproc& operator=(const fakeproc&) = delete;

  // Writes root/pid/comm with a trailing newline, as the real file has. Each path in open becomes
  // a symlink root/pid/fd/0, 1, and so on, in the given order.
  void process(long pid, const std::string& comm, const std::vector<fs::path>& open = {}) {
    const fs::path dir = root_ / std::to_string(pid);
    fs::create_directories(dir / "fd");
    std::ofstream(dir / "comm") << comm << "\n";
    int fd = 0;
    for (const auto& target : open) fs::create_symlink(target, dir / "fd" / std::to_string(fd++));
  }
  const fs::path& root() const { return root_; }
  // Creates an empty file under the root and returns its path.
  fs::path file(const std::string& name) const {
    std::ofstream(root_ / name) << "";
    return root_ / name;
  }

 private:
  fs::path root_;
};

// Judged against host "vm", a lock whose PID has a directory under root is held. An empty,
// unreadable or not-running PID is stale. A lock from another host is elsewhere, whatever its PID,
// since that PID cannot be checked here.
TEST(lockfiles, a_lock_of_a_running_process_is_held_others_are_stale) {
  fakeproc proc;
  proc.process(4242, "minicom");
  using p2sr::lockstate;
  const auto judged = [&](const char* text) { return p2sr::judgelock(text, "vm", proc.root()); };
  EXPECT_EQ(judged("").state, lockstate::stale);
  EXPECT_EQ(judged("garbage\n").state, lockstate::stale);
  EXPECT_EQ(judged("4243\nstemdesk\nvm\n").state, lockstate::stale);
  EXPECT_EQ(judged("4242\nminicom\nvm\n").state, lockstate::held);
  EXPECT_EQ(judged("      4242\n").state, lockstate::held);
  EXPECT_EQ(judged("4243\nstemdesk\nstudio\n").state, lockstate::elsewhere);

  // The program as the process calls itself now, else as the lock says.
  EXPECT_EQ(p2sr::holderwords(judged("4242\nsomething\nvm\n"), proc.root()), "in use by PID 4242 (minicom)");
  EXPECT_EQ(p2sr::holderwords(judged("4243\nstemdesk\nstudio\n"), proc.root()),
            "in use by PID 4243 (stemdesk) on studio");
  // A stale lock gives no words.
  EXPECT_EQ(p2sr::holderwords(judged("4243\nstemdesk\nvm\n"), proc.root()), "");
  EXPECT_TRUE(p2sr::running(4242, proc.root()));
  EXPECT_FALSE(p2sr::running(4243, proc.root()));
  EXPECT_EQ(p2sr::programof(4243, proc.root()), "");
}

// holders resolves each fd link and the given path alike, so the link gv2 matches processes
// holding ttyUSB0. The PIDs come back in ascending order.
TEST(holders, found_through_their_descriptors) {
  fakeproc proc;
  const fs::path device = proc.file("ttyUSB0");
  const fs::path other = proc.file("ttyUSB1");
  // A link to the device is the device.
  fs::create_symlink(device, proc.root() / "gv2");
  proc.process(300, "minicom", {other, device});
  proc.process(20, "stemdesk", {device});
  proc.process(21, "bash", {other});
  // self is a non-numeric entry, as /proc has; the expected list shows it is not counted.
  fs::create_directories(proc.root() / "self");
  EXPECT_EQ(p2sr::holders(proc.root() / "gv2", proc.root()), (std::vector<long>{20, 300}));
  // The PID passed in is left out, so asking as process 20 names only 300.
  EXPECT_EQ(p2sr::holderwords(device, 20, proc.root()), "in use by PID 300 (minicom)");
  EXPECT_EQ(p2sr::holderwords(other, 300, proc.root()), "in use by PID 21 (bash)");
  EXPECT_EQ(p2sr::holderwords(proc.root() / "none", 1, proc.root()), "");
}

// No root is passed here, so the real process table is read. The file stays open across the call
// so this process must be among the holders, and is closed only afterwards.
TEST(holders, this_process_among_the_real_ones) {
  fakeproc dir;
  const fs::path device = dir.file("port");
  const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const auto found = p2sr::holders(device);
  ::close(fd);
  EXPECT_NE(std::find(found.begin(), found.end(), static_cast<long>(::getpid())), found.end());
  EXPECT_TRUE(p2sr::running(::getpid()));
  EXPECT_FALSE(p2sr::programof(::getpid()).empty());
}

}  // namespace
