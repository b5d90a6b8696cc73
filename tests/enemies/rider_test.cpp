// SPDX-License-Identifier: MIT
// An enemy rider: speed keeping by rank, the firing window and bursts, avoidance, damage by rank
// and form with the kill credit, the crash timeline, contacts, and the stop and intro holds.
#include "enemy_fixture.h"
#include "race/scene_behaviours.h"

namespace ts::testing {
namespace {

class Rider : public EnemyTest {
 protected:
  void SetUp() override { Ride(); }
  // Rides until the rider's own start has let it go (0.1 s basic, 5 s main).
  AIcontrol& Going(bool basic, double ahead, double x = 0) {
    AIcontrol& ai = EnemyTest::Rider(basic, ahead, x);
    Seconds(basic ? 0.2 : 5.1);
    EXPECT_FALSE(AIcontrol::Intronow);
    return ai;
  }
};

TEST_F(Rider, ABasicRiderBehindJumpsToFortyAndClosesInAtThreeASecond) {
  AIcontrol& ai = EnemyTest::Rider(true, -10);
  Step(1);  // its start: cruising speed 50-54
  ASSERT_GE(ai.DefaultSpeed, 50);
  ASSERT_LE(ai.DefaultSpeed, 54);
  ai.speed = 20;
  Seconds(0.2);
  EXPECT_GE(ai.speed, 40);
  const float s0 = ai.speed;
  Seconds(1);
  EXPECT_NEAR(ai.speed - s0, 3, 0.1);
}

struct DropCase {
  bool basic;
  float rate;   // per second
  float floor;  // lowest speed
};

TEST_F(Rider, ARiderFarAheadDropsBackByItsRank) {
  for (DropCase c : {DropCase{true, 10, 5}, DropCase{false, 5, 10}}) {
    SCOPED_TRACE(c.basic);
    // So far ahead that the bike never closes within 90, where the rider would speed up again.
    AIcontrol& ai = Going(c.basic, 3000);
    ai.speed = 38;
    Seconds(1);
    EXPECT_NEAR(ai.speed, 38 - c.rate, 0.2);
    Seconds(10);
    EXPECT_FLOAT_EQ(ai.speed, c.floor);
    Destroy(&ai.gameObject());
  }
}

TEST_F(Rider, ItFiresTwoSecondBurstsEveryThreeSecondsInsideTheWindowOnly) {
  AIcontrol& ai = Going(true, 20);
  // Held 20 ahead: the bike's speed is given to the rider so the distance stays.
  auto hold = [&](double s) {
    for (int i = 0; i < static_cast<int>(s / 0.02); ++i) {
      ai.speed = bike().speed;
      Step(1);
    }
  };
  hold(1.0);
  ASSERT_TRUE(ai.isFiring);  // TimeToSpawn starts at 2: the first burst 1 s after the start
  hold(2.1);
  EXPECT_FALSE(ai.isFiring);
  hold(2.0);
  EXPECT_FALSE(ai.isFiring);
  hold(1.1);
  EXPECT_TRUE(ai.isFiring);
  // 60 ahead is out of range: once the burst ends no new one starts.
  Destroy(&ai.gameObject());
  AIcontrol& far = Going(true, 60);
  for (int i = 0; i < 400; ++i) {
    far.speed = bike().speed;
    far.transform().SetPosition({0, 0, BikePos().z + 60});
    Step(1);
    ASSERT_FALSE(far.isFiring) << i;
  }
}

TEST_F(Rider, ARaceStoppedWithoutACrashEndsTheBurst) {
  AIcontrol& ai = Going(true, 20);
  for (int i = 0; i < 60 && !ai.isFiring; ++i) {
    ai.speed = bike().speed;
    Step(1);
  }
  ASSERT_TRUE(ai.isFiring);
  Gamecontrol::Gamestopnow = true;  // the mission's end, the head-to-head end, the home button
  Step(1);
  EXPECT_FALSE(ai.isFiring);
  EXPECT_EQ(ai.AIFireControlRef->timerID, FxTimer::kNone);
}

TEST_F(Rider, AMainRidersStartHoldsEveryRiderWhereThePhysicsLeavesIt) {
  AIcontrol& basic = Going(true, 20, 2);
  for (int i = 0; i < 60 && !basic.isFiring; ++i) {
    basic.speed = bike().speed;
    Step(1);
  }
  ASSERT_TRUE(basic.isFiring);
  const float speed = basic.speed;
  const double x = basic.transform().position().x;
  EnemyTest::Rider(false, 400);
  Step(1);
  ASSERT_TRUE(AIcontrol::Intronow);
  // Held: its steps are skipped; the body keeps the velocity it had, the burst is not ended.
  const double z = basic.transform().position().z;
  Seconds(3);
  EXPECT_TRUE(AIcontrol::Intronow);
  EXPECT_FLOAT_EQ(basic.speed, speed);
  EXPECT_DOUBLE_EQ(basic.transform().position().x, x);
  EXPECT_TRUE(basic.isFiring);
  EXPECT_NEAR(basic.transform().position().z - z, speed * 3, 1.5);
  Seconds(2.1);
  EXPECT_FALSE(AIcontrol::Intronow);
}

TEST_F(Rider, WithBothSidesBlockedItKeepsStraightAndDrawsAgainEveryStep) {
  AIcontrol& ai = Going(true, 20);
  const Vec3 p = ai.transform().position();
  auto wall = [&](double dx, double dz, Vec3 size) {
    GameObject* o = CreateObject("Wall");
    o->SetTag("ObstacleHint");
    o->transform().SetPosition(p + Vec3{dx, 1, dz});
    o->AddComponent<BoxCollider>()->SetSize(size);
  };
  wall(0, 30, {4, 2, 1});
  wall(2, 0, {0.5, 2, 400});
  wall(-2, 0, {0.5, 2, 400});
  for (int i = 0; i < 20; ++i) {
    ai.speed = 5;
    Step(1);
    EXPECT_TRUE(ai.CheckLeftandRight);
    EXPECT_FALSE(ai.CheckedDirection);
    EXPECT_FLOAT_EQ(ai.Steerinput, 0);
  }
  EXPECT_DOUBLE_EQ(ai.transform().position().x, p.x);
}

TEST_F(Rider, ItSwervesRoundWhatItSeesAheadAndStraightensWhenClear) {
  AIcontrol& ai = Going(true, 20);
  GameObject* o = CreateObject("Barrel");
  o->SetTag("barrel");
  o->transform().SetPosition(ai.transform().position() + Vec3{0, 1, 40});
  o->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
  for (int i = 0; i < 10; ++i) Step(1);
  EXPECT_TRUE(ai.CheckedDirection);
  EXPECT_TRUE(ai.TakeLeftlean != ai.TakeRightlean);
  EXPECT_GT(std::abs(ai.Steerinput), 0.3);
  EXPECT_GT(std::abs(ai.transform().position().x), 0.3);
  Destroy(o);
  Step(2);
  EXPECT_FLOAT_EQ(ai.Steerinput, 0);
  EXPECT_FALSE(ai.CheckedDirection);
}

struct HitCase {
  bool basic;
  bool valued;
  float value;
  float start, end;
};

TEST_F(Rider, DamageByRankAndForm) {
  for (HitCase c : {HitCase{true, false, 0, 100, 90}, HitCase{false, false, 0, 100, 98},
                    HitCase{true, true, 0.03f, 100, 99.7f},
                    HitCase{false, true, 0.03f, 100, 99.94f}, HitCase{true, false, 0, 5, -5}}) {
    AIcontrol& ai = EnemyTest::Rider(c.basic, 30);
    ai.PlayerHealth = c.start;
    if (c.valued)
      ai.DecreasePlayerHealth(c.value, true);
    else
      ai.DecreasePlayerHealth(true);
    EXPECT_NEAR(ai.PlayerHealth, c.end, 1e-4);
    EXPECT_EQ(ai.IsCrashed, c.end <= 0);
  }
  EXPECT_EQ(ui().TotalBasicEnemiesKilled, 1);
  EXPECT_EQ(ui().TotalMainEnemiesKilled, 0);
}

TEST_F(Rider, TenProjectilesDownABasicRiderAndFiftyAMainOneAndOnlyThePlayersShotsCount) {
  AIcontrol& b = EnemyTest::Rider(true, 30);
  for (int i = 0; i < 9; ++i) b.DecreasePlayerHealth(true);
  EXPECT_FALSE(b.IsCrashed);
  b.DecreasePlayerHealth(true);
  EXPECT_TRUE(b.IsCrashed);
  AIcontrol& m = EnemyTest::Rider(false, 30);
  for (int i = 0; i < 49; ++i) m.DecreasePlayerHealth(true);
  EXPECT_FALSE(m.IsCrashed);
  m.DecreasePlayerHealth(false);  // not the player's shot: no credit
  EXPECT_TRUE(m.IsCrashed);
  EXPECT_EQ(ui().TotalBasicEnemiesKilled, 1);
  EXPECT_EQ(ui().TotalMainEnemiesKilled, 0);
  // A crashed rider ignores further damage but for the bar.
  m.DecreasePlayerHealth(true);
  EXPECT_EQ(ui().TotalMainEnemiesKilled, 0);
}

TEST_F(Rider, TheCrashSlowsTimeThrowsTheRiderAsideAndFreesItFiveSecondsLater) {
  AIcontrol& ai = Going(true, 20);
  Handle<GameObject> obj = &ai.gameObject();
  ai.DecreasePlayerHealth(100.0f, true);
  EXPECT_TRUE(live().empty());
  EXPECT_FALSE(ai.isFiring);
  EXPECT_EQ(GameManager::Instance->CarBlastIndex, 0);
  EXPECT_TRUE(GameManager::Instance->CarBlastEffect[0]->activeSelf());
  EXPECT_DOUBLE_EQ(Time::timeScale(), 1);
  const double t0 = Time::time();
  while (Time::timeScale() == 1 && Time::time() - t0 < 1) Step(1);
  EXPECT_NEAR(Time::time() - t0, 0.3, 0.021);  // step 1, after its 0.3 s wait
  EXPECT_DOUBLE_EQ(Time::timeScale(), 0.3);
  while (Time::timeScale() < 1 && Time::time() - t0 < 3) Step(1);
  EXPECT_NEAR(Time::time() - t0, 1.5, 0.021);
  while (obj && Time::time() - t0 < 6) Step(1);
  EXPECT_FALSE(obj);  // deactivated and freed at 5 s
  EXPECT_NEAR(Time::time() - t0, 5, 0.021);
  EXPECT_FALSE(GameManager::Instance->CarBlastEffect[0]->activeSelf());
}

TEST_F(Rider, ABarricadeBlinksItsColliderAndLetsTheRiderThrough) {
  GameObject* board = CreateObject("Board");
  board->SetTag("barricade");
  auto* box = board->AddComponent<BoxCollider>();
  auto* handler = board->AddComponent<ExplodeObstacleHandler>();
  handler->StartCoroutine(handler->disableCollider());
  EXPECT_FALSE(box->enabled());
  Seconds(0.46);
  EXPECT_FALSE(box->enabled());
  Seconds(0.06);
  EXPECT_TRUE(box->enabled());
  // A rider riding into a barricade group's board starts it.
  AIcontrol& ai = Going(true, 5, 0);
  GameObject* group =
      Instantiate("ObstacleType4", {0, 0, ai.transform().position().z + 8}, Quat::Identity());
  ASSERT_TRUE(group);
  bool opened = false;
  for (int i = 0; i < 50 && !opened; ++i) {
    Step(1);
    for (auto* b : group->GetComponentsInChildren<BoxCollider>(true))
      if (b->gameObject().CompareTag("barricade") && !b->enabled()) opened = true;
  }
  EXPECT_TRUE(opened);
}

TEST_F(Rider, ABarrelItRidesIntoFallsAndIsBlownAwayFromTheRider) {
  AIcontrol& ai = Going(true, 10, 2);
  // Kept from swerving: walls on both sides within its side rays' reach.
  for (double dx : {-1.5, 1.5}) {
    GameObject* w = CreateObject("Wall");
    w->transform().SetPosition(ai.transform().position() + Vec3{dx, 1, 10});
    w->AddComponent<BoxCollider>()->SetSize({0.2, 2, 60});
  }
  GameObject* barrel =
      Obstacle("barrel", ai.transform().position().z - BikePos().z + 8, {0.8, 1.2, 0.8}, true, 2);
  Rigidbody* rb = barrel->GetComponent<Rigidbody>();
  ASSERT_FALSE(rb->useGravity());
  for (int i = 0; i < 50 && !rb->useGravity(); ++i) Step(1);
  EXPECT_TRUE(rb->useGravity());
  Step(2);
  // The contact lies right of the centre line: the blast centre sits 3 to its left and 3 below,
  // so the barrel flies off to the right.
  EXPECT_GT(rb->velocity().x, 0);
  EXPECT_FALSE(ai.IsCrashed);  // riders take no damage from contacts
}

TEST_F(Rider, ACheckpointFailsTheRaceOnlyWhenTheRiderArrivesFirst) {
  for (int before : {0, 1}) {
    ui().Playerpostion = before;
    ui().Challengefailed = false;
    AIcontrol& ai = Going(true, 10);
    // Crossed by the rider in the next steps, 9 ahead of the bike, which does not reach it.
    GameObject* gate =
        Trigger("Multiplayercheckpoint", ai.transform().position().z - BikePos().z + 2);
    Seconds(0.1);
    EXPECT_EQ(ui().Playerpostion, before + 1);
    EXPECT_EQ(ui().Challengefailed, before == 0);
    Destroy(&ai.gameObject());
    Destroy(gate);
  }
}

}  // namespace
}  // namespace ts::testing
