// stemdesk's main window driven through its widgets, found by objectName.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <memory>

#include "app.h"
#include "config.h"
#include "demotable.h"
#include "gvsim.h"
#include "layoutfile.h"
#include "mainwindow.h"
#include "p2view.h"
#include "pickers.h"
#include "records.h"
#include "prefw.h"
#include "qtsupport.h"
#include "unitlink.h"
#include "stemtable.h"
#include "testsupport.h"
#include "znkey.h"
#include "znlistbox.h"
#include "znsr.h"

namespace {

using stemdesk::stemtable;
using t = stemdesk::stemtable;
using testsupport::waitfor;
using row = std::vector<std::string>;

class windowtest : public ::testing::Test {
 protected:
  void SetUp() override { openstore(); }
  void TearDown() override {
    window.reset();
    monitor.reset();
  }

  void openstore() { config::initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }

  void make(const QString& device = {}) {
    monitor = std::make_unique<p2view>(p2view::variant::stemdesk, connection->wire());
    window = std::make_unique<stemdesk::mainwindow>(*connection, monitor.get(), device);
    window->showmessage = [this](const QString& m) { messages << m; };
    window->savefile = [this](const QString& name) {
      suggested = name;
      return chosen;
    };
    window->openfile = [this](const QString& name) {
      suggested = name;
      return chosen;
    };
    window->askquestion = [this] { ++questions; };
    window->quit = [this] { ++quits; };
    window->asksave = [this](const QString& file) {
      savequestions << file;
      return saveanswer;
    };
    window->showdifferences = [this](const QString& summary, const QStringList& lines) {
      differences << summary;
      differences << lines;
    };
    window->show();
    // Fields get the focus as they would under a user's hands.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }

  // The program ends and starts again on the same configuration file.
  void restart() {
    window.reset();
    monitor.reset();
    openstore();
    make();
  }

  template <class T = QWidget>
  T* get(const char* name) {
    auto* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Member `index` of a control array.
  template <class T>
  T* member(const char* name, int index) {
    for (auto* w : window->findChildren<T*>(name))
      if (w->property("index").toInt() == index) return w;
    ADD_FAILURE() << name << " " << index;
    return nullptr;
  }
  stemdeskui::znkey* fmt(int index) {
    for (auto* k : window->findChildren<stemdeskui::znkey*>("fmt"))
      if (k->index == index) return k;
    ADD_FAILURE() << "fmt " << index;
    return nullptr;
  }
  znlistbox* lbstem() { return get<znlistbox>("lbstem"); }

  void click(const char* name) { QTest::mouseClick(get<QAbstractButton>(name), Qt::LeftButton); }
  void clickkey(QWidget* key, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(key, button); }
  void clickcell(int r, int c) {
    QTest::mouseClick(lbstem()->viewport(), Qt::LeftButton, {},
                      lbstem()->visualRect(lbstem()->model()->index(r, c)).center());
  }
  // Typing replaces what the field held, as a user selecting it all would.
  void type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    if (text.isEmpty())
      QTest::keyClick(field, Qt::Key_Backspace);
    else
      QTest::keyClicks(field, text);
  }
  void typename_(const QString& text) { type(get<QComboBox>("znstemname")->lineEdit(), text); }
  QString text(const char* name) { return get<QLineEdit>(name)->text(); }

  int rows() { return window->doc().table.rows(); }
  std::string cell(int r, int c) { return window->doc().table.cell(r, c); }
  row cells(int r) {
    row all;
    for (int c = 0; c < t::columns; ++c) all.push_back(cell(r, c));
    return all;
  }
  // A stem through the editor: name, format key, then "Add".
  void addstem(const QString& name, int key, int port = 0) {
    typename_(name);
    clickkey(fmt(key));
    QTest::mouseClick(member<QRadioButton>("rbport", port), Qt::LeftButton);
    click("kadd");
  }

  QTemporaryDir dir;
  std::unique_ptr<unitlink> connection = std::make_unique<unitlink>();
  std::unique_ptr<p2view> monitor;
  std::unique_ptr<stemdesk::mainwindow> window;
  QStringList messages;
  QStringList savequestions;
  stemdesk::mainwindow::savechoice saveanswer = stemdesk::mainwindow::savechoice::discard;
  QStringList differences;
  QString chosen;
  QString suggested;
  int questions = 0;
  int quits = 0;
};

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
  EXPECT_EQ(config::getstring("kcoms-2147483648"), "Connect");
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

TEST_F(windowtest, stems_are_added_read_back_updated_and_deleted) {
  make();
  addstem("Dx, Dialogue Stem", 2);
  EXPECT_EQ(text("trkfmt"), "L,C,R,Ls,Rs,LFE");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cells(0), (row{"Dialogue Stem", "Dx", "Stem 1", "Stem 1", "2", "L,C,R,Ls,Rs,LFE", "5.1", "6", "1", "",
                           "", "O/P 1"}));

  // 40 objects: the count is typed, which selects objects.
  typename_("Ob, Objects");
  type(get<QLineEdit>("oqty"), "40");
  EXPECT_TRUE(fmt(5)->lit);
  EXPECT_TRUE(text("trkfmt").startsWith("O1,O2,")) << text("trkfmt").toStdString();
  EXPECT_TRUE(text("trkfmt").endsWith(",O40"));
  click("kadd");
  ASSERT_EQ(rows(), 4);
  EXPECT_EQ(cell(1, t::t_index), "5");
  EXPECT_EQ(cell(1, t::t_format), "O");
  EXPECT_EQ(cell(1, t::t_len), "40");
  EXPECT_EQ(cells(2), (row{"* Objects *", "Ob1", "Stem 3", "Stem 3", "6", "", "", "16", "23", "", "", "O/P 1"}));
  EXPECT_EQ(cells(3), (row{"* Objects *", "Ob2", "Stem 4", "Stem 4", "6", "", "", "8", "39", "", "", "O/P 1"}));
  EXPECT_EQ(lbstem()->model()->rowCount(), 4);

