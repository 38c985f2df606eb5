#pragma once
// Where each program keeps its configuration file, and opening it at start.
#include <QString>

#include "config.h"

namespace config {

// Each program keeps its file in the user's configuration folder under the
// program's name (~/.config/<program>), where the desktop expects it; never
// beside the program, which no user owns. Whatever name the running
// application carries (tests run under their own).
QString folderfor(const QString& program);
// The user's data folder, where a file may have been kept before.
QString datafolder();

// Moves BASENAME.ini from `oldfolder` into `folder` (made when missing)
// when it is there and `folder` holds none yet, so that it is moved once.
// Returns the old file's path when it was moved, else empty. A file that
// cannot be removed from the old place is copied and left there.
QString movesettings(const std::string& basename, const QString& folder, const QString& oldfolder);
// The status-bar word after a move.
QString movedmessage(const QString& from, const QString& folder, const std::string& basename);

// What to tell the user when the store could not be read: "config
// directory missing", "config file missing", or empty.
QString missingmessage(openresult result);

// Opens `settings` from `folder` (or `override`, from --config-dir, when not
// empty). Returns what initconfig found; showing a message is the caller's.
openresult openstore(store& settings, const std::string& basename, const QString& folder, const QString& override);

// The same, but a first start, where the folder does not exist yet, is no
// fault: the folder is made and the defaults written, `written` gets the
// file's path and the result is `loaded`. A folder without its file, or a
// file that cannot be read, is reported as openstore reports it.
openresult openorstart(store& settings, const std::string& basename, const QString& folder, const QString& override, QString& written);

}  // namespace config
