#pragma once
// The layout file behind a document: reading and writing it, the bytes the
// table shown was loaded or saved with, whether the disk still holds them,
// and the recent files.
//
// The document says which file and which bytes (they follow its undo steps
// from one document to another); this class watches the disk and says when
// it differs.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <string>

#include "layoutfile.h"

class QFileSystemWatcher;
namespace config {
class store;
}

namespace stemdesk {

class documentfile : public QObject {
  Q_OBJECT
 public:
  // The watched file as it is on disk now, against the bytes it was
  // loaded or saved with: the same (or no file), changed, or gone.
  enum class diskchange { none, changed, gone };

  documentfile(config::store& settings, QObject* parent = nullptr);

  // A file's bytes; empty when it cannot be read.
  static QByteArray contents(const QString& path);

  // Reads a layout, with the bytes it was read from.
  struct loaded {
    layoutload layout;
    QByteArray bytes;
  };
  loaded load(const QString& path, bool op2, bool op2known) const;
  // Saves `doc` to `path`: the message naming what failed, or empty with
  // the bytes now in the file in `bytes`.
  std::string save(const QString& path, const stemdoc& doc, QByteArray& bytes) const;

  // Watches `path` from now on (empty: none), compared with `bytes`, and
  // says at once when the disk differs.
  void watch(const QString& path, const QByteArray& bytes);
  const QString& watched() const { return watched_; }
  diskchange state() const { return state_; }
  // The bytes on disk now become those the file is compared with; returns
  // them.
  QByteArray acceptdisk();

  // The recent files, newest first.
  QStringList recent() const;
  void addrecent(const QString& path);
  void droprecent(const QString& path);

 signals:
  // The state changed: said once for each change.
  void statechanged(stemdesk::documentfile::diskchange state);

 private:
  void check();
  void setstate(diskchange now);

  config::store& settings_;
  QFileSystemWatcher* watcher_ = nullptr;
  QString watched_;
  QByteArray bytes_;
  diskchange state_ = diskchange::none;
};

}  // namespace stemdesk
