// flashlink's key: it acts on press, opens with the stored font, and has its
// own colours, lit caption and face.
#include "flashkey.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "config.h"

namespace {

// Every key test gets a store of its own in a temporary folder.
class keytest : public ::testing::Test {
 protected:
  void SetUp() override { restart(); }
  // Reopens the store under "gv-2" in the test's own temporary folder. SetUp runs it, so every
  // test starts from a store that no other test has written.
  void restart() { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }
  QTemporaryDir dir;
  config::store settings;
};

TEST_F(keytest, flashlink_key_acts_on_press_only) {
  flashlinkui::znkey key{settings};
  key.resize(80, 20);
  key.show();
  // The spy counts emissions from the moment it is made, so the press below is the first one it
  // can see.
  QSignalSpy action(&key, &flashlinkui::znkey::action);
  QTest::mousePress(&key, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(action.count(), 1);
  QTest::mouseRelease(&key, Qt::LeftButton, {}, QPoint(10, 10));
  // Still 1 after the release: the key emits action on the press alone, and the release adds
  // nothing.
  EXPECT_EQ(action.count(), 1);
}

TEST_F(keytest, flashlink_key_opens_with_the_stored_font_and_its_height) {
  flashlinkui::znkey plain{settings};
  // With the default font, a height of 21 gives a text size of 12 and a corner radius of 6. Below,
  // a height of 10 gives a size of 5 and a radius of 0.
  plain.resize(80, 21);
  plain.open();
  EXPECT_EQ(plain.textfont, "Tahoma");
  EXPECT_EQ(plain.textsize, 12);
  EXPECT_EQ(plain.rad, 6);
  // Stored before the second key is made and opened, so that key picks up this font in place of
  // the default.
  settings.putconfig("basefont", "DejaVu Sans");
  flashlinkui::znkey small{settings};
  small.resize(80, 10);
  small.setcaption("Abort");
  small.open();
  EXPECT_EQ(small.textfont, "DejaVu Sans");
  EXPECT_EQ(small.textsize, 5);
  EXPECT_EQ(small.rad, 0);
  EXPECT_EQ(small.caption, "Abort");
  EXPECT_EQ(settings.getstring("-2147483648"), "");  // flashlink never stores captions
}

// Each row pairs a colour name for setcolor with the lit and text colours it should give, as RGB
// without alpha.
struct colourcase {
  const char* name;
  const char* colour;
  QRgb lit;
  QRgb text;
};

void PrintTo(const colourcase& c, std::ostream* os) { *os << c.name; }

class setcolour : public keytest, public ::testing::WithParamInterface<colourcase> {};

TEST_P(setcolour, sets_the_lit_colours_by_name) {
  const auto& c = GetParam();
  flashlinkui::znkey flash{settings};
  flash.setcolor(c.colour);
  // rgb() carries alpha in its top byte, and the mask keeps only red, green and blue.
  EXPECT_EQ(flash.litcolor.rgb() & 0xFFFFFF, c.lit);
  EXPECT_EQ(flash.TextLitcolor.rgb() & 0xFFFFFF, c.text);
}

// "LiMe" checks that the name matches in any case; "blue", a name with no colour of its own,
// expects 0xC5FFC5 with black text.
INSTANTIATE_TEST_SUITE_P(flashlink, setcolour,
                         ::testing::Values(colourcase{"red", "red", 0xFF0000, 0xFFFFFF},
                                           colourcase{"lime_any_case", "LiMe", 0x00FF00, 0x000000},
                                           colourcase{"other", "blue", 0xC5FFC5, 0x000000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(keytest, flashlink_lit_caption) {
  flashlinkui::znkey key{settings};
  key.setcaption("No Coms");
  key.Setlitcaption("Good Coms");
  EXPECT_TRUE(key.flitcaption);
  // An empty lit caption turns the lit caption off again.
  key.Setlitcaption("");
  EXPECT_FALSE(key.flitcaption);
}

// Pixels of the face, the outline and the corner: the corner pixel belongs
// to the outline only when the key is drawn with square corners.
struct drawcase {
  const char* name;
  int height;
  bool lit;
  QRgb face;
  bool squarecorner;
};

void PrintTo(const drawcase& c, std::ostream* os) { *os << c.name; }

class drawing : public keytest, public ::testing::WithParamInterface<drawcase> {};

TEST_P(drawing, face_outline_and_corners) {
  const auto& c = GetParam();
  flashlinkui::znkey key{settings};
  key.resize(80, c.height);
  key.open();
  key.setlit(c.lit);
  const QImage image = key.grab().toImage();
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  const QRgb outline = 0x000000;
  // x 6 lies just inside the left outline; on a 20-high key this reads (6, 10).
  EXPECT_EQ(at(6, c.height / 2), c.face);
  EXPECT_EQ(at(40, 0), outline);
  EXPECT_EQ(at(0, c.height / 2), outline);
  // For height 20 this reads (79, 9), the right outline at mid-height.
  EXPECT_EQ(at(79, c.height - 1 - c.height / 2), outline);
  // A 10-high key has radius 0, so its corner pixel is outline; at 20 high, the rounded corner
  // leaves (0, 0) off the outline.
  EXPECT_EQ(at(0, 0) == outline, c.squarecorner);
}

INSTANTIATE_TEST_SUITE_P(flashlink, drawing,
                         ::testing::Values(drawcase{"unlit", 20, false, 0xD0D0D0, false},
                                           drawcase{"lit", 20, true, 0x00FF40, false},
                                           drawcase{"ten_high_is_square", 10, false, 0xD0D0D0, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
