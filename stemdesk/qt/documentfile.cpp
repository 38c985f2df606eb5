#include "documentfile.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include "layoutfile.h"
#include "recentfiles.h"
#include "savefile.h"

namespace stemdesk {

documentfile::documentfile(config::store& settings, QObject* parent)
    : QObject(parent), settings_(settings), watcher_(new QFileSystemWatcher(this)) {
  // The folder too: a file saved by replacing it, or deleted and made
  // again, is no longer the one the file watch was on.
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { check(); });
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { check(); });
}

QByteArray documentfile::contents(const QString& path) {
  // As bounded as a load: a file grown past it, or a pipe in its place, is
  // no longer what the table was loaded from.
  std::string text;
  if (files::readfile(QFile::encodeName(path).toStdString(), text, layoutlimit)) return {};
  return QByteArray::fromStdString(text);
}

documentfile::loaded documentfile::load(const QString& path, bool op2, bool op2known) const {
  loaded result;
  result.layout = loadlayout(QFile::encodeName(path).toStdString(), op2, op2known);
  if (result.layout) result.bytes = contents(path);
  return result;
}

std::string documentfile::save(const QString& path, const stemdoc& doc, QByteArray& bytes) const {
  std::string failed = savelayout(QFile::encodeName(path).toStdString(), doc);
  if (failed.empty()) bytes = contents(path);
  return failed;
}

void documentfile::watch(const QString& path, const QByteArray& bytes) {
  if (const QStringList paths = watcher_->files() + watcher_->directories(); !paths.isEmpty())
    watcher_->removePaths(paths);
  watched_ = path;
  bytes_ = bytes;
  if (watched_.isEmpty()) {
    setstate(diskchange::none);
    return;
  }
  if (QFileInfo::exists(watched_)) watcher_->addPath(watched_);
  watcher_->addPath(QFileInfo(watched_).absolutePath());
  check();
}

QByteArray documentfile::acceptdisk() {
  bytes_ = contents(watched_);
  setstate(diskchange::none);
  return bytes_;
}

void documentfile::check() {
  if (watched_.isEmpty()) return;
  const bool exists = QFileInfo::exists(watched_);
  // A file replaced by a rename is a new file to the watch.
  if (exists && !watcher_->files().contains(watched_)) watcher_->addPath(watched_);
  setstate(!exists                         ? diskchange::gone
           : contents(watched_) == bytes_ ? diskchange::none
                                          : diskchange::changed);
}

void documentfile::setstate(diskchange now) {
  if (now == state_) return;
  state_ = now;
  emit statechanged(state_);
}

QStringList documentfile::recent() const {
  QStringList list;
  for (const std::string& entry : loadrecent(settings_)) list << QString::fromStdString(entry);
  return list;
}

void documentfile::addrecent(const QString& path) {
  const QString full = QFileInfo(path).absoluteFilePath();
  saverecent(settings_, stemdesk::addrecent(loadrecent(settings_), full.toStdString()));
}

void documentfile::droprecent(const QString& path) {
  saverecent(settings_, stemdesk::droprecent(loadrecent(settings_), path.toStdString()));
}

}  // namespace stemdesk
