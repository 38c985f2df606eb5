#include "p2view.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <thread>

#include "lineview.h"
#include "p2parse.h"
#include "qtsupport.h"

namespace {

using testsupport::waitfor;

p2sr::frame asframe(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

struct variantcase {
  const char* name;
  p2view::variant which;
  int height;
  bool noack;
};

void PrintTo(const variantcase& c, std::ostream* os) { *os << c.name; }

class p2viewvariant : public ::testing::TestWithParam<variantcase> {};

TEST_P(p2viewvariant, builds_its_window_hidden_with_the_named_controls) {
  p2view view(GetParam().which);
  EXPECT_FALSE(view.isVisible());
  EXPECT_FALSE(view.showing());
  EXPECT_EQ(view.windowTitle(), "P2 Communications View");
  EXPECT_EQ(view.size(), QSize(544, GetParam().height));
  EXPECT_FALSE(view.windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(view.windowFlags() & Qt::WindowMinimizeButtonHint);
  ASSERT_NE(view.findChild<QAbstractItemView*>("p2list"), nullptr);
  EXPECT_EQ(view.findChild<QPushButton*>("BevelButton1")->text(), "Close");
  EXPECT_EQ(view.findChild<QPushButton*>("BevelButton2")->text(), "Clear");
  EXPECT_EQ(view.findChild<QCheckBox*>("pf")->text(), "Pause");
  EXPECT_FALSE(view.findChild<QCheckBox*>("pf")->isChecked());
  auto* lnoack = view.findChild<QLabel*>("lnoack");
  EXPECT_EQ(lnoack != nullptr, GetParam().noack);
  if (lnoack) {
    EXPECT_EQ(lnoack->text(), "0");
    EXPECT_EQ(qobject_cast<QGroupBox*>(lnoack->parentWidget())->title(), "No Ack");
  }
}

INSTANTIATE_TEST_SUITE_P(monitor, p2viewvariant,
                         ::testing::Values(variantcase{"stemdesk", p2view::variant::stemdesk, 371, true},
                                           variantcase{"flashlink", p2view::variant::flashlink, 365, false}),
                         [](const auto& row) { return std::string(row.param.name); });

// A visible flashlink monitor, with a port that records what goes onto the
// wire. It never paints: nothing here needs pixels, and Qt fills large areas
// on its own thread pool, whose hand-over ThreadSanitizer cannot see in an
// uninstrumented Qt.
class p2viewtest : public ::testing::Test {
 protected:
  void SetUp() override {
    p2sr::setport([this](const std::string& f) { wire.push_back(f); });
    view.setUpdatesEnabled(false);
    view.show();
    ASSERT_TRUE(view.showing());
  }
  void TearDown() override { p2sr::setport(nullptr); }

  std::vector<std::string> rows() const {
    std::vector<std::string> all;
    for (int r = 0; r < view.lines()->count(); ++r) all.push_back(view.lines()->line(r));
    return all;
  }
  QCheckBox* pause() { return view.findChild<QCheckBox*>("pf"); }

  std::vector<std::string> wire;  // written under the send lock
  p2view view{p2view::variant::flashlink};
};

TEST_F(p2viewtest, sent_and_received_frames_are_listed_newest_on_top) {
  p2sr::replyparser parser;
  view.attach(parser);
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  parser.parsep2(asframe(p2sr::makeframe({0x10, 0x01})));
  EXPECT_EQ(rows(), (std::vector<std::string>{"Rx-10 01 11 ", "00 11 11 "}));
  EXPECT_EQ(view.lines()->index(0).data().toString(), "Rx-10 01 11 ");
}

TEST_F(p2viewtest, line_texts) {
  view.Disp_string(std::string("\x03\xB1\x02\x0C\x01\xC3", 6));
  const std::vector<std::uint8_t> buffer{0x12, 0x11, 0x20, 0x01, 0x44, 0xEE, 0xEE, 0xEE};
  view.Disp_array(buffer, "Rx-");  // only the frame's own five bytes
  view.Disp_mb(std::vector<std::uint8_t>{0x0F, 0xFF});
  view.Disp_array(std::vector<std::uint8_t>{0x1F, 0x01}, "Rx-");  // shorter than it claims
  EXPECT_EQ(rows(), (std::vector<std::string>{"Rx-1F 01 ", "0F FF ", "Rx-12 11 20 01 44 ", "03 B1 02 0C 01 C3 "}));
}

TEST_F(p2viewtest, nothing_is_mirrored_while_hidden_and_the_wire_does_not_care) {
  view.hide();
  EXPECT_FALSE(view.showing());
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(view.lines()->count(), 0);
  EXPECT_EQ(wire.size(), 1u);
  view.Showhide();
  EXPECT_TRUE(view.isVisible());
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(view.lines()->count(), 1);
  view.Showhide();
  EXPECT_FALSE(view.isVisible());
}

TEST_F(p2viewtest, pause_discards_and_never_brings_lines_back) {
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  QTest::mouseClick(pause(), Qt::LeftButton);
  ASSERT_TRUE(pause()->isChecked());
  p2sr::p2write(p2sr::makeframe({0x00, 0xB3}));
  view.Disp_array(asframe(p2sr::makeframe({0x10, 0x01})), "Rx-");
  QTest::mouseClick(pause(), Qt::LeftButton);
  ASSERT_FALSE(pause()->isChecked());
  p2sr::p2write(p2sr::makeframe({0x01, 0xB0, 0x04}));
  EXPECT_EQ(rows(), (std::vector<std::string>{"01 B0 04 B5 ", "00 11 11 "}));
}

TEST_F(p2viewtest, close_hides_and_keeps_the_lines) {
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  QTest::mouseClick(view.findChild<QPushButton*>("BevelButton1"), Qt::LeftButton);
  EXPECT_FALSE(view.isVisible());
  view.show();
  view.close();  // the window's own close handler
  EXPECT_FALSE(view.isVisible());
  EXPECT_EQ(view.lines()->count(), 1);
}

TEST(p2view, clear_empties_the_list_and_resets_the_no_ack_count) {
  p2view view(p2view::variant::stemdesk);
  view.setUpdatesEnabled(false);
  view.show();
  auto* lnoack = view.findChild<QLabel*>("lnoack");
  view.incnoack();
  view.incnoack();
  EXPECT_EQ(lnoack->text(), "2");
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  ASSERT_EQ(view.lines()->count(), 1);
  QTest::mouseClick(view.findChild<QPushButton*>("BevelButton2"), Qt::LeftButton);
  EXPECT_EQ(view.lines()->count(), 0);
  EXPECT_EQ(lnoack->text(), "0");
}

TEST(p2lines, keeps_the_newest_lines_up_to_its_limit) {
  p2lines model;
  std::vector<std::string> batch;
  for (std::size_t i = 0; i < p2lines::limit; ++i) batch.push_back(std::to_string(i));
  model.add(batch);
  ASSERT_EQ(model.count(), static_cast<int>(p2lines::limit));
  std::vector<std::string> more{"a", "b"};
  model.add(more);
  EXPECT_EQ(model.count(), static_cast<int>(p2lines::limit));
  EXPECT_EQ(model.line(0), "b");
  EXPECT_EQ(model.line(1), "a");
  EXPECT_EQ(model.line(model.count() - 1), "2");  // "0" and "1" dropped
  // A batch bigger than the list keeps only its own newest lines.
  batch.clear();
  for (std::size_t i = 0; i < p2lines::limit + 3; ++i) batch.push_back("x" + std::to_string(i));
  model.add(batch);
  EXPECT_EQ(model.line(0), "x" + std::to_string(p2lines::limit + 2));
  EXPECT_EQ(model.line(model.count() - 1), "x3");
}

// Frames sent from the reader thread and the GUI thread at once are listed
// in the order they went onto the wire.
TEST_F(p2viewtest, lines_from_another_thread_keep_the_wire_order) {
  constexpr int each = 2000;
  std::thread reader([] {
    for (int i = 0; i < each; ++i) p2sr::p2write(p2sr::makeframe({0x01, 0xB0, static_cast<std::uint8_t>(i)}));
  });
  for (int i = 0; i < each; ++i) {
    p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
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
  for (int i = 0; i < 200; ++i) p2sr::p2write(p2sr::makeframe({0x01, 0xB0, static_cast<std::uint8_t>(i)}));
  QTRY_COMPARE_WITH_TIMEOUT(list->verticalScrollBar()->maximum(), 200 - list->rowsinsight(), 5000);
  auto shown = [&] { return list->indexAt(QPoint(2, 2)).data().toString().toStdString(); };
  EXPECT_EQ(shown(), "01 B0 C7 78 ");  // the newest, 199
  p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(shown(), "00 11 11 ");

  list->verticalScrollBar()->setValue(50);
  const std::string before = shown();
  const QRect place = list->visualRect(list->indexAt(QPoint(2, 2)));
  for (int i = 0; i < 5; ++i) p2sr::p2write(p2sr::makeframe({0x00, 0x11}));
  EXPECT_EQ(list->toprow(), 55);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(list->visualRect(list->indexAt(QPoint(2, 2))), place);
}

}  // namespace
