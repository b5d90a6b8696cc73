// SPDX-License-Identifier: MIT
// The police helicopter: its set-up by the spawner, the wait for the player, the hover beside,
// above and ahead of the bike, its bursts, damage, and the crash that starts slow motion at once.
#include "enemy_fixture.h"
#include "platform/animator.h"
#include "race/scene_behaviours.h"

namespace ts::testing {
namespace {

class Helicopter : public EnemyTest {
 protected:
  void SetUp() override { Ride(); }
  HelicopterController& Heli(double ahead) {
    spawner().AIPos = {0, 0, BikePos().z + ahead};
    GameObject* o = spawner().Spawn("PoliceHelicopter", nullptr, false);
    return *o->GetComponent<HelicopterController>();
  }
};

TEST_F(Helicopter, TheSpawnerTurnsItGivesItMainRankAndFullHealth) {
  HelicopterController& h = Heli(300);
  EXPECT_FALSE(h.IsBasicEnemy);
  EXPECT_FLOAT_EQ(h.PlayerHealth, 100);
  EXPECT_TRUE(h.PlayerHealthRef);
  const Vec3 e = h.transform().rotation() * Vec3::Forward();
  const Vec3 want = Quat::Euler({20, -150, 0}) * Vec3::Forward();
  EXPECT_NEAR(Distance(e, want), 0, 1e-6);
  auto* capsule = h.gameObject().GetComponentInChildren<CapsuleCollider>(true);
  EXPECT_EQ(capsule->gameObject().name(), "AICollider");
  EXPECT_EQ(capsule->gameObject().layer(), 12);
}

TEST_F(Helicopter, PlacedFarAheadItHangsUntilThePlayerComesWithinTwenty) {
  HelicopterController& h = Heli(300);
  const Vec3 start = h.transform().position();
  for (int i = 0; i < 20 * 50 && h.firstTime; ++i) {
    Step(1);
    if (h.firstTime) {
      ASSERT_EQ(h.transform().position(), start);
    }
  }
  ASSERT_FALSE(h.firstTime);
  EXPECT_LE(std::abs(BikePos().z - start.z), 20.5);
}

TEST_F(Helicopter, ItHoversAtTheAbsoluteXTenAboveAndTenAheadAndFiresBursts) {
  // 40 ahead: the bike is level with it when it takes the player, 1 s after its start.
  HelicopterController& h = Heli(40);
  bike().transform().SetPosition({-4, 0, BikePos().z});
  bool fired = false;
  for (int i = 0; i < 4 * 50; ++i) {
    Step(1);
    fired = fired || h.isFiring;
  }
  const Vec3 p = h.transform().position(), b = BikePos();
  EXPECT_NEAR(p.x, 10, 0.05);
  EXPECT_NEAR(p.y, b.y + 10, 0.05);
  EXPECT_NEAR(p.z, b.z + 10, 5);  // following a bike at 40 a second, a few units behind its goal
  EXPECT_TRUE(fired);
}

TEST_F(Helicopter, DamageCostsAMainHelicopterOneAHitAndItsCrashSlowsTimeAtOnce) {
  HelicopterController& h = Heli(30);
  h.DecreasePlayerHealth(true);
  EXPECT_FLOAT_EQ(h.PlayerHealth, 99);
  h.DecreasePlayerHealth(0.02f, true);
  EXPECT_NEAR(h.PlayerHealth, 98.96, 1e-4);
  Handle<GameObject> obj = &h.gameObject();
  h.PlayerHealth = 0.5f;
  h.DecreasePlayerHealth(true);
  EXPECT_TRUE(h.IsCrashed);
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0.3);
  // Its animation stops, rotor and all, and it falls.
  EXPECT_FALSE(h.gameObject().GetComponent<Animator>()->enabled());
  for (auto* r : h.gameObject().GetComponentsInChildren<RotateObject>()) EXPECT_FALSE(r->enabled());
  EXPECT_TRUE(h.HeliRigidBody->useGravity());
  EXPECT_EQ(ui().TotalMainEnemiesKilled, 1);
  EXPECT_TRUE(live().empty());
  h.DecreasePlayerHealth(true);  // after the crash only the bar changes
  EXPECT_EQ(ui().TotalMainEnemiesKilled, 1);
  // Game time runs at 0.3 meanwhile.
  const double t0 = Time::time();
  while (Time::timeScale() < 1 && Time::time() - t0 < 3) Step(1);
  EXPECT_NEAR(Time::time() - t0, 1.5, 0.021);
  while (obj && Time::time() - t0 < 6) Step(1);
  EXPECT_FALSE(obj);
  EXPECT_NEAR(Time::time() - t0, 5, 0.021);
}

TEST_F(Helicopter, ARaceStoppedWithoutACrashEndsItsBurst) {
  HelicopterController& h = Heli(40);
  for (int i = 0; i < 5 * 50 && !h.isFiring; ++i) Step(1);
  ASSERT_TRUE(h.isFiring);
  Gamecontrol::Gamestopnow = true;
  Step(1);
  EXPECT_FALSE(h.isFiring);
  EXPECT_EQ(h.AIFireControlRef->timerID, FxTimer::kNone);
}

}  // namespace
}  // namespace ts::testing
