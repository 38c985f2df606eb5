// The document and the exchange on their own, without a window: the
// document's undo steps, file and title; the exchange writing to and reading
// from a unit answered in-process.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>
#include <atomic>

#include "demotable.h"
#include "document.h"
#include "exchange.h"
#include "tempstore.h"
#include "layoutfile.h"
#include "unit.h"

namespace {

using stemdesk::layoutdocument;
using stemdesk::stemtable;
using stemdesk::tableexchange;

TEST(document, edits_are_undo_steps_and_save_writes_where_the_title_says) {
  stemdesktest::tempstore settings;
  QTemporaryDir folder;
  layoutdocument doc(settings.store);
  QStringList asked;
  doc.asksave = [&](const QString& file) {
    asked << file;
    return layoutdocument::savechoice::discard;
  };
  doc.savefile = [&](const QString&) { return folder.filePath("first.znt"); };
  EXPECT_EQ(doc.shownname(), "untitled");

  doc.replace(stemdesk::demotable());
  doc.record("Demo");
  EXPECT_TRUE(doc.modified());
  ASSERT_TRUE(doc.saveas());
  EXPECT_EQ(doc.shownname(), "first.znt");
  EXPECT_FALSE(doc.modified());
  const int rows = doc.doc().table.rows();

  doc.change([&] { doc.editor().clearall(); return std::string(); }, "Clear All");
  EXPECT_EQ(doc.doc().table.rows(), 0);
  EXPECT_EQ(doc.undostack()->undoText(), "Clear All");
  doc.undostack()->undo();
  EXPECT_EQ(doc.doc().table.rows(), rows);
  EXPECT_FALSE(doc.modified());

  // A file that is no layout changes nothing.
  QFile bad(folder.filePath("bad.znt"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a layout\n");
  bad.close();
  QStringList messages;
  doc.message = [&](const QString& m) { messages << m; };
  EXPECT_FALSE(doc.open(bad.fileName()));
  EXPECT_EQ(messages.size(), 1);
  EXPECT_EQ(doc.shownname(), "first.znt");
  EXPECT_EQ(doc.doc().table.rows(), rows);

  // An edited table asks, by the file's name, before another is opened.
  doc.change([&] { doc.editor().clearall(); return std::string(); }, "Clear All");
  EXPECT_TRUE(doc.open(folder.filePath("first.znt")));
  EXPECT_EQ(asked, QStringList{"first.znt"});
  EXPECT_EQ(doc.doc().table.rows(), rows);
}

// The exchange over a unit that answers in-process: every frame sent is
// answered on the next turn of the event loop, as the link would hand the
// answers over.
class unitline {
 public:
  unitline(tableexchange& exchange, std::atomic<std::int32_t>& waitack)
      : waitack_(waitack), unit_(gvsim::options{}) {
    serve(exchange);
  }
  // Another exchange (the program started again) on the same unit.
  void serve(tableexchange& exchange) {
    exchange_ = &exchange;
    exchange.link.send = [this](const std::string& frame) { deliver(frame); };
    exchange.link.writeconfig = [this](std::uint8_t block, std::uint8_t address, std::uint8_t value) {
      deliver(p2sr::makeframe({0x03, 0xB1, block, address, value}));
    };
    exchange.link.notready = [] { return QString(); };
  }
  const gvsim::stemtable& held() const { return unit_.table(); }
  int sent = 0;
  // Frames of a write past this many are held unanswered, as if the unit
  // were slow there (-1: all are answered at once); release() answers them.
  int writeanswers = -1;
  int writesent = 0;
  void release() {
    writeanswers = -1;
    for (const std::string& f : held_) deliver(f);
    held_.clear();
  }

 private:
  void deliver(const std::string& bytes) {
    ++sent;
    if (exchange_->writing() && writeanswers >= 0 && ++writesent > writeanswers) {
      --sent;
      held_.push_back(bytes);
      return;
    }
    const p2sr::frame frame(bytes.begin(), bytes.end());
    const auto answers = unit_.answer(frame);
    QTimer::singleShot(0, exchange_, [this, answers] {
      for (const std::string& a : answers) {
        waitack_ = 0;
        const p2sr::frame reply(a.begin(), a.end());
        if ((reply[0] >> 4) == 0xD) exchange_->gv2reply(reply);
      }
      exchange_->frameshandled();
    });
  }
  std::vector<std::string> held_;
  std::atomic<std::int32_t>& waitack_;
  tableexchange* exchange_ = nullptr;
  gvsim::unit unit_;
};

struct exchangefixture {
  stemdesktest::tempstore settings;
  QTemporaryDir backups;
  stemdesk::stemdoc table;
  std::atomic<std::int32_t> waitack{0};
  tableexchange exchange{table, settings.store, waitack};
  QStringList lines;
  exchangefixture() {
    exchange.setpaced(false);
    exchange.setverifyafter(false);
    exchange.setbackupfirst(false);
    exchange.backupfolder = backups.path();
    QObject::connect(&exchange, &tableexchange::status, [this](const QString& t) { lines << t; });
    // The read's table goes where the window puts it.
    QObject::connect(&exchange, &tableexchange::readcompleted, [this](const stemdesk::stemdoc& read) { table = read; });
  }
};

TEST(exchange, writes_a_table_and_reads_it_back_without_a_window) {
  exchangefixture w;
  unitline line(w.exchange, w.waitack);
  w.table = stemdesk::demotable();
  const stemdesk::stemdoc sent = w.table;
  w.exchange.write();
  ASSERT_TRUE(w.exchange.busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy(); }, 20000));
  ASSERT_FALSE(w.lines.isEmpty());
  EXPECT_TRUE(w.lines.last().startsWith("Wrote ")) << w.lines.last().toStdString();
  EXPECT_TRUE(line.held().complete);

  // Read into an empty table: each stem's name and track count come back.
  w.table = {};
  QSignalSpy read(&w.exchange, &tableexchange::readcompleted);
  w.exchange.read();
  ASSERT_TRUE(QTest::qWaitFor([&] { return read.count() == 1 && !w.exchange.busy(); }, 20000));
  ASSERT_EQ(w.table.table.rows(), sent.table.rows());
  for (int r = 0; r < sent.table.rows(); ++r) {
    EXPECT_EQ(w.table.table.cell(r, stemtable::t_name), sent.table.cell(r, stemtable::t_name)) << "row " << r;
    EXPECT_EQ(w.table.table.cell(r, stemtable::t_len), sent.table.cell(r, stemtable::t_len)) << "row " << r;
  }
  EXPECT_TRUE(w.lines.last().startsWith("Read ")) << w.lines.last().toStdString();
}

TEST(exchange, abort_stops_the_write_and_frees_the_table) {
  exchangefixture w;
  unitline line(w.exchange, w.waitack);
  w.table = stemdesk::demotable();
  QSignalSpy locks(&w.exchange, &tableexchange::lockchanged);
  w.exchange.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return line.sent > 20; }, 20000));
  w.exchange.abort();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy(); }, 20000));
  EXPECT_TRUE(w.lines.last().startsWith("Write aborted")) << w.lines.last().toStdString();
  ASSERT_GE(locks.count(), 2);
  EXPECT_EQ(locks.first().at(0).toBool(), true);
  EXPECT_EQ(locks.last().at(0).toBool(), false);
  EXPECT_FALSE(line.held().complete);
}

