#include "p2view.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include "accesscheck.h"
#include "config.h"
#include "lineview.h"
#include "p2parse.h"
#include "qtsupport.h"
#include "tracefile.h"

namespace {

using testsupport::waitfor;

p2sr::frame asframe(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

struct variantcase {
  const char* name;
  p2viewoptions options;
};

void PrintTo(const variantcase& c, std::ostream* os) { *os << c.name; }

class p2viewvariant : public ::testing::TestWithParam<variantcase> {};

TEST_P(p2viewvariant, builds_its_window_hidden_with_the_named_controls) {
  p2sr::wire sendpath;
  config::store settings;
  p2view view(GetParam().options, sendpath, settings);
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(view.showing());
  EXPECT_EQ(view.windowTitle(), "P2 Communications View");
  EXPECT_EQ(view.size(), QSize(760, GetParam().options.height));
  EXPECT_FALSE(view.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(view.windowFlags() & Qt::WindowMinimizeButtonHint);
  ASSERT_NE(view.findChild<QAbstractItemView*>("p2list"), nullptr);
  EXPECT_EQ(view.findChild<QPushButton*>("BevelButton1")->text(), "Close");
  EXPECT_EQ(view.findChild<QPushButton*>("BevelButton2")->text(), "Clear");
  EXPECT_EQ(view.findChild<QCheckBox*>("pf")->text(), "Pause");
  EXPECT_FALSE(view.findChild<QCheckBox*>("pf")->isChecked());
  EXPECT_EQ(view.findChild<QPushButton*>("copy")->text(), "Copy");
  EXPECT_EQ(view.findChild<QPushButton*>("save")->text(), "Save…");
  EXPECT_EQ(view.findChild<QLineEdit*>("filter")->placeholderText(), "Filter");
  EXPECT_EQ(view.findChild<QComboBox*>("timemode")->count(), 3);
  EXPECT_EQ(view.findChild<QCheckBox*>("showmeaning")->text(), "Meaning");
  EXPECT_EQ(view.findChild<QLabel*>("lineuse")->text(), "Tx 0 B/s (0%)  Rx 0 B/s (0%)");
  auto* lnoack = view.findChild<QLabel*>("lnoack");
  EXPECT_EQ(lnoack != nullptr, GetParam().options.noack);
  if (lnoack) {
    EXPECT_EQ(lnoack->text(), "0");
    EXPECT_EQ(qobject_cast<QGroupBox*>(lnoack->parentWidget())->title(), "No Ack");
  }
}

// No control a keyboard reaches is nameless; the filter is named by more
// than its placeholder. (The line list is a view of its own, which Qt gives
// no list role: an assistive tool sees a named pane.)
TEST_P(p2viewvariant, every_focusable_control_has_a_name) {
  p2sr::wire sendpath;
  config::store settings;
  p2view view(GetParam().options, sendpath, settings);
  std::string list;
  for (const auto& s : testsupport::unnamed(&view))
    if (s.ends_with("no name") || s.ends_with("no interface")) list += s + "\n";
  EXPECT_TRUE(list.empty()) << list;
  EXPECT_EQ(QAccessible::queryAccessibleInterface(view.findChild<QLineEdit*>("filter"))->text(QAccessible::Name), "Filter");
}

INSTANTIATE_TEST_SUITE_P(monitor, p2viewvariant,
                         ::testing::Values(variantcase{"counting_no_acks", {.height = 400, .noack = true, .hidden = true}},
                                           variantcase{"plain", {}}),
                         [](const auto& row) { return std::string(row.param.name); });

// A visible plain monitor, with a port that records what goes onto the
// wire. It never paints: nothing here needs pixels, and Qt fills large areas
// on its own thread pool, whose hand-over ThreadSanitizer cannot see in an
// uninstrumented Qt.
class p2viewtest : public ::testing::Test {
 protected:
  void SetUp() override {
    sendpath.setport([this](const std::string& f) { wire.push_back(f); });
    view.setUpdatesEnabled(false);
    view.show();
    ASSERT_TRUE(view.showing());
  }
  void TearDown() override { sendpath.setport(nullptr); }

  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int r = 0; r < view.lines()->count(); ++r) all.push_back(view.lines()->line(r));
    return all;
  }
  QCheckBox* pause() { return view.findChild<QCheckBox*>("pf"); }

  std::vector<std::string> wire;  // written under the send lock
  p2sr::wire sendpath;
  config::store settings;
  p2view view{p2viewoptions{}, sendpath, settings};
};

TEST_F(p2viewtest, sent_and_received_frames_are_listed_newest_on_top) {
  p2sr::replyparser parser;
  view.attach(parser);
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  parser.parsep2(asframe(p2sr::makeframe({0x10, 0x01})));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Rx-10 01 11 ", "00 11 11 "}));
  EXPECT_EQ(view.lines()->index(0, p2lines::linecolumn).data().toString(), "Rx-10 01 11 ");
}

TEST_F(p2viewtest, line_texts) {
  view.showsent(std::string("\x03\xB1\x02\x0C\x01\xC3", 6));
  const std::vector<std::uint8_t> buffer{0x12, 0x11, 0x20, 0x01, 0x44, 0xEE, 0xEE, 0xEE};
  view.showframe(buffer, "Rx-");  // only the frame's own five bytes
  view.showbytes(std::vector<std::uint8_t>{0x0F, 0xFF});
  view.showframe(std::vector<std::uint8_t>{0x1F, 0x01}, "Rx-");  // shorter than it claims
  EXPECT_EQ(rows(), (std::vector<std::string>{"Rx-1F 01 ", "0F FF ", "Rx-12 11 20 01 44 ", "03 B1 02 0C 01 C3 "}));
}

TEST_F(p2viewtest, nothing_is_mirrored_while_hidden_and_the_wire_does_not_care) {
  view.hide();
  EXPECT_FALSE(view.showing());
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(view.lines()->count(), 0);
  EXPECT_EQ(wire.size(), 1u);
  view.Showhide();
  EXPECT_TRUE(view.isVisible());
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(view.lines()->count(), 1);
  view.Showhide();
  EXPECT_FALSE(view.isVisible());
}

TEST_F(p2viewtest, pause_discards_and_never_brings_lines_back) {
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  QTest::mouseClick(pause(), Qt::LeftButton);
  ASSERT_TRUE(pause()->isChecked());
  sendpath.p2write(p2sr::makeframe({0x00, 0xB3}));
  view.showframe(asframe(p2sr::makeframe({0x10, 0x01})), "Rx-");
  QTest::mouseClick(pause(), Qt::LeftButton);
  ASSERT_FALSE(pause()->isChecked());
  sendpath.p2write(p2sr::makeframe({0x01, 0xB0, 0x04}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"01 B0 04 B5 ", "00 11 11 "}));
}