  // A click on a stem row reads it back; a continuation row disables Update.
  clickcell(0, t::t_name);
  EXPECT_EQ(get<QComboBox>("znstemname")->currentText(), "Dx,Dialogue Stem");
  EXPECT_TRUE(fmt(2)->lit);
  EXPECT_EQ(lbstem()->selectedrow(), 0);
  clickcell(2, t::t_desc);
  EXPECT_FALSE(get<QPushButton>("kupdate")->isEnabled());
  EXPECT_EQ(get<QComboBox>("znstemname")->currentText(), "Dx,Dialogue Stem");
  clickcell(1, t::t_name);
  EXPECT_TRUE(get<QPushButton>("kupdate")->isEnabled());
  EXPECT_EQ(text("oqty"), "40");
  EXPECT_EQ(text("pfix"), "O");

  // Fewer objects: the old continuation rows go.
  type(get<QLineEdit>("oqty"), "20");
  click("kupdate");
  ASSERT_EQ(rows(), 3);
  EXPECT_EQ(cell(1, t::t_len), "20");
  EXPECT_EQ(cell(2, t::t_len), "4");
  EXPECT_EQ(lbstem()->selectedrow(), 1);

  click("kdelete");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, t::t_name), "Dx");
  EXPECT_EQ(lbstem()->selectedrow(), -1);
  EXPECT_TRUE(messages.isEmpty());
  click("kdelete");
  click("kupdate");
  EXPECT_EQ(messages, (QStringList{"Select Stem to delete", "Select Stem to update"}));
  EXPECT_EQ(rows(), 1);

  // "O/P 2 (I/P)" sets "O/P 2"; Clear All clears both.
  addstem("Mx, Music Stem", 1, 1);
  EXPECT_EQ(cell(1, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, t::t_start), "1");
  EXPECT_TRUE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_EQ(config::getstring("mcnformat"), "true");
  clickcell(0, t::t_name);
  click("BevelButton3");
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cell(0, t::t_name), "Mx");
  click("kclear");
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(lbstem()->model()->rowCount(), 0);
  EXPECT_FALSE(get<QCheckBox>("znop2")->isChecked());
}

TEST_F(windowtest, object_count_buttons_stay_within_two_and_128) {
  make();
  type(get<QLineEdit>("oqty"), "128");
  QTest::mouseClick(member<QPushButton>("kincdec", 0), Qt::LeftButton);
  EXPECT_EQ(text("oqty"), "128");
  type(get<QLineEdit>("oqty"), "");
  QTest::mouseClick(member<QPushButton>("kincdec", 1), Qt::LeftButton);
  EXPECT_EQ(text("oqty"), "2");
  EXPECT_TRUE(fmt(5)->lit);
  EXPECT_EQ(text("trkfmt"), "O1,O2");
}

TEST_F(windowtest, format_caption_and_list_set_by_right_click_survive_a_restart) {
  make();
  auto* picker = window->formatwindow();
  clickkey(fmt(5), Qt::RightButton);  // objects have no caption to set
  EXPECT_FALSE(picker->isVisible());
  EXPECT_TRUE(fmt(5)->lit);  // the release selects, as for any click
  clickkey(fmt(1));
  EXPECT_EQ(text("trkfmt"), "L,R");

  // The picker shows the list of the key right-clicked, not the field's.
  clickkey(fmt(2), Qt::RightButton);
  ASSERT_TRUE(picker->isVisible());
  EXPECT_EQ(picker->windowTitle(), "Set Format");
  EXPECT_EQ(picker->size(), QSize(294, 185));
  auto* tname = picker->findChild<QLineEdit*>("tname");
  auto* tformat = picker->findChild<QLineEdit*>("tformat");
  EXPECT_EQ(tname->text(), "5.1");
  EXPECT_EQ(tformat->text(), "L,C,R,Ls,Rs,LFE");
  EXPECT_EQ(tname->toolTip(), "Enter Stem format here");
  EXPECT_EQ(tformat->toolTip(), "Enter stem track list here as a comma separated list");
  type(tname, "LCR");
  type(tformat, "L,C,R");
  QTest::mouseClick(picker->findChild<QToolButton*>("kset"), Qt::LeftButton);
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(fmt(2)->caption, "LCR");
  EXPECT_EQ(text("trkfmt"), "L,C,R");

  // "Abort" changes nothing; the same window comes back.
  clickkey(fmt(3), Qt::RightButton);
  EXPECT_EQ(window->formatwindow(), picker);
  type(tname, "never");
  QTest::mouseClick(picker->findChild<QToolButton*>("kabort"), Qt::LeftButton);
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(fmt(3)->caption, "7.1");

  restart();
  EXPECT_EQ(fmt(2)->caption, "LCR");
  EXPECT_TRUE(fmt(3)->lit);  // the last selection comes back
  clickkey(fmt(2));
  EXPECT_EQ(text("trkfmt"), "L,C,R");
  EXPECT_EQ(window->doc().table.rows(), 0);
}

TEST_F(windowtest, track_list_edited_for_a_key_is_kept_when_the_field_is_left) {
  make();
  clickkey(fmt(1));
  type(get<QLineEdit>("trkfmt"), "Lt,Rt");
  get<QLineEdit>("pfix")->setFocus();  // leaving the field; the prefix field selects objects
  EXPECT_TRUE(fmt(5)->lit);
  clickkey(fmt(1));
  EXPECT_EQ(text("trkfmt"), "Lt,Rt");
}

