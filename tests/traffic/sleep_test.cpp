// SPDX-License-Identifier: MIT
// Far-ahead sleeping keeps an endless race's cost flat: sleepers give up their objects and wake
// where driving would have taken them.
#include <cmath>

#include "core/playerhealthhandler.h"
#include "platform/audio.h"
#include "platform/render.h"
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
  // The vehicle driving in the strip at `x` (a sleeper wakes in a new copy of its model).
  static MovingAICar* CarAt(double x) {
    for (MovingAICar* c : FindObjectsOfType<MovingAICar>())
      if (std::abs(c->transform().position().x - x) < 1e-9) return c;
    return nullptr;
  }
  int Sleeping() const { return ai_->sleep().sleeping(); }

  GameObject* bike_ = nullptr;
  AIvehilcecontrol* ai_ = nullptr;
};

TEST_F(SleepTest, FarVehicleSleepsAndWakesWhereDrivingWouldHaveTakenIt) {
  MovingAICar* near = Vehicle(1, {2, 0, 100});
  Handle<MovingAICar> far = Vehicle(2, {-2, 0, 1000});
  Step();
  far->DecreasePlayerHealth(false);
  const TexturePtr paint = far->CarBody->sharedMaterial()->mainTexture();
  Seconds(1.5);
  EXPECT_FALSE(far) << "a sleeper gives up its objects";
  EXPECT_EQ(Sleeping(), 1);
  EXPECT_FALSE(near->Issleeping);
  Seconds(10);
  EXPECT_EQ(Sleeping(), 1);
  // The player jumps ahead: the sleeper must wake exactly in step with the one that drove.
  bike_->transform().SetPosition({0, 0, 700});
  Step();
  EXPECT_EQ(Sleeping(), 0);
  MovingAICar* woke = CarAt(-2);
  ASSERT_TRUE(woke);
  EXPECT_FALSE(woke->Issleeping);
  EXPECT_TRUE(woke->Myrigidbody->enabled());
  EXPECT_NEAR(woke->transform().position().z - 1000, near->transform().position().z - 100, 1e-6);
  // The new copy carries on as the sleeper: its damage and its paint job.
  EXPECT_EQ(woke->PlayerHealth, 80);
  EXPECT_EQ(woke->CarBody->sharedMaterial()->mainTexture(), paint);
  ASSERT_TRUE(woke->PlayerHealthRef);
  EXPECT_NEAR(woke->PlayerHealthRef->PlayerHealthBar->transform().localScale().x, 0.8, 1e-9);
  Step(10);
  EXPECT_NEAR(woke->transform().position().z - 1000, near->transform().position().z - 100, 1e-6);
  EXPECT_NEAR(woke->Myrigidbody->velocity().z, 20, 1e-9);
}

// A crash stops the race, freezes traffic a second later and releases it on resume: sleepers
// stay asleep throughout and still wake exactly where the vehicle that drove it all is.
TEST_F(SleepTest, SleepersKeepTheirPlacesThroughAStopAndResume) {
  MovingAICar* near = Vehicle(1, {2, 0, 300});
  Vehicle(2, {-2, 0, 1500});
  Seconds(1.5);
  ASSERT_EQ(Sleeping(), 1);
  ASSERT_FALSE(near->Issleeping);
  ai_->Allvehiclesrigidbodies.emplace_back(near->Myrigidbody);
  Gamecontrol::Gamestopnow = true;
  Seconds(1);
  ai_->Makeallplayersstatic(true);
  Seconds(4);
  EXPECT_EQ(Sleeping(), 1);
  EXPECT_TRUE(near->Myrigidbody->isKinematic());
  ai_->Makeallplayersstatic(false);
  Gamecontrol::Gamestopnow = false;
  Seconds(3);
  EXPECT_EQ(Sleeping(), 1);
  bike_->transform().SetPosition({0, 0, 1100});
  Step();
  ASSERT_EQ(Sleeping(), 0);
  MovingAICar* woke = CarAt(-2);
  ASSERT_TRUE(woke);
  EXPECT_NEAR(woke->transform().position().z - 1500, near->transform().position().z - 300, 1e-6);
}

// Muting at the results page is for good: a stopped race later wakes no sleeper into sound.
TEST_F(SleepTest, MutedTrafficStaysMutedWhenSleepersWake) {
  Vehicle(5, {2, 0, 1500});  // a police car: engine and siren
  Seconds(1.5);
  ASSERT_EQ(Sleeping(), 1);
  ai_->MuteallvehiclesSound();
  Gamecontrol::Gamestopnow = true;
  Seconds(1);
  bike_->transform().SetPosition({0, 0, 1200});  // near enough to wake it once riding again
  Gamecontrol::Gamestopnow = false;
  Step();
  ASSERT_EQ(Sleeping(), 0);
  MovingAICar* woke = CarAt(2);
  ASSERT_TRUE(woke);
  ASSERT_TRUE(woke->Siresound);
  EXPECT_FALSE(woke->Thisaudio->isPlaying());
  EXPECT_FALSE(woke->Siresound->isPlaying());
}

