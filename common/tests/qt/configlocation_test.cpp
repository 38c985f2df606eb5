#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include "configlocation.h"
#include "popupwindow.h"
#include "windowplace.h"

namespace {

// Both programs keep their file in the user's configuration folder, named
// after the program, wherever the program itself lies.
TEST(configlocation, files_live_in_the_users_configuration_folder) {
  QTemporaryDir dir;
  qputenv("XDG_CONFIG_HOME", dir.filePath("xdg").toUtf8());
  EXPECT_EQ(config::folderfor("stemdesk"), dir.filePath("xdg/stemdesk"));
  EXPECT_EQ(config::folderfor("flashlink"), dir.filePath("xdg/flashlink"));
  qunsetenv("XDG_CONFIG_HOME");
}

// A file in the old place is moved once; one already in the new place is
// never replaced; nothing happens when there is nothing to move.
TEST(configlocation, settings_move_once_from_the_old_place) {
  QTemporaryDir dir;
  const QString old = dir.filePath("share");
  const QString folder = dir.filePath("config/stemdesk");
  QDir().mkpath(old);
  const auto write = [](const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  const auto read = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_EQ(config::movesettings("gv-2", folder, old), "");
  write(old + "/gv-2.ini", "controlport\nttyS1\n");
  EXPECT_EQ(config::movesettings("gv-2", folder, old), old + "/gv-2.ini");
  EXPECT_FALSE(QFile::exists(old + "/gv-2.ini"));
  EXPECT_EQ(read(folder + "/gv-2.ini"), "controlport\nttyS1\n");
  EXPECT_EQ(config::movedmessage(old + "/gv-2.ini", folder, "gv-2"),
            "Settings moved from " + old + "/gv-2.ini to " + folder + "/gv-2.ini");
  write(old + "/gv-2.ini", "older");
  EXPECT_EQ(config::movesettings("gv-2", folder, old), "");
  EXPECT_EQ(read(folder + "/gv-2.ini"), "controlport\nttyS1\n");
  EXPECT_EQ(read(old + "/gv-2.ini"), "older");
  // A folder of that name in the old place is not a settings file.
  QDir().mkpath(old + "/burnix.ini");
  EXPECT_EQ(config::movesettings("burnix", dir.filePath("config/flashlink"), old), "");
  EXPECT_EQ(config::movesettings("gv-2", old, old), "");
}

TEST(configlocation, override_folder_is_created_and_used) {
  QTemporaryDir dir;
  const QString folder = dir.path() + "/cfg";
  config::store settings;
  EXPECT_EQ(config::openstore(settings, "burnix", "/nonexistent", folder), config::openresult::nofile);
  settings.putstring("basefont", "System");
  EXPECT_TRUE(QFile::exists(folder + "/burnix.ini"));
}

// A first start makes the folder and writes the defaults without a word;
// so does one in an empty folder; a folder holding other things but not
// the file is still reported.
TEST(configlocation, first_start_writes_the_defaults) {
  QTemporaryDir dir;
  QString written;
  config::store settings;
  const QString folder = dir.path() + "/new/share";
  EXPECT_EQ(config::openorstart(settings, "gv-2", folder, {}, written), config::openresult::loaded);
  EXPECT_EQ(written, folder + "/gv-2.ini");
  EXPECT_TRUE(QFile::exists(written));
  written.clear();
  // --config-dir naming a folder that is not there yet is a first start too.
  EXPECT_EQ(config::openorstart(settings, "gv-2", "/nonexistent", dir.path() + "/given", written), config::openresult::loaded);
  EXPECT_EQ(written, dir.path() + "/given/gv-2.ini");
  written.clear();
  QDir().mkpath(dir.path() + "/empty");
  EXPECT_EQ(config::openorstart(settings, "gv-2", "/nonexistent", dir.path() + "/empty", written),
            config::openresult::loaded);
  EXPECT_EQ(written, dir.path() + "/empty/gv-2.ini");
  written.clear();
  QDir().mkpath(dir.path() + "/other");
  QFile other(dir.path() + "/other/notes.txt");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  EXPECT_EQ(config::openorstart(settings, "gv-2", dir.path() + "/other", {}, written), config::openresult::nofile);
  EXPECT_TRUE(written.isEmpty());
}

TEST(configlocation, missing_store_is_named) {
  QTemporaryDir dir;
  config::store settings;
  EXPECT_EQ(config::missingmessage(config::openstore(settings, "gv-2", dir.path() + "/absent", {})), "config directory missing");
  EXPECT_EQ(config::missingmessage(config::openstore(settings, "gv-2", dir.path(), {})), "config file missing");
  settings.putstring("controlport", "ttyS0");
  EXPECT_EQ(config::missingmessage(config::openstore(settings, "gv-2", dir.path(), {})), "");
}

TEST(windowplace, top_is_kept_below_the_menu_bar) {
  QTemporaryDir dir;
  config::store settings;
  config::openstore(settings, "gv-2", dir.path(), {});
  QWidget window;
  window.move(100, 200);
  settings.putint("main_left", 40);
  settings.putint("main_top", 10);
  config::getwindowpoz(settings, &window, "main");
  EXPECT_EQ(window.pos(), QPoint(40, 30));
  window.resize(500, 300);
  config::putwindowsize(settings, &window, "main");
  QWidget other;
  config::getwindowsize(settings, &other, "main");
  EXPECT_EQ(other.size(), QSize(500, 300));
}

// A stored side no screen has is not taken; the window keeps its own.
TEST(windowplace, sizes_no_screen_has_are_not_taken) {
  struct sizecase {
    int width, height;
    QSize expected;
  };
  const QSize own(300, 200);
  const std::vector<sizecase> cases = {
      {500, 300, QSize(500, 300)},
      {8192, 8192, QSize(8192, 8192)},
      {2147483647, 300, QSize(300, 300)},
      {8193, 100000, own},
      {0, -5, own},
      {-2147483647, 250, QSize(300, 250)},
  };
  QTemporaryDir dir;
  config::store settings;
  config::openstore(settings, "gv-2", dir.path(), {});
  for (const auto& c : cases) {
    settings.putint("main_width", c.width);
    settings.putint("main_height", c.height);
    QWidget window;
    window.resize(own);
    config::getwindowsize(settings, &window, "main");
    EXPECT_EQ(window.size(), c.expected) << c.width << " x " << c.height;
  }
}

// A stored place no desktop reaches is not taken either: every sum of it
// with a size would overflow.
TEST(windowplace, places_no_desktop_reaches_are_not_taken) {
  struct placecase {
    int left, top;
    QPoint expected;
  };
  const QPoint own(10, 40);
  const std::vector<placecase> cases = {
      {200, 100, QPoint(200, 100)},
      {-65536, 65536, QPoint(-65536, 65536)},
      {2147483647, 100, QPoint(10, 100)},
      {100, -2147483647 - 1, QPoint(100, 40)},
      {65537, -65537, own},
  };
  QTemporaryDir dir;
  config::store settings;
  config::openstore(settings, "gv-2", dir.path(), {});
  for (const auto& c : cases) {
    settings.putint("main_left", c.left);
    settings.putint("main_top", c.top);
    QWidget window;
    window.move(own);
    config::getwindowpoz(settings, &window, "main");
    EXPECT_EQ(window.pos(), c.expected) << c.left << ", " << c.top;
  }
}

TEST(popupwindow, opens_hidden_and_is_placed_beside_the_pointer) {
  popupwindow window;
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(popupwindow::placement({100, 50}, 200, 1024), QPoint(140, 50));
  EXPECT_EQ(popupwindow::placement({1004, 50}, 200, 1024), QPoint(764, 50));
  window.popup("Set Format", 2, 5);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), "Set Format");
  EXPECT_EQ(window.popuptype, 2);
  EXPECT_EQ(window.column, 5);
}

TEST(popupwindow, open1_comes_once_and_before_a_popup_in_the_same_turn) {
  popupwindow window;
  int opens = 0;
  bool visibleatopen = true;
  QObject::connect(&window, &popupwindow::open1, [&] {
    ++opens;
    visibleatopen = window.isVisible();
  });
  window.popup("Link To", 1, 2);
  EXPECT_EQ(opens, 1);
  EXPECT_FALSE(visibleatopen);
  QCoreApplication::processEvents();
  window.popup("Link To", 1, 2);
  EXPECT_EQ(opens, 1);
}

}  // namespace