TEST_F(windowtest, object_fields_select_objects_only_when_the_user_moves_into_them) {
  make();
  get<QLineEdit>("oqty")->setFocus();
  EXPECT_TRUE(fmt(5)->lit);
  clickkey(fmt(2));  // the keys take no focus: the count field keeps it
  ASSERT_TRUE(fmt(2)->lit);
  // The field getting the focus back with its window changes nothing.
  QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(get<QLineEdit>("oqty"), &back);
  EXPECT_TRUE(fmt(2)->lit);
  EXPECT_EQ(text("trkfmt"), "L,C,R,Ls,Rs,LFE");
}

TEST_F(windowtest, stem_name_typed_is_the_name_added_without_completion) {
  make();
  typename_("D");
  EXPECT_EQ(get<QComboBox>("znstemname")->currentText(), "D");
  clickkey(fmt(0));
  click("kadd");
  EXPECT_EQ(cell(0, t::t_name), "D");
}

TEST_F(windowtest, stem_names_added_and_removed_survive_a_restart) {
  make();
  typename_("Bg, Background");
  click("kstemname_add1");
  auto* names = get<QComboBox>("znstemname");
  ASSERT_EQ(names->count(), 5);
  EXPECT_EQ(names->itemText(4), "Bg, Background");
  EXPECT_EQ(names->currentIndex(), 4);
  EXPECT_EQ(config::getstring("znstemname0"),
            "Dx, Dialogue Stem:Mx, Music Stem:Fx, Effects Stem:Comp, Composite:Bg, Background");

  restart();
  names = get<QComboBox>("znstemname");
  ASSERT_EQ(names->count(), 5);
  EXPECT_EQ(names->currentIndex(), 4);
  EXPECT_EQ(names->currentText(), "Bg, Background");

  typename_("Mx, Music Stem");
  click("kstemname_del1");
  restart();
  names = get<QComboBox>("znstemname");
  QStringList shown;
  for (int i = 0; i < names->count(); ++i) shown << names->itemText(i);
  EXPECT_EQ(shown, (QStringList{"Dx, Dialogue Stem", "Fx, Effects Stem", "Comp, Composite", "Bg, Background"}));
}

TEST_F(windowtest, link_to_sets_aborts_and_never_writes_into_a_row_that_moved) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  addstem("Mx, Music Stem", 1);
  addstem("Fx, Effects Stem", 2);
  auto* link = window->linkwindow();
  auto* plink = link->findChild<QComboBox*>("plink");
  auto* kset = link->findChild<QToolButton*>("kset");
  ASSERT_NE(plink, nullptr);

  clickcell(1, t::t_gv1);
  ASSERT_TRUE(link->isVisible());
  EXPECT_EQ(link->windowTitle(), "Gv-1 #1 Stem ");
  EXPECT_EQ(link->size(), QSize(146, 101));
  ASSERT_EQ(plink->count(), 2 + 13);  // current, none, and the 13 stems no row links to
  EXPECT_EQ(plink->itemText(0), "Stem 2");
  EXPECT_EQ(plink->itemText(1), "");
  EXPECT_EQ(plink->itemText(2), "Stem 4");
  plink->setCurrentIndex(plink->findText("Stem 9"));
  QTest::mouseClick(kset, Qt::LeftButton);
  EXPECT_FALSE(link->isVisible());
  EXPECT_EQ(cell(1, t::t_gv1), "Stem 9");
  EXPECT_EQ(lbstem()->model()->index(1, t::t_gv1).data().toString(), "Stem 9");

  clickcell(1, t::t_gv1);
  EXPECT_EQ(window->linkwindow(), link);
  plink->setCurrentIndex(1);
  QTest::mouseClick(link->findChild<QToolButton*>("kabort"), Qt::LeftButton);
  EXPECT_FALSE(link->isVisible());
  EXPECT_EQ(cell(1, t::t_gv1), "Stem 9");

  // Open for row 2, then the stem above it goes: row 2 no longer exists as
  // it did, so the window closes and writes nothing.
  clickcell(2, t::t_gv1);
  plink->setCurrentIndex(1);
  clickcell(0, t::t_name);
  click("kdelete");
  EXPECT_FALSE(link->isVisible());
  kset->click();
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(cell(0, t::t_gv1), "Stem 9");
  EXPECT_EQ(cell(1, t::t_gv1), "Stem 3");
}

struct flagcase {
  const char* name;
  int column;
  const char* set;
  QColor back;
  QColor text;
  friend void PrintTo(const flagcase& c, std::ostream* os) { *os << c.name; }
};

class flags : public windowtest, public ::testing::WithParamInterface<flagcase> {};

