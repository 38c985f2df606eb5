// The main window driven through its buttons against the simulated units.
#include <gtest/gtest.h>

#include "flashfixture.h"

namespace {

using namespace windowfixture;

TEST_F(windowtest, phases_through_the_buttons) {
  auto o = gvsim::options{};
  o.fault.delay = std::chrono::milliseconds(20);  // slow enough to watch the download run
  make(o);
  EXPECT_EQ(window->windowTitle(), "flashlink");
  EXPECT_EQ(window->size(), QSize(530, 495));
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));  // idle
  EXPECT_EQ(lcount(), "0");
  EXPECT_FALSE(get<flashlinkui::znkey>("kabort")->isVisible());

  click("kenabsw");
  EXPECT_EQ(states(), (buttons{true, true, false, true, true}));  // enabled, no file
  picked = image(800, 1);
  click("kfile");
  EXPECT_EQ(states(), (buttons{true, true, true, true, true}));  // file chosen
  click("kstart");
  // Start asks the unit what it is first and goes on with the answer.
  EXPECT_FALSE(get<QPushButton>("kstart")->isEnabled());
  ASSERT_TRUE(waitfor([&] { return get<flashlinkui::znkey>("kabort")->isVisible(); }));
  EXPECT_EQ(states(), (buttons{false, false, false, false, false}));  // downloading
  EXPECT_TRUE(get<flashlinkui::znkey>("kabort")->isVisible());
  EXPECT_FALSE(get<QProgressBar>("pbar")->isHidden());
  ASSERT_TRUE(waitfor([&] { return lcount() == "Finished"; }));
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));  // finished: Enable is ready again
  EXPECT_TRUE(get<QProgressBar>("pbar")->isHidden());
  EXPECT_FALSE(get<flashlinkui::znkey>("kabort")->isVisible());
  ASSERT_TRUE(unit->waitfor([&] { return unit->endofimage(); }, std::chrono::seconds(10)));
  EXPECT_EQ(unit->image(), imagebytes);
  // Once the unit answers again after the update its revisions are read
  // and shown beside the ones read at Enable.
  ASSERT_TRUE(waitfor([&] { return get<QLabel>("mainrev")->text().contains("→"); }))
      << get<QLabel>("mainrev")->text().toStdString();
  EXPECT_EQ(get<QLabel>("mainrev")->text().toStdString(), "main rev 02 11 → 02 11,\nbuild 01 05 → 01 05");
  EXPECT_EQ(get<QLabel>("pcbrev")->text(), "pcb rev 00 03 → 00 03");
  {
    const auto w = wire();
    const auto end = std::find(w.begin(), w.end(), "01 B0 01");
    ASSERT_NE(end, w.end());
    EXPECT_NE(std::find(end, w.end(), "00 11"), w.end());
    EXPECT_NE(std::find(end, w.end(), "00 B3"), w.end());
  }
  // The hidden monitor kept the whole session.
  monitor->show();
  EXPECT_GT(monitor->lines()->count(), 200);
  monitor->hide();

  click("KReset");
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));  // reset
  EXPECT_EQ(lcount(), "");
  EXPECT_TRUE(received("01 B0 04"));
  // Enable after a reset reopens the chosen image from its start.
  click("kenabsw");
  EXPECT_EQ(states(), (buttons{true, true, true, true, true}));

  // The menu's Abort works in any phase.
  window->findChild<QAction*>("FileAbort")->trigger();
  ASSERT_TRUE(waitfor([&] { return lcount() == "Aborted"; }));
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));
  EXPECT_TRUE(unit->waitfor([&] { return unit->restarts() == 2; }, std::chrono::seconds(10)));
  EXPECT_TRUE(messages.isEmpty());
}

TEST_F(windowtest, enable_needs_an_open_port) {
  monitor = std::make_unique<p2view>(flashlink::monitoroptions(), link->wire(), settings);
  window = std::make_unique<flashlink::mainwindow>(*link, settings, monitor.get());
  window->setUpdatesEnabled(false);
  window->showmessage = [this](const QString& m) { messages << m; };
  click("kenabsw");
  EXPECT_EQ(messages, QStringList{"Serial Not Open"});
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));
}

