#include "configlocation.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace config {

QString stemdeskfolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString flashlinkfolder(const QString& programfolder) {
  const QFileInfo info(programfolder);
  if (info.isDir() && info.isWritable()) return programfolder;
  const QString fallback = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
  QDir().mkpath(fallback);
  return fallback;
}

QString stemdeskmessage(openresult result) {
  switch (result) {
    case openresult::nofolder:
      return "config directory missing";
    case openresult::nofile:
      return "config file missing";
    default:
      return {};
  }
}

openresult openstore(const std::string& basename, const QString& folder, const QString& override) {
  const QString chosen = override.isEmpty() ? folder : override;
  if (!override.isEmpty()) QDir().mkpath(override);
  return initconfig(basename, std::filesystem::path(chosen.toStdString()));
}

openresult openorstart(const std::string& basename, const QString& folder, const QString& override, QString& written) {
  const QString where = override.isEmpty() ? folder : override;
  // Asked before openstore, which makes an override folder itself.
  const bool fresh = !where.isEmpty() && !QFileInfo::exists(where);
  openresult opened = openstore(basename, folder, override);
  if (!fresh) return opened;
  if (opened == openresult::nofolder) {
    if (!QDir().mkpath(where)) return opened;
    opened = openstore(basename, where, {});
  }
  if (opened != openresult::nofile || !saveconfig()) return opened;
  written = QString::fromStdString(current().path().string());
  return openresult::loaded;
}

}  // namespace config
