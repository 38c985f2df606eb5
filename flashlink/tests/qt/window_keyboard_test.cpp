// An update by keyboard alone: Tab to the "Update S/W" tab and an arrow
// onto it, Tab to Enable and Space, File and Return, Start and Space; the
// simulated unit receives the whole image.
#include <gtest/gtest.h>

#include <QTabBar>
#include <QTabWidget>

#include "flashfixture.h"
#include "gvversion.h"

namespace {

using namespace windowfixture;

class bykeyboard : public windowtest {
 protected:
  void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Tab until `target` has the focus; false when a whole round of the
  // window's controls passes without it.
  bool tabto(QWidget* target) {
    for (int i = 0; i < 100 && QApplication::focusWidget() != target; ++i) key(Qt::Key_Tab);
    return QApplication::focusWidget() == target;
  }
};

TEST_F(bykeyboard, enable_file_and_start_send_the_whole_image) {
  make();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  picked = image(2048, 7);

  auto* tabs = get<QTabWidget>("TabPanel1");
  ASSERT_TRUE(tabto(tabs->findChild<QTabBar*>()));
  key(Qt::Key_Right);
  ASSERT_EQ(tabs->tabText(tabs->currentIndex()), "Update S/W");

  ASSERT_TRUE(tabto(get<QPushButton>("kenabsw")));
  key(Qt::Key_Space);
  ASSERT_TRUE(tabto(get<QPushButton>("kfile")));
  key(Qt::Key_Return);
  ASSERT_TRUE(get<QLabel>("imageinfo")->text().startsWith("2048 bytes")) << get<QLabel>("imageinfo")->text().toStdString();
  ASSERT_TRUE(tabto(get<QPushButton>("kstart")));
  key(Qt::Key_Space);

  ASSERT_TRUE(waitfor([&] { return lcount() == "Finished"; }, 60000)) << lcount().toStdString();
  ASSERT_TRUE(unit->waitfor([&] { return unit->endofimage(); }, std::chrono::seconds(10)));
  EXPECT_EQ(unit->image(), imagebytes);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
}

}  // namespace

namespace {

// Help > About names the program's version, Qt's and the licence.
TEST_F(bykeyboard, help_about_names_version_qt_and_licence) {
  make();
  QString title, text;
  window->showabout = [&](const QString& t, const QString& x) {
    title = t;
    text = x;
  };
  auto* about = window->findChild<QAction*>("helpAbout");
  ASSERT_NE(about, nullptr);
  about->trigger();
  EXPECT_EQ(title, "About flashlink");
  EXPECT_TRUE(text.contains(GV_VERSION)) << text.toStdString();
  EXPECT_TRUE(text.contains(qVersion())) << text.toStdString();
  EXPECT_TRUE(text.contains("licence")) << text.toStdString();
}

}  // namespace
