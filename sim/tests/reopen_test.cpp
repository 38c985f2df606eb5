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

#include <thread>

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
int peek(const std::string& device) { return ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC); }

bool exclusive(int fd) {
  int on = 0;
  return ::ioctl(fd, TIOCGEXCL, &on) == 0 && on != 0;
}

class gvsimreopen : public ::testing::TestWithParam<leftcase> {};

TEST_P(gvsimreopen, a_killed_program_opens_the_port_again) {
  gvsim::simulator sim;
  ASSERT_TRUE(sim.start()) << sim.error();
  const std::string device = sim.device();

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) holdport(device, GetParam(), ready[1]);
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the program could not open the port";
  close(ready[0]);
  // Answered, and the answer left unread.
  ASSERT_TRUE(sim.waitfor([&] { return !sim.sent().empty(); }, gvsimtest::deadline));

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
  // Let the check's own close reach the simulator before the program dies.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);

  // The next run opens it, no longer exclusive, raw again.
  const auto end = std::chrono::steady_clock::now() + gvsimtest::deadline;
  bool reopened = false;
  termios t{};
  while (!reopened && std::chrono::steady_clock::now() < end) {
    const int fd = peek(device);
    if (fd >= 0) {
      reopened = !exclusive(fd) && tcgetattr(fd, &t) == 0 && (t.c_lflag & (ECHO | ICANON)) == 0;
      close(fd);
    }
    if (!reopened) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(reopened) << "the port stays exclusive or cooked after the program was killed";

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
