#pragma once
// A configuration store in a folder of its own, removed with the test, and a
// way to open the same file again as the next start of the program would.
#include <filesystem>
#include <random>
#include <string>

#include "config.h"

namespace stemdesktest {

class tempstore {
 public:
  tempstore()
      : folder_(std::filesystem::temp_directory_path() / ("stemdesk-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(folder_);
    store.initconfig("gv-2", folder_);
  }
  ~tempstore() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  tempstore(const tempstore&) = delete;
  tempstore& operator=(const tempstore&) = delete;

  // A fresh store read from what the first one wrote.
  void reopen(config::store& other) const { other.initconfig("gv-2", folder_); }

  config::store store;

 private:
  std::filesystem::path folder_;
};

}  // namespace stemdesktest
