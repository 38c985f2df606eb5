// The main window driven through its buttons against the simulated units.
#include <gtest/gtest.h>

#include <QListWidget>
#include <csignal>
#include <fstream>
#include <optional>
#include <random>

#include "flashfixture.h"
#include "p2codes.h"

namespace {

using namespace windowfixture;

// The line drained: the unit answers frames in the order they came, so the
// answer to a device type request sent now follows everything the window
// sent before it; once the window's link has handled that answer, those
// frames have all reached the unit and whatever the window had queued has
// run.
bool drained(unitlink& line) {
  bool answered = false;
  QObject here;
  QObject::connect(&line, &unitlink::received, &here, [&answered](const p2sr::frame& f) {
    using namespace p2sr::code;
    if (f.size() >= 2 && groupof(f[0]) == reply && f[1] == devicetype) answered = true;
  });
  line.p2write(p2sr::devicetyperequest());
  return waitfor([&answered] { return answered; });
}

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
  std::optional<std::array<std::uint8_t, 2>> devicetype;
  std::size_t size;
  friend void PrintTo(const variantcase& c, std::ostream* os) { *os << c.name; }
};

class wholeimage : public windowtest, public ::testing::WithParamInterface<variantcase> {};

// A GV-1 ticks its flag in answer to Enable, whatever its device type
// answer says (the bytes are only shown); either unit gets the random image
// byte for byte while the monitor shows the traffic, and the end reads
// "Finished".
TEST_P(wholeimage, arrives_identical_with_the_monitor_visible) {
  gvsim::options o;
  o.unit = GetParam().model;
  o.devicetype = GetParam().devicetype;
  make(o);
  monitor->show();
  click("kenabsw");
  picked = image(GetParam().size, 2);
  click("kfile");
  const bool gv1 = GetParam().model == gvsim::model::gv1;
  ASSERT_TRUE(waitfor([&] {
    return window->update().answered() == (gv1 ? flashlink::enableanswer::gv1 : flashlink::enableanswer::notgv1);
  }));
  EXPECT_EQ(get<QCheckBox>("zngv1")->isChecked(), gv1);
  click("kstart");
  ASSERT_TRUE(waitfor([&] { return lcount() == "Finished"; }, 120000)) << lcount().toStdString();
  ASSERT_TRUE(unit->waitfor([&] { return unit->endofimage() && unit->image().size() == GetParam().size; },
                            std::chrono::seconds(10)));
  EXPECT_EQ(unit->image(), imagebytes);
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  // The unit's last answer ends up on top, and the download's lines are all
  // there, once the reader thread's lines have reached the GUI thread (they
  // come over in batches).
  EXPECT_TRUE(waitfor([&] {
    return monitor->lines()->count() > static_cast<int>(GetParam().size / 4) &&
           monitor->lines()->line(0).rfind("Rx-", 0) == 0;
  })) << monitor->lines()->count() << " lines";
  EXPECT_EQ(lcount(), "Finished");
}

std::array<std::uint8_t, 2> randomtype() {
  std::mt19937 random(std::random_device{}());
  return {static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random())};
}

INSTANTIATE_TEST_SUITE_P(
    units, wholeimage,
    ::testing::Values(variantcase{"gv2", gvsim::model::gv2, std::nullopt, 65536},
                      variantcase{"gv1", gvsim::model::gv1, std::nullopt, 65536},
                      variantcase{"gv2_answering_47_31", gvsim::model::gv2, std::array<std::uint8_t, 2>{0x47, 0x31}, 4096},
                      variantcase{"gv1_answering_47_32", gvsim::model::gv1, std::array<std::uint8_t, 2>{0x47, 0x32}, 4096},
                      variantcase{"gv1_answering_F0_2A", gvsim::model::gv1, std::array<std::uint8_t, 2>{0xF0, 0x2A}, 4000},
                      variantcase{"gv2_answering_random", gvsim::model::gv2, randomtype(), 4001},
                      variantcase{"gv1_answering_random", gvsim::model::gv1, randomtype(), 300}),
    [](const auto& row) { return std::string(row.param.name); });

