/*
 * An SQLite file of exchange entries, one Qt connection per store object. The constructor opens
 * the file in WAL mode and migrates it to the current schema; if that fails, ok_ stays false and
 * every later call returns false or nothing. Each write goes through writing(), an immediate
 * transaction retried while another connection is busy. add() inserts and trims to the bounds in
 * the same transaction. Reads run outside transactions, record failures in error_, and skip stored
 * kind words this program does not know.
 */
#include "historystore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QVariant>
#include <atomic>
#include <iterator>
#include <limits>

namespace history {

namespace {

// Stored as the file's user_version; migrate() refuses a file with a larger one.
constexpr int currentversion = 2;

// The columns of an entry, in the order readentry() takes them.
const char* columns =
    "id, time, program, kind, port, devicetype, revisions, lanname, serial, tabledata, tablesha, imagesize, "
    "imagesha, revisionsbefore, revisionsafter, ok, result";

// imagesize defaults to -1 for no image, which the CSV export writes as an empty cell.
const char* createentries =
    "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, program TEXT NOT NULL, "
    "kind TEXT NOT NULL, port TEXT NOT NULL DEFAULT '', devicetype TEXT NOT NULL DEFAULT '', "
    "revisions TEXT NOT NULL DEFAULT '', lanname TEXT NOT NULL DEFAULT '', serial TEXT NOT NULL DEFAULT '', "
    "tabledata BLOB, tablesha TEXT NOT NULL DEFAULT '', imagesize INTEGER NOT NULL DEFAULT -1, "
    "imagesha TEXT NOT NULL DEFAULT '', revisionsbefore TEXT NOT NULL DEFAULT '', "
    "revisionsafter TEXT NOT NULL DEFAULT '', ok INTEGER NOT NULL DEFAULT 0, result TEXT NOT NULL DEFAULT '')";
// Serves the ORDER BY time DESC, id DESC of the lists and of the trimming delete; times are
// fixed-width UTC text, so text order is time order.
const char* createindex = "CREATE INDEX entries_time ON entries (time DESC, id DESC)";

// How long one add waits for another process's, and how often it tries.
constexpr int busyms = 10000;
// Also limits the tries of the WAL switch in open().
constexpr int attempts = 5;

// Gives each store its own Qt connection name, since QSqlDatabase keeps connections by name.
std::atomic<int> connections{0};

// Always 24 characters in UTC ending in Z, the form readtime() parses directly.
QString timetext(const QDateTime& t) { return t.toUTC().toString(Qt::ISODateWithMs); }

QString sha256(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Another connection holds the file: worth another try.
bool busy(const QSqlError& e) {
  // Extended SQLite result codes carry the primary code in the low byte.
  const int code = e.nativeErrorCode().toInt() & 0xff;
  return code == 5 || code == 6;  // SQLITE_BUSY, SQLITE_LOCKED
}

QString said(const QSqlError& e) {
  const QString text = e.databaseText().isEmpty() ? e.text() : e.databaseText();
  return text.isEmpty() ? QString("unknown error") : text;
}

// The form timetext() writes, read without Qt's general parser, which took
// most of the time of a long list; anything else goes through it.
QDateTime readtime(const QString& s) {
  // Checks that the separators are where timetext() puts them before reading the digit fields
  // between them.
  if (s.size() == 24 && s[4] == '-' && s[7] == '-' && s[10] == 'T' && s[13] == ':' && s[16] == ':' &&
      s[19] == '.' && s[23] == 'Z') {
    const auto number = [&](int from, int digits) {
      int n = 0;
      for (int i = from; i < from + digits; ++i) {
        const int d = s[i].unicode() - '0';
        // A -1 makes the date or time invalid, so the text goes to the general parser below.
        if (d < 0 || d > 9) return -1;
        n = n * 10 + d;
      }
      return n;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    if (date.isValid() && time.isValid()) return QDateTime(date, time, Qt::UTC);
  }
  return QDateTime::fromString(s, Qt::ISODateWithMs).toUTC();
}

// Column 3 is kind in the columns list.
std::optional<kind> readkind(const QSqlQuery& q) { return kindof(q.value(3).toString().toStdString()); }

// Every index follows the order of columns; a change there needs the same change here.
entry readentry(const QSqlQuery& q, kind what) {
  entry e;
  e.id = q.value(0).toLongLong();
  e.time = readtime(q.value(1).toString());
  e.program = q.value(2).toString();
  e.what = what;
  e.port = q.value(4).toString();
  e.unit.devicetype = q.value(5).toString();
  e.unit.revisions = q.value(6).toString();
  e.unit.lanname = q.value(7).toString();
  e.unit.serial = q.value(8).toString();
  e.table = q.value(9).toByteArray();
  e.tablesha = q.value(10).toString();
  e.imagesize = q.value(11).toLongLong();
  e.imagesha = q.value(12).toString();
  e.before = q.value(13).toString();
  e.after = q.value(14).toString();
  e.ok = q.value(15).toBool();
  e.result = q.value(16).toString();
  return e;
}

// Runs `body` in a write transaction taken at once, so that two writers
// queue on the busy timeout instead of failing at their commit; a try
// that still finds the file busy is made again.
template <class function>
bool writing(QSqlDatabase& db, QString& error, function body) {
  // Leaves only through a return, at the latest on the fifth attempt.
  for (int attempt = 1;; ++attempt) {
    QSqlQuery begin(db);
    QSqlError failed;
    if (!begin.exec("BEGIN IMMEDIATE")) {
      failed = begin.lastError();
    } else if (begin.finish(), !body(failed)) {
      // The body set failed itself, so the busy check below judges the body's error.
      QSqlQuery(db).exec("ROLLBACK");
    } else {
      QSqlQuery commit(db);
      if (commit.exec("COMMIT")) return true;
      failed = commit.lastError();
      QSqlQuery(db).exec("ROLLBACK");
    }
    // Any error other than busy or locked ends the loop at once and becomes the store's error
    // text.
    if (!busy(failed) || attempt == attempts) {
      error = said(failed);
      return false;
    }
    // Waits 20, 40, 60 and then 80 ms between the five attempts.
    QThread::msleep(static_cast<unsigned long>(20 * attempt));
  }
}

}  // namespace

QString kindname(kind k) { return QString::fromLatin1(kindword(k).data(), static_cast<qsizetype>(kindword(k).size())); }

QString defaultpath(const QString& configdir) {
  if (!configdir.isEmpty()) return QDir(configdir).filePath("history.sqlite");
  // Without a configuration folder, the file lies under the user's generic data location.
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/gvtools/history.sqlite";
}

int store::schemaversion() { return currentversion; }

// The first store gets the connection history-1, the next history-2, and so on.
store::store(const QString& path) : path_(path), connection_(QString("history-%1").arg(++connections)) {
  ok_ = open();
}

store::~store() {
  {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // The handle is let go at the end of this block, before removeDatabase, which wants no
    // QSqlDatabase copy of the connection alive.
    if (db.isOpen()) db.close();
  }
  QSqlDatabase::removeDatabase(connection_);
}

bool store::open() {
  if (!QSqlDatabase::isDriverAvailable("QSQLITE")) {
    error_ = "Qt's SQLite driver is not installed (libqt6sql6-sqlite)";
    return false;
  }
  const QFileInfo info(path_);
  // mkpath succeeds when the folder already exists.
  if (!QDir().mkpath(info.absolutePath())) {
    error_ = QString("cannot make the folder %1").arg(info.absolutePath());
    return false;
  }
  if (info.isDir()) {
    error_ = "a folder, not a file";
    return false;
  }
  QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_);
  db.setDatabaseName(path_);
  // SQLite waits up to 10 s on a lock before reporting busy.
  db.setConnectOptions(QString("QSQLITE_BUSY_TIMEOUT=%1").arg(busyms));
  if (!db.open()) {
    error_ = said(db.lastError());
    return false;
  }
  // Readers never wait for a writer, and a writer only for the other
  // writer. A file system that cannot share memory keeps the old journal.
  {
    QSqlQuery wal(db);
    // Retried at once, with no pause, up to five times while the file is busy.
    for (int attempt = 1; !wal.exec("PRAGMA journal_mode=WAL"); ++attempt) {
      if (!busy(wal.lastError()) || attempt == attempts) {
        error_ = said(wal.lastError());
        return false;
      }
    }
    wal.finish();
    // Its result is not checked, so a failure here does not fail the open.
    QSqlQuery(db).exec("PRAGMA synchronous=NORMAL");
  }
  return migrate();
}

bool store::migrate() {
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  // Every open writes the version, so that a file that cannot be written
  // is found now and not at the first exchange.
  return writing(db, error_, [&](QSqlError& failed) {
    QSqlQuery q(db);
    const auto run = [&](const QString& sql) {
      if (q.exec(sql)) return true;
      failed = q.lastError();
      return false;
    };
    // The version is read inside the write transaction, so two programs cannot migrate the same
    // file at once.
    if (!run("PRAGMA user_version") || !q.next()) return false;
    const int version = q.value(0).toInt();
    // A newer file is left unchanged and the store stays unusable.
    if (version > currentversion) {
      error_ = QString("made by a newer program (history version %1, this one knows %2)")
                   .arg(version)
                   .arg(currentversion);
      failed = QSqlError(error_, error_, QSqlError::ConnectionError);
      return false;
    }
    // Version 0 with a nonempty schema is some other SQLite file and is refused; an empty one gets
    // the current tables.
    if (version == 0) {
      if (!run("SELECT count(*) FROM sqlite_master") || !q.next()) return false;
      if (q.value(0).toInt() != 0) {
        failed = QSqlError("holds other data, not a history", "holds other data, not a history",
                           QSqlError::ConnectionError);
        return false;
      }
      if (!run(createentries) || !run(createindex)) return false;
    }
    // Version 1 named the table exchanges; the new columns take their defaults, and then each
    // stored table gets its digest.
    if (version == 1) {
      // Version 1 kept no LAN facts, no table digest and no image facts.
      if (!run("ALTER TABLE exchanges RENAME TO entries")) return false;
      for (const char* column : {"lanname TEXT NOT NULL DEFAULT ''", "serial TEXT NOT NULL DEFAULT ''",
                                 "tablesha TEXT NOT NULL DEFAULT ''", "imagesize INTEGER NOT NULL DEFAULT -1",
                                 "imagesha TEXT NOT NULL DEFAULT ''", "revisionsbefore TEXT NOT NULL DEFAULT ''",
                                 "revisionsafter TEXT NOT NULL DEFAULT ''"})
        if (!run(QString("ALTER TABLE entries ADD COLUMN ") + column)) return false;
      if (!run(createindex)) return false;
      if (!run("SELECT id, tabledata FROM entries WHERE length(tabledata) > 0")) return false;
      // Every digest is read before any update runs, and the update goes through a separate query.
      std::vector<std::pair<qint64, QString>> digests;
      while (q.next()) digests.emplace_back(q.value(0).toLongLong(), sha256(q.value(1).toByteArray()));
      QSqlQuery set(db);
      set.prepare("UPDATE entries SET tablesha = ? WHERE id = ?");
      for (const auto& [id, digest] : digests) {
        set.bindValue(0, digest);
        set.bindValue(1, id);
        if (!set.exec()) {
          failed = set.lastError();
          return false;
        }
      }
    }
    // Reached for versions 0 to 2, so an open always writes to the file.
    return run(QString("PRAGMA user_version = %1").arg(currentversion));
  });
}

// Applied at the next add(); existing entries are not trimmed until then.
void store::setbounds(int days, int entries) { bounds_ = {days, entries}; }

bool store::add(entry e) {
  if (!ok_) return false;
  if (!e.time.isValid()) e.time = QDateTime::currentDateTimeUtc();
  // A given digest is kept; otherwise it is computed from the table bytes.
  if (e.tablesha.isEmpty() && !e.table.isEmpty()) e.tablesha = sha256(e.table);
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  qint64 id = 0;
  const bool stored = writing(db, error_, [&](QSqlError& failed) {
    QSqlQuery q(db);
    q.prepare(
        "INSERT INTO entries (time, program, kind, port, devicetype, revisions, lanname, serial, tabledata, "
        "tablesha, imagesize, imagesha, revisionsbefore, revisionsafter, ok, result) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // A null text would be bound as NULL; the columns want ''.
    const auto text = [](const QString& s) { return s.isNull() ? QString("") : s; };
    // Order follows the placeholders; an empty table is stored as NULL, which the
    // length(tabledata) > 0 tests leave out.
    const QVariant values[] = {timetext(e.time), text(e.program), kindname(e.what), text(e.port),
                               text(e.unit.devicetype), text(e.unit.revisions), text(e.unit.lanname),
                               text(e.unit.serial), e.table.isEmpty() ? QVariant() : QVariant(e.table),
                               text(e.tablesha), e.imagesize, text(e.imagesha), text(e.before), text(e.after),
                               e.ok ? 1 : 0, text(e.result)};
    for (int i = 0; i < static_cast<int>(std::size(values)); ++i) q.bindValue(i, values[i]);
    if (!q.exec()) {
      failed = q.lastError();
      return false;
    }
    id = q.lastInsertId().toLongLong();
    // The bounds drop the tail of the newest-first order: what is older
    // than the cutoff, and what lies past the count.
    const qint64 from = cutoff(QDateTime::currentMSecsSinceEpoch(), bounds_.days);
    QSqlQuery c(db);
    // sum(time >= ?) counts the entries not older than the cutoff by text comparison; with no day
    // bound the bound is '', and every text is at least ''.
    c.prepare("SELECT count(*), sum(time >= ?) FROM entries");
    c.bindValue(0, from == std::numeric_limits<std::int64_t>::min()
                       ? QString("")
                       : timetext(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC)));
    if (!c.exec() || !c.next()) {
      failed = c.lastError();
      return false;
    }
    const qint64 total = c.value(0).toLongLong();
    // With 10001 entries, all recent, and an entry bound of 10000, kept is 10000 and the one
    // oldest entry is deleted.
    const qint64 kept = keep(c.value(1).toLongLong(), bounds_);
    if (kept < total) {
      QSqlQuery d(db);
      // Keeps the newest kept entries in the same order as the lists.
      d.prepare("DELETE FROM entries WHERE id NOT IN (SELECT id FROM entries ORDER BY time DESC, id DESC LIMIT ?)");
      d.bindValue(0, kept);
      if (!d.exec()) {
        failed = d.lastError();
        return false;
      }
    }
    return true;
  });
  // lastid_ changes only on success.
  if (stored) lastid_ = id;
  return stored;
}

// The unit filter matches any of port, device type, LAN name or serial; entries with an unknown
// kind word are left out after the LIMIT, so a limited list can be shorter than the limit.
std::vector<entry> store::list(const filter& f) const {
  std::vector<entry> found;
  if (!ok_) return found;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  // WHERE 1 lets every condition be added with AND.
  QString sql = QString("SELECT %1 FROM entries WHERE 1").arg(columns);
  if (!f.unit.isEmpty()) sql += " AND (port = :unit OR devicetype = :unit OR lanname = :unit OR serial = :unit)";
  if (f.what) sql += " AND kind = :kind";
  sql += " ORDER BY time DESC, id DESC";
  // The limit is put into the text as a number, not bound.
  if (f.limit > 0) sql += QString(" LIMIT %1").arg(f.limit);
  q.prepare(sql);
  if (!f.unit.isEmpty()) q.bindValue(":unit", f.unit);
  if (f.what) q.bindValue(":kind", kindname(*f.what));
  if (!q.exec()) {
    error_ = said(q.lastError());
    return found;
  }
  while (q.next())
    if (const auto what = readkind(q)) found.push_back(readentry(q, *what));
  return found;
}

// An entry whose kind word is unknown is returned as none, the same as a missing id.
std::optional<entry> store::get(qint64 id) const {
  if (!ok_) return std::nullopt;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery q(db);
  q.prepare(QString("SELECT %1 FROM entries WHERE id = ?").arg(columns));
  q.bindValue(0, id);
  if (!q.exec()) {
    error_ = said(q.lastError());
    return std::nullopt;
  }
  if (!q.next()) return std::nullopt;
  const auto what = readkind(q);
  if (!what) return std::nullopt;
  return readentry(q, *what);
}

// Only successful writes and restores that carry a table, newest first, optionally on one port.
std::vector<entry> store::writtentables(const QString& port, int limit) const {
  std::vector<entry> found;
  if (!ok_) return found;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  QString sql = QString("SELECT %1 FROM entries WHERE kind IN ('write', 'restore') AND ok = 1 AND "
                        "length(tabledata) > 0")
                    .arg(columns);
  if (!port.isEmpty()) sql += " AND port = :port";
  sql += " ORDER BY time DESC, id DESC";
  if (limit > 0) sql += QString(" LIMIT %1").arg(limit);
  q.prepare(sql);
  if (!port.isEmpty()) q.bindValue(":port", port);
  if (!q.exec()) {
    error_ = said(q.lastError());
    return found;
  }
  while (q.next()) found.push_back(readentry(q, readkind(q).value_or(kind::write)));
  return found;
}

// Distinct triples can give the same key, such as one serial seen on two ports, so duplicates are
// removed after the case-insensitive sort.
QStringList store::units() const {
  QStringList names;
  if (!ok_) return names;
  QSqlDatabase db = QSqlDatabase::database(connection_, false);
  QSqlQuery q(db);
  q.setForwardOnly(true);
  if (!q.exec("SELECT DISTINCT lanname, serial, port FROM entries")) {
    error_ = said(q.lastError());
    return names;
  }
  while (q.next()) {
    const QString name = QString::fromStdString(unitkey(q.value(0).toString().toStdString(),
                                                        q.value(1).toString().toStdString(),
                                                        q.value(2).toString().toStdString()));
    if (!name.isEmpty()) names << name;
  }
  names.sort(Qt::CaseInsensitive);
  names.removeDuplicates();
  return names;
}

bool store::exportcsv(const QString& path, const filter& f, QString* why) const {
  const auto fail = [&](const QString& reason) {
    if (why) *why = reason;
    return false;
  };
  if (!ok_) return fail(error_);
  // list() returns an empty result both on failure and when nothing matches; only error_ tells the
  // two apart, so it is cleared first.
  error_.clear();
  const auto entries = list(f);
  if (!error_.isEmpty()) return fail(error_);
  // QSaveFile replaces the target only on commit(), so a failed export leaves an existing file
  // unchanged.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
  const auto text = [](const QString& s) { return s.toStdString(); };
  std::string out = csvline({"id", "time", "program", "kind", "port", "devicetype", "revisions", "lanname", "serial",
                             "tablesha", "tablebytes", "imagesize", "imagesha", "before", "after", "ok", "result"});
  for (const auto& e : entries) {
    // tablebytes holds the byte size of the stored table, and is left empty when there is none.
    out += csvline({std::to_string(e.id), text(timetext(e.time)), text(e.program), std::string(kindword(e.what)),
                    text(e.port), text(e.unit.devicetype), text(e.unit.revisions), text(e.unit.lanname),
                    text(e.unit.serial), text(e.tablesha), e.table.isEmpty() ? "" : std::to_string(e.table.size()),
                    e.imagesize < 0 ? "" : std::to_string(e.imagesize), text(e.imagesha), text(e.before),
                    text(e.after), e.ok ? "yes" : "no", text(e.result)});
  }
  if (file.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size()))
    return fail(file.errorString());
  if (!file.commit()) return fail(file.errorString());
  return true;
}

}  // namespace history