TEST_F(p2viewtest, close_hides_and_keeps_the_lines) {
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  QTest::mouseClick(view.findChild<QPushButton*>("BevelButton1"), Qt::LeftButton);
  EXPECT_FALSE(view.isVisible());
  view.show();
  view.close();  // the window's own close handler
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.lines()->count(), 1);
}

TEST(p2view, clear_empties_the_list_and_resets_the_no_ack_count) {
  p2sr::wire sendpath;
  sendpath.setport([](const std::string&) {});
  config::store settings;
  p2view view(p2viewoptions{.noack = true, .hidden = true}, sendpath, settings);
  view.setUpdatesEnabled(false);
  view.show();
  auto* lnoack = view.findChild<QLabel*>("lnoack");
  view.incnoack();
  view.incnoack();
  EXPECT_EQ(lnoack->text(), "2");
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  ASSERT_EQ(view.lines()->count(), 1);
  QTest::mouseClick(view.findChild<QPushButton*>("BevelButton2"), Qt::LeftButton);
  EXPECT_EQ(view.lines()->count(), 0);
  EXPECT_EQ(lnoack->text(), "0");
}

// Line i holds the three bytes of i; its text is made here by hand.
p2sr::monitorline numbered(std::size_t i, const char* prefix = "") {
  const std::vector<std::uint8_t> b{static_cast<std::uint8_t>(i >> 16), static_cast<std::uint8_t>(i >> 8),
                                    static_cast<std::uint8_t>(i)};
  return p2sr::monitorline(0, prefix, b);
}
std::string numbertext(std::size_t i, const char* prefix = "") {
  char text[16];
  std::snprintf(text, sizeof text, "%02X %02X %02X ", static_cast<unsigned>(i >> 16 & 0xFF),
                static_cast<unsigned>(i >> 8 & 0xFF), static_cast<unsigned>(i & 0xFF));
  return prefix + std::string(text);
}

