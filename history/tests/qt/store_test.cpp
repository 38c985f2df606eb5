// The history file: what goes in comes out, the bounds, older files, two
// writers at once, files that are no history, and the CSV export.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <set>
#include <unistd.h>

#include "historystore.h"

namespace {

using history::entry;
using history::kind;

// A minimal entry. Its time is left invalid so add() stamps the present, and it has no unit facts,
// table or image.
entry make(kind what, const QString& port, const QString& result, bool ok = true) {
  entry e;
  e.program = "stemdesk";
  e.what = what;
  e.port = port;
  e.ok = ok;
  e.result = result;
  return e;
}

// Returns the results in list order, which the tests compare with expected newest-first sequences.
std::vector<QString> results(const std::vector<entry>& entries) {
  std::vector<QString> out;
  for (const auto& e : entries) out.push_back(e.result);
  return out;
}

// Raw SQL on a file, beside the store: a connection of its own.
class rawfile {
 public:
  // Every rawfile uses the connection name "raw", so the tests close each one in its own scope
  // before the next opens. An open failure is not checked here; run() and value() then fail
  // instead.
  explicit rawfile(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    db.setDatabaseName(path);
    db.open();
  }
  // database(name, false) fetches the connection without opening it again, so it can be closed
  // before it is removed.
  ~rawfile() {
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
  }
  // Binds the values by position to the ? placeholders and returns whether the statement ran.
  bool run(const QString& sql, const QVariantList& values = {}) {
    QSqlQuery q(QSqlDatabase::database(name, false));
    q.prepare(sql);
    for (int i = 0; i < values.size(); ++i) q.bindValue(i, values[i]);
    return q.exec();
  }
  // Returns the first column of the first row, or an invalid QVariant when the query fails or
  // yields no row.
  QVariant value(const QString& sql) {
    QSqlQuery q(QSqlDatabase::database(name, false));
    return q.exec(sql) && q.next() ? q.value(0) : QVariant();
  }

