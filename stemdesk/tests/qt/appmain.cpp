// The window tests run inside stemdesk's own application object.
#include <gtest/gtest.h>

#include "app.h"
#include "znkey.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  stemdesk::App app(argc, argv);
  installaccessibility();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
