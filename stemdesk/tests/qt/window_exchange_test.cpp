// stemdesk's main window driven through its widgets, found by objectName:
// The exchange with a unit through the window: write, read, verify, time-outs
// and a port that goes away.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTimer>

#include "config.h"
#include "demotable.h"
#include "gvsim.h"
#include "qtsupport.h"
#include "records.h"
#include "windowfixture.h"
#include "znsr.h"

namespace {

using namespace windowfixture;

// The unit's answers at full speed, the window's steps as fast as the timer
// goes: the frames and their order are those of the 50 ms steps.
class unittest : public windowtest {
 protected:
  // Verify after write is on by default; the tests of the frames a write
  // sends turn it off.
  void start(gvsim::options o = {}, bool verify = false) {
    unit = std::make_unique<gvsim::simulator>(o);
    ASSERT_TRUE(unit->start()) << unit->error();
    settings.putstring("verifywrite", verify ? "true" : "false");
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
  bool idle() { return !window->exchange().sequencer().running() && !window->exchange().sequencer().awaitinggv2(); }
  // A unit holding `old`, slow enough to stop part way; the demo table under
  // new names written to it and stopped by Abort a third of the way through,
  // `after` the answer to what follows. `heldbefore` is what the unit held.
  // With `wrote`, the window itself wrote `old` to an empty unit first.
  void stoppartway(const stemdesk::stemdoc& old, stemdesk::mainwindow::afterstop after, bool wrote = false) {
    gvsim::options o;
    if (!wrote) o.stemframes = stemdesk::writeframes(old);
    o.fault.delay = std::chrono::milliseconds(15);
    start(o);
    window->findChild<QAction*>("unitBackup")->setChecked(true);
    window->confirmwrite = [](const QString&) { return true; };
    if (wrote) {
      window->settable(old);
      click("kwrite");
      ASSERT_TRUE(waitfor([&] { return window->exchange().writing(); }));
      ASSERT_TRUE(waitfor([&] { return idle() && unit->table().complete; }));
    }
    heldbefore = gvsim::describe(unit->table());
    statebefore = gvsim::writestate(unit->state());
    ASSERT_TRUE(unit->table().complete);
    stemdesk::stemdoc next = stemdesk::demotable();
    for (int r = 0; r < next.table.rows(); ++r) next.table.setcell(r, t::t_name, "New" + std::to_string(r));
    window->settable(next);
    const std::size_t frames = stemdesk::writeframes(next).size();
    afterstopanswer = after;
    click("kwrite");
    ASSERT_TRUE(waitfor([&] { return window->exchange().writing(); }));
    const std::size_t writefrom = unit->receivedcount();
    ASSERT_TRUE(waitfor([&] { return unit->receivedcount() >= writefrom + frames / 3; }));
    ASSERT_TRUE(window->exchange().writing()) << "the write ended before it could be stopped";
    click("BevelButton4");  // Abort
    ASSERT_TRUE(waitfor([&] { return !stopped.isEmpty(); }));
  }
  std::string heldbefore;
  std::string statebefore;

  // Everything the window would send by now has reached the unit: `steps`
  // more of its idle steps have run, then a device type request (left out
  // of exchange()) sent after them has arrived, behind all sent before it.
  void drained(int steps = 3) {
    QSignalSpy stepped(window->findChild<QTimer*>("Timer1"), &QTimer::timeout);
    ASSERT_TRUE(waitfor([&] { return stepped.count() >= steps; }));
    const std::size_t before = unit->receivedcount();
    connection->p2write(p2sr::devicetyperequest());
    const std::string request = p2sr::devicetyperequest();
    ASSERT_TRUE(unit->waitfor(
        [&] {
          const auto frames = unit->received();
          for (std::size_t i = before; i < frames.size(); ++i)
            if (std::string(frames[i].frame.begin(), frames[i].frame.end()) == request) return true;
          return false;
        },
        std::chrono::seconds(10)));
  }

  std::unique_ptr<gvsim::simulator> unit;
};

TEST_F(unittest, write_then_read_through_the_buttons) {
  start();
  addstem("Dx, Dialogue Stem", 0);
  addstem("Comp, Composite", 3, 1);
  clickcell(0, t::t_ssafe);
  clickcell(1, t::t_pmast);
  const auto expected = stemdesk::writeframes(window->document().doc());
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
  ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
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
  EXPECT_TRUE(settings.getbool("mcnformat"));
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
  ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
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
  EXPECT_TRUE(window->document().doc().op2known);
  click("kwrite");
  ASSERT_EQ(asked.size(), 2);
  EXPECT_FALSE(asked.back().contains("\"O/P 2\"")) << asked.back().toStdString();
  // Undo brings the unknown back.
  window->findChild<QAction*>("EditUndo")->trigger();
  EXPECT_EQ(op2->checkState(), Qt::PartiallyChecked);
}

// A unit in a state no write leaves: the status line says that rows are not
// shown as the unit holds them, and pointing at it tells each row why.
TEST_F(unittest, a_read_of_an_odd_unit_says_why_where_the_status_line_is_pointed_at) {
  gvsim::options o;
  o.state = gvsim::randomstate(7);
  start(o);
  click("kread");
  ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  auto* bar = window->statusBar();
  EXPECT_TRUE(bar->currentMessage().contains("some rows are not shown as the unit holds them"))
      << bar->currentMessage().toStdString();
  const QStringList why = bar->toolTip().split('\n');
  ASSERT_FALSE(why.isEmpty());
  for (const QString& line : why) EXPECT_TRUE(line.startsWith("row ") || line.startsWith("the unit marks")) << line.toStdString();
  EXPECT_EQ(why.size(), static_cast<int>(window->exchange().sequencer().readnotes().size()));
  // Any later line has nothing to point at.
  bar->showMessage("Saved");
  EXPECT_TRUE(bar->toolTip().isEmpty());
}

TEST_F(unittest, completed_read_keeps_descriptions_and_links_of_the_same_stems) {
  gvsim::options o;
  const stemdesk::stemdoc demo = stemdesk::demotable();
  o.stemframes = stemdesk::writeframes(demo);
  start(o);
  window->settable(demo);
  window->document().setcell(1, t::t_desc, "kept", "edit");
  window->document().setcell(1, t::t_gv1, "Stem 9", "edit");
  // Not on the unit under this name: its links are unknown after the read.
  window->document().setcell(0, t::t_name, "Other", "edit");
  const std::string secondname = demo.table.cell(1, t::t_name);
  click("kread");
  ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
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
  EXPECT_FALSE(window->exchange().sequencer().running());
  drained();
  EXPECT_EQ(exchange().size(), sent);
  answer = true;
  click("kwrite");
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(window->exchange().sequencer().running());
  ASSERT_TRUE(waitfor([&] { return unit->table().complete && idle(); }));
  // Asked again on the next write: the links are still not known here.
  click("kwrite");
  EXPECT_EQ(asked.size(), 3);
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  // Set by Link To (here straight in the cell), they are asked no more.
  window->document().setcell(0, t::t_gv1, "", "edit");
  window->document().setcell(0, t::t_gv2, "", "edit");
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
  const auto expected = stemdesk::writeframes(window->document().doc());
  click("kwrite");
  ASSERT_TRUE(window->exchange().sequencer().running());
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

TEST_F(unittest, write_of_an_empty_table_says_no_stems_defined) {
  start();
  click("kwrite");
  EXPECT_EQ(messages, QStringList{"No Stems defined"});
  EXPECT_FALSE(window->exchange().sequencer().running());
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
  const auto sent = exchange().size();
  // Ten of the window's steps (half a second here) with the question open.
  drained(10);
  EXPECT_EQ(exchange().size(), sent);
  EXPECT_EQ(count(), 1);
  window->answerrestart(true);
  ASSERT_TRUE(waitfor([&] { return count() == 2; }));
  EXPECT_TRUE(window->exchange().sequencer().running());
  EXPECT_EQ(questions, 1);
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
  ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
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
  EXPECT_FALSE(window->exchange().sequencer().running());
  EXPECT_FALSE(get<stemdeskui::znkey>("kcoms")->lit);
  messages.clear();
  click("kwrite");
  ASSERT_EQ(messages.size(), 1) << window->statusBar()->currentMessage().toStdString() << " busy "
                                << window->exchange().sequencer().asking() << static_cast<int>(window->exchange().sequencer().state());
  EXPECT_TRUE(messages.front().startsWith("No unit connected")) << messages.front().toStdString();
  EXPECT_EQ(questions, 0);
}

}  // namespace

// A table just read is the unit's: nothing to save until it is edited, and
// then the question names the unit, not "untitled".
TEST_F(unittest, a_read_table_is_clean_until_edited) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(stemdesk::demotable());
  start(o);
  click("kread");
  ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return idle() && rows() > 0; }));
  EXPECT_FALSE(window->isWindowModified());
  EXPECT_TRUE(window->windowTitle().contains("the table read from the GV-2")) << window->windowTitle().toStdString();

  // A second read asks nothing: there is nothing to lose.
  click("kread");
  ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
  ASSERT_TRUE(waitfor([&] { return idle(); }));
  EXPECT_TRUE(savequestions.isEmpty());

  clickcell(0, t::t_ssafe);
  EXPECT_TRUE(window->isWindowModified());
  window->close();
  EXPECT_EQ(savequestions, QStringList{"the table read from the GV-2"});
}

