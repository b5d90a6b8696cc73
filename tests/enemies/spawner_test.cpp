// SPDX-License-Identifier: MIT
// The enemy spawner's schedules by mode, where enemies are placed, the live-enemy cap and what
// frees a place at it, and the two mends of a schedule set run again after a resume.
#include <map>
#include <set>

#include "enemy_fixture.h"
#include "weapons/shotdamage.h"
#include "weapons/shotpool.h"

namespace ts::testing {
namespace {

struct Made {
  double at;     // seconds after the intro's end
  double ahead;  // enemy z - bike z when it was made
  bool basic;
  double x;
};

class Spawner : public EnemyTest {
 protected:
  // Rides `seconds` after the intro and lists every enemy as it is made.
  std::vector<Made> RideAndWatch(double seconds) {
    Ride();
    const double start = Time::time() - 0.1;
    std::vector<Made> made;
    std::set<GameObject*> seen;
    const int steps = static_cast<int>(seconds / 0.02);
    for (int i = 0; i < steps; ++i) {
      const double bike_z = BikePos().z;
      Step(1);
      for (auto& h : live()) {
        GameObject* o = h.Get();
        if (!o || !seen.insert(o).second) continue;
        // Where it was placed: it has not moved yet in the step that made it.
        const Vec3 p = o->transform().position();
        made.push_back(
            {Time::time() - start, p.z - bike_z, o->GetComponent<AIcontrol>()->IsBasicEnemy, p.x});
      }
    }
    return made;
  }
};

TEST_F(Spawner, AnEndlessRaceBringsBasicRidersBehindAndAheadAndMainRidersFarAhead) {
  const std::vector<Made> made = RideAndWatch(41);
  ASSERT_EQ(made.size(), 3u);
  // 15 s: basic, 10 behind; 20 s: main, 400 ahead; 30 s: basic, 150 ahead.
  const Made want[] = {{15, -10, true, 0}, {20, 400, false, 0}, {30, 150, true, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(made[i].at, want[i].at, 0.05);
    // The bike rides 0.8 on in the step the call falls in.
    EXPECT_NEAR(made[i].ahead, want[i].ahead, 1.0);
    EXPECT_EQ(made[i].basic, want[i].basic);
  }
}

TEST_F(Spawner, AMissionCreatesItsListInOrderBesidesABasicRiderEveryTenSeconds) {
  Menupage::Missionmode = true;
  UIcontrol::Missionnumber = 0;  // mission 1: delays {5, 5, 40}
  const std::vector<Made> made = RideAndWatch(41);
  std::vector<double> scripted, basic;
  for (const Made& m : made) (m.basic ? basic : scripted).push_back(m.at);
  ASSERT_EQ(scripted.size(), 3u);
  EXPECT_NEAR(scripted[0], 5, 0.05);
  EXPECT_NEAR(scripted[1], 5, 0.05);
  EXPECT_NEAR(scripted[2], 40, 0.05);
  ASSERT_EQ(basic.size(), 3u);  // 15, 25, 35
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(basic[i], 15 + 10.0 * i, 0.05);
  EXPECT_EQ(spawner().EnemyCreatedCount, 3);
  // Entry 1 is placed 10 behind, entries 0 and 2 300 ahead, all main.
  std::vector<double> aheads;
  for (const Made& m : made)
    if (!m.basic) aheads.push_back(m.ahead);
  ASSERT_EQ(aheads.size(), 3u);
  EXPECT_NEAR(aheads[0], 300, 1);
  EXPECT_NEAR(aheads[1], -10, 1);
  EXPECT_NEAR(aheads[2], 300, 1);
  EXPECT_EQ(spawner().by_name["NewCar11"], 1);
  EXPECT_EQ(spawner().by_name["NewCar12"], 1);
}

TEST_F(Spawner, EnemyXIsAWholeNumberFromMinusFiveToFour) {
  Ride();
  spawner().AIListLength = 1000;
  std::set<double> xs;
  for (int i = 0; i < 200; ++i) {
    spawner().CreateBasicEnemy();
    xs.insert(spawner().AIPos.x);
  }
  EXPECT_EQ(xs, (std::set<double>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
}

TEST_F(Spawner, AtTheCapNothingIsCreatedAndNoStateChanges) {
  Ride();
  spawner().AIListLength = 2;
  spawner().CreateBasicEnemy();
  spawner().CreateRandomMainEnemy();
  ASSERT_EQ(spawner().Alive(), 2);
  const int side = spawner().enemyCreatePos;
  const Vec3 pos = spawner().AIPos;
  spawner().CreateBasicEnemy();
  spawner().CreateRandomMainEnemy();
  EXPECT_EQ(spawner().Alive(), 2);
  EXPECT_EQ(spawner().created, 2);
  EXPECT_EQ(spawner().skipped_at_cap, 2);
  EXPECT_EQ(spawner().enemyCreatePos, side);
  EXPECT_EQ(spawner().AIPos, pos);
  // A crash frees a place.
  LastRider()->DecreasePlayerHealth(100.0f, true);
  spawner().CreateBasicEnemy();
  EXPECT_EQ(spawner().created, 3);
}

TEST_F(Spawner, ScriptedMissionEnemiesComeWhateverTheCount) {
  Menupage::Missionmode = true;
  UIcontrol::Missionnumber = 0;
  Ride();
  spawner().AIListLength = 1;
  spawner().CreateBasicEnemy();
  spawner().CreateEnemy();
  spawner().CreateEnemy();
  EXPECT_EQ(spawner().Alive(), 3);
}

TEST_F(Spawner, RidersOutrunByThePlayerFreeTheirPlacesAndNewOnesStillCome) {
  Ride();
  spawner().AIListLength = 3;
  // The player rides away at booster speed from riders that cruise at 50-54.
  bike().Maxspeed = 140;
  for (int i = 0; i < 3; ++i) spawner().CreateBasicEnemy();
  ASSERT_EQ(spawner().Alive(), 3);
  int made = spawner().created;
  for (int i = 0; i < 60 * 50; ++i) {
    bike().speed = 140;
    Step(1);
  }
  EXPECT_GT(spawner().retired, 0);
  EXPECT_GT(spawner().created, made);
  EXPECT_LE(spawner().Alive(), 3);
}

TEST_F(Spawner, AResumeRestartsTheListAndALatePendingCallPastItCreatesNothing) {
  Menupage::Missionmode = true;
  UIcontrol::Missionnumber = 0;
  Ride();
  Seconds(6);  // entries 0 and 1 are made; entry 2 is due at 40 s
  ASSERT_EQ(spawner().EnemyCreatedCount, 2);
  // A resume's second Startnow: the list starts again from entry 0 beside the first set.
  bike().Startnow();
  Seconds(6);
  EXPECT_EQ(spawner().EnemyCreatedCount, 2);
  // Both sets' entry 2 calls are still pending; the count is pushed to the end of the list,
  // as an older set finishing first would leave it.
  spawner().EnemyCreatedCount = 3;
  ExpectError("past mission 0");
  const int before = spawner().created;
  spawner().CreateEnemy();
  EXPECT_EQ(spawner().created, before);
}

TEST_F(Spawner, AnEnemysArrivalLeavesThePlayersHeldButtonsAlone) {
  Ride();
  Gamecontrol::Leftlean = Gamecontrol::Accel = true;  // steering left, off the brake
  spawner().CreateBasicEnemy();
  EXPECT_TRUE(Gamecontrol::Leftlean);
  EXPECT_TRUE(Gamecontrol::Accel);
}

TEST_F(Spawner, EnemiesCarryTheirPartsRankAndHealthAndLoseThePlayersOnes) {
  Ride();
  spawner().CreateRandomMainEnemy();
  GameObject& o = LastRider()->gameObject();
  AIcontrol& ai = *LastRider();
  EXPECT_EQ(o.name(), "AIPlayer");
  EXPECT_FALSE(o.GetComponent<Gamecontrol>());
  EXPECT_FALSE(o.GetComponentInChildren<PlayerTurretController>(true));
  EXPECT_FALSE(o.GetComponentInChildren<PlayerFireController>(true));
  EXPECT_TRUE(ai.AIFireControlRef);
  EXPECT_TRUE(ai.TargetAimObj);
  EXPECT_TRUE(ai.PlayerHealthRef);
  EXPECT_FALSE(ai.IsBasicEnemy);
  EXPECT_FLOAT_EQ(ai.PlayerHealth, 100);
  auto* box = o.GetComponentInChildren<BoxCollider>(true);
  ASSERT_TRUE(box);
  EXPECT_EQ(box->gameObject().name(), "AICollider");
  EXPECT_TRUE(box->gameObject().CompareTag("AI"));
  EXPECT_EQ(box->gameObject().layer(), 12);
  EXPECT_TRUE(ai.EnemyIdentifyObj->activeSelf());
  // The player is still the player.
  EXPECT_EQ(Gamecontrol::Obj.Get(), &bike());
  // A basic rider draws its gun from the enemy kinds and hides the marker.
  spawner().CreateBasicEnemy();
  AIcontrol& b = *LastRider();
  EXPECT_FALSE(b.EnemyIdentifyObj->activeSelf());
  const auto& kinds = GameManager::Instance->BasicEnemyBulletTypes;
  EXPECT_NE(
      std::find(kinds.begin(), kinds.end(), static_cast<int>(b.AIFireControlRef->DefaultFXType)),
      kinds.end());
}

TEST_F(Spawner, AMissionListBringsPoliceCarsTankersAndTheHelicopterWithMainRank) {
  Menupage::Missionmode = true;
  UIcontrol::Missionnumber = 2;  // police car, petrol tanker, helicopter at 2, 4 and 6 s
  Ride();
  Seconds(6.1);
  ASSERT_EQ(live().size(), 3u);
  for (int i = 0; i < 2; ++i) {
    AIcontrol* car = live()[static_cast<std::size_t>(i)]->GetComponent<AIcontrol>();
    ASSERT_TRUE(car);
    EXPECT_FALSE(car->IsBasicEnemy);
    EXPECT_TRUE(car->AIFireControlRef);
    EXPECT_TRUE(car->PlayerHealthRef);
    EXPECT_TRUE(car->EnemyIdentifyObj->activeSelf());
  }
  auto* heli = live()[2]->GetComponent<HelicopterController>();
  ASSERT_TRUE(heli);
  EXPECT_FALSE(heli->IsBasicEnemy);
  EXPECT_FLOAT_EQ(heli->PlayerHealth, 100);
  EXPECT_EQ(spawner().by_name["PoliceCar"], 1);
  EXPECT_EQ(spawner().by_name["PetrolTanker"], 1);
}

// Freed enemies give back what they borrowed of the shot pool. Two hundred riders, shot down or
// left behind while their guns held muzzle flashes (spent ones stay on the sockets), held beams,
// lightning and their loop sounds, leave every template and every sound clip with all its
// copies.
TEST_F(Spawner, FreedEnemiesLeaveEveryPoolCopyInThePool) {
  Ride();
  Gamecontrol::Obj->Unhurt = true;  // the riders' guns point at the bike
  ShotPool& pool = *ShotPool::instance.Get();
  auto counts = [&] {
    std::map<std::string, int> n;
    for (const std::string& t : pool.poolItems) n[t] = pool.Copies(t);
    for (const AudioClipPtr& c : pool.audioPoolItems)
      if (c) n["sound " + c->name()] = pool.Copies(c.get());
    return n;
  };
  const auto before = counts();
  const WeaponKind kinds[] = {WeaponKind::Vulcan, WeaponKind::PlasmaBeam, WeaponKind::LightningGun,
                              WeaponKind::RailGun, WeaponKind::PlasmaBeamHeavy};
  for (int round = 0; round < 20; ++round) {
    std::vector<AIcontrol*> riders;
    for (int i = 0; i < 10; ++i) {
      AIcontrol& ai = Rider(true, 15 + 2 * i, i % 2 == 0 ? -3 : 3);
      ai.AIFireControlRef->DefaultFXType = kinds[(round + i) % 5];
      riders.push_back(&ai);
    }
    Seconds(0.2);
    for (AIcontrol* ai : riders) ai->AIFireControlRef->Fire();
    Seconds(0.3);
    const bool shot_down = round % 2 == 0;
    for (AIcontrol* ai : riders) {
      if (shot_down)
        ai->DecreasePlayerHealth(10.0f, false);
      else
        ai->transform().SetPosition(BikePos() - Vec3{0, 0, 400});
    }
    if (shot_down)
      Seconds(6);  // freed 5 s after the crash, slow motion and all
    else
      spawner().CreateBasicEnemy();  // frees the riders left behind to make room
    Step(1);
  }
  EXPECT_EQ(spawner().retired, 100);
  EXPECT_EQ(AIcontrol::Crashedcount, 100);
  EXPECT_EQ(counts(), before);
}

}  // namespace
}  // namespace ts::testing
