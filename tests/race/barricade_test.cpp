// A barricade from the road's obstacle groups wrecks the bike, and the resume clears the way.
#include "race_fixture.h"

namespace ts::testing {
namespace {

class Barricade : public RaceTest {
 protected:
  void SetUp() override { Ride(); }
};

TEST_F(Barricade, AfterTheResumeTheBikeRidesOnPastIt) {
  // Group 4 holds a barricade on the centre line, where the bike rides.
  GameObject* group = Instantiate("ObstacleType4", {0, 0, BikePos().z + 30}, Quat::Identity());
  ASSERT_TRUE(group);
  const double barricade_z = group->transform().position().z;
  for (int i = 0; i < 200 && !bike().IsCrashed; ++i) Step(1);
  ASSERT_TRUE(bike().IsCrashed);
  EXPECT_LT(BikePos().z, barricade_z);
  Seconds(4.5);
  ui().OnResumeVideo(true);
  for (int i = 0; i < 400 && bike().IsCrashed; ++i) Step(1);
  ASSERT_FALSE(bike().IsCrashed);
  // Past the 3 s shield, so a barricade still standing would wreck the bike again.
  Seconds(5);
  EXPECT_FALSE(bike().IsCrashed);
  EXPECT_FLOAT_EQ(bike().PlayerHealth, 100);
  EXPECT_GT(BikePos().z, barricade_z + 50);
}

}  // namespace
}  // namespace ts::testing