// Start against the unit's answer to Enable: a tick that contradicts it is
// refused with the restart and the window ready for a new Enable; a GV-1
// that answered Enable without 0xCB stops the GV-2 form at its first reply.
TEST_F(windowtest, variant_from_the_answer_to_enable) {
  struct row {
    const char* name;
    gvsim::model model;
    gvsim::enablereply enable;
    std::optional<bool> tick;  // set by hand after Enable
    QString message;
  };
  const QString after = " Enable was sent; restart sent, the unit was not finished.";
  const row rows[] = {
      {"gv1 ticked on a gv2", gvsim::model::gv2, gvsim::enablereply::asmodel, true,
       "The unit on %1 did not answer Enable as a GV-1 does." + after},
      {"gv1 ticked on a unit that does not answer", gvsim::model::gv1, gvsim::enablereply::none, true,
       "The unit on %1 did not answer Enable as a GV-1 does." + after},
      {"gv1 unticked on a gv1", gvsim::model::gv1, gvsim::enablereply::asmodel, false,
       "The unit on %1 answered Enable as a GV-1 does, and Gv-1 was not ticked." + after},
      {"a gv1 that acknowledges Enable", gvsim::model::gv1, gvsim::enablereply::acknowledge, std::nullopt,
       "The unit on %1 answered as a GV-1 during a download in the GV-2 form; restart sent, the unit was not "
       "finished."},
  };
  for (const auto& r : rows) {
    gvsim::options o;
    o.unit = r.model;
    o.enableanswer = r.enable;
    make(o);
    messages.clear();
    picked = image(64, 3);
    click("kenabsw");
    click("kfile");
    // The answer to Enable (and the acknowledge of image selected) has
    // reached the window, which has set the tick from it.
    const auto heard = r.model == gvsim::model::gv1 && r.enable == gvsim::enablereply::asmodel
                           ? flashlink::enableanswer::gv1
                           : flashlink::enableanswer::notgv1;
    ASSERT_TRUE(waitfor([&] { return window->update().answered() == heard; })) << r.name;
    if (r.tick) get<QCheckBox>("zngv1")->setChecked(*r.tick);
    click("kstart");
    ASSERT_TRUE(waitfor([&] { return !messages.isEmpty(); })) << r.name;
    EXPECT_EQ(messages, QStringList{r.message.arg(QString::fromStdString(unit->device()))}) << r.name;
    EXPECT_TRUE(received("01 B0 04")) << r.name;
    ASSERT_TRUE(waitfor([&] { return states() == buttons{true, false, false, true, true}; })) << r.name;
    EXPECT_FALSE(get<flashlinkui::znkey>("kabort")->isVisible()) << r.name;
    // Nothing but the one GV-2 data frame a GV-1 took for one of its own.
    const auto w = wire();
    EXPECT_LE(std::count_if(w.begin(), w.end(), [](const std::string& f) { return f.find(" B0 01 ") != std::string::npos; }),
              r.tick ? 0 : 1)
        << r.name;
  }
}

