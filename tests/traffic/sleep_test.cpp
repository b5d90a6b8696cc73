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

// A crash stops the race, freezes traffic a second later and releases it on resume: sleepers
// stay asleep throughout and still wake exactly where the vehicle that drove it all is.
TEST_F(SleepTest, SleepersKeepTheirPlacesThroughAStopAndResume) {
  MovingAICar* near = Vehicle(1, {2, 0, 300});
  MovingAICar* far = Vehicle(2, {-2, 0, 1500});
  Seconds(1.5);
  ASSERT_TRUE(far->Issleeping);
  ASSERT_FALSE(near->Issleeping);
  for (MovingAICar* c : {near, far}) ai_->Allvehiclesrigidbodies.emplace_back(c->Myrigidbody);
  Gamecontrol::Gamestopnow = true;
  Seconds(1);
  ai_->Makeallplayersstatic(true);
  Seconds(4);
  EXPECT_TRUE(far->Issleeping);
  EXPECT_TRUE(near->Myrigidbody->isKinematic());
  ai_->Makeallplayersstatic(false);
  Gamecontrol::Gamestopnow = false;
  Seconds(3);
  EXPECT_TRUE(far->Issleeping);
  bike_->transform().SetPosition({0, 0, 1100});
  Step();
  ASSERT_FALSE(far->Issleeping);
  EXPECT_NEAR(far->transform().position().z - 1500, near->transform().position().z - 300, 1e-6);
}

// Muting at the results page is for good: a stopped race later wakes no sleeper into sound.
TEST_F(SleepTest, MutedTrafficStaysMutedWhenSleepersWake) {
  MovingAICar* far = Vehicle(5, {2, 0, 1500});  // a police car: engine and siren
  Seconds(1.5);
  ASSERT_TRUE(far->Issleeping);
  ASSERT_TRUE(far->Siresound);
  ai_->MuteallvehiclesSound();
  Gamecontrol::Gamestopnow = true;
  Seconds(1);
  bike_->transform().SetPosition({0, 0, 1200});  // near enough to wake it once riding again
  Gamecontrol::Gamestopnow = false;
  Step();
  ASSERT_FALSE(far->Issleeping);
  EXPECT_FALSE(far->Thisaudio->isPlaying());
  EXPECT_FALSE(far->Siresound->isPlaying());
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

// A group switching on ahead while a sleeper passes through it (sleepers ignore switched-off
// groups) would wreck it on the spot; the group waits until the vehicle has driven clear.
TEST_F(SleepTest, ObstacleGroupWaitsUntilNoVehicleIsInsideIt) {
  ai_->offsetvalue = 3000;
  ai_->ObstacleType = 0;
  ai_->AddObstacle();  // the first layout, placed 3050 ahead
  GameObject* group = &ai_->ObstacleParent->transform().GetChild(0)->gameObject();
  Collider* piece = group->GetComponentsInChildren<Collider>(true).front();
  const Vec3 at = piece->transform().position();
  // Asleep before the group is near it, and inside the group when the band reaches it.
  MovingAICar* car = Vehicle(1, {at.x, 0, at.z - 40});
  Seconds(1.5);
  ASSERT_TRUE(car->Issleeping);
  bike_->transform().SetPosition({0, 0, at.z - Trafficsleep::kObstacleAhead});
  Step();
  EXPECT_FALSE(car->Issleeping);
  EXPECT_FALSE(group->activeSelf());
  Seconds(3);
  EXPECT_TRUE(group->activeSelf());
  EXPECT_EQ(car->PlayerHealth, 100);
  EXPECT_FALSE(car->IsCrashed);
}

}  // namespace
}  // namespace ts::testing