TEST_P(flags, toggle_with_their_colours) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  addstem("Mx, Music Stem", 1);
  const auto& c = GetParam();
  const std::string before = cell(1, c.column);
  clickcell(1, c.column);
  EXPECT_EQ(cell(1, c.column), c.set);
  EXPECT_EQ(lbstem()->model()->index(1, c.column).data().toString(), c.set);
  EXPECT_EQ(lbstem()->paintback(1, c.column), c.back);
  if (c.back.isValid()) {
    EXPECT_EQ(lbstem()->painttext(1, c.column), c.text);
  }
  clickcell(1, c.column);
  EXPECT_EQ(cell(1, c.column), before);
  EXPECT_EQ(cell(0, c.column), before);  // the other row is untouched
  // A flag click leaves the editor and the selection where they were.
  EXPECT_EQ(lbstem()->selectedrow(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    cells, flags,
    ::testing::Values(flagcase{"solosafe", t::t_ssafe, "S.Safe", QColor(0x00, 0xFF, 0x00), QColor(0, 0, 0)},
                      flagcase{"playmaster", t::t_pmast, "PM", QColor(0xFF, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF)},
                      flagcase{"port", t::t_port, "O/P 2 (I/P)", QColor(), QColor()}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(windowtest, save_then_load_gives_back_the_table_and_op2) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  type(get<QLineEdit>("oqty"), "20");
  typename_("Ob, Objects");
  QTest::mouseClick(member<QRadioButton>("rbport", 1), Qt::LeftButton);
  click("kadd");
  clickcell(0, t::t_ssafe);
  ASSERT_EQ(rows(), 3);
  ASSERT_TRUE(get<QCheckBox>("znop2")->isChecked());
  std::vector<row> saved;
  for (int r = 0; r < rows(); ++r) saved.push_back(cells(r));

  chosen = dir.filePath("mylayout");
  click("ksave");
  EXPECT_EQ(suggested, "GV-2_layout.znt");
  const QString file = dir.filePath("mylayout.znt");
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(config::getstring("znt_absolutepath"), file.toStdString());

  click("kclear");
  ASSERT_EQ(rows(), 0);
  chosen.clear();  // a cancelled dialog changes nothing
  click("kload");
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(window->windowTitle(), "stemdesk — mylayout.znt[*]");

  chosen = file;
  click("kload");
  EXPECT_EQ(suggested, "format.znt");
  ASSERT_EQ(rows(), 3);
  for (int r = 0; r < rows(); ++r) EXPECT_EQ(cells(r), saved[static_cast<std::size_t>(r)]) << r;
  EXPECT_TRUE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_EQ(window->windowTitle(), "stemdesk — mylayout.znt[*]");
  EXPECT_EQ(lbstem()->model()->rowCount(), 3);
  EXPECT_TRUE(messages.isEmpty());

  // A file that cannot be read keeps the table and the title, and says so.
  chosen = dir.filePath("missing.znt");
  click("kload");
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(window->windowTitle(), "stemdesk — mylayout.znt[*]");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("missing.znt")) << messages.front().toStdString();
}

// Files that are not layouts are refused whole: binary, prose, empty. The
// table, its title and "O/P 2" stay as they were.
TEST_F(windowtest, load_refuses_a_file_that_is_not_a_layout) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  const row before = cells(0);
  const QString title = window->windowTitle();
  struct refused {
    const char* file;
    QByteArray text;
  };
  QByteArray binary(4096, '\0');
  for (int i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 37) & 0xFF);
  for (const refused& f : {refused{"binary.znt", binary}, refused{"notes.txt", "Call the studio.\nBring cables.\n"},
                           refused{"empty.znt", ""}}) {
    SCOPED_TRACE(f.file);
    QFile out(dir.filePath(f.file));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(f.text);
    out.close();
    messages.clear();
    chosen = out.fileName();
    click("kload");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains("not a stemdesk layout file")) << messages.front().toStdString();
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(cells(0), before);
    EXPECT_EQ(window->windowTitle(), title);
  }
}

// The unit's answers at full speed, the window's steps as fast as the timer
// goes: the frames and their order are those of the 50 ms steps.
class unittest : public windowtest {
 protected:
  // Verify after write is on by default; the tests of the frames a write
  // sends turn it off.
  void start(gvsim::options o = {}, bool verify = false) {
    unit = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(unit->start()) << unit->error();
    config::putstring("verifywrite", verify ? "true" : "false");
    make(QString::fromStdString(unit->device()));
    window->findChild<QTimer*>("Timer1")->setInterval(2);
  }
  // The frames the unit got, without the idle polls.
  std::vector<std::string> exchange() {
    std::vector<std::string> frames;
    for (const auto& e : unit->received()) {
      const std::string f(e.frame.begin(), e.frame.end());
      if (f != p2sr::makeframe({0x00, 0x11})) frames.push_back(f);
    }
    return frames;
  }
  bool idle() { return !window->sequencer().running() && !window->sequencer().gv2flag; }

  std::unique_ptr<gvsim::simulator> unit;
};