// The frames of an update are the same however the image was chosen: Enable,
// image selected, then the data.
TEST_F(windowtest, image_selected_goes_out_on_every_path) {
  struct row {
    const char* name;
    std::function<void()> choose;
  };
  const row rows[] = {
      {"named at start", [this] {
         window->chooseimage(image(40, 1));
         click("kenabsw");
       }},
      {"File after Enable", [this] {
         click("kenabsw");
         picked = image(40, 2);
         click("kfile");
       }},
      {"Enable again after an update", [this] {
         click("kenabsw");
         picked = image(40, 3);
         click("kfile");
         click("kstart");
         ASSERT_TRUE(waitfor([&] { return lcount() == "Finished"; }));
         click("kenabsw");
       }},
  };
  for (const auto& r : rows) {
    make();
    r.choose();
    click("kstart");
    ASSERT_TRUE(waitfor([&] { return lcount() == "Finished"; })) << r.name;
    ASSERT_TRUE(unit->waitfor([&] { return unit->endofimage(); }, std::chrono::seconds(10))) << r.name;
    EXPECT_EQ(unit->image(), imagebytes) << r.name;
    std::vector<std::string> update;
    for (const auto& f : wire())
      if (f.find(" B0 ") == 2) update.push_back(f);
    // The last Enable and what followed it.
    const auto last = std::find(update.rbegin(), update.rend(), "01 B0 00");
    ASSERT_NE(last, update.rend()) << r.name;
    const std::vector<std::string> tail(last.base() - 1, update.end());
    ASSERT_GE(tail.size(), 4u) << r.name;
    EXPECT_EQ(tail[1], "02 B0 0B 00") << r.name;
    EXPECT_EQ(tail[2].substr(0, 8), "09 B0 01") << r.name;
    EXPECT_EQ(tail.back(), "01 B0 01") << r.name;
  }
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
    EXPECT_EQ(get<QListWidget>("desc")->count(), 0) << r.name;
    // A refused file is not the chosen one: Enable goes out without it.
    click("kenabsw");
    EXPECT_EQ(messages.size(), 1) << r.name;
  }
  ASSERT_TRUE(drained(*link));
  const auto w = wire();
  EXPECT_EQ(std::count(w.begin(), w.end(), "01 B0 00"), 1 + static_cast<long>(std::size(rows)));
  EXPECT_EQ(std::count(w.begin(), w.end(), "02 B0 0B 00"), 0);
  picked = image(20, 7);
  click("kfile");
  EXPECT_TRUE(get<QLabel>("imageinfo")->text().startsWith("20 bytes, SHA-256 ")) << get<QLabel>("imageinfo")->text().toStdString();
  EXPECT_TRUE(get<QLabel>("imageinfo")->text().endsWith(", about 1 s at 38,400 bit/s"));
}

// An image named at start (flashlink IMAGE) is chosen as File chooses it,
// with the same messages for a file it refuses, but nothing goes to the
// unit until Enable, which then also says an image was selected.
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
  // Chosen before Enable: Enable tells the unit, as File would have.
  EXPECT_EQ(std::count(w.begin(), w.end(), "02 B0 0B 00"), 1);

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
  EXPECT_EQ(exitstatus, 0);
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
  EXPECT_EQ(exitstatus, 1);  // the unit was left unfinished
  EXPECT_TRUE(received("01 B0 04"));
  EXPECT_TRUE(window->close());
  EXPECT_EQ(questions.size(), 3);
  EXPECT_FALSE(unit->endofimage());
}

// A unit that stops answering during a download: "No Coms", and after 5 s
// without a reply the download stops with the restart and a message.
TEST_F(windowtest, silent_unit_is_stopped_after_five_seconds) {
  gvsim::options o;
  o.fault.silentafter = 12;
  make(o);
  auto* kcoms = get<flashlinkui::znkey>("kcoms");
  click("kenabsw");
  ASSERT_TRUE(waitfor([&] { return kcoms->lit; }));
  picked = image(4096, 4);
  click("kfile");
  click("kstart");
  ASSERT_TRUE(waitfor([&] { return lcount() == "Aborted"; }, 15000));
  EXPECT_EQ(messages, QStringList{"No answer from the unit for 5 s; restart sent, the unit was not finished."});
  EXPECT_EQ(states(), (buttons{true, false, false, true, true}));
  EXPECT_TRUE(received("01 B0 04"));
  EXPECT_FALSE(unit->endofimage());
  EXPECT_TRUE(get<QLabel>("lrate")->text().isEmpty());
  ASSERT_TRUE(waitfor([&] { return !kcoms->lit; }, 15000));
}

