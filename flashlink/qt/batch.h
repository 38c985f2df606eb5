#pragma once
// flashlink without a window: one download from the command line, progress
// on stderr, the outcome in the exit status.
#include <QString>

namespace flashlink {

struct batchsettings {
  QString port;   // serial device
  QString image;  // firmware image file
  bool gv1 = false;
};

// 0: the image was sent; 1: it could not be (the reason is on stderr).
int runbatch(const batchsettings& settings);

}  // namespace flashlink
