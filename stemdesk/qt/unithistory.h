#pragma once
// stemdesk's part of the history both programs keep: each read, write,
// restore, verify and compare as it ends, and the tables written whole,
// which tell a later read the GV-1 links and "O/P 2" a unit does not
// report.
#include <QString>
#include <memory>
#include <vector>

#include "stemtable.h"

namespace config {
class store;
}
namespace history {
class store;
}

namespace stemdesk {

class unithistory {
 public:
  // The file at `path`, opened at the first use; its bounds from
  // `settings` ("historydays", "historyentries").
  unithistory(const QString& path, config::store& settings);
  ~unithistory();
  unithistory(const unithistory&) = delete;
  unithistory& operator=(const unithistory&) = delete;

  // One exchange as it ended: "read", "write", "restore", "verify" or
  // "compare", on `port`; `table` the table read or written, or null.
  // False when the history could not keep it (failed() says why, once).
  bool record(const char* kind, bool ok, const QString& result, const stemdoc* table, const QString& port,
              const QString& revisions = {});
  // Tables written whole to units, newest first (the last 50).
  std::vector<stemdoc> writtenbefore() const;
  // Why the history could not be opened or written, the first time it
  // could not; empty otherwise and after it has been said.
  QString failed();
  const QString& path() const { return path_; }

 private:
  history::store* open() const;
  QString path_;
  int days_;
  int entries_;
  mutable std::unique_ptr<history::store> store_;
  bool said_ = false;
};

}  // namespace stemdesk
