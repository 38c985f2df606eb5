// stemdesk's main window driven through its widgets, found by objectName:
// The window as it opens: what it takes back from the settings, its controls
// by name, its columns, its menus' keys, its place on the screen, and errors
// the program survives.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QTimer>

#include "app.h"
#include "config.h"
#include "demotable.h"
#include "p2view.h"
#include "prefw.h"
#include "qtsupport.h"
#include "storednames.h"
#include "windowfixture.h"

namespace {

using namespace windowfixture;

// Opening on a first start, and on the settings a user's earlier run left:
// the editor's fields, the lit format key, the "GV-1*2" box and the columns
// it shows come back as stored, the built-in ones where nothing is. "show
// all" and "O/P 2" are never stored, and nothing runs yet.
struct openingcase {
  const char* name;
  std::function<void(config::store&)> store;
  const char* pfix;
  const char* oqty;
  int lit;  // -1: no format key lit
  const char* trkfmt;
  bool gv1x2;
  std::vector<int> hidden;
  friend void PrintTo(const openingcase& c, std::ostream* os) { *os << c.name; }
};

class opening : public windowtest, public ::testing::WithParamInterface<openingcase> {};

TEST_P(opening, restores_the_stored_settings_or_the_built_in_ones) {
  const auto& c = GetParam();
  c.store(settings);
  make();
  EXPECT_EQ(window->windowTitle(), "stemdesk — untitled[*]");
  EXPECT_EQ(text("pfix"), c.pfix);
  EXPECT_EQ(text("oqty"), c.oqty);
  EXPECT_EQ(text("trkfmt"), c.trkfmt);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fmt(i)->lit, i == c.lit) << "format key " << i;
  EXPECT_TRUE(member<QRadioButton>("rbport", 0)->isChecked());
  EXPECT_EQ(get<QCheckBox>("gv1x2")->isChecked(), c.gv1x2);
  EXPECT_FALSE(get<QCheckBox>("showall")->isChecked());
  EXPECT_FALSE(get<QCheckBox>("znop2")->isChecked());
  for (int col = 0; col < t::columns; ++col) {
    const bool hidden = std::count(c.hidden.begin(), c.hidden.end(), col) > 0;
    EXPECT_EQ(lbstem()->isColumnHidden(col), hidden) << "column " << col;
  }
  // The stem names offered start with the built-in list.
  auto* names = get<QComboBox>("znstemname");
  ASSERT_GE(names->count(), 1);
  EXPECT_EQ(names->itemText(0), "Dx, Dialogue Stem");
  // Nothing is written or read: no progress, no errors counted.
  EXPECT_FALSE(get<QProgressBar>("pwheel")->isVisible());
  EXPECT_EQ(get<QLabel>("ecount")->text(), "0");
}

INSTANTIATE_TEST_SUITE_P(
    starts, opening,
    ::testing::Values(openingcase{"first", [](config::store&) {}, "O", "10", -1, "", false,
                                  {t::t_gv2, t::t_index, t::t_tracks}},
                      openingcase{"stored",
                                  [](config::store& s) {
                                    s.putstring("oprefix", "Fx");
                                    s.putstring("oqty", "24");
                                    s.putint("fmtindex", 2);
                                    s.putbool(stemdesk::stored::gv1x2, true);
                                  },
                                  "Fx", "24", 2, "L,C,R,Ls,Rs,LFE", true, {t::t_index, t::t_tracks}}),
    [](const auto& c) { return std::string(c.param.name); });

// Each key stores its caption under its name and index as it opens, and
// shows what the window gives it: a format's name the user set, the
// built-in one where none is stored, "Obj" and "Connect" whatever the file
// holds (a file last written in another language says "Verbinden").
struct captioncase {
  const char* name;
  const char* key;
  int index;  // -1: not in a control array
  const char* stored;  // before the start; nullptr: nothing
  const char* shown;
  const char* setting;
  friend void PrintTo(const captioncase& c, std::ostream* os) { *os << c.name; }
};

class keycaption : public windowtest, public ::testing::WithParamInterface<captioncase> {};

