// Far-ahead sleeping keeps an endless race's cost flat without changing what the rider meets.
#include "traffic/trafficsleep.h"
#include "traffic_fixture.h"

namespace ts::testing {
namespace {

class SleepTest : public TrafficTest {
 protected:
  void SetUp() override {
    bike_ = Bike({0, 0, 0});
    ai_ = Spawner();
    ai_->InitialPlayersCount = 0;
    Step();
  }
  GameObject* bike_ = nullptr;
  AIvehilcecontrol* ai_ = nullptr;
};

TEST_F(SleepTest, FarVehicleSleepsAndWakesWhereDrivingWouldHaveTakenIt) {
  MovingAICar* near = Vehicle(1, {2, 0, 100});
  MovingAICar* far = Vehicle(2, {-2, 0, 1000});
  Seconds(1.5);
  ASSERT_TRUE(far->Issleeping);
  EXPECT_FALSE(near->Issleeping);
  EXPECT_FALSE(far->Myrigidbody->enabled());
  EXPECT_FALSE(far->Bodyobj->GetComponent<Collider>()->enabled());
  Seconds(10);
  EXPECT_TRUE(far->Issleeping);
  // The player jumps ahead: the sleeper must wake exactly in step with the one that drove.
  bike_->transform().SetPosition({0, 0, 700});
  Step();
  ASSERT_FALSE(far->Issleeping);
  EXPECT_TRUE(far->Myrigidbody->enabled());
  EXPECT_NEAR(far->transform().position().z - 1000, near->transform().position().z - 100, 1e-6);
  EXPECT_DOUBLE_EQ(far->transform().position().x, -2);
  Step(10);
  EXPECT_NEAR(far->transform().position().z - 1000, near->transform().position().z - 100, 1e-6);
  EXPECT_NEAR(far->Myrigidbody->velocity().z, 20, 1e-9);
}

TEST_F(SleepTest, NoSleepWhileTheRaceIsStopped) {
  MovingAICar* far = Vehicle(2, {0, 0, 1500});
  ai_->Allvehiclesrigidbodies.emplace_back(far->Myrigidbody);
  Seconds(1.5);
  ASSERT_TRUE(far->Issleeping);
  Gamecontrol::Gamestopnow = true;
  Step();
  EXPECT_FALSE(far->Issleeping);
  ai_->Makeallplayersstatic(true);
  EXPECT_TRUE(far->Myrigidbody->isKinematic());
  Seconds(2);
  EXPECT_FALSE(far->Issleeping);
}

TEST_F(SleepTest, OncomingSleeperWakesBeforeItMeetsAVehicleInItsStrip) {
  // Far ahead of the player, in overlapping strips, closing at 40 a second.
  MovingAICar* with = Vehicle(1, {0, 0, 1000});
  MovingAICar* against = Vehicle(2, {1, 0, 1800}, true);
  Seconds(1.5);
  EXPECT_TRUE(with->Issleeping != against->Issleeping || !with->Issleeping);
  Seconds(20);  // they meet about 20 s in
  EXPECT_LT(with->PlayerHealth, 100);
  EXPECT_LT(against->PlayerHealth, 100);
}

TEST_F(SleepTest, ObstacleGroupsLiveOnlyInTheBandAroundThePlayer) {
  for (int i = 0; i < 4; ++i) ai_->AddObstacle();
  Step();
  EXPECT_GT(ai_->sleep().liveObstacles(), 0);
  ai_->offsetvalue = 5000;
  ai_->AddObstacle();
  Step();
  GameObject* last = ai_->ObstacleParent->transform().GetChild(4)->gameObject().parentObject()
                         ? &ai_->ObstacleParent->transform().GetChild(4)->gameObject()
                         : nullptr;
  ASSERT_TRUE(last);
  EXPECT_FALSE(last->activeSelf());
  bike_->transform().SetPosition({0, 0, 4500});
  Step();
  EXPECT_TRUE(last->activeSelf());
  EXPECT_FALSE(ai_->ObstacleParent->transform().GetChild(0)->gameObject().activeSelf());
}

}  // namespace
}  // namespace ts::testing