 private:
  QString name = "raw";
};

// The fixture is made anew for each test, so every test gets its own temporary folder, and the
// folder is removed afterwards.
class historystore : public ::testing::Test {
 protected:
  QString file() const { return dir.filePath("history.sqlite"); }
  QTemporaryDir dir;
};

// The update's time is left invalid, so add() stamps it with the present; the write's fixed March
// time therefore puts it second in the newest-first list.
TEST_F(historystore, entries_come_back_as_they_went_in) {
  history::store s(file());
  ASSERT_TRUE(s.ok()) << s.error().toStdString();
  entry e = make(kind::write, "/dev/ttyUSB0", "written and verified");
  e.time = QDateTime(QDate(2026, 3, 1), QTime(10, 20, 30, 456), Qt::UTC);
  e.unit = {"12 11 47 32", "main 02 11", "studio-a", "SN 42"};
  e.table = QByteArray("abc");
  ASSERT_TRUE(s.add(e)) << s.error().toStdString();
  entry u = make(kind::update, "/dev/ttyUSB1", "stopped: no answer for 5 s", false);
  u.program = "flashlink";
  u.imagesize = 65536;
  u.imagesha = QString(64, 'f');
  u.before = "main rev 02 11";
  u.after = "main rev 02 12";
  ASSERT_TRUE(s.add(u));
  ASSERT_NE(s.lastid(), 0);

  const auto all = s.list();
  ASSERT_EQ(all.size(), 2u);
  // The update has the present as its time: newer than March.
  const entry& w = all[1];
  EXPECT_EQ(w.time, e.time);
  EXPECT_EQ(w.time.timeSpec(), Qt::UTC);
  EXPECT_EQ(w.program, "stemdesk");
  EXPECT_EQ(w.what, kind::write);
  EXPECT_EQ(w.port, "/dev/ttyUSB0");
  EXPECT_EQ(w.unit.devicetype, "12 11 47 32");
  EXPECT_EQ(w.unit.revisions, "main 02 11");
  EXPECT_EQ(w.unit.lanname, "studio-a");
  EXPECT_EQ(w.unit.serial, "SN 42");
  EXPECT_EQ(w.table, QByteArray("abc"));
  // SHA-256 of "abc", the standard's own example.
  EXPECT_EQ(w.tablesha, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // An entry without an image keeps imagesize -1, and an entry without a table gets no digest.
  EXPECT_EQ(w.imagesize, -1);
  EXPECT_TRUE(w.ok);
  const entry& x = all[0];
  EXPECT_EQ(x.id, s.lastid());
  // Within ten minutes of now, allowing for a slow run.
  EXPECT_LE(qAbs(x.time.secsTo(QDateTime::currentDateTimeUtc())), 600);
  EXPECT_EQ(x.imagesize, 65536);
  EXPECT_EQ(x.imagesha, QString(64, 'f'));
  EXPECT_EQ(x.before, "main rev 02 11");
  EXPECT_EQ(x.after, "main rev 02 12");
  EXPECT_FALSE(x.ok);
  EXPECT_EQ(x.result, "stopped: no answer for 5 s");
  EXPECT_TRUE(x.table.isEmpty());
  EXPECT_TRUE(x.tablesha.isEmpty());

  const auto got = s.get(w.id);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->result, "written and verified");
  // An id the file never gave yields no entry.
  EXPECT_FALSE(s.get(12345));
  // Stored as UTC text with milliseconds.
  rawfile raw(file());
  EXPECT_EQ(raw.value(QString("SELECT time FROM entries WHERE id = %1").arg(w.id)).toString(),
            "2026-03-01T10:20:30.456Z");
  EXPECT_EQ(raw.value(QString("SELECT kind FROM entries WHERE id = %1").arg(x.id)).toString(), "update");
}

// Minutes 0 to 4 give a to e rising times, so newest first reads e, d, c, b, a. The unit filter
// matches the port, serial, LAN name or device type, and only exactly.
TEST_F(historystore, filters_select_by_unit_kind_and_count) {
  history::store s(file());
  const auto at = [](int minute) { return QDateTime(QDate(2026, 5, 1), QTime(12, minute), Qt::UTC); };
  struct added {
    const char* result;
    kind what;
    const char* port;
    const char* lanname;
    const char* serial;
    const char* devicetype;
  };
  const added rows[] = {
      {"a", kind::read, "/dev/ttyUSB0", "studio-a", "1001", "12 11 47 32"},
      {"b", kind::write, "/dev/ttyUSB0", "studio-a", "1001", "12 11 47 32"},
      {"c", kind::write, "/dev/ttyUSB1", "", "", "12 11 47 31"},
      {"d", kind::update, "/dev/ttyUSB1", "", "", ""},
      {"e", kind::verify, "/dev/ttyS0", "studio-b", "", ""},
  };
  int minute = 0;
  for (const auto& r : rows) {
    entry e = make(r.what, r.port, r.result);
    e.unit = {r.devicetype, "", r.lanname, r.serial};
    e.time = at(minute++);
    ASSERT_TRUE(s.add(e));
  }
  struct query {
    const char* name;
    history::filter f;
    std::vector<QString> expected;
  };
  const query queries[] = {
      {"all, newest first", {}, {"e", "d", "c", "b", "a"}},
      {"by port", {"/dev/ttyUSB1", {}, 0}, {"d", "c"}},
      {"by serial", {"1001", {}, 0}, {"b", "a"}},
      {"by LAN name", {"studio-b", {}, 0}, {"e"}},
      {"by device type", {"12 11 47 31", {}, 0}, {"c"}},
      {"by kind", {{}, kind::write, 0}, {"c", "b"}},
      {"unit and kind", {"/dev/ttyUSB0", kind::write, 0}, {"b"}},
      {"limit", {{}, {}, 2}, {"e", "d"}},
      {"no such unit", {"/dev/ttyUSB9", {}, 0}, {}},
      {"part of a name is no match", {"studio", {}, 0}, {}},
  };
  for (const auto& q : queries) EXPECT_EQ(results(s.list(q.f)), q.expected) << q.name;
  // One name per unit by unitkey: a and b give their serial 1001, c and d only their port, and e
  // its LAN name. Each name appears once, sorted.
  EXPECT_EQ(s.units(), (QStringList{"/dev/ttyUSB1", "1001", "studio-b"}));
}

// Only successful writes and restores that carry a table count, so the read, the failed write and
// the write without a table are left out.
TEST_F(historystore, written_tables_are_the_good_writes_and_restores) {
  history::store s(file());
  const auto with = [](entry e, const char* table) {
    e.table = table;
    return e;
  };
  const entry rows[] = {
      with(make(kind::write, "/dev/ttyUSB0", "w0"), "t0"),
      with(make(kind::read, "/dev/ttyUSB0", "read"), "t1"),
      with(make(kind::write, "/dev/ttyUSB0", "failed", false), "t2"),
      make(kind::write, "/dev/ttyUSB0", "no table"),
      with(make(kind::restore, "/dev/ttyUSB1", "r1"), "t3"),
      with(make(kind::write, "/dev/ttyUSB0", "w2"), "t4"),
  };
  for (const auto& e : rows) ASSERT_TRUE(s.add(e));
  EXPECT_EQ(results(s.writtentables()), (std::vector<QString>{"w2", "r1", "w0"}));
  EXPECT_EQ(results(s.writtentables("/dev/ttyUSB0")), (std::vector<QString>{"w2", "w0"}));
  EXPECT_EQ(results(s.writtentables({}, 1)), (std::vector<QString>{"w2"}));
  // The newest matching entry for that port is w2, which carries t4.
  EXPECT_EQ(s.writtentables("/dev/ttyUSB0").front().table, QByteArray("t4"));
}

TEST_F(historystore, bounds_drop_the_oldest) {
  struct boundcase {
    const char* name;
    int days;
    int entries;
    std::vector<int> agedays;  // each entry's age, in the order added
    std::vector<QString> kept;  // newest first
  };
  // Ages are days before now, and results are numbered in the order added. For "both", 30 days
  // drops the 40-day entry 1, and a count of 2 then keeps only 4 and 3 of the rest.
  const boundcase rows[] = {
      {"count", 0, 3, {5, 4, 3, 2, 1}, {"5", "4", "3"}},
      {"age", 365, 0, {400, 366, 364, 0}, {"4", "3"}},
      {"both", 30, 2, {40, 20, 10, 5}, {"4", "3"}},
      // An old entry added last is dropped at once, and takes nothing with it.
      {"old entry added last", 30, 10, {1, 2, 90}, {"1", "2"}},
      {"no bounds", 0, 0, {9000, 1}, {"2", "1"}},
  };
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (const auto& r : rows) {
    // Each case starts with no file; the previous case's store has closed at the end of its loop
    // body.
    QFile::remove(file());
    history::store s(file());
    // Bounds take effect from the next add(), so they are set before any entry is added.
    s.setbounds(r.days, r.entries);
    int n = 0;
    for (const int age : r.agedays) {
      entry e = make(kind::read, "p", QString::number(++n));
      e.time = now.addDays(-age);
      ASSERT_TRUE(s.add(e)) << r.name;
    }
    EXPECT_EQ(results(s.list()), r.kept) << r.name;
  }
}

// A new file must carry the current user_version and use write-ahead logging, which lets readers
// go on while one writer writes.
TEST_F(historystore, a_new_file_carries_the_schema_version) {
  { history::store s(file()); ASSERT_TRUE(s.ok()); }
  rawfile raw(file());
  EXPECT_EQ(raw.value("PRAGMA user_version").toInt(), history::store::schemaversion());
  EXPECT_GE(history::store::schemaversion(), 2);
  EXPECT_EQ(raw.value("PRAGMA journal_mode").toString(), "wal");
}

// The first history (version 1) kept its entries in "exchanges" without
// LAN facts, table digests or image facts.
TEST_F(historystore, an_older_file_is_migrated_with_its_entries) {
  {
    // Builds a version 1 file by hand in its own scope, so its connection closes before the store
    // opens it.
    rawfile raw(file());
    ASSERT_TRUE(raw.run("CREATE TABLE exchanges (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, "
                        "program TEXT NOT NULL, kind TEXT NOT NULL, port TEXT NOT NULL DEFAULT '', "
                        "devicetype TEXT NOT NULL DEFAULT '', revisions TEXT NOT NULL DEFAULT '', tabledata BLOB, "
                        "ok INTEGER NOT NULL DEFAULT 0, result TEXT NOT NULL DEFAULT '')"));
    ASSERT_TRUE(raw.run("INSERT INTO exchanges (time, program, kind, port, devicetype, revisions, tabledata, ok, "
                        "result) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {"2025-01-02T03:04:05.678Z", "stemdesk", "write", "/dev/ttyUSB0", "12 11 47 32", "2.11",
                         QByteArray("abc"), 1, "written"}));
    // This row leaves out devicetype, revisions and tabledata, so the migrated entry has empty
    // facts and no table.
    ASSERT_TRUE(raw.run("INSERT INTO exchanges (time, program, kind, port, ok, result) VALUES (?, ?, ?, ?, ?, ?)",
                        {"2025-01-03T00:00:00.000Z", "flashlink", "update", "/dev/ttyUSB1", 0, "stopped"}));
    ASSERT_TRUE(raw.run("PRAGMA user_version = 1"));
  }
  history::store s(file());
  // No bounds, so the 2025 entries are not dropped as older than 365 days by the add() below.
  s.setbounds(0, 0);
  ASSERT_TRUE(s.ok()) << s.error().toStdString();
  auto all = s.list();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].result, "stopped");
  EXPECT_EQ(all[0].what, kind::update);
  EXPECT_EQ(all[0].imagesize, -1);
  EXPECT_FALSE(all[0].ok);
  const entry& w = all[1];
  EXPECT_EQ(w.time, QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC));
  EXPECT_EQ(w.program, "stemdesk");
  EXPECT_EQ(w.port, "/dev/ttyUSB0");
  EXPECT_EQ(w.unit.devicetype, "12 11 47 32");
  EXPECT_EQ(w.unit.revisions, "2.11");
  EXPECT_EQ(w.table, QByteArray("abc"));
  // The digest of the old table is expected to be filled in by the migration.
  EXPECT_EQ(w.tablesha, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(w.unit.lanname.isEmpty());
  EXPECT_EQ(results(s.writtentables()), (std::vector<QString>{"written"}));
  // New entries take ids after the old ones.
  ASSERT_TRUE(s.add(make(kind::read, "/dev/ttyUSB0", "new")));
  EXPECT_GT(s.lastid(), w.id);
  EXPECT_GT(s.lastid(), all[0].id);
  rawfile raw(file());
  EXPECT_EQ(raw.value("PRAGMA user_version").toInt(), history::store::schemaversion());
}