// A write stopped early leaves the unit holding part of the new table; the
// backup taken before it, written back, gives the unit its old table again.
class stoppedwrite : public ::testing::TestWithParam<int> {};

TEST_P(stoppedwrite, restoring_the_backup_gives_the_unit_its_table_back) {
  exchangefixture w;
  unitline line(w.exchange, w.waitack);
  // The old table: GV-1 links are what a read cannot learn, so this one has
  // none, and its restore can be compared byte for byte.
  stemdesk::stemdoc old = stemdesk::demotable();
  for (int r = 0; r < old.table.rows(); ++r) {
    old.table.setcell(r, stemtable::t_gv1, "");
    old.table.setcell(r, stemtable::t_gv2, "");
  }
  w.table = old;
  w.exchange.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy(); }, 20000));
  const std::string before = gvsim::describe(line.held());
  ASSERT_TRUE(line.held().complete);

  // The new table, stopped at the given share of its frames.
  stemdesk::stemdoc fresh = old;
  fresh.table.setcell(0, stemtable::t_name, "New");
  w.table = fresh;
  const int frames = static_cast<int>(stemdesk::writeframes(fresh).size());
  line.writeanswers = frames * GetParam() / 100;
  QSignalSpy stopped(&w.exchange, &tableexchange::writestopped);
  w.exchange.setbackupfirst(true);
  w.exchange.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.exchange.writing() && line.writesent > line.writeanswers; }, 20000));
  w.exchange.abort();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy() && stopped.count() == 1; }, 20000));
  EXPECT_TRUE(stopped.first().at(0).toString().contains("the GV-2 now holds part of the new table"));
  const QString backup = stopped.first().at(1).toString();
  ASSERT_FALSE(backup.isEmpty());
  EXPECT_EQ(w.exchange.backups(), QStringList{backup});
  EXPECT_FALSE(line.held().complete);

  // Written back as it was kept, once the unit has caught up.
  line.release();
  const auto kept = stemdesk::loadlayout(backup.toStdString(), false);
  ASSERT_TRUE(kept) << kept.error;
  w.table = *kept.doc;
  w.exchange.setbackupfirst(false);
  w.exchange.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy(); }, 20000));
  EXPECT_EQ(gvsim::describe(line.held()), before);
}

