/*
 * Keeps the recent-files list as a plain vector. addrecent and droprecent return it changed, and
 * the list maps to the store keys "recent1" to "recent8", with list slot n under key n + 1.
 */
#include "recentfiles.h"

#include <algorithm>

namespace stemdesk {

namespace {

std::string key(std::size_t n) { return "recent" + std::to_string(n + 1); }

}  // namespace

std::vector<std::string> addrecent(std::vector<std::string> list, const std::string& path) {
  // Dropping first moves a listed path to the front instead of repeating it. For example, [a, b,
  // c] plus b gives [b, a, c].
  list = droprecent(std::move(list), path);
  list.insert(list.begin(), path);
  if (list.size() > recentcount) list.resize(recentcount);
  return list;
}

std::vector<std::string> droprecent(std::vector<std::string> list, const std::string& path) {
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  return list;
}

std::vector<std::string> loadrecent(config::store& store) {
  std::vector<std::string> list;
  for (std::size_t n = 0; n < recentcount; ++n) {
    std::string path = store.getstring(key(n));
    // Empty and repeated store values are skipped, so each path loads once.
    if (!path.empty() && std::find(list.begin(), list.end(), path) == list.end()) list.push_back(std::move(path));
  }
  return list;
}

void saverecent(config::store& store, const std::vector<std::string>& list) {
  // Slots past the list's end are written empty, which clears older entries.
  for (std::size_t n = 0; n < recentcount; ++n) store.putstring(key(n), n < list.size() ? list[n] : std::string());
}

}  // namespace stemdesk
