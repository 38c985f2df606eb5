// stemdesk's key: its stored caption, its mouse events, its colours and its
// face.
#include "stemkey.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include "config.h"

namespace {

// Every key test gets a store of its own in a temporary folder.
class keytest : public ::testing::Test {
 protected:
  // The store is set up through restart, so the first test start and every later simulated restart
  // go through the same call.
  void SetUp() override { restart(); }
  // Re-initialises the same store on the same temporary folder, so values saved before the call
  // are read back after it. Tests call it to stand for a restart of the program.
  void restart() { settings.initconfig("gv-2", std::filesystem::path(dir.path().toStdString())); }
  // Builds a key over the fixture's store, with its object name and index set before any open and
  // a size of 100 by 21. The default index is the int32 minimum, the value the outside_an_array
  // row uses. The caller owns the key.
  std::unique_ptr<stemdeskui::znkey> stemkey(const QString& name, int index = std::numeric_limits<std::int32_t>::min()) {
    auto key = std::make_unique<stemdeskui::znkey>(settings);
    key->setObjectName(name);
    key->index = index;
    key->resize(100, 21);
    return key;
  }
  // The folder is declared before the store, so it is built first and destroyed last, and it
  // exists for the store's whole life.
  QTemporaryDir dir;
  config::store settings;
};

// Grabs the key's rendered face and masks off the alpha byte, so a pixel compares as 0xRRGGBB
// against the expected values.
QRgb pixel(QWidget& key, int x, int y) { return key.grab().toImage().pixel(x, y) & 0xFFFFFF; }

// One row per caption case: the test name, the key's object name, its index and the store entry
// expected for that pair.
struct namecase {
  const char* name;
  const char* control;
  int index;
  const char* key;
};

// Makes gtest print the row's name instead of its raw bytes.
void PrintTo(const namecase& c, std::ostream* os) { *os << c.name; }

class captionstore : public keytest, public ::testing::WithParamInterface<namecase> {};

// A caption set at run time is back at the next start before the owner's
// open1 handler runs.
TEST_P(captionstore, caption_survives_a_restart) {
  const auto& c = GetParam();
  {
    // The key lives only in this block, so it is destroyed before the store is read below.
    auto key = stemkey(c.control, c.index);
    key->open();
    EXPECT_EQ(key->caption, "");
    key->setcaption("Connect");
  }
  // The caption is already in the store under the expected entry, before any restart.
  EXPECT_EQ(settings.getstring(c.key), "Connect");
  restart();
  auto key = stemkey(c.control, c.index);
  QString atopen;
  // The caption is captured when open1 fires, so the check proves it was loaded before the signal,
  // not after.
  QObject::connect(key.get(), &stemdeskui::znkey::open1, [&] { atopen = key->caption; });
  key->open();
  EXPECT_EQ(atopen, "Connect");
  // At the 21-pixel height that stemkey sets, 21 * 3 / 7 is 9.
  EXPECT_EQ(key->textsize, 21 * 3 / 7);
  EXPECT_EQ(key->textfont, "tahoma");
}

// The entry is the object name followed by the index in decimal. For example, "fmt" with 3 gives
// "fmt3", and "kcoms" with the int32 minimum gives "kcoms-2147483648".
INSTANTIATE_TEST_SUITE_P(keys, captionstore,
                         ::testing::Values(namecase{"outside_an_array", "kcoms", std::numeric_limits<std::int32_t>::min(),
                                                    "kcoms-2147483648"},
                                           namecase{"format_key", "fmt", 3, "fmt3"},
                                           namecase{"comm_port_key", "znkey1", 1, "znkey11"}),
                         [](const auto& row) { return std::string(row.param.name); });

// A second setcaption with the same text must cost neither a store save nor a paint. A different
// text must cost one of each.
TEST_F(keytest, unchanged_caption_stores_nothing_and_does_not_repaint) {
  auto key = stemkey("kcoms");
  key->open();
  key->setcaption("Connect");
  key->show();
  // Flushes the paints caused by show and the first caption, so they are not counted later.
  QCoreApplication::processEvents();
  const int saves = settings.saves();
  int paints = 0;
  // The filter only counts paint events. It returns false, so each paint still reaches the key.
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
  EXPECT_EQ(settings.saves(), saves);
  key->setcaption("Good");
  // The repaint is queued, so the test waits up to 5000 ms for it instead of checking at once.
  QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 5000);
  EXPECT_EQ(settings.saves(), saves + 1);
}

