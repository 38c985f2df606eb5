#pragma once
// flashlink without a window: one download from the command line, progress
// on stderr, the outcome in the exit status.
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "download.h"
#include "historycore.h"

class unitlink;
namespace config {
class store;
}

namespace flashlink {

struct batchsettings {
  QString port;   // serial device
  std::string image;  // firmware image file, its name as the system knows it
  bool gv1 = false;
  std::int64_t limit = download::defaultlimit;  // largest image taken
  // Said first when the "imagelimit" setting could not be read.
  QString limitproblem;
  // Also says the unit's device type answer and how it answered Enable.
  bool verbose = false;
  // How long the unit may take to answer again after its restart.
  int restartwait = 10000;
  // The history file the update is recorded in (history::defaultpath());
  // empty keeps none. One that cannot be written is said and the update
  // goes on.
  QString history;
  history::bounds historybounds;
  // Takes each message line instead of stderr (tests); progress stays there.
  std::function<void(const QString&)> message;
};

// 0: the image was sent; 1: it could not be (the reason is on stderr);
// 129, 130 or 143: stopped by SIGHUP, SIGINT or SIGTERM (the unit told to
// restart once Enable was sent; after the end of the image, while the
// restarted unit is awaited, nothing more is sent).
// Runs over `link`, whose port it opens and closes.
int runbatch(const batchsettings& settings, unitlink& link);

// The history's bounds as the settings give them ("historydays",
// "historyentries").
history::bounds configuredbounds(config::store& settings);

// The largest image the settings allow ("imagelimit", in bytes), or the
// default when it is not set or cannot be read (with a sentence saying so).
limitsetting configuredlimit(config::store& settings);

}  // namespace flashlink