TEST_F(unittest, write_then_read_through_the_buttons) {
  start();
  addstem("Dx, Dialogue Stem", 0);
  addstem("Comp, Composite", 3, 1);
  clickcell(0, t::t_ssafe);
  clickcell(1, t::t_pmast);
  const auto expected = stemdesk::writeframes(window->doc());
  ASSERT_FALSE(expected.empty());

  click("kwrite");
  // The window runs on this thread: wait with its events going.
  ASSERT_TRUE(waitfor([&] { return unit->table().complete; }));
  ASSERT_TRUE(waitfor(([&] { return idle(); })));
  EXPECT_EQ(exchange(), expected);
  EXPECT_TRUE(unit->table().stored(0));
  EXPECT_TRUE(unit->table().stored(1));

  click("kclear");
  click("kread");
  EXPECT_EQ(rows(), 0);
  ASSERT_TRUE(waitfor([&] { return window->sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  ASSERT_EQ(rows(), 2);
  EXPECT_EQ(cell(0, t::t_name), "Dx");
  EXPECT_EQ(cell(0, t::t_tracks), "M");
  EXPECT_EQ(cell(0, t::t_port), "O/P 1");
  EXPECT_EQ(cell(0, t::t_ssafe), "S.Safe");
  EXPECT_EQ(cell(1, t::t_name), "Comp");
  // The unit does not report GV-1 links: not known after a read.
  EXPECT_EQ(cell(1, t::t_gv1), "?");
  EXPECT_EQ(cell(1, t::t_len), "8");
  EXPECT_EQ(cell(1, t::t_start), "1");
  EXPECT_EQ(cell(1, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, t::t_pmast), "PM");
  EXPECT_TRUE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_TRUE(config::getbool("mcnformat"));
  EXPECT_EQ(lbstem()->model()->rowCount(), 2);
  EXPECT_EQ(get<QLabel>("ecount")->text(), "0");
  ASSERT_TRUE(waitfor([&] { return get<QProgressBar>("pwheel")->isHidden(); }));
  EXPECT_TRUE(get<stemdeskui::znkey>("kcoms")->lit);
  EXPECT_TRUE(messages.isEmpty());
  EXPECT_EQ(questions, 0);
}

// A read that does not complete (the unit falls silent, the user aborts)
// leaves the table the user had, row for row, and "O/P 2" with it; one that
// completes replaces it, keeping descriptions and links by stem name.
TEST_F(unittest, read_replaces_the_table_only_when_it_completes) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(stemdesk::demotable());
  o.fault.silentafter = 40;
  start(o);
  addstem("Dx, Dialogue Stem", 0);
  clickcell(0, t::t_ssafe);
  const row before = cells(0);
  click("kread");
  ASSERT_TRUE(waitfor([&] { return questions == 1; }, 15000));
  ASSERT_EQ(rows(), 1);
  EXPECT_EQ(cells(0), before);
  EXPECT_FALSE(get<QCheckBox>("znop2")->isChecked());
  window->answerrestart(false);
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  EXPECT_EQ(cells(0), before);
  EXPECT_TRUE(get<QAbstractButton>("kadd")->isEnabled());
}

// A unit with nothing on the second port does not tell whether "O/P 2" is
// on: after a read the box is half-ticked, the write names it, and a click
// sets it.
TEST_F(unittest, read_leaves_op2_unknown_until_it_is_set) {
  gvsim::options o;
  stemdesk::stemdoc ones = stemdesk::demotable();
  ones.table.removerow(3);  // Comp, the stem on the second port
  o.stemframes = stemdesk::writeframes(ones);
  start(o);
  click("kread");
  ASSERT_TRUE(waitfor([&] { return window->sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  ASSERT_EQ(rows(), 3);
  auto* op2 = get<QCheckBox>("znop2");
  EXPECT_EQ(op2->checkState(), Qt::PartiallyChecked);
  EXPECT_TRUE(window->statusBar()->currentMessage().contains("\"?\"")) << window->statusBar()->currentMessage().toStdString();

  QStringList asked;
  window->confirmwrite = [&](const QString& text) {
    asked << text;
    return false;
  };
  click("kwrite");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.front().contains("\"O/P 2\"")) << asked.front().toStdString();
  EXPECT_TRUE(asked.front().contains("row 1 Dx")) << asked.front().toStdString();

  QTest::mouseClick(op2, Qt::LeftButton);
  EXPECT_EQ(op2->checkState(), Qt::Checked);
  EXPECT_FALSE(op2->isTristate());
  EXPECT_TRUE(window->doc().op2known);
  click("kwrite");
  ASSERT_EQ(asked.size(), 2);
  EXPECT_FALSE(asked.back().contains("\"O/P 2\"")) << asked.back().toStdString();
  // Undo brings the unknown back.
  window->findChild<QAction*>("EditUndo")->trigger();
  EXPECT_EQ(op2->checkState(), Qt::PartiallyChecked);
}

TEST_F(unittest, completed_read_keeps_descriptions_and_links_of_the_same_stems) {
  gvsim::options o;
  const stemdesk::stemdoc demo = stemdesk::demotable();
  o.stemframes = stemdesk::writeframes(demo);
  start(o);
  window->settable(demo);
  window->doc().table.setcell(1, t::t_desc, "kept");
  window->doc().table.setcell(1, t::t_gv1, "Stem 9");
  // Not on the unit under this name: its links are unknown after the read.
  window->doc().table.setcell(0, t::t_name, "Other");
  const std::string secondname = demo.table.cell(1, t::t_name);
  click("kread");
  ASSERT_TRUE(waitfor([&] { return window->sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  ASSERT_EQ(rows(), demo.table.rows());
  EXPECT_EQ(znsr::trim(cell(1, t::t_name)), znsr::trim(secondname));
  EXPECT_EQ(cell(1, t::t_desc), "kept");
  EXPECT_EQ(cell(1, t::t_gv1), "Stem 9");
  EXPECT_EQ(cell(0, t::t_gv1), "?");
  EXPECT_EQ(cell(0, t::t_gv2), "?");

  // The write asks first; Cancel sends nothing.
  QStringList asked;
  bool answer = false;
  window->confirmwrite = [&](const QString& text) {
    asked << text;
    return answer;
  };
  const auto sent = exchange().size();
  click("kwrite");
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked.front().contains(QString::fromStdString(znsr::trim(demo.table.cell(0, t::t_name)))))
      << asked.front().toStdString();
  EXPECT_FALSE(window->sequencer().running());
  QTest::qWait(100);
  EXPECT_EQ(exchange().size(), sent);
  answer = true;
  click("kwrite");
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(window->sequencer().running());
  ASSERT_TRUE(waitfor([&] { return unit->table().complete && idle(); }));
  // Asked again on the next write: the links are still not known here.
  click("kwrite");
  EXPECT_EQ(asked.size(), 3);
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  // Set by Link To (here straight in the cell), they are asked no more.
  window->doc().table.setcell(0, t::t_gv1, "");
  window->doc().table.setcell(0, t::t_gv2, "");
  click("kwrite");
  EXPECT_EQ(asked.size(), 3);
  ASSERT_TRUE(waitfor([&] { return idle(); }));
}

// While the write runs nothing may change the table: the editor's buttons,
// Load and the flag clicks are refused, and the unit gets the table as it
// was when the write began.
TEST_F(unittest, table_is_locked_while_a_write_runs) {
  gvsim::options o;
  o.fault.delay = std::chrono::milliseconds(5);
  start(o);
  addstem("Dx, Dialogue Stem", 0);
  addstem("Fx, Effects", 2);
  const auto expected = stemdesk::writeframes(window->doc());
  click("kwrite");
  ASSERT_TRUE(window->sequencer().running());
  for (const char* name : {"kadd", "kdelete", "kclear", "BevelButton3", "kload", "kwrite", "kread", "znop2"})
    EXPECT_FALSE(get<QWidget>(name)->isEnabled()) << name;
  EXPECT_FALSE(fmt(0)->isEnabled());
  click("kadd");
  clickcell(0, t::t_port);
  clickcell(1, t::t_ssafe);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(cell(0, t::t_port), "O/P 1");
  EXPECT_EQ(cell(1, t::t_ssafe), "");
  ASSERT_TRUE(waitfor([&] { return unit->table().complete && idle(); }));
  EXPECT_EQ(exchange(), expected);
  ASSERT_TRUE(waitfor([&] { return get<QWidget>("kadd")->isEnabled(); }));
}

// A click on a continuation row's "Port" moves the whole stem to the other
// port and turns "O/P 2" on, so its names go with it.
TEST_F(windowtest, port_click_moves_the_whole_stem_and_turns_op2_on) {
  make();
  typename_("Obj, Objects");
  clickkey(fmt(5));
  type(get<QLineEdit>("oqty"), "20");
  click("kadd");
  ASSERT_EQ(rows(), 2);
  EXPECT_FALSE(get<QCheckBox>("znop2")->isChecked());
  clickcell(1, t::t_port);
  EXPECT_EQ(cell(0, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, t::t_port), "O/P 2 (I/P)");
  EXPECT_EQ(cell(1, t::t_start), "17");
  EXPECT_TRUE(get<QCheckBox>("znop2")->isChecked());
  EXPECT_TRUE(config::getbool("mcnformat"));
  EXPECT_EQ(stemdesk::checkwrite(window->doc()), "");
}

TEST_F(unittest, write_of_an_empty_table_says_no_stems_defined) {
  start();
  click("kwrite");
  EXPECT_EQ(messages, QStringList{"No Stems defined"});
  EXPECT_FALSE(window->sequencer().running());
}

// A silent unit: the question comes about 5 s after the send, no step runs
// while it is open, and "Restart" begins the write again.
TEST_F(unittest, time_out_asks_and_waits_for_the_answer) {
  gvsim::options o;
  o.fault.silentafter = 0;
  start(o);
  window->findChild<QTimer*>("Timer1")->setInterval(50);
  addstem("Dx, Dialogue Stem", 0);
  const std::string test = p2sr::makeframe({0xC0, 0x4A});
  auto count = [&] {
    const auto frames = exchange();
    return std::count(frames.begin(), frames.end(), test);
  };
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return questions == 1; }, 15000));
  EXPECT_EQ(get<QLabel>("ecount")->text(), "1");
  const auto sent = unit->receivedcount();
  QTest::qWait(500);
  EXPECT_EQ(unit->receivedcount(), sent);
  EXPECT_EQ(count(), 1);
  window->answerrestart(true);
  ASSERT_TRUE(waitfor([&] { return count() == 2; }));
  EXPECT_TRUE(window->sequencer().running());
  EXPECT_EQ(questions, 1);
}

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

TEST_F(windowtest, edit_items_act_on_the_focused_field) {
  make();
  auto* field = get<QLineEdit>("trkfmt");
  type(field, "L,R,C");
  field->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), field);
  auto trigger = [&](const char* name) { window->findChild<QAction*>(name)->trigger(); };
  trigger("EditSelectAll");
  EXPECT_EQ(field->selectedText(), "L,R,C");
  trigger("EditCut");
  EXPECT_EQ(field->text(), "");
  trigger("EditUndo");
  EXPECT_EQ(field->text(), "L,R,C");
  trigger("EditSelectAll");
  trigger("EditClear");
  EXPECT_EQ(field->text(), "");
  trigger("EditPaste");
  EXPECT_EQ(field->text(), "L,R,C");
}

TEST_F(windowtest, window_place_and_size_are_stored_and_kept_on_the_screen) {
  make();
  window->move(120, 140);
  window->resize(700, 400);
  QTest::qWait(50);
  EXPECT_EQ(config::getint("main_left"), 120);
  EXPECT_EQ(config::getint("main_top"), 140);
  EXPECT_EQ(config::getint("main_width"), 700);
  EXPECT_EQ(config::getint("main_height"), 400);
  restart();
  EXPECT_EQ(window->pos(), QPoint(120, 140));
  EXPECT_EQ(window->size(), QSize(700, 400));
  // A top at 0 is not stored.
  const int left = config::getint("main_left");
  const int top = config::getint("main_top");
  window->move(200, 0);
  QTest::qWait(50);
  EXPECT_EQ(config::getint("main_left"), left);
  EXPECT_EQ(config::getint("main_top"), top);

  // A place on a screen that is gone comes back onto the first one.
  config::putint("main_left", 30000);
  config::putint("main_top", 20000);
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

namespace {

QAction* action(stemdesk::mainwindow& w, const char* name) {
  auto* a = w.findChild<QAction*>(name);
  EXPECT_NE(a, nullptr) << name;
  return a;
}

// The title names the file, "[*]" marks unsaved changes; every action that
// would drop them asks first, and Cancel or a failed save stops it.
TEST_F(windowtest, unsaved_changes_are_asked_about_before_they_are_lost) {
  using choice = stemdesk::mainwindow::savechoice;
  make();
  EXPECT_EQ(window->windowTitle(), "stemdesk — untitled[*]");
  EXPECT_FALSE(window->isWindowModified());
  addstem("Dx, Dialogue Stem", 0);
  EXPECT_TRUE(window->isWindowModified());

  // Cancel: nothing happens, whatever asked.
  saveanswer = choice::cancel;
  window->close();
  click("kclear");
  action(*window, "FileQuit")->trigger();
  chosen = dir.filePath("other.znt");
  click("kload");
  EXPECT_EQ(savequestions, QStringList({"untitled", "untitled", "untitled", "untitled"}));
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(rows(), 1);

  // Save, but the save fails: the table stays and the window stays open.
  saveanswer = choice::save;
  chosen = dir.filePath("no/such/folder/x.znt");
  window->close();
  EXPECT_EQ(quits, 0);
  EXPECT_EQ(rows(), 1);
  ASSERT_EQ(messages.size(), 1);

  // Save that works: the file is written, the marker goes, the action goes on.
  chosen = dir.filePath("kept.znt");
  click("kclear");
  EXPECT_TRUE(QFile::exists(chosen));
  EXPECT_EQ(rows(), 0);
  EXPECT_EQ(window->windowTitle(), "stemdesk — kept.znt[*]");
  EXPECT_TRUE(window->isWindowModified());  // Clear All is a change too

  // Discard: the action goes on without a save.
  saveanswer = choice::discard;
  const int asked = static_cast<int>(savequestions.size());
  window->close();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(savequestions.size(), asked + 1);
  EXPECT_EQ(savequestions.back(), "kept.znt");
}

// Save, Save As, Open and the recent files, as the File menu has them, and a
// file dropped on the window.
TEST_F(windowtest, file_menu_and_recent_files_and_a_dropped_file) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  chosen = dir.filePath("first");
  action(*window, "FileSave")->trigger();  // untitled: Save As
  const QString first = dir.filePath("first.znt");
  ASSERT_TRUE(QFile::exists(first));
  EXPECT_FALSE(window->isWindowModified());

  addstem("Fx, Effects", 2);
  chosen.clear();  // Save of a named file asks for no name
  action(*window, "FileSave")->trigger();
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_EQ(stemdesk::loadlayout(first.toStdString(), false).doc->table.rows(), 2);

  chosen = dir.filePath("second.znt");
  action(*window, "FileSaveAs")->trigger();
  EXPECT_EQ(window->filename(), chosen);
  click("kclear");
  ASSERT_EQ(rows(), 0);

  // Newest first; each opens its file.
  auto* recent = window->findChild<QMenu*>("FileRecent");
  ASSERT_NE(recent, nullptr);
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 2);
  EXPECT_TRUE(recent->actions()[0]->text().contains("second.znt"));
  EXPECT_TRUE(recent->actions()[1]->text().contains("first.znt"));
  recent->actions()[1]->trigger();
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(window->filename(), first);
  EXPECT_FALSE(window->isWindowModified());

  // A recent file that is gone is dropped, with a word.
  QFile::remove(dir.filePath("second.znt"));
  emit recent->aboutToShow();
  ASSERT_EQ(recent->actions().size(), 2);
  recent->actions()[1]->trigger();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains("second.znt"));
  emit recent->aboutToShow();
  EXPECT_EQ(recent->actions().size(), 1);

  // The list is the program's: kept for the next start.
  restart();
  auto* again = window->findChild<QMenu*>("FileRecent");
  emit again->aboutToShow();
  ASSERT_EQ(again->actions().size(), 1);

  // A layout file dropped on the window opens as Open does.
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(first)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &drop);
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(window->filename(), first);
}