namespace {

// The GV-1 links are what no read learns: after a second read they are as
// unknown as after the first, and a write still asks before it clears them.
TEST_F(unittest, read_twice_then_write_asks_about_the_links) {
  gvsim::options o;
  o.stemframes = stemdesk::writeframes(stemdesk::demotable());
  start(o);
  for (int read = 0; read < 2; ++read) {
    click("kread");
    ASSERT_TRUE(waitfor([&] { return window->exchange().sequencer().running(); }));
    ASSERT_TRUE(waitfor([&] { return idle() && rows() > 0; }));
    for (int r = 0; r < rows(); ++r) EXPECT_EQ(cell(r, t::t_gv1), "?") << "read " << read + 1 << ", row " << r;
  }
  QStringList asked;
  window->confirmwrite = [&](const QString& text) {
    asked << text;
    return false;
  };
  const auto sent = exchange().size();
  click("kwrite");
  EXPECT_EQ(asked.size(), 1);
  drained();
  EXPECT_EQ(exchange().size(), sent);
}

}  // namespace

namespace {

// A write from the window stopped part way with Abort: asked first, then
// told that the unit holds part of the new table; Restore Backup writes
// the table read just before the write, and the unit holds its old table
// again, byte for byte (as gvsim keeps it).
// Abort's question holds the write while it is open, so that what it says
// stays true: nothing more goes to the unit until it is answered; No lets
// the write go on to its end, Yes stops it there.
TEST_F(unittest, abort_question_holds_the_write_while_it_is_open) {
  gvsim::options o;
  o.fault.delay = std::chrono::milliseconds(15);  // slow enough to ask part way
  start(o, true);
  const stemdesk::stemdoc table = stemdesk::demotable();
  window->settable(table);
  window->confirmwrite = [](const QString&) { return true; };
  const std::size_t frames = stemdesk::writeframes(table).size();
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "Yes" : "No");
    stopped.clear();
    click("kwrite");
    ASSERT_TRUE(waitfor([&] { return window->exchange().writing(); }));
    const std::size_t writefrom = unit->receivedcount();
    ASSERT_TRUE(waitfor([&] { return unit->receivedcount() >= writefrom + frames / 4; }));
    ASSERT_TRUE(window->exchange().writing()) << "the write ended before it could be asked about";
    std::size_t asked = 0;
    std::size_t answered = 0;
    bool stillwriting = false;
    window->confirmstop = [&](const QString&) {
      drained(1);
      asked = exchange().size();
      // Fifty of the window's steps with the question open.
      drained(50);
      answered = exchange().size();
      stillwriting = window->exchange().writing();
      return stop;
    };
    click("BevelButton4");  // Abort
    EXPECT_GT(asked, 0U);
    EXPECT_EQ(answered, asked);
    EXPECT_TRUE(stillwriting);
    if (stop) {
      ASSERT_TRUE(waitfor([&] { return !stopped.isEmpty(); }));
      EXPECT_TRUE(stopped.front().contains("part of the new table")) << stopped.front().toStdString();
    } else {
      ASSERT_TRUE(waitfor([&] { return idle() && unit->table().complete; }));
      EXPECT_TRUE(stopped.isEmpty()) << stopped.join('|').toStdString();
      EXPECT_TRUE(window->statusBar()->currentMessage().contains("verified"))
          << window->statusBar()->currentMessage().toStdString();
    }
  }
}