TEST(p2lines, keeps_the_newest_lines_up_to_its_limit) {
  p2lines model;
  std::vector<p2sr::monitorline> batch;
  for (std::size_t i = 0; i < p2lines::limit; ++i) batch.push_back(numbered(i));
  model.add(batch);
  ASSERT_EQ(model.count(), static_cast<int>(p2lines::limit));
  std::vector<p2sr::monitorline> more{numbered(0xA, "Rx-"), numbered(0xB, "Rx-")};
  model.add(more);
  EXPECT_EQ(model.count(), static_cast<int>(p2lines::limit));
  EXPECT_EQ(model.line(0), numbertext(0xB, "Rx-"));
  EXPECT_EQ(model.line(1), numbertext(0xA, "Rx-"));
  EXPECT_EQ(model.line(model.count() - 1), numbertext(2));  // 0 and 1 dropped
  // A batch bigger than the list keeps only its own newest lines.
  batch.clear();
  for (std::size_t i = 0; i < p2lines::limit + 3; ++i) batch.push_back(numbered(0x200000 + i));
  model.add(batch);
  EXPECT_EQ(model.line(0), numbertext(0x200000 + p2lines::limit + 2));
  EXPECT_EQ(model.line(model.count() - 1), numbertext(0x200003));
}

// Frames sent from the reader thread and the GUI thread at once are listed
// in the order they went onto the wire.
TEST_F(p2viewtest, lines_from_another_thread_keep_the_wire_order) {
  constexpr int each = 2000;
  std::thread reader([this] {
    for (int i = 0; i < each; ++i) sendpath.p2write(p2sr::makeframe({0x01, 0xB0, static_cast<std::uint8_t>(i)}));
  });
  for (int i = 0; i < each; ++i) {
    sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
    if (i % 100 == 0) QCoreApplication::processEvents();
  }
  reader.join();
  ASSERT_TRUE(waitfor([&] { return view.lines()->count() == 2 * each; }));
  std::vector<std::string> expected;
  for (auto it = wire.rbegin(); it != wire.rend(); ++it) {
    std::vector<std::uint8_t> bytes(it->begin(), it->end());
    expected.push_back(p2view::line({}, bytes));
  }
  EXPECT_EQ(rows(), expected);
}

// At the top the view follows new lines; scrolled down it stays on the lines
// it shows, and every row keeps its place under the pointer.
TEST_F(p2viewtest, view_follows_new_lines_only_at_the_top) {
  auto* list = view.findChild<lineview*>("p2list");
  for (int i = 0; i < 200; ++i) sendpath.p2write(p2sr::makeframe({0x01, 0xB0, static_cast<std::uint8_t>(i)}));
  QTRY_COMPARE_WITH_TIMEOUT(list->verticalScrollBar()->maximum(), 200 - list->rowsinsight(), 5000);
  // A point in the line's own column.
  const QPoint point(list->header()->sectionViewportPosition(p2lines::linecolumn) + 2, 2);
  auto shown = [&] { return list->indexAt(point).data().toString().toStdString(); };
  EXPECT_EQ(shown(), "01 B0 C7 78 ");  // the newest, 199
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(shown(), "00 11 11 ");

  list->verticalScrollBar()->setValue(50);
  const std::string before = shown();
  const QRect place = list->visualRect(list->indexAt(point));
  for (int i = 0; i < 5; ++i) sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(list->toprow(), 55);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(list->visualRect(list->indexAt(point)), place);
}