// contextual is the argument mousedown1 is expected to carry for this button and modifier pair.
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

  // The press is at (30,10) and the release at (40,12). mouseup1 must report the release point,
  // not the press point.
  QTest::mousePress(key.get(), GetParam().button, GetParam().modifiers, QPoint(30, 10));
  EXPECT_TRUE(key->kdown);
  // (50,0) lies on the top edge, where the outline is drawn.
  EXPECT_EQ(pixel(*key, 50, 0), 0xFFFFFFu) << "a pressed key shows a white ring";
  QTest::mouseRelease(key.get(), GetParam().button, GetParam().modifiers, QPoint(40, 12));
  EXPECT_FALSE(key->kdown);
  EXPECT_EQ(pixel(*key, 50, 0), 0x4983B1u);
  EXPECT_EQ(events, (std::vector<std::string>{GetParam().contextual ? "mousedown1 contextual" : "mousedown1", "action",
                                              "mouseup1 40,12"}));
}

// The right button and a left click with Control both count as contextual.
INSTANTIATE_TEST_SUITE_P(keys, stemclick,
                         ::testing::Values(clickcase{"left", Qt::LeftButton, Qt::NoModifier, false},
                                           clickcase{"right", Qt::RightButton, Qt::NoModifier, true},
                                           clickcase{"control", Qt::LeftButton, Qt::ControlModifier, true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct colourcase {
  const char* name;
  const char* colour;
  QRgb lit;
};

void PrintTo(const colourcase& c, std::ostream* os) { *os << c.name; }

class setcolour : public keytest, public ::testing::WithParamInterface<colourcase> {};

TEST_P(setcolour, sets_the_lit_colours_by_name) {
  const auto& c = GetParam();
  // The key is built on the stack and never opened or shown; setcolor alone sets the colour.
  stemdeskui::znkey stem{settings};
  // litcolor is preset to 0x80FF80, so the "other" row shows that a name setcolor does not match
  // leaves it unchanged.
  stem.litcolor = QColor(0x80, 0xFF, 0x80);
  stem.setcolor(c.colour);
  EXPECT_EQ(stem.litcolor.rgb() & 0xFFFFFF, c.lit);
}

// "LiMe" giving lime shows the name is matched without regard to case.
INSTANTIATE_TEST_SUITE_P(stemdesk, setcolour,
                         ::testing::Values(colourcase{"red", "red", 0xFF0000},
                                           colourcase{"lime_any_case", "LiMe", 0x00FF00},
                                           colourcase{"other", "blue", 0x80FF80}),
                         [](const auto& row) { return std::string(row.param.name); });

// At height 35 the test expects a textsize of 20. settagnum sets Tag and the caption, and it
// stores the caption under "fmt0". Togglelit followed by Togkey brings lit back to false.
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
  EXPECT_EQ(settings.getstring("fmt0"), "7");
  key->Togglelit();
  EXPECT_TRUE(key->lit);
  key->Togkey();
  EXPECT_FALSE(key->lit);
}

// Pixels of the face and the outline; the corners are round.
struct drawcase {
  const char* name;
  bool lit;
  QRgb face;
};

void PrintTo(const drawcase& c, std::ostream* os) { *os << c.name; }

class drawing : public keytest, public ::testing::WithParamInterface<drawcase> {};

// Samples the face just inside the left end, the middle of the top and left edges, the right edge
// at row 21 - 1 - 10 = 10, and the corner.
TEST_P(drawing, face_outline_and_corners) {
  const auto& c = GetParam();
  const int height = 21;
  auto key = stemkey("kcoms");
  key->resize(80, height);
  key->open();
  key->setlit(c.lit);
  const QImage image = key->grab().toImage();
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  const QRgb outline = 0x4983B1;
  EXPECT_EQ(at(6, height / 2), c.face);
  EXPECT_EQ(at(40, 0), outline);
  EXPECT_EQ(at(0, height / 2), outline);
  EXPECT_EQ(at(79, height - 1 - height / 2), outline);
  // The corner pixel differs from the outline because the corners are drawn round.
  EXPECT_NE(at(0, 0), outline);
}

INSTANTIATE_TEST_SUITE_P(stemdesk, drawing,
                         ::testing::Values(drawcase{"unlit", false, 0x244F6E}, drawcase{"lit", true, 0x00FF40}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
