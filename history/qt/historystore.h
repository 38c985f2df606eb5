#pragma once
// The history of every exchange with a unit, kept by both programs in one
// SQLite file through Qt SQL: what was done, to which unit on which port,
// the table or image it carried and how it ended. Either program may write
// the file while the other does.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "historycore.h"

namespace history {

// "read", "write", ... (stored and exported as these words).
QString kindname(kind k);

struct unitfacts {
  QString devicetype;  // the device type answer's bytes as hex "12 11 ..", empty if unknown
  QString revisions;   // firmware revisions as the program shows them, empty if unknown
  QString lanname;     // from LAN discovery, empty if unknown
  QString serial;      // from LAN discovery, empty if unknown
};

struct entry {
  qint64 id = 0;
  QDateTime time;   // stored as UTC ISO 8601 with ms; add() takes the present when not valid
  QString program;  // "stemdesk" or "flashlink"
  kind what = kind::read;
  QString port;  // serial device
  unitfacts unit;
  QByteArray table;  // a layout file's bytes (stem table), empty for none
  QString tablesha;  // SHA-256 hex of `table` (filled by add() when empty and table is not)
  qint64 imagesize = -1;  // firmware image, for updates
  QString imagesha;
  QString before, after;  // revisions before/after an update
  bool ok = false;
  QString result;  // in words: "written and verified", "stopped: no answer for 5 s"
};

struct filter {
  QString unit;  // matches port, devicetype, lanname or serial exactly; empty = any
  std::optional<kind> what;
  int limit = 0;  // 0 = no limit
};

class store {
 public:
  // Opens or creates the file (and its folder), migrates an older schema.
  // Each store has a connection of its own; use it on the thread that made
  // it.
  explicit store(const QString& path);
  ~store();
  store(const store&) = delete;
  store& operator=(const store&) = delete;

  // Whether the file could be opened as a history and written; error()
  // says why not, or why the last add() failed.
  bool ok() const { return ok_; }
  QString error() const { return error_; }
  const QString& path() const { return path_; }

  // Stores `e` (its id is given by the file) and then drops what the
  // bounds no longer keep. Another process may write the file at the same
  // time: each add waits its turn.
  bool add(entry e);
  // The id add() gave the last entry it stored, 0 before one.
  qint64 lastid() const { return lastid_; }

  // Newest first.
  std::vector<entry> list(const filter& f = {}) const;
  std::optional<entry> get(qint64 id) const;
  // Successful writes and restores that stored a table, newest first,
  // optionally for one port: how a program learns the GV-1 links a read
  // cannot. limit 0 = no limit.
  std::vector<entry> writtentables(const QString& port = {}, int limit = 50) const;
  // The names of the units in the file (unitkey: serial, LAN name or
  // port), sorted; each one is a filter's `unit`.
  QStringList units() const;

  // How much the file keeps, from the next add() on: entries younger than
  // `days` days, the newest `entries` of them; 0 or less is no bound. A
  // program reads them from its settings ("historydays",
  // "historyentries", see history::boundsfrom); 365 days and 10,000
  // entries otherwise.
  void setbounds(int days, int entries);
  static int schemaversion();

  // The entries `f` selects as CSV, one line each with a heading line,
  // written to a temporary file renamed into place.
  bool exportcsv(const QString& path, const filter& f, QString* why = nullptr) const;

 private:
  bool open();
  bool migrate();

  QString path_;
  QString connection_;
  bool ok_ = false;
  mutable QString error_;
  bounds bounds_;
  qint64 lastid_ = 0;
};

// The file both programs share: `configdir`/history.sqlite when given (tests
// and --config-dir), else QStandardPaths::GenericDataLocation +
// "/gvtools/history.sqlite".
QString defaultpath(const QString& configdir = {});

}  // namespace history