// Write Again after a write stopped part way keeps the backup taken before
// the first attempt: the half-written table is neither backed up nor listed.
TEST_F(unittest, write_again_keeps_the_backup_from_before_the_first_attempt) {
  ASSERT_NO_FATAL_FAILURE(stoppartway(stemdesk::demotable(), stemdesk::mainwindow::afterstop::writeagain));
  const QString first = stoppedbackup;
  ASSERT_FALSE(first.isEmpty());
  ASSERT_TRUE(waitfor([&] { return idle() && unit->table().complete; }));
  EXPECT_EQ(window->exchange().backups(), QStringList{first});
  EXPECT_EQ(window->exchange().lastbackup(), first);
  EXPECT_EQ(stopped.size(), 1);
}

// A table this program wrote whole is backed up with what a read cannot
// learn (GV-1 links, "O/P 2") taken from that write: the restore gives the
// unit back its state byte for byte, links included, and asks nothing.
TEST_F(unittest, a_restore_gives_back_what_this_program_wrote_links_included) {
  QStringList said;
  int asked = 0;
  ASSERT_NO_FATAL_FAILURE(stoppartway(stemdesk::demotable(), stemdesk::mainwindow::afterstop::leave, true));
  window->confirmwrite = [&](const QString&) {
    ++asked;
    return true;
  };
  QObject::connect(window->statusBar(), &QStatusBar::messageChanged, [&](const QString& m) { said << m; });
  ASSERT_NE(gvsim::writestate(unit->state()), statebefore);
  window->restorebackup(stoppedbackup);
  ASSERT_TRUE(waitfor([&] { return idle() && unit->table().complete; }));
  EXPECT_EQ(gvsim::writestate(unit->state()), statebefore);
  EXPECT_EQ(asked, 0);
  for (const QString& m : said) EXPECT_FALSE(m.contains("does not report")) << m.toStdString();
}

