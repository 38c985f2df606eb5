#pragma once
// A test with a program's settings of its own: a fresh configuration in a
// temporary folder, as the program keeps it under --config-dir, removed
// with the folder when the test ends.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <utility>

#include "config.h"

namespace testsupport {

class configuredtest : public ::testing::Test {
 protected:
  // `basename`: the settings file's name without ".ini" ("gv-2", "burnix").
  explicit configuredtest(std::string basename) : basename_(std::move(basename)) {}
  void SetUp() override { settings.initconfig(basename_, std::filesystem::path(dir.path().toStdString())); }

  QTemporaryDir dir;
  config::store settings;

 private:
  std::string basename_;
};

}  // namespace testsupport