// SIGTERM, SIGINT and SIGHUP end the window as Quit's yes does: during a
// download the restart goes out and a line says so; the status tells the
// signal.
TEST_F(windowtest, signals_end_the_window_after_the_restart) {
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
    gvsim::options o;
    o.fault.delay = std::chrono::milliseconds(20);
    make(o);
    saidonexit.clear();
    exitstatus = -1;
    click("kenabsw");
    picked = image(4096, 9);
    click("kfile");
    click("kstart");
    ASSERT_TRUE(waitfor([&] { return lcount().toInt() > 16; })) << number;
    std::raise(number);
    ASSERT_TRUE(waitfor([&] { return exitstatus != -1; })) << number;
    EXPECT_EQ(exitstatus, 128 + number);
    EXPECT_TRUE(received("01 B0 04")) << number;
    ASSERT_EQ(saidonexit.size(), 1) << number;
    EXPECT_TRUE(saidonexit.front().endsWith("; restart sent, the unit was not finished")) << number;
    EXPECT_TRUE(questions.isEmpty());
  }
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
  EXPECT_NE(link->findChild<QObject*>("p2serial1"), nullptr);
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
  ASSERT_TRUE(drained(*link));
  const auto w = wire();
  EXPECT_EQ(std::vector<std::string>(w.begin() + static_cast<long>(before), w.end()),
            (std::vector<std::string>{"04 A0 9A 00 00 00", "00 11"}));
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
  EXPECT_EQ(key->text(), "Close Port");
  key->click();
  EXPECT_FALSE(link->isopen());
  EXPECT_EQ(key->text(), "Open Port");
  EXPECT_EQ(status->text(), text("closed"));
  key->click();
  EXPECT_TRUE(link->isopen());
  EXPECT_EQ(key->text(), "Close Port");
  EXPECT_EQ(status->text(), text("connected"));
  EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
  // A path typed into the chooser is what the key opens, without Return.
  key->click();
  auto* chooser = window->findChild<QComboBox*>("portselect1");
  ASSERT_NE(chooser, nullptr);
  gvsim::simulator other;
  ASSERT_TRUE(other.start()) << other.error();
  chooser->lineEdit()->setText(QString::fromStdString(other.device()));
  key->click();
  EXPECT_TRUE(link->isopen());
  EXPECT_EQ(status->text(), QString::fromStdString(other.device()) + QString::fromUtf8(" \u00B7 38,400 8O2 \u00B7 connected"));
  // One that cannot be opened says which and why.
  chooser->lineEdit()->setText("/dev/gv-no-such-port");
  key->click();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().startsWith("Error opening Controller serial port\n/dev/gv-no-such-port"))
      << messages.front().toStdString();
}

struct namedimage {
  const char* name;
  std::string file;  // made in the test's folder with 20 bytes, unless a path
  const char* listed;
  const char* says;  // the refusal, or empty when it is chosen
  friend void PrintTo(const namedimage& c, std::ostream* os) { *os << c.name; }
};

class imagenames : public windowtest, public ::testing::WithParamInterface<namedimage> {};

// An image is chosen by the bytes of its name, whatever they are, and
// listed and refused with nothing in its name that could pass for text of
// the window's own.
TEST_P(imagenames, chosen_by_their_bytes) {
  const auto& c = GetParam();
  make();
  std::string path = c.file;
  if (path.front() != '/') {
    path = QFile::encodeName(dir.path()).toStdString() + "/" + path;
    std::ofstream(path, std::ios::binary) << std::string(20, 'x');
  }
  window->chooseimage(path);
  auto* listed = get<QListWidget>("desc");
  if (*c.says) {
    EXPECT_EQ(messages, QStringList{c.says});
    EXPECT_EQ(listed->count(), 0);
  } else {
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_TRUE(get<QLabel>("imageinfo")->text().startsWith("20 bytes, SHA-256 "));
    ASSERT_EQ(listed->count(), 1);
    EXPECT_EQ(listed->item(0)->text(), c.listed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    names, imagenames,
    ::testing::Values(namedimage{"latin1", "caf\xE9.img", "caf\\xE9.img", ""},
                      namedimage{"escape", "a\x1B[2J.img", "a\\e[2J.img", ""},
                      namedimage{"endless_device", "/dev/zero", "",
                                 "The image /dev/zero is a device or a pipe, not a file; nothing was sent"}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
