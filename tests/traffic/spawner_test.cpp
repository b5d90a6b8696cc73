// SPDX-License-Identifier: MIT
// The traffic and pickup spawner's placement rules.
#include <set>

#include "traffic/coinset.h"
#include "traffic_fixture.h"

namespace ts::testing {
namespace {

// Checks where and when the spawner places vehicles, coin rows, boosters and obstacles, and when
// it reuses old ones instead of creating more. Placement hangs on a spawn point, offsetvalue,
// which starts ahead of the bike and moves on as things are placed. Some tests call the spawner's
// methods directly for one placement at a time; others let game time run and compare counts and
// positions with the timetable. QuietSpawner removes the initial column, so that what a test
// counts comes from its own actions.
class SpawnerTest : public TrafficTest {
 protected:
  // A spawner whose start-up has run, without its initial column.
  AIvehilcecontrol* QuietSpawner() {
    AIvehilcecontrol* ai = Spawner();
    // Must be set before the step, because start-up counts it into the spawn point: 200 ahead of
    // the bike with no column, 700 with the usual ten vehicles at 50 apiece.
    ai->InitialPlayersCount = 0;
    Step();
    return ai;
  }
};

class PoolThresholdTest : public SpawnerTest, public ::testing::WithParamInterface<int> {};

TEST_P(PoolThresholdTest, ReusesOnlyWithMoreThanTwentyPooled) {
  const int pooled = GetParam();
  Bike();
  AIvehilcecontrol* ai = QuietSpawner();
  std::vector<MovingAICar*> cars;
  for (int i = 0; i < pooled; ++i) cars.push_back(Vehicle(1, {0, 0, -500.0 - 20 * i}));
  Step();
  for (MovingAICar* c : cars) {
    c->gameObject().SetActive(false);
    ai->AddToPool(c->gameObject());
  }
  // With 20 pooled a new vehicle is created and the pool is left alone; with 21 the one pooled
  // first is taken, which leaves 20.
  ai->CreatePlayernow();
  if (pooled <= 20) {
    EXPECT_EQ(ai->vehicles_created, 1);
    EXPECT_EQ(ai->Poolvehicles.size(), static_cast<std::size_t>(pooled));
    EXPECT_FALSE(cars[0]->gameObject().activeSelf());
  } else {
    EXPECT_EQ(ai->vehicles_created, 0);
    EXPECT_EQ(ai->Poolvehicles.size(), 20u);
    EXPECT_TRUE(cars[0]->gameObject().activeSelf());
    EXPECT_DOUBLE_EQ(cars[0]->transform().position().z, ai->offsetvalue);
  }
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolThresholdTest, ::testing::Values(20, 21));

TEST_F(SpawnerTest, PoolHoldsAVehicleOnce) {
  Bike();
  AIvehilcecontrol* ai = QuietSpawner();
  MovingAICar* car = Vehicle(2, {0, 0, 300});
  ai->AddToPool(car->gameObject());
  // A second entry would let the same vehicle be handed out again while it is already back on the
  // road.
  ai->AddToPool(car->gameObject());
  EXPECT_EQ(ai->Poolvehicles.size(), 1u);
}

class TwoWayTest : public SpawnerTest {
 protected:
  // Set in the constructor so that it is on before a test body builds its spawner.
  TwoWayTest() { Menupage::Checkistwoway = true; }
};

TEST_F(TwoWayTest, LanesOncomingSideAndRampCarriers) {
  Bike();
  AIvehilcecontrol* ai = QuietSpawner();
  ASSERT_TRUE(AIvehilcecontrol::Istwoway);
  const std::set<double> lanes{-4, -2, 0, 2, 4};
  int ramps = 0, oncoming = 0;
  for (int i = 0; i < 150; ++i) {
    ai->CreatePlayernow();
    GameObject* root = ai->Allvehilces.back().Get();
    auto* car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
    const double x = car->transform().position().x;
    if (car->Rampobj) {
      ++ramps;
      EXPECT_FALSE(car->Istwoway);
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 4);
    } else {
      EXPECT_TRUE(lanes.count(x)) << x;
      // Lanes -4 and -2 are oncoming; the centre lane, 0, belongs to the rider's direction.
      EXPECT_EQ(car->Istwoway, x < 0) << x;
      oncoming += car->Istwoway;
    }
  }
  // These counts prove that the loop reached both kinds; otherwise its checks could pass without
  // testing anything.
  EXPECT_GT(ramps, 0);
  EXPECT_GT(oncoming, 0);
  Step();  // the new vehicles start: oncoming ones turn round
  for (auto& root : ai->Allvehilces) {
    auto* car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
    EXPECT_NEAR(car->transform().forward().z, car->Istwoway ? -1 : 1, 1e-9);
  }
}

TEST_F(TwoWayTest, ReusedVehiclesTakeTheOncomingSideOrStayRightWithARamp) {
  Bike();
  AIvehilcecontrol* ai = QuietSpawner();
  // Pool one of every model, far behind, then reuse them one by one.
  std::vector<MovingAICar*> cars;
  // Four rounds of ten models pool 40 vehicles. Reuse stops at 20, so the first two rounds come
  // back and each model is reused twice.
  for (int round = 0; round < 4; ++round)
    for (int n = 1; n <= 10; ++n) cars.push_back(Vehicle(n, {0, 0, -900.0 - 20 * cars.size()}));
  Step();
  for (MovingAICar* c : cars) {
    c->gameObject().SetActive(false);
    ai->AddToPool(c->gameObject());
  }
  int reused = 0;
  while (ai->Poolvehicles.size() > 20) {
    // Read before the call, which takes this front entry out of the pool.
    GameObject* next = ai->Poolvehicles[0].Get();
    ai->CreatePlayernow();
    ASSERT_TRUE(next->activeSelf());
    auto* car = next->GetComponent<MovingAICar>();
    const double x = car->transform().position().x;
    if (car->Rampobj) {
      EXPECT_FALSE(car->Istwoway);
      EXPECT_GE(x, 0);
    } else {
      EXPECT_EQ(car->Istwoway, x < 0);
    }
    EXPECT_DOUBLE_EQ(car->transform().position().y, car->defaultPosY);
    ++reused;
  }
  EXPECT_EQ(reused, 20);
  EXPECT_EQ(ai->vehicles_created, 0);
}

TEST_F(SpawnerTest, ModelNumberRedrawsARepeatOnlyAmongTheFirstEleven) {
  Bike();
  AIvehilcecontrol* ai = QuietSpawner();
  // Taken after start-up, so that any draws made there are already behind both sources.
  engine::RandomSource twin = Twin();
  std::vector<int> expected, plain;
  for (int i = 0; i < 40; ++i) {
    int n = twin.RangeInt(1, 11);
    // The size before adding is 0 to 10 for the first eleven numbers. A repeat among them is
    // redrawn once and the second draw is kept even if it repeats too: after 3 and 7, a 7 is
    // redrawn, and a 3 would then stand.
    if (expected.size() <= 10)
      for (int e : expected)
        if (e == n) {
          n = twin.RangeInt(1, 11);
          break;
        }
    expected.push_back(n);
  }
  for (int i = 0; i < 40; ++i) {
    const int n = ai->GetNumber();
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 10);
    EXPECT_EQ(ai->number, n);
  }
  EXPECT_EQ(ai->Vehicleindex, expected);
}