// Without "Autoscroll" the lines in sight stay, at the top too; checked
// again, it shows the newest line and follows.
TEST_F(p2viewtest, autoscroll_off_holds_the_lines_in_sight) {
  auto* list = view.findChild<lineview*>("p2list");
  auto* autoscroll = view.findChild<QCheckBox*>("autoscroll");
  ASSERT_NE(autoscroll, nullptr);
  EXPECT_EQ(autoscroll->text(), "Autoscroll");
  EXPECT_TRUE(autoscroll->isChecked());
  for (int i = 0; i < 200; ++i) sendpath.p2write(p2sr::makeframe({0x01, 0xB0, static_cast<std::uint8_t>(i)}));
  QTRY_COMPARE_WITH_TIMEOUT(list->verticalScrollBar()->maximum(), 200 - list->rowsinsight(), 5000);
  ASSERT_EQ(list->toprow(), 0);
  const QPoint point(list->header()->sectionViewportPosition(p2lines::linecolumn) + 2, 2);
  auto shown = [&] { return list->indexAt(point).data().toString().toStdString(); };

  autoscroll->setChecked(false);
  for (int i = 0; i < 3; ++i) sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(list->toprow(), 3);
  EXPECT_EQ(shown(), "01 B0 C7 78 ");  // still 199

  autoscroll->setChecked(true);
  EXPECT_EQ(list->toprow(), 0);
  sendpath.p2write(p2sr::makeframe({0x00, 0xB3}));
  EXPECT_EQ(list->toprow(), 0);
  EXPECT_EQ(shown(), "00 B3 B3 ");
}

// Received lines in a colour of their own, from the palette: readable on a
// light and on a dark base, and following a change of palette.
TEST_F(p2viewtest, received_lines_have_their_own_readable_colour) {
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  view.showframe(asframe(p2sr::makeframe({0x10, 0x01})), "Rx-");
  auto colour = [&](int row) { return view.lines()->index(row, p2lines::linecolumn).data(Qt::ForegroundRole).value<QColor>(); };
  for (const bool dark : {false, true}) {
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, dark ? QColor(30, 30, 30) : QColor(255, 255, 255));
    palette.setColor(QPalette::Text, dark ? QColor(230, 230, 230) : QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(40, 100, 200));
    view.setPalette(palette);
    const QColor received = colour(0), sent = colour(1);
    ASSERT_TRUE(received.isValid() && sent.isValid());
    EXPECT_EQ(sent, palette.color(QPalette::Text));
    EXPECT_NE(received, sent);
    EXPECT_EQ(view.lines()->index(0, p2lines::meaningcolumn).data(Qt::ForegroundRole).value<QColor>(), received);
    // Far enough from the base in lightness to read.
    EXPECT_GE(std::abs(received.lightness() - palette.color(QPalette::Base).lightness()), 90) << dark;
  }
}

}  // namespace

namespace {

// A visible monitor with its choices in a configuration store of its own.
class p2viewcolumns : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.initconfig("monitor", std::filesystem::path(folder.path().toStdString()));
    sendpath.setport([](const std::string&) {});
    make();
  }
  void make() {
    view = std::make_unique<p2view>(p2viewoptions{}, sendpath, settings);
    view->setUpdatesEnabled(false);
    view->show();
  }
  template <class T>
  T* get(const char* name) const {
    return view->findChild<T*>(name);
  }
  lineview* list() const { return get<lineview>("p2list"); }
  QString cell(int row, int column) const { return view->lines()->index(row, column).data().toString(); }
  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int r = 0; r < view->lines()->count(); ++r) all.push_back(view->lines()->line(r));
    return all;
  }
  // Three frames: a request, its answer, a stem name.
  void traffic() {
    sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
    view->showframe(asframe(p2sr::makeframe({0x12, 0x11, 0x47, 0x32})), "Rx-");
    sendpath.p2write(p2sr::makeframe({0xC9, 0x41, 0x03, 'D', 'i', 'a', 'l', 'o', 'g', ' ', ' '}));
  }

  QTemporaryDir folder;
  config::store settings;
  p2sr::wire sendpath;
  std::unique_ptr<p2view> view;
};

const QRegularExpression elapsed("^\\d+\\.\\d{3}$");
const QRegularExpression clock("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$");
const QRegularExpression dated("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}$");

