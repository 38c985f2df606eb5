// The program as a user starts it without anyone at the screen: pictures and
// batch runs that cannot reach a unit end with a message and a status, never
// with a box waiting for an answer. Runs the built stemdesk without a display.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

struct runcase {
  const char* name;
  QStringList arguments;  // "FOLDER" stands for the test's own
  int status;
  const char* says;  // on stderr
  friend void PrintTo(const runcase& c, std::ostream* os) { *os << c.name; }
};

class programtest : public ::testing::TestWithParam<runcase> {};

TEST_P(programtest, ends_with_a_message_and_a_status) {
  QTemporaryDir dir;
  QStringList arguments{"--config-dir", dir.filePath("settings")};
  for (QString a : GetParam().arguments) arguments << a.replace("FOLDER", dir.path());
  QProcess program;
  auto environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  program.setProcessEnvironment(environment);
  program.start(STEMDESK_PROGRAM, arguments);
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString err = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << err.toStdString();
  EXPECT_EQ(program.exitCode(), GetParam().status) << err.toStdString();
  EXPECT_TRUE(err.contains(QString(GetParam().says).replace("FOLDER", dir.path()))) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    arguments, programtest,
    ::testing::Values(
        runcase{"screenshots_without_a_unit", {"--screenshots", "FOLDER/shots", "--port", "FOLDER/none"}, 1,
                "stemdesk: No unit connected: FOLDER/none"},
        runcase{"batch_without_a_unit", {"--batch", "--port", "FOLDER/none", "--read", "FOLDER/read.znt"}, 1,
                "stemdesk: cannot open serial port FOLDER/none"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