// Each kind of change is one undo step with its name; undo and redo give back
// the table before and after it, "O/P 2" included.
struct undocase {
  const char* name;
  const char* text;  // the Undo item's text after the change
  std::function<void(windowtest&)> change;
};

class undo : public windowtest, public ::testing::WithParamInterface<undocase> {
 public:
  // The cases reach the fixture's helpers through these.
  using windowtest::addstem;
  using windowtest::click;
  using windowtest::clickcell;
  using windowtest::window;
  using windowtest::chosen;
  using windowtest::dir;
};

TEST_P(undo, each_change_is_one_step_undone_and_redone) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  addstem("Fx, Effects", 2);
  addstem("Mx, Music", 1);
  std::vector<row> before;
  for (int r = 0; r < rows(); ++r) before.push_back(cells(r));
  const bool op2before = window->doc().op2;

  GetParam().change(*this);
  std::vector<row> after;
  for (int r = 0; r < rows(); ++r) after.push_back(cells(r));
  const bool op2after = window->doc().op2;
  ASSERT_TRUE(after != before || op2after != op2before);
  EXPECT_EQ(action(*window, "EditUndo")->text(), QString("&Undo ") + GetParam().text);

  lbstem()->setFocus();
  action(*window, "EditUndo")->trigger();
  std::vector<row> undone;
  for (int r = 0; r < rows(); ++r) undone.push_back(cells(r));
  EXPECT_EQ(undone, before);
  EXPECT_EQ(window->doc().op2, op2before);
  EXPECT_EQ(get<QCheckBox>("znop2")->isChecked(), op2before);
  EXPECT_EQ(lbstem()->model()->rowCount(), static_cast<int>(before.size()));

  action(*window, "EditRedo")->trigger();
  std::vector<row> redone;
  for (int r = 0; r < rows(); ++r) redone.push_back(cells(r));
  EXPECT_EQ(redone, after);
  EXPECT_EQ(window->doc().op2, op2after);
}