struct variantcase {
  const char* name;
  gvsim::model model;
  friend void PrintTo(const variantcase& c, std::ostream* os) { *os << c.name; }
};

class wholeimage : public windowtest, public ::testing::WithParamInterface<variantcase> {};

// A GV-1 ticks its flag in answer to Enable; either unit gets the random
// image byte for byte while the monitor shows the traffic.
TEST_P(wholeimage, arrives_identical_with_the_monitor_visible) {
  gvsim::options o;
  o.unit = GetParam().model;
  make(o);
  monitor->show();
  click("kenabsw");
  EXPECT_EQ(get<QCheckBox>("zngv1")->isChecked(), false);
  picked = image(65536, 2);
  click("kfile");
  if (GetParam().model == gvsim::model::gv1) {
    ASSERT_TRUE(waitfor([&] { return get<QCheckBox>("zngv1")->isChecked(); }));
  }
  click("kstart");
  ASSERT_TRUE(waitfor([&] { return get<QLabel>("lcount")->text() == (GetParam().model == gvsim::model::gv1 ? "65536" : "Finished"); }, 120000));
  ASSERT_TRUE(unit->waitfor([&] { return unit->endofimage() && unit->image().size() == 65536; }, std::chrono::seconds(10)));
  EXPECT_EQ(unit->image(), imagebytes);
  // The unit's last answer ends up on top, and the download's lines are all
  // there, once the reader thread's lines have reached the GUI thread (they
  // come over in batches).
  EXPECT_TRUE(waitfor([&] {
    return monitor->lines()->count() > 16000 && monitor->lines()->line(0).rfind("Rx-", 0) == 0;
  })) << monitor->lines()->count() << " lines";
}

INSTANTIATE_TEST_SUITE_P(units, wholeimage,
                         ::testing::Values(variantcase{"gv2", gvsim::model::gv2}, variantcase{"gv1", gvsim::model::gv1}),
                         [](const auto& row) { return std::string(row.param.name); });

// The unit's device type answer sets the tick both ways; Start before any
// answer asks for one (00 11) and goes on with it; a tick changed by hand
// against the answer is refused with nothing of the image sent.
TEST_F(windowtest, gv1_tick_follows_the_unit_and_start_refuses_a_contradiction) {
  struct row {
    const char* name;
    gvsim::model model;
    bool answered;  // the tick the answer sets
    const char* refusal;
  };
  const row rows[] = {
      {"gv1 tick on a gv2", gvsim::model::gv2, false, "answered as a GV-2; untick Gv-1 or choose the GV-1's port"},
      {"gv1 untick on a gv1", gvsim::model::gv1, true, "answered as a GV-1; tick Gv-1 or choose the GV-2's port"},
  };
  for (const auto& r : rows) {
    gvsim::options o;
    o.unit = r.model;
    make(o);
    messages.clear();
    auto* tick = get<QCheckBox>("zngv1");
    click("kenabsw");
    picked = image(16, 3);
    click("kfile");
    // Ticked against the unit before it said what it is: the answer to
    // Start's question sets it right, and the image goes out.
    tick->setChecked(!r.answered);
    click("kstart");
    // The window goes on once the answer has reached it: wait with its events.
    ASSERT_TRUE(waitfor([&] {
      const auto w = wire();
      return std::find(w.begin(), w.end(), "01 B0 01") != w.end();
    })) << r.name;
    EXPECT_EQ(tick->isChecked(), r.answered) << r.name;
    ASSERT_TRUE(unit->waitfor([&] { return unit->image() == imagebytes; }, std::chrono::seconds(10))) << r.name;
    {
      const auto w = wire();
      const auto asked = std::find(w.begin(), w.end(), "00 11");
      const auto selected = std::find(w.begin(), w.end(), "02 B0 0B 00");
      EXPECT_LT(selected, asked) << r.name;
      EXPECT_EQ(asked[1].substr(2, 6), " B0 01") << r.name << ": the first data frame follows the answer";
    }
    ASSERT_TRUE(waitfor([&] { return get<QPushButton>("kenabsw")->isEnabled(); })) << r.name;
    click("kenabsw");
    click("kfile");
    const auto before = wire().size();
    tick->setChecked(!r.answered);
    click("kstart");
    EXPECT_EQ(messages, QStringList{QString("The unit on %1 %2").arg(QString::fromStdString(unit->device()), r.refusal)})
        << r.name;
    EXPECT_EQ(states(), (buttons{true, true, true, true, true})) << r.name;
    unit->waitfor([] { return false; }, std::chrono::milliseconds(200));
    const auto w = wire();
    for (auto f = w.begin() + static_cast<std::ptrdiff_t>(before); f != w.end(); ++f)
      EXPECT_EQ(f->find(" B0 01"), std::string::npos) << r.name << ": " << *f;
  }
}