TEST_F(SpawnerTest, InitialColumnIsPlacedInOneFrameAheadOfThePlayer) {
  Bike({0, 0, 100});
  AIvehilcecontrol* ai = Spawner();
  Step();
  EXPECT_FLOAT_EQ(ai->offsetvalue, 800);
  int frames = 0;
  // Stops at the first frame that holds a vehicle, so finding ten there proves they came together.
  // The limit of 30 makes an empty spawner fail rather than hang.
  while (ai->Allvehilces.empty() && frames < 30) {
    ctx_.StepFrames(1);
    ++frames;
  }
  ASSERT_EQ(ai->Allvehilces.size(), 10u);
  EXPECT_GE(frames * 0.02, 0.14);
  std::vector<double> zs;
  for (auto& r : ai->Allvehilces) zs.push_back(r->transform().position().z);
  // The column starts 250 ahead of the bike at 100 and ends at 350 + 50 * 9 = 800, the spawn point
  // itself.
  for (int i = 0; i < 10; ++i) EXPECT_DOUBLE_EQ(zs[static_cast<std::size_t>(i)], 350 + 50 * i);
  EXPECT_EQ(ai->vehicles_created, 10);
}

// By 2.5 s a fast rider has had two rounds, each adding a vehicle, a coin row and 100 to the spawn
// point: 700 + 2 * 100 = 900. A speed of exactly 30 still counts as slow.
struct SpeedCase {
  double speed;
  float spawn_at_2_5;
  std::size_t rows_at_2_5;
};