// A file that is no history, or cannot be written, is said so; nothing
// crashes and nothing is written.
TEST_F(historystore, files_that_are_no_history) {
  struct badcase {
    const char* name;
    std::function<QString(const QDir&)> prepare;  // gives the path to open
  };
  const badcase rows[] = {
      {"garbage",
       [](const QDir& d) {
         QFile f(d.filePath("garbage.sqlite"));
         f.open(QIODevice::WriteOnly);
         QByteArray bytes;
         // 8192 bytes in a fixed, repeatable pattern, written where the store expects a database.
         for (int i = 0; i < 8192; ++i) bytes.append(static_cast<char>((i * 7919) % 251));
         f.write(bytes);
         return f.fileName();
       }},
      {"a folder", [](const QDir& d) {
         d.mkpath("folder.sqlite");
         return d.filePath("folder.sqlite");
       }},
      {"under a file", [](const QDir& d) {
         QFile f(d.filePath("plain"));
         f.open(QIODevice::WriteOnly);
         f.write("x");
         // The folder part of this path is a plain file, so neither the folder nor the history can
         // be made.
         return d.filePath("plain/history.sqlite");
       }},
      {"another program's database", [](const QDir& d) {
         const QString path = d.filePath("other.sqlite");
         rawfile raw(path);
         raw.run("CREATE TABLE songs (title TEXT)");
         return path;
       }},
      {"a newer history", [](const QDir& d) {
         const QString path = d.filePath("newer.sqlite");
         rawfile raw(path);
         raw.run("CREATE TABLE entries (id INTEGER PRIMARY KEY)");
         raw.run("PRAGMA user_version = 99");
         return path;
       }},
      // Only where permissions hold (not as root).
      {"read-only", [](const QDir& d) -> QString {
         // Root ignores permission bits, so the case is skipped by returning an empty path.
         if (geteuid() == 0) return {};
         const QString folder = d.filePath("readonly");
         d.mkpath("readonly");
         { history::store s(folder + "/history.sqlite"); }
         QFile::setPermissions(folder + "/history.sqlite", QFile::ReadOwner);
         QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
         return folder + "/history.sqlite";
       }},
  };
  for (const auto& r : rows) {
    const QString path = r.prepare(QDir(dir.path()));
    // An empty path marks a skipped case.
    if (path.isEmpty()) continue;
    history::store s(path);
    EXPECT_FALSE(s.ok()) << r.name;
    EXPECT_FALSE(s.error().isEmpty()) << r.name;
    EXPECT_FALSE(s.add(make(kind::read, "p", "x"))) << r.name;
    EXPECT_TRUE(s.list().empty()) << r.name;
    EXPECT_FALSE(s.get(1)) << r.name;
    QString why;
    EXPECT_FALSE(s.exportcsv(dir.filePath("out.csv"), {}, &why)) << r.name;
    EXPECT_FALSE(why.isEmpty()) << r.name;
  }
  // Gives the owner write permission back so QTemporaryDir can remove the folder.
  QFile::setPermissions(dir.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_NE(history::store(dir.filePath("newer.sqlite")).error().indexOf("newer"), -1);
}

// Twenty entries with 300-byte tables are written through one store and read back through another.
// The list is newest first, so index 19 - i holds the i-th entry added.
TEST_F(historystore, a_new_store_finds_what_the_last_one_wrote) {
  {
    history::store s(file());
    for (int i = 0; i < 20; ++i) {
      entry e = make(i % 2 ? kind::write : kind::read, "/dev/ttyUSB0", QString::number(i));
      e.table = QByteArray(300, static_cast<char>(i));
      ASSERT_TRUE(s.add(e));
    }
  }
  history::store again(file());
  const auto all = again.list();
  ASSERT_EQ(all.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    const entry& e = all[static_cast<std::size_t>(19 - i)];
    EXPECT_EQ(e.result, QString::number(i));
    EXPECT_EQ(e.table, QByteArray(300, static_cast<char>(i)));
  }
}

// Two programs adding at the same time: each add waits for the other's.
TEST_F(historystore, two_writers_at_once_lose_nothing) {
  // Both child processes are started on the same file with a count and a name. The checks expect
  // their entries' results to be the name followed by 0 up to each - 1.
  constexpr int each = 500;
  QProcess one, two;
  for (auto* p : {&one, &two}) p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  one.start(HISTORY_WRITER, {file(), QString::number(each), "one"});
  two.start(HISTORY_WRITER, {file(), QString::number(each), "two"});
  for (auto* p : {&one, &two}) {
    // Each child gets at most five minutes, since every add waits its turn for the file.
    ASSERT_TRUE(p->waitForFinished(300000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
  }
  history::store s(file());
  const auto all = s.list();
  ASSERT_EQ(all.size(), 2u * each);
  std::set<qint64> ids;
  std::set<QString> seen;
  for (const auto& e : all) {
    ids.insert(e.id);
    seen.insert(e.result);
  }
  // Distinct ids show that no add overwrote another.
  EXPECT_EQ(ids.size(), 2u * each);
  for (int i = 0; i < each; ++i) {
    EXPECT_TRUE(seen.count(QString("one %1").arg(i))) << i;
    EXPECT_TRUE(seen.count(QString("two %1").arg(i))) << i;
  }
}

// RFC 4180 read back by hand: fields between commas, quoted ones with
// doubled quotes and line ends inside, records ended by CR LF.
std::vector<std::vector<QString>> parsecsv(const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  // Starts with one empty record; each CR LF opens the next, and the empty record left after the
  // final CR LF is dropped.
  std::vector<std::vector<QString>> records(1);
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote is one literal quote, and a single quote ends the quoting.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().push_back(field);
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      records.back().push_back(field);
      field.clear();
      records.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  if (records.back().empty()) records.pop_back();
  return records;
}

// Results with a comma, quote and line feed must come back whole, and cells starting with =, @, +
// or - must come back with their apostrophe.
TEST_F(historystore, csv_export_reads_back) {
  history::store s(file());
  entry w = make(kind::write, "/dev/ttyUSB0", "written, \"verified\"\nsecond line");
  w.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6), Qt::UTC);
  w.unit = {"12 11 47 32", "", "=HYPERLINK(\"x\")", "@1"};
  w.table = QByteArray("abc");
  ASSERT_TRUE(s.add(w));
  entry u = make(kind::update, "/dev/ttyUSB1", "-stopped", false);
  u.time = w.time.addSecs(60);
  u.program = "flashlink";
  u.imagesize = 20;
  u.imagesha = "e7ae";
  u.before = "+1";
  u.after = "Größe";
  ASSERT_TRUE(s.add(u));

  const QString out = dir.filePath("export.csv");
  QString why;
  ASSERT_TRUE(s.exportcsv(out, {}, &why)) << why.toStdString();
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const auto rows = parsecsv(f.readAll());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (std::vector<QString>{"id", "time", "program", "kind", "port", "devicetype", "revisions",
                                           "lanname", "serial", "tablesha", "tablebytes", "imagesize", "imagesha",
                                           "before", "after", "ok", "result"}));
  // rows[1] is the update, newer by one minute. Its empty table gives empty tablesha and
  // tablebytes cells, and ok is exported as yes or no.
  EXPECT_EQ(rows[1], (std::vector<QString>{QString::number(s.lastid()), "2026-01-02T03:05:05.006Z", "flashlink",
                                           "update", "/dev/ttyUSB1", "", "", "", "", "", "", "20", "e7ae", "'+1",
                                           "Größe", "no", "'-stopped"}));
  // Times are exported as UTC ISO 8601 with milliseconds, so 6 ms appears as .006.
  EXPECT_EQ(rows[2], (std::vector<QString>{QString::number(s.lastid() - 1), "2026-01-02T03:04:05.006Z", "stemdesk",
                                           "write", "/dev/ttyUSB0", "12 11 47 32", "", "'=HYPERLINK(\"x\")", "'@1",
                                           "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", "3",
                                           "", "", "", "", "yes", "written, \"verified\"\nsecond line"}));

  // A filter exports what it selects; a file that cannot be made says why
  // and leaves nothing behind.
  f.close();
  // The export replaces the earlier file at the same path; the write filter leaves the heading and
  // one line.
  ASSERT_TRUE(s.exportcsv(out, {{}, kind::write, 0}));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const auto writes = parsecsv(f.readAll());
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[1][3], "write");
  // exportcsv does not make a missing folder, and a failed export leaves no file behind.
  EXPECT_FALSE(s.exportcsv(dir.filePath("missing/export.csv"), {}, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_FALSE(QFile::exists(dir.filePath("missing/export.csv")));
}

// With a config folder the file sits directly in it; without one the shared data folder is used.
TEST(historyfile, config_dir_or_the_shared_data_folder) {
  EXPECT_EQ(history::defaultpath("/tmp/cfg"), "/tmp/cfg/history.sqlite");
  EXPECT_TRUE(history::defaultpath().endsWith("/gvtools/history.sqlite"));
  EXPECT_EQ(history::kindname(kind::update), "update");
  EXPECT_EQ(history::kindname(kind::compare), "compare");
}

}  // namespace