// Time, line and meaning side by side; the line itself as it always was.
TEST_F(p2viewcolumns, time_line_and_meaning) {
  traffic();
  EXPECT_EQ(rows(), (std::vector<std::string>{"C9 41 03 44 69 61 6C 6F 67 20 20 9D ", "Rx-12 11 47 32 9C ", "00 11 11 "}));
  EXPECT_EQ(cell(0, p2lines::meaningcolumn), "stem name, O/P 1 track 4: \"Dialog\"");
  EXPECT_EQ(cell(1, p2lines::meaningcolumn), "device type: 47 32");
  EXPECT_EQ(cell(2, p2lines::meaningcolumn), "device type request");
  EXPECT_EQ(cell(2, p2lines::timecolumn), "0.000");  // the first line
  EXPECT_TRUE(elapsed.match(cell(0, p2lines::timecolumn)).hasMatch()) << cell(0, p2lines::timecolumn).toStdString();
  QHeaderView* header = list()->header();
  EXPECT_EQ(header->logicalIndex(0), p2lines::timecolumn);
  EXPECT_EQ(header->logicalIndex(1), p2lines::linecolumn);
  EXPECT_EQ(header->logicalIndex(2), p2lines::meaningcolumn);
  // The cell under a point is the cell of that column.
  const int y = 2;
  EXPECT_EQ(list()->indexAt({header->sectionViewportPosition(p2lines::meaningcolumn) + 2, y}).column(),
            p2lines::meaningcolumn);
}

struct choicecase {
  const char* name;
  int time;             // the entry of "timemode"
  bool meaning;         // "showmeaning"
  const char* timekey;  // what the store keeps
  const char* meaningkey;
  bool timehidden;
  const QRegularExpression* timetext;
  friend void PrintTo(const choicecase& c, std::ostream* os) { *os << c.name; }
};

class p2viewchoice : public p2viewcolumns, public ::testing::WithParamInterface<choicecase> {};

// Each choice shows or hides its column, is kept in the store, and is the
// next monitor's from the start.
TEST_P(p2viewchoice, shows_hides_and_remembers) {
  const auto& c = GetParam();
  traffic();
  // Each made from another choice, so that it is a change.
  get<QComboBox>("timemode")->setCurrentIndex((c.time + 1) % 3);
  get<QComboBox>("timemode")->setCurrentIndex(c.time);
  get<QCheckBox>("showmeaning")->setChecked(!c.meaning);
  get<QCheckBox>("showmeaning")->setChecked(c.meaning);
  auto check = [&] {
    QHeaderView* header = list()->header();
    EXPECT_EQ(header->isSectionHidden(p2lines::timecolumn), c.timehidden);
    EXPECT_EQ(header->isSectionHidden(p2lines::meaningcolumn), !c.meaning);
    EXPECT_FALSE(header->isSectionHidden(p2lines::linecolumn));
    if (c.timetext) {
      EXPECT_TRUE(c.timetext->match(cell(0, p2lines::timecolumn)).hasMatch());
    }
  };
  check();
  EXPECT_EQ(settings.getstring("monitortime"), c.timekey);
  EXPECT_EQ(settings.getstring("monitormeaning"), c.meaningkey);
  make();
  traffic();
  EXPECT_EQ(get<QComboBox>("timemode")->currentIndex(), c.time);
  EXPECT_EQ(get<QCheckBox>("showmeaning")->isChecked(), c.meaning);
  check();
}

INSTANTIATE_TEST_SUITE_P(choices, p2viewchoice,
                         ::testing::Values(choicecase{"clock", 1, true, "clock", "true", false, &clock},
                                           choicecase{"notime", 2, true, "none", "true", true, nullptr},
                                           choicecase{"nomeaning", 1, false, "clock", "false", false, &clock},
                                           choicecase{"firstline", 0, false, "first", "false", false, &elapsed}),
                         [](const auto& row) { return std::string(row.param.name); });

// The filter hides lines without losing them: new lines that do not match
// stay hidden too, and clearing it shows everything again.
TEST_F(p2viewcolumns, filter_hides_and_keeps) {
  traffic();
  auto* filter = get<QLineEdit>("filter");
  QTest::keyClicks(filter, "DEVICE");
  EXPECT_EQ(rows(), (std::vector<std::string>{"Rx-12 11 47 32 9C ", "00 11 11 "}));
  filter->setText("6c 6f");  // the bytes, any letter case
  EXPECT_EQ(rows(), (std::vector<std::string>{"C9 41 03 44 69 61 6C 6F 67 20 20 9D "}));
  filter->setText("device");
  sendpath.p2write(p2sr::makeframe({0x00, 0xB3}));  // revision request: hidden
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"00 11 11 ", "Rx-12 11 47 32 9C ", "00 11 11 "}));
  EXPECT_EQ(view->lines()->kept(), 5);
  filter->clear();
  EXPECT_EQ(view->lines()->count(), 5);
  EXPECT_EQ(view->lines()->line(1), "00 B3 B3 ");
}