// A backup of a table this program did not write says, as it is taken,
// what it cannot give back; one of a table a stopped write left is listed
// as such.
TEST_F(unittest, a_backup_says_what_it_cannot_give_back) {
  QStringList said;
  backupfirst = false;
  ASSERT_NO_FATAL_FAILURE(stoppartway(stemdesk::demotable(), stemdesk::mainwindow::afterstop::leave));
  QObject::connect(window->statusBar(), &QStatusBar::messageChanged, [&](const QString& m) { said << m; });
  // The backup before the stopped write was of the unit's own table.
  ASSERT_EQ(window->exchange().backups().size(), 1);
  EXPECT_FALSE(stemdesk::tableexchange::describebackup(window->exchange().backups().front()).contains("stopped"));
  // The one before the next write holds what the stopped write left.
  QFile::remove(stoppedbackup);
  click("kwrite");
  ASSERT_TRUE(waitfor([&] { return idle() && unit->table().complete; }));
  const QStringList backups = window->exchange().backups();
  ASSERT_EQ(backups.size(), 1);
  EXPECT_TRUE(stemdesk::tableexchange::describebackup(backups.front()).contains("(part of a stopped write)"))
      << stemdesk::tableexchange::describebackup(backups.front()).toStdString();
  EXPECT_TRUE(said.filter("Backed up").join('|').contains("the unit does not report its GV-1 links"))
      << said.join('|').toStdString();
}

TEST_F(unittest, write_aborted_part_way_is_restored_from_its_backup) {
  stemdesk::stemdoc old = stemdesk::demotable();
  for (int r = 0; r < old.table.rows(); ++r) {
    old.table.setcell(r, t::t_gv1, "");  // what no read can learn, so none
    old.table.setcell(r, t::t_gv2, "");
  }
  ASSERT_NO_FATAL_FAILURE(stoppartway(old, stemdesk::mainwindow::afterstop::restore));
  EXPECT_EQ(stopquestions, QStringList{"Stop now? The unit will hold part of the new table"});
  EXPECT_TRUE(stopped.front().contains("the GV-2 now holds part of the new table")) << stopped.front().toStdString();
  EXPECT_TRUE(QFile::exists(stoppedbackup)) << stoppedbackup.toStdString();
  EXPECT_NE(gvsim::describe(unit->table()), heldbefore);

  // The restore: the backup opened as the document shown, then written.
  ASSERT_TRUE(waitfor([&] { return window->document().filename() == stoppedbackup; }));
  ASSERT_TRUE(waitfor([&] { return idle() && unit->table().complete; }));
  EXPECT_EQ(gvsim::describe(unit->table()), heldbefore);
}

}  // namespace
