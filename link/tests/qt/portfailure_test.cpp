// A port that does not open or goes away is said in words a user can act
// on, over real pseudo-terminals: who holds it, that it is gone; and a lock
// file left by a program that no longer runs does not keep it closed.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "config.h"
#include "p2serial.h"
#include "porterrors.h"
#include "portlock.h"
#include "ptypair.h"
#include "qtsupport.h"
#include "unitlink.h"

extern char** environ;

namespace {

using testsupport::waitfor;

class portfailure : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.initconfig("burnix", std::filesystem::path(dir.path().toStdString()));
    link.setmessages([this](const QString& m) { messages << m; });
  }
  void TearDown() override {
    // The open port's own lock goes with it; one the port did not take
    // is the test's.
    link.closeport();
    if (!lock.isEmpty()) QFile::remove(lock);
  }
  // A lock file for the pseudo-terminal, as a program would have left it,
  // made `age` seconds ago.
  void leavelock(const std::string& text, int age = 5) {
    lock = p2serial::lockfile(QString::fromStdString(pty.device));
    ASSERT_FALSE(lock.isEmpty());
    std::ofstream(lock.toStdString(), std::ios::binary | std::ios::trunc) << text;
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
  }
  bool open() { return link.opendevice(QString::fromStdString(pty.device)); }

  QTemporaryDir dir;
  config::store settings;
  unitlink link{settings};
  QStringList messages;
  ptypair pty;
  QString lock;
};

// What the lock names, and whether the open takes the port over.
struct lockcase {
  const char* name;
  std::string (*text)();
  int age;
  bool opens;
};

void PrintTo(const lockcase& c, std::ostream* out) { *out << c.name; }

class stalelocks : public portfailure, public ::testing::WithParamInterface<lockcase> {};

std::string host() { return QSysInfo::machineHostName().toStdString(); }

long endedpid() {
  long pid = 4194303;
  while (p2sr::running(pid)) --pid;
  return pid;
}

TEST_P(stalelocks, are_taken_over_at_once) {
  const lockcase& c = GetParam();
  leavelock(c.text(), c.age);
  EXPECT_EQ(open(), c.opens) << link.lasterror().toStdString();
  if (c.opens) {
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    // The lock is the open port's own now.
    QFile file(lock);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(p2sr::readlock(file.readAll().toStdString())->pid, static_cast<long>(::getpid()));
  } else {
    // Made this second: it may be a program's that is still writing it.
    EXPECT_EQ(link.lasterror(), "locked by " + lock + ", which no running program holds; remove it if it stays");
    EXPECT_TRUE(QFileInfo::exists(lock));
  }
}

INSTANTIATE_TEST_SUITE_P(
    locks, stalelocks,
    ::testing::Values(lockcase{"empty", [] { return std::string(); }, 5, true},
                      lockcase{"ended_process", [] { return std::to_string(endedpid()) + "\nstemdesk\n" + host() + "\n"; },
                               0, true},
                      lockcase{"ended_process_padded", [] { return "    " + std::to_string(endedpid()) + "\n"; }, 0, true},
                      lockcase{"garbage", [] { return std::string("stemdesk\n"); }, 5, true},
                      lockcase{"empty_made_this_second", [] { return std::string(); }, 0, false}),
    [](const auto& row) { return std::string(row.param.name); });

// A program that runs and whose lock names it holds the port: the open is
// refused and says by whom, and its lock stays.
TEST_F(portfailure, a_running_holder_is_named) {
  pid_t sleeper = 0;
  const char* argv[] = {"sleep", "60", nullptr};
  ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  ASSERT_TRUE(waitfor([&] { return p2sr::programof(sleeper) == "sleep"; }));
  leavelock(std::to_string(sleeper) + "\nsleep\n" + host() + "\n");
  EXPECT_FALSE(open());
  EXPECT_EQ(link.lasterror(), "in use by PID " + QString::number(sleeper) + " (sleep)");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Error opening Controller serial port\n" + QString::fromStdString(pty.device) +
                             ": in use by PID " + QString::number(sleeper) + " (sleep)");
  EXPECT_TRUE(QFileInfo::exists(lock));
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
  // Gone, its lock is stale.
  EXPECT_TRUE(open()) << link.lasterror().toStdString();
}

// Two links of one program on one port: the second is told it is this
// very program that holds it.
TEST_F(portfailure, a_port_this_program_holds_is_said_so) {
  config::store other;
  other.initconfig("burnix", std::filesystem::path(dir.path().toStdString()));
  unitlink first{other};
  first.setmessages([](const QString&) {});
  ASSERT_TRUE(first.opendevice(QString::fromStdString(pty.device)));
  lock = p2serial::lockfile(QString::fromStdString(pty.device));
  EXPECT_FALSE(open());
  EXPECT_EQ(link.lasterror(), QString::fromStdString(p2sr::inuseby(::getpid(), p2sr::programof(::getpid()))));
  first.closeport();
  EXPECT_TRUE(open());
  lock.clear();
}

struct devicecase {
  const char* name;
  QString (*device)(const QTemporaryDir&);
  const char* reason;
};

void PrintTo(const devicecase& c, std::ostream* out) { *out << c.name; }

class notports : public portfailure, public ::testing::WithParamInterface<devicecase> {};

TEST_P(notports, are_said_plainly) {
  const devicecase& c = GetParam();
  const QString device = c.device(dir);
  EXPECT_FALSE(link.opendevice(device));
  EXPECT_EQ(link.lasterror(), c.reason);
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0], "Error opening Controller serial port\n" + device + ": " + c.reason);
}

INSTANTIATE_TEST_SUITE_P(
    devices, notports,
    ::testing::Values(devicecase{"missing", [](const QTemporaryDir& d) { return d.filePath("ttyUSB9"); },
                                 "there is no such device"},
                      devicecase{"plain_file",
                                 [](const QTemporaryDir& d) {
                                   const QString path = d.filePath("notes.txt");
                                   QFile f(path);
                                   (void)f.open(QIODevice::WriteOnly);
                                   return path;
                                 },
                                 "not a serial port"},
                      devicecase{"folder", [](const QTemporaryDir& d) { return d.path(); }, "a folder, not a serial port"}),
    [](const auto& row) { return std::string(row.param.name); });

// A pseudo-terminal whose other end closes fails its next read with
// "Inappropriate ioctl for device"; the user is told it is gone.
TEST_F(portfailure, a_vanished_device_is_gone) {
  ASSERT_TRUE(open());
  QString reason;
  QObject::connect(&link, &unitlink::portlost, &link, [&](const QString&) { reason = link.lasterror(); });
  pty.hangup();
  ASSERT_TRUE(waitfor([&] { return link.linestate() == unitlink::state::lost; }));
  EXPECT_EQ(reason, "the device is gone");
}

}  // namespace