INSTANTIATE_TEST_SUITE_P(
    windowtest, undo,
    ::testing::Values(
        undocase{"add", "Add Vo", [](windowtest& w) { static_cast<undo&>(w).addstem("Vo, Vocals", 0); }},
        undocase{"delete", "Delete Fx",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   u.clickcell(1, t::t_name);
                   u.click("kdelete");
                 }},
        undocase{"update", "Update Fx",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   u.clickcell(1, t::t_name);
                   QTest::mouseClick(u.window->findChild<stemdeskui::znkey*>("fmt"), Qt::LeftButton);
                   u.click("kupdate");
                 }},
        undocase{"clear_selected", "Clear Selected",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   u.clickcell(0, t::t_name);
                   u.click("BevelButton3");
                 }},
        undocase{"clear_all", "Clear All", [](windowtest& w) { static_cast<undo&>(w).click("kclear"); }},
        undocase{"port", "Port Dx", [](windowtest& w) { static_cast<undo&>(w).clickcell(0, t::t_port); }},
        undocase{"solo_safe", "S.Safe Fx", [](windowtest& w) { static_cast<undo&>(w).clickcell(1, t::t_ssafe); }},
        undocase{"play_master", "P.Mast Mx", [](windowtest& w) { static_cast<undo&>(w).clickcell(2, t::t_pmast); }},
        undocase{"op2", "O/P 2",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   QTest::mouseClick(u.window->findChild<QCheckBox*>("znop2"), Qt::LeftButton);
                 }},
        undocase{"load", "Load one.znt",
                 [](windowtest& w) {
                   auto& u = static_cast<undo&>(w);
                   stemdesk::stemdoc doc = stemdesk::demotable();
                   ASSERT_EQ(stemdesk::savelayout(u.dir.filePath("one.znt").toStdString(), doc), "");
                   u.chosen = u.dir.filePath("one.znt");
                   u.click("kload");
                 }}),
    [](const auto& c) { return std::string(c.param.name); });