TEST_P(keycaption, is_stored_as_the_key_opens) {
  const auto& c = GetParam();
  if (c.stored) settings.putstring(c.setting, c.stored);
  make();
  stemdeskui::znkey* key = nullptr;
  for (auto* k : window->findChildren<stemdeskui::znkey*>(c.key))
    if (c.index < 0 || k->index == c.index) key = k;
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->caption, c.shown);
  EXPECT_EQ(key->captionkey(), c.setting);
  EXPECT_EQ(settings.getstring(c.setting), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    keys, keycaption,
    ::testing::Values(captioncase{"format_first_start", "fmt", 0, nullptr, "Mono", "fmt0"},
                      captioncase{"format_named_by_the_user", "fmt", 2, "LCR", "LCR", "fmt2"},
                      captioncase{"objects_keep_their_caption", "fmt", 5, "Things", "Obj", "fmt5"},
                      captioncase{"connect_in_the_language_shown", "kcoms", -1, "Verbinden", "Connect",
                                  "kcoms-2147483648"}),
    [](const auto& c) { return std::string(c.param.name); });

// The names other code finds the window's parts by (tests, the pictures,
// an assistive tool's ids, which Qt makes of the objectNames) and what a
// screen reader says for each: its caption as its name, its tooltip as its
// description.
struct namedcontrol {
  const char* object;
  int index;  // of a control array; -1: none
  const char* name;
  const char* description;  // nullptr: not checked
};

