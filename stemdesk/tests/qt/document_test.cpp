// The document and the exchange on their own, without a window: the
// document's undo steps, file and title; the exchange writing to and reading
// from a unit answered in-process.
#include <gtest/gtest.h>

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
      : waitack_(waitack), exchange_(exchange), unit_(gvsim::options{}) {
    exchange.link.send = [this](const std::string& frame) { deliver(frame); };
    exchange.link.writeconfig = [this](std::uint8_t block, std::uint8_t address, std::uint8_t value) {
      deliver(p2sr::makeframe({0x03, 0xB1, block, address, value}));
    };
    exchange.link.notready = [] { return QString(); };
  }
  const gvsim::stemtable& held() const { return unit_.table(); }
  int sent = 0;

 private:
  void deliver(const std::string& bytes) {
    ++sent;
    const p2sr::frame frame(bytes.begin(), bytes.end());
    const auto answers = unit_.answer(frame);
    QTimer::singleShot(0, &exchange_, [this, answers] {
      for (const std::string& a : answers) {
        waitack_ = 0;
        const p2sr::frame reply(a.begin(), a.end());
        if ((reply[0] >> 4) == 0xD) exchange_.gv2reply(reply);
      }
      exchange_.frameshandled();
    });
  }
  std::atomic<std::int32_t>& waitack_;
  tableexchange& exchange_;
  gvsim::unit unit_;
};

struct exchangefixture {
  stemdesktest::tempstore settings;
  stemdesk::stemdoc table;
  std::atomic<std::int32_t> waitack{0};
  tableexchange exchange{table, settings.store, waitack};
  QStringList lines;
  exchangefixture() {
    exchange.setpaced(false);
    exchange.setverifyafter(false);
    QObject::connect(&exchange, &tableexchange::status, [this](const QString& t) { lines << t; });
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
  EXPECT_EQ(w.lines.last(), "Write aborted");
  ASSERT_GE(locks.count(), 2);
  EXPECT_EQ(locks.first().at(0).toBool(), true);
  EXPECT_EQ(locks.last().at(0).toBool(), false);
  EXPECT_FALSE(line.held().complete);
}

}  // namespace