// Not muted, a sleeper wakes with its engine and siren loops playing again.
TEST_F(SleepTest, SleeperWakesWithItsSoundsPlaying) {
  Vehicle(5, {2, 0, 1500});
  Seconds(1.5);
  ASSERT_EQ(Sleeping(), 1);
  bike_->transform().SetPosition({0, 0, 1200});
  Step();
  MovingAICar* woke = CarAt(2);
  ASSERT_TRUE(woke);
  EXPECT_TRUE(woke->Thisaudio->isPlaying());
  EXPECT_TRUE(woke->Siresound->isPlaying());
}

TEST_F(SleepTest, OncomingSleeperWakesBeforeItMeetsAVehicleInItsStrip) {
  // Far ahead of the player, in overlapping strips, closing at 40 a second.
  Vehicle(1, {0, 0, 1000});
  Vehicle(2, {1, 0, 1800}, true);
  Seconds(1.5);
  EXPECT_LE(Sleeping(), 1);
  Seconds(20);  // they meet about 20 s in
  ASSERT_EQ(Sleeping(), 0);
  const auto cars = FindObjectsOfType<MovingAICar>();
  ASSERT_EQ(cars.size(), 2u);
  for (const MovingAICar* c : cars) EXPECT_LT(c->PlayerHealth, 100);
}

// A pair sharing a strip far apart does not pin itself awake until it meets: the vehicle with
// the player sleeps, and the oncoming one still wakes it before they meet.
TEST_F(SleepTest, APairFarApartInOneStripSleepsAndStillMeetsAwake) {
  Vehicle(1, {0, 0, 1000});
  Vehicle(2, {0.5, 0, 3000}, true);
  Seconds(1.5);
  EXPECT_EQ(Sleeping(), 1);
  for (int i = 0; i < 60 * 50 && Sleeping() > 0; ++i) Step();
  ASSERT_EQ(Sleeping(), 0);
  // Woken well before they meet (they close at 40 a second).
  const auto cars = FindObjectsOfType<MovingAICar>();
  ASSERT_EQ(cars.size(), 2u);
  EXPECT_GT(std::abs(cars[0]->transform().position().z - cars[1]->transform().position().z), 50);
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
  const Handle<GameObject> first = &ai_->ObstacleParent->transform().GetChild(0)->gameObject();
  bike_->transform().SetPosition({0, 0, 4500});
  Step();
  EXPECT_TRUE(last->activeSelf());
  EXPECT_FALSE(first) << "a group left behind the band is destroyed";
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
  // Asleep before the group is near it, and just behind a piece when the band reaches it.
  Vehicle(1, {at.x, 0, at.z - 40});
  Seconds(1.5);
  ASSERT_EQ(Sleeping(), 1);
  bike_->transform().SetPosition({0, 0, at.z - Trafficsleep::kObstacleAhead});
  Step();
  EXPECT_EQ(Sleeping(), 0);
  EXPECT_FALSE(group->activeSelf());
  Seconds(3);
  EXPECT_TRUE(group->activeSelf());
  MovingAICar* car = CarAt(at.x);
  ASSERT_TRUE(car);
  EXPECT_EQ(car->PlayerHealth, 100);
  EXPECT_FALSE(car->IsCrashed);
}

}  // namespace
}  // namespace ts::testing

namespace ts::testing {
namespace {

// A live enemy far ahead of the player wakes the sleepers near it as the player would, and
// keeps the traffic around it awake, so its rays and contacts meet real vehicles.
TEST_F(SleepTest, ALiveEnemyAheadWakesTheSleepersNearIt) {
  Vehicle(2, {-2, 0, 1500});
  Seconds(1.5);
  ASSERT_EQ(Sleeping(), 1);
  GameManager* gm = GameManager::Instance.Get();
  if (!gm) gm = CreateObject("GameManager")->AddComponent<GameManager>();
  GameObject* enemy = CreateObject("AIPlayer");
  enemy->transform().SetPosition({0, 0, 1000});
  gm->AIList.emplace_back(enemy);
  Step();
  EXPECT_EQ(Sleeping(), 0);
  // Gone from the list (shot down), it no longer holds the road awake.
  gm->AIList.clear();
  Seconds(1.5);
  EXPECT_EQ(Sleeping(), 1);
}

}  // namespace
}  // namespace ts::testing
