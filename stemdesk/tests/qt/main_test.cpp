// The program as a user starts it without anyone at the screen: pictures and
// batch runs that cannot reach a unit end with a message and a status, never
// with a box waiting for an answer. Runs the built stemdesk without a display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "programrun.h"

namespace {

using testsupport::runcase;

class programtest : public ::testing::TestWithParam<runcase> {};

TEST_P(programtest, ends_with_a_message_and_a_status) {
  QTemporaryDir dir;
  testsupport::expectends(STEMDESK_PROGRAM, GetParam(), dir.path());
}

INSTANTIATE_TEST_SUITE_P(
    arguments, programtest,
    ::testing::Values(
        runcase{"screenshots_without_a_unit", {"--screenshots", "FOLDER/shots", "--port", "FOLDER/none"}, 1,
                "stemdesk: No unit connected: FOLDER/none"},
        runcase{"batch_without_a_unit", {"--batch", "--port", "FOLDER/none", "--read", "FOLDER/read.znt"}, 1,
                "stemdesk: cannot open serial port FOLDER/none"},
        // A layout named alone opens in the window; the windowless modes
        // name theirs with their own options.
        runcase{"two_layouts", {"FOLDER/a.znt", "FOLDER/b.znt"}, 2, "stemdesk: one layout FILE at most"},
        runcase{"layout_with_batch", {"--batch", "--simulate", "gv2", "--write", "FOLDER/a.znt", "FOLDER/b.znt"}, 2,
                "stemdesk: a layout FILE opens in the window, not with --batch"}),
    [](const auto& row) { return std::string(row.param.name); });

// stemdesk FILE, as a file manager starts it for a double-clicked layout:
// the window opens the file, which it remembers as the last layout.
TEST(program, opens_the_layout_it_is_given) {
  QTemporaryDir dir;
  const QString layout = dir.filePath("from the unit.znt");
  const auto reader = testsupport::runprogram(
      STEMDESK_PROGRAM, {"--config-dir", dir.filePath("reading"), "--batch", "--simulate", "gv2", "--read", layout});
  ASSERT_TRUE(reader.finished);
  ASSERT_EQ(reader.status, 0) << reader.err.toStdString();

  QProcess program;
  program.setProcessEnvironment(testsupport::offscreen());
  // From the file's folder, by a relative name: it is remembered whole.
  program.setWorkingDirectory(dir.path());
  program.start(STEMDESK_PROGRAM, {"--config-dir", dir.filePath("settings"), "from the unit.znt"});
  ASSERT_TRUE(program.waitForStarted(60000));
  const auto remembered = [&] {
    QFile settings(dir.filePath("settings/gv-2.ini"));
    return settings.open(QIODevice::ReadOnly) && settings.readAll().contains(("znt_absolutepath\n" + layout + "\n").toUtf8());
  };
  QTRY_VERIFY_WITH_TIMEOUT(remembered(), 60000);
  EXPECT_EQ(program.state(), QProcess::Running);
  program.kill();
  program.waitForFinished(60000);
}

}  // namespace

namespace {

// Every key of the settings file at once holding a value no session writes:
// the program starts, draws its windows and ends as it would on defaults.
class extremesettings : public ::testing::TestWithParam<testsupport::oddsetting> {};

TEST_P(extremesettings, are_taken_within_bounds_or_not_at_all) {
  static const char* const keys[] = {
      "main_width", "main_height", "main_left", "main_top", "prefw_width", "prefw_height", "prefw_left", "prefw_top",
      "fmt0", "fmt1", "fmt2", "fmt3", "fmt4", "fmt5", "format0", "format1", "format2", "format3", "format4", "fmtindex",
      "mcnformat", "oprefix", "oqty", "znkey10", "znkey11", "gv1x2", "pacedexchange", "verifywrite",
      "backupbeforewrite", "znt_absolutepath", "recent0", "recent1", "monitortime", "monitormeaning", "sn",
      "kcoms-2147483648", "serport-2147483648", "serport0", "lbenet"};
  QTemporaryDir dir;
  testsupport::expectendsonsettings(STEMDESK_PROGRAM, dir.filePath("settings"), "gv-2.ini", keys, GetParam().value,
                                    {"--screenshots", dir.filePath("shots")});
}

INSTANTIATE_TEST_SUITE_P(settings, extremesettings, ::testing::ValuesIn(testsupport::oddsettings()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
