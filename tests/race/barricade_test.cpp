// SPDX-License-Identifier: MIT
// A barricade from the road's obstacle groups wrecks the bike, and the resume clears the way.
#include "race_fixture.h"

#include <string>

#include "content/design_tables.h"

namespace ts::testing {
namespace {

class Barricade : public RaceTest {
 protected:
  void SetUp() override { Ride(); }
};

TEST_F(Barricade, AfterTheResumeTheBikeRidesOnPastIt) {
  // The first obstacle group with a barricade on the centre line, where the bike rides.
  int kind = 0;
  double ahead = 0;
  for (int k = 1; k <= content::kObstacleGroupCount && !kind; ++k)
    for (const content::ObstaclePiece& p : content::ObstacleGroupRowFor(k)->pieces)
      if (p.kind == content::PieceKind::Barricade && std::abs(p.x) < 0.5 && !kind) {
        kind = k;
        ahead = p.z;
      }
  ASSERT_NE(kind, 0);
  GameObject* group = Instantiate("ObstacleType" + std::to_string(kind), {0, 0, BikePos().z + 30},
                                  Quat::Identity());
  ASSERT_TRUE(group);
  const double barricade_z = group->transform().position().z + ahead;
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
