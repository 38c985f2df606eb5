// The key's face: where the caption goes.
#include "znkey.h"

#include <gtest/gtest.h>

namespace {

TEST(znkeydraw, caption_position) {
  EXPECT_EQ(znkeydraw::captionat(100, 20, 31, 8), QPoint(34, 12));
  EXPECT_EQ(znkeydraw::captionat(100, 21, 30, 9), QPoint(35, 13));
  EXPECT_EQ(znkeydraw::captionat(20, 16, 21, 9), QPoint(0, 10));
}

}  // namespace
