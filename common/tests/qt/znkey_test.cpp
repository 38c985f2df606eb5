#include "znkey.h"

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
  void restart() { config::initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }
  QTemporaryDir dir;
};

QRgb pixel(QWidget& key, int x, int y) { return key.grab().toImage().pixel(x, y) & 0xFFFFFF; }

std::unique_ptr<stemdeskui::znkey> stemkey(const QString& name, int index = std::numeric_limits<std::int32_t>::min()) {
  auto key = std::make_unique<stemdeskui::znkey>();
  key->setObjectName(name);
  key->index = index;
  key->resize(100, 21);
  return key;
}

struct namecase {
  const char* name;
  const char* control;
  int index;
  const char* key;
};

void PrintTo(const namecase& c, std::ostream* os) { *os << c.name; }

class captionstore : public keytest, public ::testing::WithParamInterface<namecase> {};

// A caption set at run time is back at the next start before the owner's
// open1 handler runs.
TEST_P(captionstore, caption_survives_a_restart) {
  const auto& c = GetParam();
  {
    auto key = stemkey(c.control, c.index);
    key->open();
    EXPECT_EQ(key->caption, "");
    key->setcaption("Connect");
  }
  EXPECT_EQ(config::getstring(c.key), "Connect");
  restart();
  auto key = stemkey(c.control, c.index);
  QString atopen;
  QObject::connect(key.get(), &stemdeskui::znkey::open1, [&] { atopen = key->caption; });
  key->open();
  EXPECT_EQ(atopen, "Connect");
  EXPECT_EQ(key->textsize, 21 * 3 / 7);
  EXPECT_EQ(colors::textfont, "tahoma");
}

