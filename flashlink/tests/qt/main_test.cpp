// The program as a user starts it: options, a missing display and files
// that are no image end with a message and a status, never with an uncaught
// exception. Runs the built flashlink without a display.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pickers.h"
#include "programrun.h"

namespace {

using testsupport::runcase;

// "IMAGE" in a case's arguments stands for an image of the test's own.
class programtest : public ::testing::TestWithParam<runcase> {};

TEST_P(programtest, ends_with_a_message_and_a_status) {
  QTemporaryDir dir;
  const QString image = dir.filePath("image.bin");
  {
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(64, 'x'));
  }
  testsupport::expectends(FLASHLINK_PROGRAM, GetParam(), dir.path(), {{"IMAGE", image}});
}

INSTANTIATE_TEST_SUITE_P(
    arguments, programtest,
    ::testing::Values(
        runcase{"unknown_option", {"--bogus"}, 2, "flashlink: Unknown option 'bogus'."},
        runcase{"bad_simulate", {"--simulate", "gv9"}, 2, "flashlink: --simulate takes gv2 or gv1"},
        runcase{"batch_without_a_port", {"--batch", "--image", "IMAGE"}, 2, "--batch needs --port DEVICE"},
        runcase{"no_display", {}, 1, "flashlink: no display to open the window on"},
        runcase{"folder_as_image", {"--batch", "--simulate", "gv2", "--image", "FOLDER"}, 1,
                "flashlink: The image FOLDER is a folder, not a file"},
        runcase{"folder_as_port", {"--batch", "--port", "FOLDER", "--image", "IMAGE"}, 1,
                "flashlink: cannot open serial port FOLDER"},
        // Pictures need no user: a port that will not open is said and ends
        // the run, never a box waiting for an answer.
        runcase{"screenshots_without_a_unit", {"--screenshots", "FOLDER/shots", "--port", "FOLDER/none"}, 1,
                "flashlink: no unit connected: FOLDER/none"},
        // An image named alone is chosen in the window; --batch takes its
        // own.
        runcase{"two_images", {"IMAGE", "IMAGE"}, 2, "flashlink: one IMAGE at most"},
        runcase{"image_with_batch", {"--batch", "--simulate", "gv2", "--image", "IMAGE", "IMAGE"}, 2,
                "flashlink: an IMAGE is chosen in the window, not with --batch"},
        runcase{"batch_done", {"--batch", "--simulate", "gv2", "--image", "IMAGE"}, 0,
                "simulated GV-2 received 64 bytes, identical to the image"},
        runcase{"unknown_language", {"--lang", "xx"}, 2, "flashlink: --lang takes a language such as de or en"},
        // Scripts read the batch mode's lines: they stay English.
        runcase{"batch_in_german", {"--lang", "de", "--batch", "--simulate", "gv2", "--image", "FOLDER"}, 1,
                "flashlink: The image FOLDER is a folder, not a file"}),
    [](const auto& row) { return std::string(row.param.name); });

// A burnix.ini left beside the program by an older flashlink is moved into
// the user's configuration folder once, and then read from there.
TEST(settings, moved_from_beside_the_program) {
  QTemporaryDir dir;
  const QString program = dir.filePath("bin/flashlink");
  QDir().mkpath(dir.filePath("bin"));
  ASSERT_TRUE(QFile::copy(FLASHLINK_PROGRAM, program));
  {
    QFile old(dir.filePath("bin/burnix.ini"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("imagelimit\n10\n");
    QFile image(dir.filePath("image.bin"));
    ASSERT_TRUE(image.open(QIODevice::WriteOnly));
    image.write(QByteArray(64, 'x'));
  }
  auto environment = QProcessEnvironment::systemEnvironment();
  environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
  // The moved file's limit (10 bytes) refuses the image: it was read.
  const auto run =
      testsupport::runprogram(program, {"--batch", "--simulate", "gv2", "--image", dir.filePath("image.bin")}, environment);
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.err.contains("larger than a unit takes (10 bytes")) << run.err.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath("bin/burnix.ini")));
  QFile moved(dir.filePath("config/flashlink/burnix.ini"));
  ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
  EXPECT_TRUE(moved.readAll().startsWith("imagelimit\n10\n"));
}

// The manuals are looked for in the installed documentation, then in the
// user's data folder; without any, the message says where to put them.
TEST(manuals, first_folder_holding_a_pdf) {
  QTemporaryDir dir;
  const QString system = dir.filePath("doc"), user = dir.filePath("user");
  QDir().mkpath(system);
  QDir().mkpath(user);
  EXPECT_EQ(znsr::manualfolder({system, user}), "");
  EXPECT_EQ(znsr::nomanuals({system, user}),
            "No product manuals found. Put the PDF manuals in " + system + " (for everyone) or " + user + " (for you).");
  QFile(user + "/GV-2.pdf").open(QIODevice::WriteOnly);
  EXPECT_EQ(znsr::manualfolder({system, user}), user);
  QFile(system + "/GV-1.pdf").open(QIODevice::WriteOnly);
  EXPECT_EQ(znsr::manualfolder({system, user}), system);
  qputenv("XDG_DATA_HOME", user.toUtf8());
  EXPECT_EQ(znsr::manualfolders(), (QStringList{"/usr/share/doc/flashlink/manuals", user + "/flashlink/manuals"}));
  qunsetenv("XDG_DATA_HOME");
}

}  // namespace

namespace {

// Every key of the settings file at once holding a value no session writes:
// the program starts, draws its windows and ends as it would on defaults.
class extremesettings : public ::testing::TestWithParam<testsupport::oddsetting> {};

TEST_P(extremesettings, are_taken_within_bounds_or_not_at_all) {
  static const char* const keys[] = {"imagefolder", "imagelimit", "monitortime", "monitormeaning", "serport0",
                                     "serport-2147483648", "main_width", "main_height", "main_left", "main_top",
                                     "flashkey0", "debugaddress", "debuglength"};
  QTemporaryDir dir;
  testsupport::expectendsonsettings(FLASHLINK_PROGRAM, dir.filePath("settings"), "burnix.ini", keys, GetParam().value,
                                    {"--simulate", "gv2", "--screenshots", dir.filePath("shots")});
}

INSTANTIATE_TEST_SUITE_P(settings, extremesettings, ::testing::ValuesIn(testsupport::oddsettings()),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
