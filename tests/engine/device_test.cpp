// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "engine/testing/test_context.h"
#include "platform/device.h"

namespace ts {
namespace {

// Checks that the reported memory size follows the engine's device record at each query, that a
// quality level outside the accepted range leaves the earlier one standing, and that a full screen
// choice reads back.
TEST(Device, ReportsMemoryAndKeepsQualityAndFullScreenChoices) {
  engine::TestContext ctx;
  EXPECT_GT(Device::systemMemorySize(), 0);
  ctx.engine().device().memory_mb = 2048;  // a phone-sized device
  EXPECT_EQ(Device::systemMemorySize(), 2048);
  Device::SetQualityLevel(0, false);
  EXPECT_EQ(Device::qualityLevel(), 0);
  Device::SetQualityLevel(9, false);  // out of range: ignored
  EXPECT_EQ(Device::qualityLevel(), 0);
  Device::SetFullScreen(true);
  EXPECT_TRUE(Device::fullScreen());
}

}  // namespace
}  // namespace ts