// A unit that never says what it is gets nothing.
TEST_F(windowtest, start_without_a_device_type_answer_sends_nothing) {
  gvsim::options o;
  o.fault.silentafter = 0;
  make(o);
  window->answertimeout = 300;
  click("kenabsw");
  picked = image(24, 6);
  click("kfile");
  click("kstart");
  EXPECT_FALSE(get<QPushButton>("kstart")->isEnabled());
  ASSERT_TRUE(waitfor([&] { return !messages.isEmpty(); }));
  EXPECT_EQ(messages.front(), QString("The unit on %1 did not say which model it is; nothing was sent")
                                  .arg(QString::fromStdString(unit->device())));
  EXPECT_TRUE(get<QPushButton>("kstart")->isEnabled());
  for (const auto& f : wire()) EXPECT_EQ(f.find(" B0 01"), std::string::npos) << f;
}

// Files that are no image are refused by File and by Enable, with a message
// and nothing sent for them; a good one shows its size, digest and time.
TEST_F(windowtest, images_refused_with_nothing_sent) {
  settings.putint("imagelimit", 1000);
  make();
  const QString empty = dir.filePath("empty.bin");
  QFile(empty).open(QIODevice::WriteOnly);
  QByteArray large(1001, 'x');
  const QString largefile = dir.filePath("large.bin");
  {
    QFile file(largefile);
    file.open(QIODevice::WriteOnly);
    file.write(large);
  }
  struct row {
    const char* name;
    QString path;
    QString message;
  };
  const row rows[] = {
      {"empty", empty, "The image file " + empty + " is empty; nothing was sent"},
      {"folder", dir.path(), "The image " + dir.path() + " is a folder, not a file"},
      {"read error", "/proc/self/mem", "Cannot read the image file /proc/self/mem"},
      {"over the limit", largefile,
       "The image file " + largefile + " is larger than a unit takes (1000 bytes, the \"imagelimit\" setting)"},
  };
  click("kenabsw");
  for (const auto& r : rows) {
    messages.clear();
    picked = r.path;
    click("kfile");
    EXPECT_EQ(messages, QStringList{r.message}) << r.name;
    EXPECT_FALSE(get<QPushButton>("kstart")->isEnabled()) << r.name;
    EXPECT_EQ(get<QLabel>("imageinfo")->text(), "") << r.name;
    click("kenabsw");
    EXPECT_EQ(messages.size(), 2) << r.name;
  }
  unit->waitfor([] { return false; }, std::chrono::milliseconds(200));
  // Only the first Enable, before any image was chosen, went out.
  const auto w = wire();
  EXPECT_EQ(std::count(w.begin(), w.end(), "01 B0 00"), 1);
  EXPECT_EQ(std::count(w.begin(), w.end(), "02 B0 0B 00"), 0);
  picked = image(20, 7);
  click("kfile");
  EXPECT_TRUE(get<QLabel>("imageinfo")->text().startsWith("20 bytes, SHA-256 ")) << get<QLabel>("imageinfo")->text().toStdString();
  EXPECT_TRUE(get<QLabel>("imageinfo")->text().endsWith(", about 1 s at 38,400 bit/s"));
}

