#pragma once
// The image read as the system names it: opened without waiting, so that a
// pipe or a device put where the image was never holds the program up, and
// checked on what was opened, not on a name that may since lead elsewhere.
#include <cstdint>
#include <string>

#include "download.h"

namespace flashlink {

// `path` as its bytes; refuses a folder, anything that is not a regular
// file, and a file of more than `limit` bytes, reading at most `limit` + 1.
imageread readimage(const std::string& path, std::int64_t limit);

}  // namespace flashlink
