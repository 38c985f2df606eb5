#pragma once
// The files opened or saved last, newest first, kept in the configuration
// store under "recent1" to "recent8".
#include <string>
#include <vector>

#include "config.h"

namespace stemdesk {

inline constexpr std::size_t recentcount = 8;

// `path` moved (or added) to the front; each file once, at most 8.
std::vector<std::string> addrecent(std::vector<std::string> list, const std::string& path);
// `path` taken out.
std::vector<std::string> droprecent(std::vector<std::string> list, const std::string& path);

std::vector<std::string> loadrecent(config::store& store);
void saverecent(config::store& store, const std::vector<std::string>& list);

}  // namespace stemdesk
