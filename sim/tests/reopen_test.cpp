// A program killed while it holds the port (no close of its own, so no
// TIOCNXCL and no settings put back) must find the port usable on its next
// run, as it would a real serial port: on a real device the last close ends
// the tty and its exclusive mode; the simulator keeps the device open itself,
// so it has to do the same on the last close.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "gvsim.h"
#include "line.h"

namespace {

struct leftcase {
  const char* name;
  // What the program set on top of raw mode before it was killed.
  tcflag_t cflag;
  tcflag_t lflag;
};

void PrintTo(const leftcase& c, std::ostream* out) { *out << c.name; }

// Opens the device as QSerialPort does (exclusive, then its line settings),
// sends a device type request and waits to be killed. Only calls that are
// safe after fork in a threaded program.
[[noreturn]] void holdport(const std::string& device, const leftcase& c, int ready) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0 || ::ioctl(fd, TIOCEXCL) != 0) _exit(1);
  termios t{};
  tcgetattr(fd, &t);
  cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD | c.cflag;
  t.c_lflag |= c.lflag;
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  cfsetispeed(&t, B38400);
  cfsetospeed(&t, B38400);
  if (tcsetattr(fd, TCSANOW, &t) != 0) _exit(1);
  const char request[] = {0x00, 0x11, 0x11};
  if (::write(fd, request, sizeof request) != sizeof request) _exit(1);
  const char byte = 1;
  if (::write(ready, &byte, 1) != 1) _exit(1);
  for (;;) pause();
}

// Opens the device without changing it; -1 with errno set when it cannot.
// Read-only, so that its close is told apart from the program's: two closes
// alike in a row that the simulator has not read yet reach it as one, and
// the program's would be lost in the check's.
int peek(const std::string& device) { return ::open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }

bool exclusive(int fd) {
  int on = 0;
  return ::ioctl(fd, TIOCGEXCL, &on) == 0 && on != 0;
}

// The lines the simulator traces on its own thread ("Tx 12 11 47 32 8C",
// "Free /dev/pts/7"), waited for on the test's.
class traced {
 public:
  std::function<void(std::string_view)> hook() {
    return [this](std::string_view line) {
      std::lock_guard l(lock_);
      lines_.emplace_back(line);
      changed_.notify_all();
    };
  }
  // Until `count` lines starting with `what` have come; false at the deadline.
  bool waitfor(std::string_view what, long count) {
    std::unique_lock l(lock_);
    return changed_.wait_for(l, gvsimtest::deadline, [&] {
      return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& s) { return s.starts_with(what); }) >=
             count;
    });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
};

// The program's process, killed when a failed check ends the test early.
struct held {
  pid_t pid;
  ~held() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

class gvsimreopen : public ::testing::TestWithParam<leftcase> {};

TEST_P(gvsimreopen, a_killed_program_opens_the_port_again) {
  traced unit;
  gvsim::options o;
  o.trace = unit.hook();
  gvsim::simulator sim(o);
  ASSERT_TRUE(sim.start()) << sim.error();
  const std::string device = sim.device();

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) holdport(device, GetParam(), ready[1]);
  held holder{child};
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the program could not open the port";
  close(ready[0]);
  // Answered, and the answer left unread.
  ASSERT_TRUE(unit.waitfor("Tx", 1));

  // While the program lives the port stays its own: another open is refused,
  // or (with CAP_SYS_ADMIN, which passes exclusive mode) finds it exclusive.
  {
    const int fd = peek(device);
    if (fd < 0) {
      EXPECT_EQ(errno, EBUSY);
    } else {
      EXPECT_TRUE(exclusive(fd));
      close(fd);
    }
  }
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  holder.pid = 0;

  // The simulator lets the device go once it has seen the last close; the
  // next run opens it, no longer exclusive, raw again.
  ASSERT_TRUE(unit.waitfor("Free", 1)) << "the program's close went unseen";
  {
    const int fd = peek(device);
    ASSERT_GE(fd, 0) << "the port stays refused after the program was killed";
    termios t{};
    EXPECT_FALSE(exclusive(fd)) << "the port stays exclusive after the program was killed";
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    EXPECT_EQ(t.c_lflag & (ECHO | ICANON), 0u) << "the port stays cooked after the program was killed";
    close(fd);
  }
  // The check's close is the last one too: once it has been seen, nothing
  // the next run writes is taken for what a dead program left behind.
  ASSERT_TRUE(unit.waitfor("Free", 2));

  // Nothing of the dead run is read: the reply to its request is gone.
  gvsimtest::line program(device);
  ASSERT_TRUE(program.isopen());
  EXPECT_EQ(program.ask(gvsimtest::frame("00 B3")), std::vector<std::string>{"1A B3 00 03 01 07 00 2A 02 11 01 05"});
}

INSTANTIATE_TEST_SUITE_P(gvsim, gvsimreopen,
                         ::testing::Values(leftcase{"qserialport_settings", CS8 | PARENB | PARODD | CSTOPB, 0},
                                           leftcase{"canonical_with_echo", CS8, ICANON | ECHO}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