// The backup before a write knows the GV-1 links the unit got from this
// program's last whole write, in this run or a run before; without that
// write it cannot know them.
class laterrun : public ::testing::TestWithParam<bool> {};

TEST_P(laterrun, backup_knows_the_links_written_before) {
  const bool keptwrite = GetParam();
  exchangefixture w;
  unitline line(w.exchange, w.waitack);
  const stemdesk::stemdoc demo = stemdesk::demotable();
  w.table = demo;
  w.exchange.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy(); }, 20000));
  ASSERT_TRUE(line.held().complete);
  if (!keptwrite) QFile::remove(QDir(w.exchange.backupfolder).filePath(tableexchange::lastwritten));

  // The program again, on the same settings and the same unit.
  stemdesk::stemdoc table = demo;
  table.table.setcell(0, stemtable::t_name, "Again");
  tableexchange again{table, w.settings.store, w.waitack};
  again.setpaced(false);
  again.setverifyafter(false);
  again.setbackupfirst(true);
  again.backupfolder = w.exchange.backupfolder;
  line.serve(again);
  again.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !again.busy(); }, 20000));
  ASSERT_EQ(again.backups().size(), 1);
  const auto kept = stemdesk::loadlayout(again.backups().first().toStdString(), false);
  ASSERT_TRUE(kept) << kept.error;
  bool same = true;
  for (int r = 0; r < demo.table.rows(); ++r)
    for (int c : {stemtable::t_gv1, stemtable::t_gv2})
      same = same && kept.doc->table.cell(r, c) == demo.table.cell(r, c);
  EXPECT_EQ(same, keptwrite);
}

INSTANTIATE_TEST_SUITE_P(exchange, laterrun, ::testing::Bool(),
                         [](const auto& row) { return row.param ? "after_a_whole_write" : "without_one"; });

INSTANTIATE_TEST_SUITE_P(at, stoppedwrite, ::testing::Values(10, 50, 90),
                         [](const auto& row) { return std::to_string(row.param) + "_percent"; });

TEST(exchange, keeps_the_newest_backups) {
  exchangefixture w;
  unitline line(w.exchange, w.waitack);
  // As many older backups as are kept, named by their time.
  QDir().mkpath(w.exchange.backupfolder);
  for (int i = 0; i < tableexchange::keptbackups; ++i) {
    QFile old(QDir(w.exchange.backupfolder).filePath(QString("GV-2 2020-01-01 00.00.%1.000.znt").arg(i, 2, 10, QChar('0'))));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  }
  // The unit holds the demo table; the next write backs it up.
  w.table = stemdesk::demotable();
  w.exchange.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy(); }, 20000));
  w.exchange.setbackupfirst(true);
  w.exchange.confirmwrite = [](const QString&) { return true; };
  w.exchange.write();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.exchange.busy(); }, 20000));
  const QStringList kept = w.exchange.backups();
  EXPECT_EQ(kept.size(), tableexchange::keptbackups);
  EXPECT_EQ(kept.front(), w.exchange.lastbackup());
  EXPECT_FALSE(kept.contains(QDir(w.exchange.backupfolder).filePath("GV-2 2020-01-01 00.00.00.000.znt")))
      << kept.join("\n").toStdString();
  EXPECT_TRUE(tableexchange::describebackup(kept.front()).contains("stems: Dx, Mx"))
      << tableexchange::describebackup(kept.front()).toStdString();
}

}  // namespace