INSTANTIATE_TEST_SUITE_P(keys, captionstore,
                         ::testing::Values(namecase{"outside_an_array", "kcoms", std::numeric_limits<std::int32_t>::min(),
                                                    "kcoms-2147483648"},
                                           namecase{"format_key", "fmt", 3, "fmt3"},
                                           namecase{"comm_port_key", "znkey1", 1, "znkey11"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(keytest, unchanged_caption_stores_nothing_and_does_not_repaint) {
  auto key = stemkey("kcoms");
  key->open();
  key->setcaption("Connect");
  key->show();
  QCoreApplication::processEvents();
  const int saves = config::current().saves();
  int paints = 0;
  struct counter : QObject {
    int& n;
    explicit counter(int& c) : n(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++n;
      return false;
    }
  } filter(paints);
  key->installEventFilter(&filter);
  key->setcaption("Connect");
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(config::current().saves(), saves);
  key->setcaption("Good");
  QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 5000);
  EXPECT_EQ(config::current().saves(), saves + 1);
}

struct clickcase {
  const char* name;
  Qt::MouseButton button;
  Qt::KeyboardModifiers modifiers;
  bool contextual;
};

void PrintTo(const clickcase& c, std::ostream* os) { *os << c.name; }

class stemclick : public keytest, public ::testing::WithParamInterface<clickcase> {};

TEST_P(stemclick, press_then_release_raise_the_events_in_order) {
  auto key = stemkey("kcoms");
  key->open();
  key->show();
  std::vector<std::string> events;
  QObject::connect(key.get(), &stemdeskui::znkey::mousedown1,
                   [&](bool contextual) { events.push_back(contextual ? "mousedown1 contextual" : "mousedown1"); });
  QObject::connect(key.get(), &stemdeskui::znkey::action, [&] { events.push_back("action"); });
  QObject::connect(key.get(), &stemdeskui::znkey::mouseup1,
                   [&](int x, int y) { events.push_back("mouseup1 " + std::to_string(x) + "," + std::to_string(y)); });

  QTest::mousePress(key.get(), GetParam().button, GetParam().modifiers, QPoint(30, 10));
  EXPECT_TRUE(key->kdown);
  EXPECT_EQ(pixel(*key, 50, 0), 0xFFFFFFu) << "a pressed key shows a white ring";
  QTest::mouseRelease(key.get(), GetParam().button, GetParam().modifiers, QPoint(40, 12));
  EXPECT_FALSE(key->kdown);
  EXPECT_EQ(pixel(*key, 50, 0), 0x4983B1u);
  EXPECT_EQ(events, (std::vector<std::string>{GetParam().contextual ? "mousedown1 contextual" : "mousedown1", "action",
                                              "mouseup1 40,12"}));
}

INSTANTIATE_TEST_SUITE_P(keys, stemclick,
                         ::testing::Values(clickcase{"left", Qt::LeftButton, Qt::NoModifier, false},
                                           clickcase{"right", Qt::RightButton, Qt::NoModifier, true},
                                           clickcase{"control", Qt::LeftButton, Qt::ControlModifier, true}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(keytest, flashlink_key_acts_on_press_only) {
  flashlinkui::znkey key;
  key.resize(80, 20);
  key.show();
  QSignalSpy action(&key, &flashlinkui::znkey::action);
  QTest::mousePress(&key, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(action.count(), 1);
  QTest::mouseRelease(&key, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(action.count(), 1);
}

TEST_F(keytest, flashlink_key_opens_with_the_stored_font_and_its_height) {
  flashlinkui::znkey plain;
  plain.resize(80, 21);
  plain.open();
  EXPECT_EQ(plain.Textfont, "Tahoma");
  EXPECT_EQ(plain.textsize, 12);
  EXPECT_EQ(plain.rad, 6);
  config::putconfig("basefont", "DejaVu Sans");
  flashlinkui::znkey small;
  small.resize(80, 10);
  small.setcaption("Abort");
  small.open();
  EXPECT_EQ(small.Textfont, "DejaVu Sans");
  EXPECT_EQ(small.textsize, 5);
  EXPECT_EQ(small.rad, 0);
  EXPECT_EQ(small.caption, "Abort");
  EXPECT_EQ(config::getstring("-2147483648"), "");  // flashlink never stores captions
}

struct colourcase {
  const char* name;
  const char* colour;
  QRgb stemdesklit;
  QRgb flashlinklit;
  QRgb flashlinktext;
};

void PrintTo(const colourcase& c, std::ostream* os) { *os << c.name; }

class setcolour : public keytest, public ::testing::WithParamInterface<colourcase> {};

TEST_P(setcolour, sets_the_lit_colours_by_name) {
  const auto& c = GetParam();
  stemdeskui::znkey stem;
  stem.litcolor = QColor(0x80, 0xFF, 0x80);
  stem.setcolor(c.colour);
  EXPECT_EQ(stem.litcolor.rgb() & 0xFFFFFF, c.stemdesklit);
  flashlinkui::znkey flash;
  flash.setcolor(c.colour);
  EXPECT_EQ(flash.litcolor.rgb() & 0xFFFFFF, c.flashlinklit);
  EXPECT_EQ(flash.TextLitcolor.rgb() & 0xFFFFFF, c.flashlinktext);
}

INSTANTIATE_TEST_SUITE_P(keys, setcolour,
                         ::testing::Values(colourcase{"red", "red", 0xFF0000, 0xFF0000, 0xFFFFFF},
                                           colourcase{"lime_any_case", "LiMe", 0x00FF00, 0x00FF00, 0x000000},
                                           colourcase{"other", "blue", 0x80FF80, 0xC5FFC5, 0x000000}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(keytest, stemdesk_key_methods) {
  auto key = stemkey("fmt", 0);
  key->setheight(35);
  EXPECT_EQ(key->height(), 35);
  EXPECT_EQ(key->textsize, 20);
  key->Setwidth(60);
  EXPECT_EQ(key->width(), 60);
  key->settagnum(7);
  EXPECT_EQ(key->Tag, 7);
  EXPECT_EQ(key->caption, "7");
  EXPECT_EQ(config::getstring("fmt0"), "7");
  key->Togglelit();
  EXPECT_TRUE(key->lit);
  key->Togkey();
  EXPECT_FALSE(key->lit);
}

TEST_F(keytest, flashlink_lit_caption) {
  flashlinkui::znkey key;
  key.setcaption("No Coms");
  key.Setlitcaption("Good Coms");
  EXPECT_TRUE(key.flitcaption);
  key.Setlitcaption("");
  EXPECT_FALSE(key.flitcaption);
}

TEST(znkeydraw, caption_position) {
  EXPECT_EQ(znkeydraw::captionat(100, 20, 31, 8), QPoint(34, 12));
  EXPECT_EQ(znkeydraw::captionat(100, 21, 30, 9), QPoint(35, 13));
  EXPECT_EQ(znkeydraw::captionat(20, 16, 21, 9), QPoint(0, 10));
}

// Pixels of the face, the outline and the corner: the corner pixel belongs
// to the outline only when the key is drawn with square corners.
struct drawcase {
  const char* name;
  bool flashlink;
  int height;
  bool lit;
  QRgb face;
  QRgb outline;
  bool squarecorner;
};

void PrintTo(const drawcase& c, std::ostream* os) { *os << c.name; }

class drawing : public keytest, public ::testing::WithParamInterface<drawcase> {};

TEST_P(drawing, face_outline_and_corners) {
  const auto& c = GetParam();
  std::unique_ptr<QWidget> key;
  if (c.flashlink) {
    auto k = std::make_unique<flashlinkui::znkey>();
    k->resize(80, c.height);
    k->open();
    k->setlit(c.lit);
    key = std::move(k);
  } else {
    auto k = stemkey("kcoms");
    k->resize(80, c.height);
    k->open();
    k->setlit(c.lit);
    key = std::move(k);
  }
  const QImage image = key->grab().toImage();
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  EXPECT_EQ(at(6, c.height / 2), c.face);
  EXPECT_EQ(at(40, 0), c.outline);
  EXPECT_EQ(at(0, c.height / 2), c.outline);
  EXPECT_EQ(at(79, c.height - 1 - c.height / 2), c.outline);
  EXPECT_EQ(at(0, 0) == c.outline, c.squarecorner);
}

INSTANTIATE_TEST_SUITE_P(
    keys, drawing,
    ::testing::Values(drawcase{"stemdesk_unlit", false, 21, false, 0x244F6E, 0x4983B1, false},
                      drawcase{"stemdesk_lit", false, 21, true, 0x00FF40, 0x4983B1, false},
                      drawcase{"flashlink_unlit", true, 20, false, 0xD0D0D0, 0x000000, false},
                      drawcase{"flashlink_lit", true, 20, true, 0x00FF40, 0x000000, false},
                      drawcase{"flashlink_ten_high_is_square", true, 10, false, 0xD0D0D0, 0x000000, true}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