// In a focused text field Undo is the field's own.
TEST_F(windowtest, undo_in_a_text_field_stays_the_fields) {
  make();
  addstem("Dx, Dialogue Stem", 0);
  auto* field = get<QLineEdit>("trkfmt");
  type(field, "L,R");
  ASSERT_EQ(QApplication::focusWidget(), field);
  action(*window, "EditUndo")->trigger();
  EXPECT_EQ(rows(), 1);
}

// The window's exchange against a unit at the line's own rate: answer-paced
// by default, with the phase and the percentage in the status bar, a
// progress bar that reaches its end, and the line at the end.
TEST_F(unittest, window_write_and_read_at_the_line_rate_with_progress_and_status) {
  gvsim::options o;
  o.linerate = true;
  start(o);
  addstem("Dx, Dialogue Stem", 0);
  addstem("Fx, Effects", 2);
  auto* bar = get<QProgressBar>("progress");
  auto* status = window->statusBar();
  QStringList seen;
  int most = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (seen.isEmpty() || seen.back() != status->currentMessage()) seen << status->currentMessage();
    if (bar->isVisible()) most = std::max(most, bar->value() * 100 / std::max(1, bar->maximum()));
  });
  watch.start(1);
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return unit->table().complete && idle(); }));
  EXPECT_TRUE(status->currentMessage().startsWith("Wrote 2 stems (7 tracks) in ")) << status->currentMessage().toStdString();
  EXPECT_EQ(most, 100);
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const QString& m) { return m.startsWith("Writing track names"); }));

  QElapsedTimer clock;
  clock.start();
  click("kread");
  ASSERT_TRUE(waitfor([&] { return window->sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return idle(); }, 20000));
  std::printf("window read at the line rate: %lld ms\n", static_cast<long long>(clock.elapsed()));
  EXPECT_EQ(status->currentMessage(), "Read 2 stems");
  EXPECT_EQ(rows(), 2);
  EXPECT_EQ(bar->value(), bar->maximum());
  ASSERT_TRUE(waitfor([&] { return !bar->isVisible(); }));
}

// Verify after write reads the table back and finds the name the unit put
// on the wrong track; the user's table stays as it is.
TEST_F(unittest, verify_after_write_finds_a_misplaced_name) {
  gvsim::options o;
  o.fault.misplacename = 1;
  start(o, true);
  addstem("Fx, Effects", 2);
  const row before = cells(0);
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return !differences.isEmpty(); }, 20000));
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  EXPECT_TRUE(differences.join('\n').contains("O/P 1 track 2")) << differences.join('\n').toStdString();
  EXPECT_EQ(cells(0), before);
  EXPECT_FALSE(window->statusBar()->currentMessage().contains("verified")) << window->statusBar()->currentMessage().toStdString();
}

TEST_F(unittest, verify_after_write_says_verified) {
  start({}, true);
  addstem("Fx, Effects", 2);
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return window->statusBar()->currentMessage().contains("verified"); }, 20000));
  const QString line = window->statusBar()->currentMessage();
  EXPECT_TRUE(line.startsWith("Wrote 1 stem (6 tracks) in ")) << line.toStdString();
  EXPECT_TRUE(line.endsWith(" — verified: 1 stem, 6 tracks; GV-1 links and O/P 2 are not reported by the unit: not verified"))
      << line.toStdString();
  EXPECT_TRUE(differences.isEmpty());
}

// The port goes away in the middle of a write: said at once, with the
// device, "Connect" dark, and the next Write says no unit is connected.
TEST_F(unittest, vanishing_port_is_reported_at_once) {
  gvsim::options o;
  o.fault.vanishafter = 10;
  start(o);
  addstem("Fx, Effects", 2);
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return !messages.isEmpty(); }, 10000));
  EXPECT_TRUE(messages.front().contains(QString::fromStdString(unit->device()))) << messages.front().toStdString();
  EXPECT_FALSE(window->sequencer().running());
  EXPECT_FALSE(get<stemdeskui::znkey>("kcoms")->lit);
  messages.clear();
  click("kwrite");
  ASSERT_EQ(messages.size(), 1) << window->statusBar()->currentMessage().toStdString() << " busy "
                                << window->sequencer().asking() << window->sequencer().commsmode;
  EXPECT_TRUE(messages.front().startsWith("No unit connected")) << messages.front().toStdString();
  EXPECT_EQ(questions, 0);
}

}  // namespace