class RiderSpeedTest : public SpawnerTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(RiderSpeedTest, SpawnPointAdvancesOnlyForAFastRider) {
  const SpeedCase c = GetParam();
  Bike({0, 0, 0}, c.speed);
  AIvehilcecontrol* ai = Spawner();
  Seconds(2.5);
  EXPECT_FLOAT_EQ(ai->offsetvalue, c.spawn_at_2_5);
  EXPECT_EQ(ai->Coinsets.size(), c.rows_at_2_5);
  EXPECT_EQ(ai->vehicles_created, 10 + static_cast<std::int64_t>(c.rows_at_2_5));
  // Obstacles come whatever the speed: the first at 3 s, 50 beyond the spawn point.
  const float before = ai->offsetvalue;
  Seconds(0.45);
  EXPECT_EQ(ai->obstacles_created, 0);
  Seconds(0.1);
  EXPECT_EQ(ai->obstacles_created, 1);
  // For a slow rider obstacles alone move the spawn point, so its value can be checked exactly.
  if (c.speed <= 30) {
    EXPECT_FLOAT_EQ(ai->offsetvalue, before + 50);
    Seconds(10);
    EXPECT_EQ(ai->obstacles_created, 2);
    EXPECT_FLOAT_EQ(ai->offsetvalue, before + 100);
    EXPECT_TRUE(ai->Boosters.empty());
    EXPECT_EQ(ai->vehicles_created, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, RiderSpeedTest,
                         ::testing::Values(SpeedCase{35, 900, 2}, SpeedCase{30, 700, 0},
                                           SpeedCase{0, 700, 0}),
                         [](const auto& info) {
                           return "speed" + std::to_string(static_cast<int>(info.param.speed));
                         });

TEST_F(SpawnerTest, FirstBoosterAt800ThenFurther) {
  GameObject* bike = Bike({0, 0, 0}, 35);
  AIvehilcecontrol* ai = QuietSpawner();
  while (ai->Boosters.empty()) ctx_.StepFrames(1);
  // Measured in the very frame the booster appears: at 35 a second, one 0.02 s frame later the gap
  // would already be 0.7 off.
  EXPECT_NEAR(ai->Boosters[0]->transform().position().z - bike->transform().position().z, 800,
              1e-3);
  const float next = ai->Boosteraddeddistance;
  EXPECT_GE(next, 1000);
  EXPECT_LE(next, 1499);
  EXPECT_EQ(next, std::floor(next));
  while (ai->Boosters.size() < 2) ctx_.StepFrames(1);
  EXPECT_NEAR(ai->Boosters[1]->transform().position().z - bike->transform().position().z, next,
              1e-3);
  EXPECT_DOUBLE_EQ(ai->Boosters[1]->transform().position().y, 1);
}

TEST_F(SpawnerTest, ObstacleKindsComeInOrderAndRepeat) {
  Bike();
  AIvehilcecontrol* ai = QuietSpawner();
  // Obstacles come at 3 s and then every 10 s, so the ninth arrives at 83 s and shows the eight
  // kinds starting again.
  Seconds(84);
  ASSERT_EQ(ai->obstacles_created, 9);
  Transform& parent = ai->ObstacleParent->transform();
  ASSERT_EQ(parent.childCount(), 9);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(parent.GetChild(i)->gameObject().name(), "ObstacleType" + std::to_string(i % 8 + 1));
    // The spawn point starts 200 ahead when there is no initial column.
    EXPECT_DOUBLE_EQ(parent.GetChild(i)->position().z, 200 + 50.0 * (i + 1));
    EXPECT_DOUBLE_EQ(parent.GetChild(i)->position().x, 0);
  }
}

TEST_F(SpawnerTest, SixthCoinRowReusesTheFirstOneFarBehind) {
  GameObject* bike = Bike({0, 0, 0}, 35);
  AIvehilcecontrol* ai = QuietSpawner();
  Seconds(5.3);
  ASSERT_EQ(ai->Coinsets.size(), 5u);
  EXPECT_TRUE(ai->Stopcreatingcoins);
  std::vector<double> zs;
  for (auto& r : ai->Coinsets) zs.push_back(r->transform().position().z);
  // Rows stand where they were put: the first falls 50 behind the bike only after 9.5 s.
  Seconds(4);
  ASSERT_EQ(ai->Coinsets.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_DOUBLE_EQ(ai->Coinsets[i]->transform().position().z, zs[i]);
  Seconds(1);
  EXPECT_EQ(ai->Coinsets.size(), 5u);
  // The row was put ahead of where the bike was at the moment of reuse; the tolerance of 20 allows
  // for a little over half a second of riding since then.
  EXPECT_NEAR(ai->Coinsets[0]->transform().position().z, bike->transform().position().z + 250, 20);
  for (std::size_t i = 1; i < 5; ++i)
    EXPECT_DOUBLE_EQ(ai->Coinsets[i]->transform().position().z, zs[i]);
}

}  // namespace
}  // namespace ts::testing