// "time TAB line TAB meaning", oldest first: Copy takes the selected rows,
// Save every line kept, hidden by the filter or not.
TEST_F(p2viewcolumns, copy_and_save) {
  traffic();
  const auto fields = [](const QString& text) {
    std::vector<QStringList> records;
    for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) records.push_back(line.split('\t'));
    return records;
  };
  // Click the newest row, shift-click the one below: two whole rows.
  auto* viewport = list()->viewport();
  const int rowheight = list()->rowheight();
  QTest::mouseClick(viewport, Qt::LeftButton, {}, {5, rowheight / 2});
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, {5, rowheight + rowheight / 2});
  QApplication::clipboard()->clear();
  QTest::keyClick(list(), Qt::Key_C, Qt::ControlModifier);
  auto copied = fields(QApplication::clipboard()->text());
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[0].mid(1), (QStringList{"Rx-12 11 47 32 9C ", "device type: 47 32"}));
  EXPECT_EQ(copied[1].mid(1), (QStringList{"C9 41 03 44 69 61 6C 6F 67 20 20 9D ", "stem name, O/P 1 track 4: \"Dialog\""}));
  EXPECT_TRUE(elapsed.match(copied[0][0]).hasMatch());
  QApplication::clipboard()->clear();
  QTest::mouseClick(get<QPushButton>("copy"), Qt::LeftButton);
  EXPECT_EQ(fields(QApplication::clipboard()->text()).size(), 2u);

  get<QLineEdit>("filter")->setText("request");
  get<QComboBox>("timemode")->setCurrentIndex(1);
  const QString file = folder.filePath("lines.txt");
  view->pickfile = [&] { return file; };
  QTest::mouseClick(get<QPushButton>("save"), Qt::LeftButton);
  QFile saved(file);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const auto records = fields(QString::fromUtf8(saved.readAll()));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].mid(1), (QStringList{"00 11 11 ", "device type request"}));
  EXPECT_EQ(records[1].mid(1), (QStringList{"Rx-12 11 47 32 9C ", "device type: 47 32"}));
  EXPECT_EQ(records[2][1], "C9 41 03 44 69 61 6C 6F 67 20 20 9D ");
  for (const auto& r : records) EXPECT_TRUE(dated.match(r[0]).hasMatch()) << r[0].toStdString();
}

// "Hide idle poll" takes the watchdog's 00 11 and its answer out of sight
// and keeps them; unchecked, they are back.
TEST_F(p2viewcolumns, hide_idle_poll) {
  traffic();
  auto* hide = get<QCheckBox>("hideidle");
  ASSERT_NE(hide, nullptr);
  EXPECT_EQ(hide->text(), "Hide idle poll");
  EXPECT_FALSE(hide->isChecked());
  QTest::mouseClick(hide, Qt::LeftButton);
  EXPECT_EQ(rows(), (std::vector<std::string>{"C9 41 03 44 69 61 6C 6F 67 20 20 9D "}));
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  view->showframe(asframe(p2sr::makeframe({0x12, 0x11, 0x47, 0x32})), "Rx-");
  sendpath.p2write(p2sr::makeframe({0x00, 0xB3}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"00 B3 B3 ", "C9 41 03 44 69 61 6C 6F 67 20 20 9D "}));
  QTest::mouseClick(hide, Qt::LeftButton);
  EXPECT_EQ(view->lines()->count(), 6);
}

// Δt: the time since the line before, listed or not; empty for the first.
TEST(p2lines, delta_is_the_time_since_the_line_before) {
  p2lines model;
  EXPECT_EQ(model.headerData(p2lines::deltacolumn, Qt::Horizontal, Qt::DisplayRole).toString(), "Δt");
  std::vector<p2sr::monitorline> lines{p2sr::monitorline(5000, "", std::vector<std::uint8_t>{0x00, 0x11, 0x11}),
                                       p2sr::monitorline(5012, "Rx-", std::vector<std::uint8_t>{0x12, 0x11, 0x47, 0x32, 0x9C}),
                                       p2sr::monitorline(7250, "", std::vector<std::uint8_t>{0x00, 0xB3, 0xB3})};
  model.add(lines);
  auto delta = [&](int row) { return model.index(row, p2lines::deltacolumn).data().toString(); };
  EXPECT_EQ(delta(0), "2.238");
  EXPECT_EQ(delta(1), "0.012");
  EXPECT_EQ(delta(2), "");
  model.setfilter("request");
  EXPECT_EQ(delta(0), "2.238");  // after the answer, which is out of sight
}

