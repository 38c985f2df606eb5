// stemdesk's main window driven through its widgets, found by objectName:
// The window as it opens: its controls, its columns, its menus, its place on
// the screen, and errors the program survives.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>

#include "app.h"
#include "config.h"
#include "p2view.h"
#include "prefw.h"
#include "qtsupport.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;

struct control {
  const char* name;
  const char* caption;
  const char* help;  // nullptr: not checked
};

TEST_F(windowtest, opens_with_its_window_groups_and_controls) {
  make();
  EXPECT_EQ(window->objectName(), "main");
  EXPECT_EQ(window->windowTitle(), "stemdesk — untitled[*]");
  EXPECT_EQ(window->size(), QSize(1032, 421));
  EXPECT_EQ(window->minimumSize(), QSize(64, 64));
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

  const control controls[] = {
      {"kadd", "Add", nullptr},
      {"kupdate", "Update", nullptr},
      {"kdelete", "Delete", nullptr},
      {"kclear", "All", nullptr},
      {"BevelButton3", "Selected", nullptr},
      {"ksave", "Save", "Save layout to disc"},
      {"kload", "Load", "Load layout from Disc"},
      {"kwrite", "Write", nullptr},
      {"kread", "Read", nullptr},
      {"BevelButton4", "Abort", nullptr},
      {"BevelButton1", "Test", nullptr},
      {"kp2view", "view comms", nullptr},
      {"kstemname_add1", "Add", "Add to List"},
      {"kstemname_del1", "Remove", "Remove From List"},
      {"gv1x2", "GV-1*2", nullptr},
      {"znop2", "O/P 2", nullptr},
      {"showall", "show all", nullptr},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    auto* b = get<QAbstractButton>(c.name);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), c.caption);
    if (c.help) {
      EXPECT_EQ(b->toolTip(), c.help);
    }
  }
  for (const char* title : {"Add/Modify Stem", "StemName, Description", "Port", "Track Format", "Objects", "Clear",
                            "Disk", "GV-1/2", "Test"}) {
    auto* g = get<QGroupBox>(title);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->title(), title);
  }
  EXPECT_EQ(member<QRadioButton>("rbport", 0)->text(), "O/P 1");
  EXPECT_EQ(member<QRadioButton>("rbport", 1)->text(), "O/P 2 (I/P)");
  EXPECT_EQ(member<QPushButton>("kincdec", 0)->text(), "+");
  EXPECT_EQ(member<QPushButton>("kincdec", 1)->text(), "-");

  // First start: the built-in captions and names, no format lit.
  const char* captions[] = {"Mono", "Stereo", "5.1", "7.1", "9.1", "Obj"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(fmt(i)->caption, captions[i]);
    EXPECT_EQ(fmt(i)->toolTip(), "Select format, Right Click to name");
    EXPECT_FALSE(fmt(i)->lit);
  }
  EXPECT_EQ(get<QLineEdit>("trkfmt")->toolTip(), "Comma Separated list");
  EXPECT_EQ(text("trkfmt"), "");
  EXPECT_EQ(text("pfix"), "O");
  EXPECT_EQ(text("oqty"), "10");
  auto* names = get<QComboBox>("znstemname");
  EXPECT_EQ(names->toolTip(), "Select/Enter Stem Name");
  ASSERT_EQ(names->count(), 4);
  EXPECT_EQ(names->itemText(0), "Dx, Dialogue Stem");
  EXPECT_TRUE(member<QRadioButton>("rbport", 0)->isChecked());

  auto* kcoms = get<stemdeskui::znkey>("kcoms");
  EXPECT_EQ(kcoms->caption, "Connect");
  EXPECT_EQ(settings.getstring("kcoms-2147483648"), "Connect");
  EXPECT_FALSE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_FALSE(get<QCheckBox>("gv1x2")->isChecked());
  EXPECT_FALSE(get<QCheckBox>("showall")->isChecked());
  auto* pwheel = get<QProgressBar>("pwheel");
  EXPECT_FALSE(pwheel->isVisible());
  EXPECT_FALSE(pwheel->isEnabled());
  EXPECT_EQ(get<QLabel>("ecount")->text(), "0");
  auto* timer = window->findChild<QTimer*>("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 50);
  EXPECT_TRUE(timer->isActive());

  auto* table = lbstem();
  ASSERT_EQ(table->model()->columnCount(), 12);
  EXPECT_TRUE(table->showGrid());
  for (int c = 0; c < 12; ++c)
    EXPECT_EQ(table->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              std::string(stemtable::headings()[static_cast<std::size_t>(c)]));

  const std::pair<const char*, const char*> menus[] = {
      {"FileQuit", "&Quit"},       {"EditUndo", "&Undo"},   {"EditCut", "Cu&t"},
      {"EditCopy", "&Copy"},       {"EditPaste", "&Paste"}, {"EditClear", "&Delete"},
      {"EditSelectAll", "Select &All"}, {"viewCommPort", "Comm Port"}, {"viewP2Cmds", "P2 Cmds"}};
  for (const auto& [name, caption] : menus) {
    auto* a = window->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->text(), caption);
  }
  EXPECT_EQ(window->findChild<QAction*>("FileQuit")->shortcut(), QKeySequence("Ctrl+Q"));
  EXPECT_EQ(window->findChild<QAction*>("EditCut")->shortcut(), QKeySequence("Ctrl+X"));
  EXPECT_TRUE(window->findChild<QAction*>("EditClear")->shortcut().isEmpty());
}

