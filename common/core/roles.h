#pragma once
// One file in two roles destroys one of them: a trace opened over the layout
// it is to write empties the layout first; a backup saved over the layout
// replaces it with the unit's old table. The files a run is given are
// compared before anything is opened for writing.
#include <string>
#include <vector>

namespace files {

struct role {
  std::string option;  // "--write"
  std::string path;    // as the system names it
};

// "--write and --trace name the same file: a.znt" for the first two roles
// that name one file (the same file under two names, through a link, or
// one not made yet under the same name); empty when each has its own.
std::string sharedfile(const std::vector<role>& roles);

}  // namespace files