// Save offers "Visible lines only" while lines are out of sight (a filter,
// or the idle poll hidden) and then writes only those, oldest first.
TEST_F(p2viewcolumns, save_visible_lines_only) {
  traffic();
  auto* only = get<QCheckBox>("visibleonly");
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->text(), "Visible lines only");
  EXPECT_FALSE(only->isEnabled());
  const QString file = folder.filePath("visible.txt");
  view->pickfile = [&] { return file; };
  auto saved = [&] {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QStringList lines;
    for (const QString& record : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts))
      lines << record.section('\t', 1);
    return lines;
  };

  get<QLineEdit>("filter")->setText("request");
  EXPECT_TRUE(only->isEnabled());
  only->setChecked(true);
  QTest::mouseClick(get<QPushButton>("save"), Qt::LeftButton);
  EXPECT_EQ(saved(), QStringList{"00 11 11 \tdevice type request"});

  get<QLineEdit>("filter")->clear();
  EXPECT_FALSE(only->isEnabled());
  QTest::mouseClick(get<QPushButton>("save"), Qt::LeftButton);
  EXPECT_EQ(saved().size(), 3);  // nothing hidden: every line

  get<QCheckBox>("hideidle")->setChecked(true);
  EXPECT_TRUE(only->isEnabled());
  QTest::mouseClick(get<QPushButton>("save"), Qt::LeftButton);
  EXPECT_EQ(saved(), QStringList{"C9 41 03 44 69 61 6C 6F 67 20 20 9D \tstem name, O/P 1 track 4: \"Dialog\""});
}

// A trace started from the monitor is the trace --trace writes: the same
// records, line for line, from a trace file opened the way the programs
// open it for --trace at the same time. It sees everything (hidden,
// paused or filtered lines, dropped bytes) and stops with the key.
TEST_F(p2viewcolumns, trace_from_the_window_as_the_command_line_writes_it) {
  auto* key = get<QPushButton>("trace");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->text(), "Start trace…");
  const QString mine = folder.filePath("monitor-trace.txt");
  const QString theirs = folder.filePath("command-line-trace.txt");
  view->picktrace = [&] { return mine; };
  auto commandline = std::make_unique<tracefile>(sendpath);
  ASSERT_EQ(commandline->open(theirs), "");
  QTest::mouseClick(key, Qt::LeftButton);
  ASSERT_TRUE(view->tracing());
  EXPECT_EQ(key->text(), "Stop trace");

  get<QCheckBox>("pf")->setChecked(true);
  get<QLineEdit>("filter")->setText("nothing shown");
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  const std::string answer = p2sr::makeframe({0x12, 0x11, 0x47, 0x32});
  sendpath.arrived(asframe(answer));
  sendpath.dropped(std::vector<std::uint8_t>{0x30, 0x00});
  const std::string nothing = p2sr::makeframe({0xD0, 0x5A});
  sendpath.arrived(asframe(nothing));
  QTest::mouseClick(key, Qt::LeftButton);
  EXPECT_FALSE(view->tracing());
  EXPECT_EQ(key->text(), "Start trace…");
  sendpath.p2write(p2sr::makeframe({0x00, 0xB3}));  // after the stop: not in the monitor's trace
  commandline.reset();

  auto records = [](const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  };
  const QStringList a = records(mine), b = records(theirs);
  ASSERT_EQ(a.size(), 4) << a.join('|').toStdString();
  ASSERT_EQ(b.size(), 5) << b.join('|').toStdString();
  for (int i = 0; i < a.size(); ++i) {
    // Each writer takes its own time: the same form, the rest alike.
    EXPECT_TRUE(dated.match(a[i].section('\t', 0, 0)).hasMatch()) << a[i].toStdString();
    EXPECT_EQ(a[i].section('\t', 1), b[i].section('\t', 1));
  }
  EXPECT_EQ(a[3].section('\t', 1), "Rx-D0 5A 2A \tGV-2 answer 5A, no data — ends the wait");
}

