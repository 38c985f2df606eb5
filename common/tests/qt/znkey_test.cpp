// The key's face: where the caption goes, the focus ring, and the keys
// that press it.
#include "znkey.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

namespace {

// The third row has a caption wider than the key (21 against 20), and its left offset stops at 0
// rather than going negative.
TEST(znkeydraw, caption_position) {
  EXPECT_EQ(znkeydraw::captionat(100, 20, 31, 8), QPoint(34, 12));
  EXPECT_EQ(znkeydraw::captionat(100, 21, 30, 9), QPoint(35, 13));
  EXPECT_EQ(znkeydraw::captionat(20, 16, 21, 9), QPoint(0, 10));
}

// A face that counts the halves of its presses.
class countingkey : public znkeyface {
 public:
  // This face colour is the 0x244F6E the focus test expects wherever no ring is drawn.
  countingkey() : znkeyface(nullptr, QColor(0x24, 0x4F, 0x6E), Qt::white, 0) {}
  // Filling the whole rectangle with the face colour means any other colour seen in a grab is not
  // drawn by this override.
  void redraw(QPainter& g) override { g.fillRect(rect(), offcolor); }
  void setcaption(const QString& text) override { caption = text; }
  // Records each press half in the order the base class calls them.
  std::vector<std::string> halves;

 protected:
  void pressdown(bool contextual) override { halves.push_back(contextual ? "context" : "down"); }
  void pressup() override { halves.push_back("up"); }
  void presscancel() override { halves.push_back("cancel"); }
};

class keyboardtest : public ::testing::Test {
 protected:
  // Highlight is set to a colour unlike the face so the ring can be told apart. The window must be
  // active before focus can be given, and an ASSERT failing here stops the test before it runs.
  void SetUp() override {
    QPalette p = key.palette();
    p.setColor(QPalette::Highlight, ring);
    key.setPalette(p);
    key.resize(80, 24);
    key.show();
    key.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&key));
  }
  // Alpha is masked off so pixels compare with plain 24-bit RGB values.
  QRgb at(int x, int y) { return key.grab().toImage().pixel(x, y) & 0xFFFFFF; }

  const QColor ring{0xE0, 0x40, 0x10};
  countingkey key;
};

// (2,12) sits on the left edge and (40,2) on the top edge, both inside the ring; (40,12) is the
// key's middle.
TEST_F(keyboardtest, a_focused_key_shows_a_ring_in_the_highlight) {
  key.clearFocus();
  EXPECT_EQ(at(2, 12), 0x244F6Eu);
  key.setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(key.hasFocus());
  EXPECT_EQ(at(2, 12), ring.rgb() & 0xFFFFFF);
  EXPECT_EQ(at(40, 2), ring.rgb() & 0xFFFFFF);
  EXPECT_EQ(at(40, 12), 0x244F6Eu) << "the face inside the ring stays";
}

struct keycase {
  const char* title;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::vector<std::string> halves;
};

class keyclick : public keyboardtest, public ::testing::WithParamInterface<keycase> {};

TEST_P(keyclick, presses_as_a_click_does) {
  key.setFocus(Qt::TabFocusReason);
  QTest::keyClick(&key, GetParam().key, GetParam().modifiers);
  EXPECT_EQ(key.halves, GetParam().halves);
}

// Each row lists the halves one key click must produce. Menu acts as a contextual press, and a
// modifier or another key produces none.
const keycase keycases[] = {
    {"space", Qt::Key_Space, Qt::NoModifier, {"down", "up"}},
    {"return", Qt::Key_Return, Qt::NoModifier, {"down", "up"}},
    {"keypad_enter", Qt::Key_Enter, Qt::KeypadModifier, {"down", "up"}},
    {"menu_key_as_a_right_click", Qt::Key_Menu, Qt::NoModifier, {"context", "up"}},
    {"control_space_is_not_a_click", Qt::Key_Space, Qt::ControlModifier, {}},
    {"a_letter_is_not_a_click", Qt::Key_A, Qt::NoModifier, {}},
};

std::string casename(const ::testing::TestParamInfo<keycase>& row) { return row.param.title; }

INSTANTIATE_TEST_SUITE_P(keys, keyclick, ::testing::ValuesIn(keycases), casename);

// A release after focus is gone ends the press with cancel, not up, so no click happens.
TEST_F(keyboardtest, focus_lost_while_held_is_no_click) {
  key.setFocus(Qt::TabFocusReason);
  QTest::keyPress(&key, Qt::Key_Space);
  key.clearFocus();
  QTest::keyRelease(&key, Qt::Key_Space);
  EXPECT_EQ(key.halves, (std::vector<std::string>{"down", "cancel"}));
}

// press() delivers both halves at once; once the key is disabled it delivers nothing.
TEST_F(keyboardtest, press_is_a_whole_click_and_nothing_when_disabled) {
  key.press();
  key.setEnabled(false);
  key.press();
  EXPECT_EQ(key.halves, (std::vector<std::string>{"down", "up"}));
}

}  // namespace
