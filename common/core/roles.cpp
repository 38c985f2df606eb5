/*
 * Reports the first pair of roles, in list order, whose non-empty paths name one file; samefile
 * compares existing files by identity and others by their normalized absolute names.
 */
#include "roles.h"

#include <filesystem>
#include <system_error>

#include "visible.h"

namespace files {

namespace {

namespace fs = std::filesystem;

// When only one of the two exists, or an existence check fails, the names are compared instead.
bool samefile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) {
    const bool same = fs::equivalent(a, b, ec);
    return !ec && same;
  }
  // Not made yet: the same name, however written, is the same file to be.
  const fs::path x = fs::weakly_canonical(fs::absolute(a, ec), ec);
  const fs::path y = fs::weakly_canonical(fs::absolute(b, ec), ec);
  return x == y;
}

}  // namespace

std::string sharedfile(const std::vector<role>& roles) {
  for (std::size_t i = 0; i < roles.size(); ++i)
    for (std::size_t j = i + 1; j < roles.size(); ++j) {
      // An empty path names no file, so it clashes with none.
      if (roles[i].path.empty() || roles[j].path.empty()) continue;
      if (samefile(roles[i].path, roles[j].path))
        return roles[i].option + " and " + roles[j].option + " name the same file: " + gvtext::visible(roles[j].path);
    }
  return {};
}

}  // namespace files