// An image named at start (flashlink IMAGE) is chosen as File chooses it,
// with the same messages for a file it refuses, but nothing goes to the
// unit until Enable; then Start sends it.
TEST_F(windowtest, image_named_at_start_is_chosen_and_sent_after_enable) {
  make();
  const QString good = image(300, 3);
  window->chooseimage(good);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  EXPECT_TRUE(get<QLabel>("imageinfo")->text().startsWith("300 bytes, SHA-256 "));
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));  // idle: Enable first
  click("kenabsw");
  EXPECT_EQ(states(), (buttons{true, true, true, true, true}));
  click("kstart");
  ASSERT_TRUE(waitfor([&] { return lcount() == "Finished"; }));
  EXPECT_EQ(unit->image(), imagebytes);
  const auto w = wire();
  EXPECT_EQ(std::count(w.begin(), w.end(), "02 B0 0B 00"), 0);  // chosen before Enable, not selected on the unit

  const QString empty = dir.filePath("empty.bin");
  QFile(empty).open(QIODevice::WriteOnly);
  click("kenabsw");
  for (const QString& path : {dir.filePath("missing.bin"), empty, dir.path()}) {
    messages.clear();
    window->chooseimage(path);
    const QStringList atstart = messages;
    messages.clear();
    picked = path;
    click("kfile");
    ASSERT_EQ(messages.size(), 1) << path.toStdString();
    EXPECT_EQ(atstart, messages) << path.toStdString();
    EXPECT_EQ(get<QLabel>("imageinfo")->text(), "");
  }
}

// Quit, and closing the window, during a download ask first; no keeps the
// download going, yes stops it with the restart as Abort does.
TEST_F(windowtest, leaving_during_a_download_asks) {
  gvsim::options o;
  o.fault.delay = std::chrono::milliseconds(20);
  make(o);
  // Not downloading: nothing to ask.
  window->findChild<QAction*>("FileQuit")->trigger();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(questions.isEmpty());
  quits = 0;
  click("kenabsw");
  picked = image(4096, 8);
  click("kfile");
  click("kstart");
  ASSERT_TRUE(waitfor([&] { return get<flashlinkui::znkey>("kabort")->isVisible(); }));
  ASSERT_TRUE(waitfor([&] { return lcount().toInt() > 64; }));
  answer = false;
  window->findChild<QAction*>("FileQuit")->trigger();
  EXPECT_FALSE(window->close());
  EXPECT_EQ(questions, QStringList(2, "A download is running; stop it and leave the unit unfinished?"));
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(get<flashlinkui::znkey>("kabort")->isHidden());
  answer = true;
  window->findChild<QAction*>("FileQuit")->trigger();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(received("01 B0 04"));
  EXPECT_TRUE(window->close());
  EXPECT_EQ(questions.size(), 3);
  EXPECT_FALSE(unit->endofimage());
}

TEST_F(windowtest, silent_unit_shows_no_coms_and_abort_restarts_it) {
  gvsim::options o;
  o.fault.silentafter = 12;
  make(o);
  auto* kcoms = get<flashlinkui::znkey>("kcoms");
  click("kenabsw");
  ASSERT_TRUE(waitfor([&] { return kcoms->lit; }));
  picked = image(4096, 4);
  click("kfile");
  click("kstart");
  // Twelve frames answered, then nothing: "No Coms" once 5 s have passed.
  ASSERT_TRUE(waitfor([&] { return !kcoms->lit; }, 15000));
  EXPECT_TRUE(received("00 11"));
  EXPECT_EQ(states(), (buttons{false, false, false, false, false}));
  QTest::mouseClick(get<flashlinkui::znkey>("kabort"), Qt::LeftButton);
  ASSERT_TRUE(waitfor([&] { return lcount() == "Aborted"; }));
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));
  EXPECT_TRUE(received("01 B0 04"));
  EXPECT_FALSE(unit->endofimage());
}