struct widthcase {
  const char* name;
  bool showall;
  bool gv1x2;
  std::vector<int> hidden;
  friend void PrintTo(const widthcase& c, std::ostream* os) { *os << c.name; }
};

class widths : public windowtest, public ::testing::WithParamInterface<widthcase> {};

// Hidden columns keep their cells; "GV-1*2" is stored and comes back.
TEST_P(widths, follow_the_two_boxes) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  if (GetParam().showall) click("showall");
  if (GetParam().gv1x2) click("gv1x2");
  for (int c = 0; c < 12; ++c) {
    const bool hidden = std::count(GetParam().hidden.begin(), GetParam().hidden.end(), c) > 0;
    EXPECT_EQ(lbstem()->isColumnHidden(c), hidden) << c;
  }
  EXPECT_EQ(cell(0, t::t_gv2), "Stem 1");
  EXPECT_EQ(cell(0, t::t_tracks), "M");
  // Description takes what is left, at least its own width; the others keep
  // their widths.
  ASSERT_TRUE(waitfor([&] {
    auto* header = lbstem()->horizontalHeader();
    return header->sectionSize(t::t_desc) >= 130 && header->length() >= lbstem()->viewport()->width();
  }));
  EXPECT_EQ(lbstem()->horizontalHeader()->sectionSize(t::t_name), 60);
  if (GetParam().showall) {
    // Too narrow for every column: a scroll bar, the headings whole.
    window->resize(420, window->height());
    ASSERT_TRUE(waitfor([&] { return lbstem()->horizontalScrollBar()->maximum() > 0; }));
    EXPECT_EQ(lbstem()->horizontalHeader()->sectionSize(t::t_port), 95);
  }
  restart();
  EXPECT_EQ(get<QCheckBox>("gv1x2")->isChecked(), GetParam().gv1x2);
  EXPECT_FALSE(get<QCheckBox>("showall")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(boxes, widths,
                         ::testing::Values(widthcase{"neither", false, false, {t::t_gv2, t::t_index, t::t_tracks}},
                                           widthcase{"gv1x2", false, true, {t::t_index, t::t_tracks}},
                                           widthcase{"showall", true, false, {}}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(windowtest, menus_show_the_comm_port_and_the_monitor_and_closing_quits) {
  make();
  EXPECT_FALSE(monitor->isVisible());
  window->findChild<QAction*>("viewP2Cmds")->trigger();
  EXPECT_TRUE(monitor->isVisible());
  window->findChild<QAction*>("viewCommPort")->trigger();
  QPointer<prefw> comport = window->comportifmade();
  ASSERT_NE(comport, nullptr);
  EXPECT_TRUE(comport->isVisible());
  EXPECT_EQ(comport->windowTitle(), "Comm Port");

  // "Connect" hides and shows it.
  clickkey(get<stemdeskui::znkey>("kcoms"));
  EXPECT_FALSE(comport->isVisible());
  clickkey(get<stemdeskui::znkey>("kcoms"));
  EXPECT_TRUE(comport->isVisible());

  // Its close box ends it; the next use makes a new one.
  comport->close();
  ASSERT_TRUE(waitfor([&] { return comport.isNull(); }));
  window->findChild<QAction*>("viewCommPort")->trigger();
  ASSERT_NE(window->comportifmade(), nullptr);
  EXPECT_TRUE(window->comportifmade()->isVisible());

  // "view comms" shows the monitor; closing the main window quits although
  // both are open.
  monitor->hide();
  click("kp2view");
  EXPECT_TRUE(monitor->isVisible());
  window->close();
  EXPECT_EQ(quits, 1);
  window->findChild<QAction*>("FileQuit")->trigger();
  EXPECT_EQ(quits, 2);
}

TEST_F(windowtest, window_place_and_size_are_stored_and_kept_on_the_screen) {
  make();
  window->move(120, 140);
  window->resize(700, 400);
  QTest::qWait(50);
  EXPECT_EQ(settings.getint("main_left"), 120);
  EXPECT_EQ(settings.getint("main_top"), 140);
  EXPECT_EQ(settings.getint("main_width"), 700);
  EXPECT_EQ(settings.getint("main_height"), 400);
  restart();
  EXPECT_EQ(window->pos(), QPoint(120, 140));
  EXPECT_EQ(window->size(), QSize(700, 400));
  // A top at 0 is not stored.
  const int left = settings.getint("main_left");
  const int top = settings.getint("main_top");
  window->move(200, 0);
  QTest::qWait(50);
  EXPECT_EQ(settings.getint("main_left"), left);
  EXPECT_EQ(settings.getint("main_top"), top);

  // A place on a screen that is gone comes back onto the first one.
  settings.putint("main_left", 30000);
  settings.putint("main_top", 20000);
  restart();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(area.contains(window->pos())) << window->x() << "," << window->y();
}

struct errorcase {
  const char* name;
  std::function<void()> fault;
  const char* message;
  friend void PrintTo(const errorcase& c, std::ostream* os) { *os << c.name; }
};

class uncaught : public ::testing::TestWithParam<errorcase> {};

// A handler that throws ends alone: the user is told, later events run.
TEST_P(uncaught, error_is_shown_and_the_program_goes_on) {
  auto* app = static_cast<stemdesk::App*>(QCoreApplication::instance());
  QStringList reported;
  app->report = [&](const QString& text) { reported << text; };
  bool later = false;
  QTimer::singleShot(0, GetParam().fault);
  QTimer::singleShot(10, [&] { later = true; });
  EXPECT_TRUE(waitfor([&] { return later; }));
  app->report = nullptr;
  EXPECT_EQ(reported, QStringList{GetParam().message});
}

INSTANTIATE_TEST_SUITE_P(
    kinds, uncaught,
    ::testing::Values(errorcase{"outofrange", [] { (void)std::vector<int>{}.at(3); },
                                "An OutOfBounds Exception error has occurred!"},
                      errorcase{"other", [] { throw std::runtime_error("disk on fire"); },
                                "An error has occurred: disk on fire"},
                      errorcase{"notanexception", [] { throw 7; }, "An error has occurred."}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