TEST_F(p2viewcolumns, trace_that_cannot_start_says_so) {
  QStringList messages;
  view->showmessage = [&](const QString& m) { messages << m; };
  view->picktrace = [&] { return folder.filePath("no/such/folder/trace.txt"); };
  QTest::mouseClick(get<QPushButton>("trace"), Qt::LeftButton);
  EXPECT_FALSE(view->tracing());
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Cannot write " + folder.filePath("no/such/folder/trace.txt")));
  EXPECT_EQ(get<QPushButton>("trace")->text(), "Start trace…");
}

TEST_F(p2viewcolumns, save_that_fails_says_so_and_keeps_the_old_file) {
  traffic();
  QStringList messages;
  view->showmessage = [&](const QString& m) { messages << m; };
  EXPECT_FALSE(view->save(folder.filePath("no/such/folder.txt")));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].startsWith("Cannot write " + folder.filePath("no/such/folder.txt"))) << messages[0].toStdString();
}

// Everything on the line counts, listed or not (paused, or an answer the
// parser does not echo), in bytes a second and as a share of 3,200.
TEST_F(p2viewcolumns, line_use_once_a_second) {
  auto* label = get<QLabel>("lineuse");
  view->updateuse(0);
  QTest::mouseClick(get<QCheckBox>("pf"), Qt::LeftButton);
  for (int i = 0; i < 100; ++i) sendpath.p2write(p2sr::makeframe({0x00, 0x11}));  // 300 bytes
  for (int i = 0; i < 16; ++i) sendpath.arrived(asframe(p2sr::makeframe({0x12, 0x11, 0x47, 0x32})));  // 80 bytes
  sendpath.dropped(std::vector<std::uint8_t>{0x3F, 0x00});
  view->updateuse(1000);
  EXPECT_EQ(label->text(), "Tx 300 B/s (9%)  Rx 82 B/s (3%)");
  EXPECT_EQ(view->lines()->count(), 0);
  view->updateuse(2000);
  EXPECT_EQ(label->text(), "Tx 0 B/s (0%)  Rx 0 B/s (0%)");
}

}  // namespace

namespace {

// A screen reader reads the monitor's lines: the list is a list of items,
// each named by its line as the columns show it, newest first; the current
// line is the focused item, and a new line at the top moves the rest down.
TEST_F(p2viewtest, lines_are_items_a_screen_reader_can_read) {
  auto* list = view.findChild<lineview*>("p2list");
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  sendpath.p2write(p2sr::makeframe({0x01, 0xB0, 0x04}));
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::List);
  ASSERT_EQ(iface->childCount(), 2);
  const auto item = [&](int i) { return iface->child(i); };
  ASSERT_NE(item(0), nullptr);
  EXPECT_EQ(item(0)->role(), QAccessible::ListItem);
  EXPECT_TRUE(item(0)->text(QAccessible::Name).contains("01 B0 04")) << item(0)->text(QAccessible::Name).toStdString();
  EXPECT_TRUE(item(1)->text(QAccessible::Name).contains("00 11 11")) << item(1)->text(QAccessible::Name).toStdString();
  EXPECT_EQ(iface->indexOfChild(item(1)), 1);
  EXPECT_EQ(item(0)->parent(), iface);

  list->setFocus();
  list->setCurrentIndex(list->model()->index(1, 0));
  ASSERT_NE(iface->focusChild(), nullptr);
  EXPECT_TRUE(iface->focusChild()->text(QAccessible::Name).contains("00 11 11"));
  EXPECT_TRUE(iface->focusChild()->state().selected);

  // A new line: the items are the rows as they are now.
  sendpath.p2write(p2sr::makeframe({0x00, 0x11}));
  ASSERT_EQ(iface->childCount(), 3);
  EXPECT_TRUE(item(1)->text(QAccessible::Name).contains("01 B0 04")) << item(1)->text(QAccessible::Name).toStdString();
  EXPECT_FALSE(item(2)->state().invalid);
}

}  // namespace