TEST_F(windowtest, vanishing_port_stops_the_download_with_a_message) {
  gvsim::options o;
  o.fault.vanishafter = 40;
  make(o);
  click("kenabsw");
  picked = image(4096, 5);
  click("kfile");
  click("kstart");
  // The message is said at once; the end of the download is posted from the
  // reader thread and may land a moment later.
  ASSERT_TRUE(waitfor([&] { return !messages.isEmpty() && lcount() == "Aborted"; }));
  EXPECT_TRUE(messages.front().contains(QString::fromStdString(unit->device()))) << messages.front().toStdString();
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));
}

// File was disabled until Enable; it still gets the keyboard focus.
TEST_F(windowtest, enable_gives_file_the_focus) {
  make();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_FALSE(get<QPushButton>("kfile")->isEnabled());
  click("kenabsw");
  EXPECT_TRUE(get<QPushButton>("kfile")->hasFocus());
}

TEST_F(windowtest, port_object_and_watchdog_timer_carry_their_names) {
  make();
  auto* port = link->findChild<p2serial*>("p2serial1");
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port, window->serial());
  auto* timer = window->findChild<QTimer*>("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 100);
}

TEST_F(windowtest, revisions_and_debug_watch) {
  make();
  click("kreadeprom");
  ASSERT_TRUE(waitfor([&] { return get<QLabel>("pcbrev")->text() != "?.?"; }));
  EXPECT_EQ(get<QLabel>("pcbrev")->text(), "pcb rev - 00 03 ");
  EXPECT_EQ(get<QLabel>("corerev")->text(), "core rev - 01 07  build - 00 2A ");
  EXPECT_EQ(get<QLabel>("mainrev")->text(), "main rev - 02 11  build - 01 05 ");

  auto* address = get<QLineEdit>("dbugaddr");
  auto* length = get<QComboBox>("dbuglen");
  QTest::keyClicks(address, "1a2");
  length->setCurrentIndex(3);
  EXPECT_TRUE(received("04 A0 9A 01 A2 03"));
  // The watch says what it set, and the unit's answers follow.
  EXPECT_TRUE(waitfor([&] { return get<QLabel>("dbugstate")->text() == "Watch on $01A2, 3 bytes: 04 A0 9A 01 A2 03 sent, acknowledged"; }))
      << get<QLabel>("dbugstate")->text().toStdString();
  const auto before = unit->receivedcount();
  QTest::keyClicks(address, "9");  // back to Off: the watch is cleared once
  EXPECT_EQ(length->currentIndex(), 0);
  QTest::keyClicks(address, "Z5");  // not a digit, and past four digits
  EXPECT_EQ(address->text(), "1a29");
  EXPECT_TRUE(received("04 A0 9A 00 00 00"));
  EXPECT_EQ(get<QLabel>("dbugstate")->text(), "Watch off: 04 A0 9A 00 00 00 sent");
  unit->waitfor([] { return false; }, std::chrono::milliseconds(200));
  EXPECT_EQ(unit->receivedcount(), before + 1);
}

}  // namespace

namespace {

// The Open/Close key beside the chooser closes the port and opens it again,
// and the status bar follows with the device and its line settings.
TEST_F(windowtest, open_close_key_and_status_bar) {
  make();
  const QString device = QString::fromStdString(unit->device());
  auto* status = window->findChild<QLabel*>("linestatus");
  ASSERT_NE(status, nullptr);
  const auto text = [&](const char* state) { return device + QString::fromUtf8(" \u00B7 38,400 8O2 \u00B7 ") + state; };
  EXPECT_EQ(status->text(), text("connected"));
  auto* key = window->findChild<QToolButton*>(flashlink::mainwindow::openkeyname);
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->text(), "Close");
  key->click();
  EXPECT_FALSE(window->serial()->serialopen());
  EXPECT_EQ(key->text(), "Open");
  EXPECT_EQ(status->text(), text("closed"));
  key->click();
  EXPECT_TRUE(window->serial()->serialopen());
  EXPECT_EQ(key->text(), "Close");
  EXPECT_EQ(status->text(), text("connected"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

}  // namespace
