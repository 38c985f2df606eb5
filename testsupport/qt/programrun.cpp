/*
 * Starts a built program as a child process with a chosen environment, waits for it to end, and
 * gathers how it ended, its status and its output. nodisplay and offscreen each copy the test's
 * own environment and change only the display variables, so either one can be passed to
 * runprogram. expectends and expectendsonsettings build a command line that begins with
 * --config-dir, call runprogram, and check the result with gtest.
 */
#include "programrun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace testsupport {

namespace {

// A program that has not ended in this long hangs: it waits for an answer
// nobody gives.
constexpr int deadlinems = 60000;

}  // namespace

QProcessEnvironment nodisplay() {
  auto environment = QProcessEnvironment::systemEnvironment();
  // QT_QPA_PLATFORM is removed along with the two display variables, so no platform chosen by the
  // calling shell stays in force.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
  return environment;
}

QProcessEnvironment offscreen() {
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  return environment;
}

programrun runprogram(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
                      const QString& folder) {
  QProcess process;
  process.setProcessEnvironment(environment);
  // An empty folder leaves the child in the test's own working directory.
  if (!folder.isEmpty()) process.setWorkingDirectory(folder);
  process.start(program, arguments);
  programrun run;
  // finished is false when the wait runs out, and also when the program could not be started at
  // all.
  run.finished = process.waitForFinished(deadlinems);
  if (!run.finished) {
    // A hung program is killed and waited for again, so its exit status and whatever it wrote
    // before the kill can still be read.
    process.kill();
    process.waitForFinished(deadlinems);
  }
  run.exit = process.exitStatus();
  run.status = process.exitCode();
  run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
  run.err = QString::fromLocal8Bit(process.readAllStandardError());
  return run;
}

void expectends(const QString& program, const runcase& c, const QString& folder,
                const std::vector<std::pair<QString, QString>>& words) {
  QStringList arguments{"--config-dir", folder + "/settings"};
  // a is taken by value, so the replacements change a copy and never c itself.
  for (QString a : c.arguments) {
    // Words are replaced before "FOLDER", so a meaning that holds "FOLDER" is replaced as well:
    // {"IMAGE", "FOLDER/x.png"} becomes folder + "/x.png".
    for (const auto& [word, meaning] : words) a.replace(word, meaning);
    arguments << a.replace("FOLDER", folder);
  }
  const programrun run = runprogram(program, arguments);
  // ASSERT returns from this helper, so the checks below never look at a killed run.
  ASSERT_TRUE(run.finished) << "still running: " << run.err.toStdString();
  EXPECT_EQ(run.exit, QProcess::NormalExit) << run.err.toStdString();
  EXPECT_EQ(run.status, c.status) << run.err.toStdString();
  // says is copied before "FOLDER" is replaced in it, and it only has to appear somewhere in
  // stderr.
  EXPECT_TRUE(run.err.contains(QString(c.says).replace("FOLDER", folder))) << run.err.toStdString();
}

std::vector<oddsetting> oddsettings() {
  return {{"largest_int", "2147483647"},
          {"smallest_int", "-2147483648"},
          {"past_any_int", "99999999999999999999"},
          {"minus_one", "-1"},
          {"a_float", "1e308"},
          {"empty", ""},
          {"terminal_controls", "\x1B[2J\x07\x1B]0;x"},
          {"a_long_line", QByteArray(70000, 'x')}};
}

void expectendsonsettings(const QString& program, const QString& folder, const QString& name,
                          std::span<const char* const> keys, const QByteArray& value, const QStringList& arguments) {
  ASSERT_TRUE(QDir().mkpath(folder));
  QFile ini(folder + "/" + name);
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // Each key is followed by the value on the next line, written as raw bytes with no escaping.
  for (const char* key : keys) ini.write(QByteArray(key) + "\n" + value + "\n");
  // The file is closed before the run, so all its bytes are written when the program opens it.
  ini.close();
  const programrun run = runprogram(program, QStringList{"--config-dir", folder} + arguments);
  ASSERT_TRUE(run.finished) << "still running: " << run.err.toStdString();
  EXPECT_EQ(run.exit, QProcess::NormalExit) << run.err.toStdString();
  EXPECT_EQ(run.status, 0) << run.err.toStdString();
}

}  // namespace testsupport
