/*
 * Finds the folder a program's settings file lives in and opens it through the store. movesettings
 * carries a file over from an old folder once; openstore picks the --config-dir override or the
 * default folder and calls initconfig; openorstart wraps openstore and, on a first start, makes
 * the folder and writes the defaults with saveconfig. The message functions turn a move or a
 * failed open into text for the user.
 */
#include "configlocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace config {

QString folderfor(const QString& program) {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + program;
}

QString datafolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString movesettings(const std::string& basename, const QString& folder, const QString& oldfolder) {
  const QString name = QString::fromStdString(basename) + ".ini";
  const QString from = QDir(oldfolder).filePath(name);
  const QString to = QDir(folder).filePath(name);
  // The same file reached by two paths is not moved onto itself, and with either folder empty
  // nothing is done.
  if (oldfolder.isEmpty() || folder.isEmpty() || QFileInfo(from).absoluteFilePath() == QFileInfo(to).absoluteFilePath())
    return {};
  // An existing target is never overwritten, so settings already in the new folder stay and the
  // old file is left alone.
  if (!QFileInfo(from).isFile() || QFileInfo::exists(to)) return {};
  if (!QDir().mkpath(folder)) return {};
  if (QFile::rename(from, to)) return from;
  // A rename can fail across file systems; the copy then stands in, and the old file is removed
  // when it can be. A failed copy returns empty with only the folder made.
  if (!QFile::copy(from, to)) return {};
  QFile::remove(from);
  return from;
}

QString movedmessage(const QString& from, const QString& folder, const std::string& basename) {
  const QString to = QDir(folder).filePath(QString::fromStdString(basename) + ".ini");
  return QCoreApplication::translate("config", "Settings moved from %1 to %2").arg(from, to);
}

QString missingmessage(openresult result) {
  switch (result) {
    case openresult::nofolder:
      return QCoreApplication::translate("config", "config directory missing");
    case openresult::nofile:
      return QCoreApplication::translate("config", "config file missing");
    default:
      return {};
  }
}

openresult openstore(store& settings, const std::string& basename, const QString& folder, const QString& override) {
  const QString chosen = override.isEmpty() ? folder : override;
  if (!override.isEmpty()) QDir().mkpath(override);
  return settings.initconfig(basename, std::filesystem::path(chosen.toStdString()));
}

openresult openorstart(store& settings, const std::string& basename, const QString& folder, const QString& override, QString& written) {
  const QString where = override.isEmpty() ? folder : override;
  // Asked before openstore, which makes an override folder itself. A
  // folder made for the settings and still empty is a first start too.
  const bool fresh = !where.isEmpty() && (!QFileInfo::exists(where) || QDir(where).isEmpty());
  openresult opened = openstore(settings, basename, folder, override);
  if (!fresh) return opened;
  // `where` is already the chosen folder, so the store is opened again from it with no override.
  if (opened == openresult::nofolder) {
    if (!QDir().mkpath(where)) return opened;
    opened = openstore(settings, basename, where, {});
  }
  // Defaults are written only for a missing file; a file that exists but fails to load, or a
  // failed save, keeps the earlier result.
  if (opened != openresult::nofile || !settings.saveconfig()) return opened;
  written = QString::fromStdString(settings.path().string());
  return openresult::loaded;
}

}  // namespace config
