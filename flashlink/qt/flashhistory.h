#pragma once
// Each firmware update in the history both programs share: begun at Start
// with the port, the image and what the unit has said so far, stored once
// it has ended with the revisions after it and how it went. The window and
// the batch mode keep one each. A history that cannot be opened or written
// is said once and never stops an update.
#include <QString>
#include <functional>
#include <memory>

#include "historycore.h"
#include "historystore.h"

namespace flashlink {

class download;
class session;

class updaterecord {
 public:
  updaterecord();
  // An update still open is stored as it stands (the program is ending).
  ~updaterecord();
  updaterecord(const updaterecord&) = delete;
  updaterecord& operator=(const updaterecord&) = delete;

  // The history file (history::defaultpath()) and its bounds; without one
  // nothing is kept.
  void setfile(const QString& path, const history::bounds& b = {});
  const QString& file() const { return file_; }
  // Said once when the history cannot be opened or written.
  std::function<void(const QString&)> problem;
  // After each entry stored.
  std::function<void()> stored;

  // Start was pressed: the update on `port` with the chosen image begins.
  void started(const QString& port, const session& s, const download& d);
  // Why the open update is failing, where that is known before it ends;
  // the first reason stays.
  void because(const QString& reason);
  // The update ended now: stored at once, a failure with the reason given
  // before, if any, else `result`.
  void end(bool ok, const QString& result, const session& s);
  // The image was sent whole: stored by settle() once the restarted unit
  // has reported its revisions or is no longer waited for.
  void finished();
  void settle(const session& s);
  bool open() const { return open_; }

 private:
  void fill(const session& s);
  void keep(bool ok, const QString& result);

  QString file_;
  history::bounds bounds_;
  std::unique_ptr<history::store> store_;
  history::entry entry_;
  bool open_ = false;
  bool sent_ = false;  // the whole image went, the revisions are awaited
  QString reason_;
  bool said_ = false;
};

// The device type answer as the unit sent it, without its checksum
// ("12 11 47 32"), from the bytes after 12 11; empty for none.
QString devicetypeanswer(const std::string& bytes);

}  // namespace flashlink
