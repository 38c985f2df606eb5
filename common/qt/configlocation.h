#pragma once
// Where each program keeps its configuration file, and opening it at start.
#include <QString>

#include "config.h"

namespace config {

// stemdesk: directly in the user's application-data folder.
QString stemdeskfolder();
// flashlink: beside the program when that folder is writable, else the
// user's configuration folder (created when missing).
QString flashlinkfolder(const QString& programfolder);

// What stemdesk tells the user when its store could not be read: "config
// directory missing", "config file missing", or empty. flashlink says nothing.
QString stemdeskmessage(openresult result);

// Opens the store from `folder` (or `override`, from --config-dir, when not
// empty). Returns what initconfig found; showing a message is the caller's.
openresult openstore(const std::string& basename, const QString& folder, const QString& override);

// The same, but a first start, where the folder does not exist yet, is no
// fault: the folder is made and the defaults written, `written` gets the
// file's path and the result is `loaded`. A folder without its file, or a
// file that cannot be read, is reported as openstore reports it.
openresult openorstart(const std::string& basename, const QString& folder, const QString& override, QString& written);

}  // namespace config
