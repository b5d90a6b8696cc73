// SPDX-License-Identifier: MIT
// Where two laid road pieces meet, the traffic's obstacle rays find nothing of the road: the low
// pair flies level with the road surface and must go on seeing only what stands on it.
#include "content/road.h"
#include "platform/store.h"
#include "race/loopcontrol.h"
#include "traffic_fixture.h"

namespace ts::testing {
namespace {

// The join between piece 0 (laid at z = 0) and piece 1 (laid next, at z = 2000).
constexpr double kSeamZ = content::kPieceLength - content::kPieceBehind;

class RoadSeam : public TrafficTest {
 protected:
  void SetUp() override {
    Bike({0, 0, -200});
    ai_ = Spawner();
    ai_->InitialPlayersCount = 0;
    // The race's own pieces, laid as the track lays them.
    PlayerPrefs::SetInt("firstTime", 0);
    ctx_.world().BeginBuild();
    GameObject* track = CreateObject("Track");
    auto* loop = track->AddComponent<Loopcontrol>();
    for (int i = 0; i < 2; ++i)
      loop->Alltracks.emplace_back(content::BuildRoadPiece(&track->transform(), i));
    ctx_.world().EndBuild();
    loop->Addtracknow();
    Step();
  }
  AIvehilcecontrol* ai_ = nullptr;
};

TEST_F(RoadSeam, RaysLevelWithTheRoadCrossTheJoinUnhit) {
  for (double y : {0.0, 2.0})
    for (double x : {-4.0, -1.0, 0.0, 3.0}) {
      RaycastHit hit;
      EXPECT_FALSE(Physics::Raycast({x, y, kSeamZ - 30}, Vec3::Forward(), 60, hit))
          << "ahead from y " << y << ", x " << x << ": met " << hit.gameObject()->name() << " at z "
          << hit.point.z;
      EXPECT_FALSE(Physics::Raycast({x, y, kSeamZ + 30}, -Vec3::Forward(), 60, hit))
          << "back from y " << y << ", x " << x << ": met " << hit.gameObject()->name() << " at z "
          << hit.point.z;
    }
  // The road is still there to stand on, on both sides of the join.
  for (double z : {kSeamZ - 1, kSeamZ + 1}) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, z}, -Vec3::Up(), 5, hit));
    EXPECT_EQ(hit.gameObject()->tag(), "Base");
  }
}

struct SeamCase {
  const char* name;
  bool oncoming;
  double x, z;     // where the vehicle starts
  double block_z;  // a low barricade across the road just beyond the join
  float steer;     // the swerve the barricade asks for
};

class SeamSwerve : public RoadSeam, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(SeamSwerve, LowBarricadeBeyondTheJoinIsSeen) {
  const SeamCase c = GetParam();
  MovingAICar* car = Vehicle(2, {c.x, 0, c.z}, c.oncoming);
  // Under the upper rays: only the low pair can see it, and the join lies before it.
  Obstacle("barricade", {0, 0.6, c.block_z}, {30, 1.2, 0.4});
  Step(2);  // start, then the first step that looks
  EXPECT_EQ(car->Steerinput, c.steer);
  // Swerving on across the join, it never loses sight of the barricade.
  for (int i = 0; i < 15; ++i) {
    Step();
    ASSERT_EQ(car->Steerinput, c.steer)
        << "step " << i << " at z " << car->transform().position().z;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, SeamSwerve,
    ::testing::Values(SeamCase{"ahead", false, -0.1, kSeamZ - 30, kSeamZ + 5, 1},
                      SeamCase{"oncoming", true, 2, kSeamZ + 30, kSeamZ - 5, -1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::testing