TEST_F(windowtest, controls_are_found_by_name_and_read_by_their_captions) {
  make();
  EXPECT_EQ(window->objectName(), "main");
  const namedcontrol controls[] = {
      {"kadd", -1, "Add", nullptr},
      {"kupdate", -1, "Update", nullptr},
      {"kdelete", -1, "Delete", nullptr},
      {"kclear", -1, "All", nullptr},
      {"BevelButton3", -1, "Selected", nullptr},
      {"ksave", -1, "Save", "Save layout to disc"},
      {"kload", -1, "Load", "Load layout from Disc"},
      {"kwrite", -1, "Write", nullptr},
      {"kread", -1, "Read", nullptr},
      {"BevelButton4", -1, "Abort", nullptr},
      {"BevelButton1", -1, "Test", nullptr},
      {"kp2view", -1, "view comms", nullptr},
      {"kstemname_add1", -1, "Add", "Add to List"},
      {"kstemname_del1", -1, "Remove", "Remove From List"},
      {"gv1x2", -1, "GV-1*2", nullptr},
      {"znop2", -1, "O/P 2", nullptr},
      {"showall", -1, "show all", nullptr},
      {"rbport", 0, "O/P 1", nullptr},
      {"rbport", 1, "O/P 2 (I/P)", nullptr},
      {"kincdec", 0, "+", nullptr},
      {"kincdec", 1, "-", nullptr},
      {"fmt", 0, "Mono", "Select format, Right Click to name"},
      {"fmt", 5, "Obj", "Select format, Right Click to name"},
      {"kcoms", -1, "Connect", nullptr},
      {"trkfmt", -1, "Track Format", "Comma Separated list"},
      {"znstemname", -1, nullptr, "Select/Enter Stem Name"},
      // Groups are named after their English titles in every language.
      {"Add/Modify Stem", -1, "Add/Modify Stem", nullptr},
      {"StemName, Description", -1, "StemName, Description", nullptr},
      {"Port", -1, "Port", nullptr},
      {"Track Format", -1, "Track Format", nullptr},
      {"Objects", -1, "Objects", nullptr},
      {"Clear", -1, "Clear", nullptr},
      {"Disk", -1, "Disk", nullptr},
      {"GV-1/2", -1, "GV-1/2", nullptr},
      {"Test", -1, "Test", nullptr},
  };
  for (const auto& c : controls) {
    SCOPED_TRACE(std::string(c.object) + " " + std::to_string(c.index));
    QWidget* w = nullptr;
    for (auto* candidate : window->findChildren<QWidget*>(c.object)) {
      const auto* key = qobject_cast<stemdeskui::znkey*>(candidate);
      const int index = key ? (key->index < 0 ? -1 : key->index) : candidate->property("index").toInt();
      if (c.index < 0 || index == c.index) w = candidate;
    }
    ASSERT_NE(w, nullptr);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    if (c.name) {
      EXPECT_EQ(a->text(QAccessible::Name).toStdString(), c.name);
    }
    if (c.description) {
      EXPECT_EQ(a->text(QAccessible::Description).toStdString(), c.description);
    }
  }
  // Menu items, by name; a keyboard user opens each by its underlined
  // letter.
  const std::pair<const char*, const char*> items[] = {
      {"FileQuit", "&Quit"},       {"EditUndo", "&Undo"},   {"EditCut", "Cu&t"},
      {"EditCopy", "&Copy"},       {"EditPaste", "&Paste"}, {"EditClear", "&Delete"},
      {"EditSelectAll", "Select &All"}, {"viewCommPort", "Comm Port"}, {"viewP2Cmds", "P2 Cmds"}};
  for (const auto& [name, text] : items) {
    auto* a = window->findChild<QAction*>(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_EQ(a->text(), text);
  }
  // The window's step timer, which the exchange and the watchdog count in.
  auto* timer = window->findChild<QTimer*>("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 50);
  // The table's columns are the stem table's own, by their headings (rows
  // copied from it carry them, an assistive tool finds "Name" by them).
  ASSERT_EQ(lbstem()->model()->columnCount(), t::columns);
  for (int col = 0; col < t::columns; ++col)
    EXPECT_EQ(lbstem()->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString().toStdString(),
              std::string(stemtable::headings()[static_cast<std::size_t>(col)]));
}

// The window opens big enough for all its controls; made smaller than
// they need, it scrolls them rather than refusing the size. It cannot be
// maximised, and it can be closed.
TEST_F(windowtest, controls_fit_at_the_first_size_and_scroll_when_smaller) {
  make();
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  auto* area = window->findChild<QScrollArea*>("scrollarea");
  ASSERT_NE(area, nullptr);
  const auto needs = [area](Qt::Orientation o) {
    const QSize least = area->widget()->minimumSizeHint();
    const QSize room = area->maximumViewportSize();
    return o == Qt::Horizontal ? least.width() > room.width() : least.height() > room.height();
  };
  EXPECT_FALSE(needs(Qt::Horizontal)) << area->widget()->minimumSizeHint().width() << " in " << area->width();
  EXPECT_FALSE(needs(Qt::Vertical)) << area->widget()->minimumSizeHint().height() << " in " << area->height();

  window->resize(300, 200);
  ASSERT_TRUE(waitfor([&] { return area->horizontalScrollBar()->isVisible() && area->verticalScrollBar()->isVisible(); }));
  EXPECT_EQ(window->size(), QSize(300, 200));
}

// The menus' keys: Ctrl+X cuts the chosen row in the table and the chosen
// text in a field, never both; Ctrl+Q quits from anywhere in the window.
TEST_F(windowtest, menu_keys_cut_rows_or_text_and_quit) {
  make();
  window->settable(stemdesk::demotable());
  const int before = rows();
  ASSERT_GE(before, 3);
  const QString second = QString::fromStdString(cell(1, t::t_name));
  clickcell(1, t::t_name);
  QTest::keyClick(lbstem(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(rows(), before - 1);
  EXPECT_NE(QString::fromStdString(cell(1, t::t_name)), second);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(second)) << QGuiApplication::clipboard()->text().toStdString();

  auto* field = get<QLineEdit>("trkfmt");
  type(field, "A,B");
  field->selectAll();
  QTest::keyClick(field, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "A,B");
  EXPECT_EQ(rows(), before - 1);

  QTest::keyClick(field, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(quits, 1);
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
  EXPECT_TRUE(waitfor([&] {
    return settings.getint("main_left") == 120 && settings.getint("main_top") == 140 &&
           settings.getint("main_width") == 700 && settings.getint("main_height") == 400;
  })) << settings.getint("main_left") << "," << settings.getint("main_top") << " " << settings.getint("main_width")
      << "x" << settings.getint("main_height");
  restart();
  EXPECT_EQ(window->pos(), QPoint(120, 140));
  EXPECT_EQ(window->size(), QSize(700, 400));
  // A top at 0 is not stored.
  const int left = settings.getint("main_left");
  const int top = settings.getint("main_top");
  const testsupport::eventcount moves(window.get(), QEvent::Move);
  window->move(200, 0);
  ASSERT_TRUE(waitfor([&] { return moves.count() > 0 && window->pos() == QPoint(200, 0); })) << window->y();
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
