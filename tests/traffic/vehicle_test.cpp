// SPDX-License-Identifier: MIT
// The traffic vehicle: probe and braking, the swerve rule, oncoming driving, damage, the crash
// timeline and the way back to the pool.
#include "core/damagereceiver.h"
#include "core/playerhealthhandler.h"
#include "core/tags.h"
#include "enemies/aicontrol.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "traffic_fixture.h"

namespace ts::testing {
namespace {

// Drives traffic vehicles through fixed physics steps and reads back drag, position, steer,
// health, sound and pool state. The shared set-up parks a bike far behind and starts a spawner
// that adds no vehicles by itself; most tests then make a vehicle from its resource and step once
// so that it starts before they act on it. Damage and contacts are delivered by direct calls,
// while braking, swerving and the crash timeline unfold as steps pass. Results are read from the
// vehicle and from shared objects: the interface's kill count, the game manager's blast effects
// and the spawner's pool.
double AngleBetween(const Quat& a, const Quat& b) {
  // A quaternion and its negation are the same rotation, hence the absolute value. Rounding can
  // lift the product just above 1, where acos would return NaN, so it is capped on the next line.
  const double d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  return 2 * std::acos(std::min(1.0, d)) * 180 / 3.14159265358979323846;
}

class VehicleTest : public TrafficTest {
 protected:
  // The spawner's start-up runs in the step, so its count has to be zeroed before it; otherwise
  // the tests that expect an empty pool, or index the vehicle list from 0, could meet vehicles
  // they did not make.
  void SetUp() override {
    Bike({0, 0, -200});
    ai_ = Spawner();
    ai_->InitialPlayersCount = 0;
    Step();
  }
  AIvehilcecontrol* ai_ = nullptr;
};

class ProbeTest : public VehicleTest, public ::testing::WithParamInterface<const char*> {};

// The expected drag is 15, 30, 45, 60 and 75 over the five steps. The untagged block is the
// control: it stands in the same place, yet drag, flag and brake light must stay off.
TEST_P(ProbeTest, DragGrowsBy15EveryBlockedStepAndDropsAtOnce) {
  const std::string tag = GetParam();
  MovingAICar* car = Vehicle(1, {0, 0, 0});
  Step();
  // The probe's place is read after the first step, once the vehicle has started. The block is 1
  // deep, so its near face lies 3 ahead of the probe.
  const double probe_z = car->Raycastobj->transform().position().z;
  GameObject* block = Obstacle(tag, {0, 1, probe_z + 3.5}, {3, 2, 1});
  const bool brakes = tag == "AI" || tag == "Player";
  for (int i = 1; i <= 5; ++i) {
    Step();
    EXPECT_DOUBLE_EQ(car->Myrigidbody->drag(), brakes ? 15.0 * i : 0.0) << "step " << i;
    EXPECT_EQ(car->Isslowdown, brakes);
    EXPECT_EQ(car->Brakelights[0]->enabled(), brakes);
  }
  // One step without the block must take the drag from 75 straight to 0, not down by 15.
  block->SetActive(false);
  Step();
  EXPECT_DOUBLE_EQ(car->Myrigidbody->drag(), 0);
  EXPECT_FALSE(car->Isslowdown);
}

INSTANTIATE_TEST_SUITE_P(Tags, ProbeTest, ::testing::Values("AI", "Player", "Untagged"),
                         [](const auto& info) { return std::string(info.param); });

struct SwerveCase {
  double x0;
  double per_step;  // expected x change per step while the obstacle is seen
};

class SwerveTest : public VehicleTest, public ::testing::WithParamInterface<SwerveCase> {};

// The expected move is opposite in sign to the starting side: from -0.1 the vehicle goes right,
// and four steps add 0.6. That carries it past x = 0, so the direction chosen at first must hold
// after the crossing. Starting exactly at 0 gives no sideways move.
TEST_P(SwerveTest, SlidesAwayFromTheCentreLine) {
  const SwerveCase c = GetParam();
  MovingAICar* car = Vehicle(2, {c.x0, 0, 0});
  Obstacle("ObstacleHint", {0, 2, 40}, {30, 6, 1});
  Step(2);  // start, then the first step that sees it
  const double x1 = car->transform().position().x;
  Step(4);
  EXPECT_NEAR(car->transform().position().x - x1, 4 * c.per_step, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Sides, SwerveTest,
                         ::testing::Values(SwerveCase{0, 0}, SwerveCase{-0.1, 0.15},
                                           SwerveCase{0.1, -0.15}),
                         [](const auto& info) {
                           // Signed decimals are not valid in GoogleTest names, so the side is
                           // spelled out.
                           return info.param.x0 == 0  ? std::string("centre")
                                  : info.param.x0 < 0 ? "left"
                                                      : "right";
                         });

// From -0.1 at 0.15 a step the edge at 5 is 5.1 / 0.15 = 34 steps away, so the limit of 60 leaves
// room for the start without letting a vehicle that stops short loop on.
TEST_F(VehicleTest, ReachesTheEdgeExactlyAndClearsItsSteer) {
  MovingAICar* car = Vehicle(2, {-0.1, 0, 0});
  Obstacle("barricade", {0, 2, 45}, {30, 6, 1});
  Step(1);
  bool reached = false;
  // The loop ends at the first step at or beyond 5, so an overshoot shows up as a failed equality.
  for (int i = 0; i < 60 && !reached; ++i) {
    Step();
    if (car->transform().position().x >= 5) {
      reached = true;
      EXPECT_DOUBLE_EQ(car->transform().position().x, 5);
      EXPECT_EQ(car->Steerinput, 0);
    }
  }
  ASSERT_TRUE(reached);
  // Still seeing the obstacle from x > 0 with no steer, the rule sends it back towards the centre.
  Step();
  EXPECT_EQ(car->Steerinput, -1);
  // One step back from the edge: 5 - 0.15 = 4.85.
  EXPECT_NEAR(car->transform().position().x, 4.85, 1e-9);
}

// Ten steps of 0.02 s at 20 units a second cover 4 units, so z goes from 100 to 96. The starting
// step is counted too, which means the vehicle must be at full speed from its first step.
TEST_F(VehicleTest, OncomingVehicleFacesBackAndDrivesAt20) {
  MovingAICar* car = Vehicle(3, {-2, 0, 100}, true);
  Step(10);
  EXPECT_NEAR(car->transform().forward().z, -1, 1e-9);
  EXPECT_NEAR(car->Myrigidbody->velocity().z, -20, 1e-9);
  EXPECT_NEAR(car->Raycastobj->transform().forward().z, -1, 1e-9);
  EXPECT_LT(car->Raycastobj->transform().position().z, car->transform().position().z);
  EXPECT_NEAR(car->transform().position().z, 100 - 20 * 0.02 * 10, 1e-6);
}

struct DamageCase {
  const char* what;
  int health;
  std::vector<std::pair<float, bool>> hits;  // value (0 = a projectile, 20) and from the player
  int health_after;
  bool crashed;
  int kills;
};

class DamageTest : public VehicleTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageTest, FormsAndKillCredit) {
  const DamageCase& c = GetParam();
  MovingAICar* car = Vehicle(1, {0, 0, 50});
  car->PlayerHealthRef = Instantiate("PlayerHealth")->GetComponent<PlayerHealthHandler>();
  Step();
  // Set after the first step, so that the case's number stands whatever start-up does to the
  // health.
  car->PlayerHealth = c.health;
  // A shot meets the collision body and finds the vehicle above it as the receiver.
  ASSERT_TRUE(car->Bodyobj->CompareTag(Tags::AI));
  DamageReceiver* receiver = car->Bodyobj->GetComponentInParent<DamageReceiver>();
  ASSERT_EQ(receiver, car);
  EXPECT_EQ(receiver->Kind(), Receiverkind::Traffic);
  for (auto [value, player] : c.hits) {
    // The two forms are separate overloads, and a 0 in the table picks the one without a value,
    // which takes 20.
    if (value == 0)
      receiver->DecreasePlayerHealth(player);
    else
      receiver->DecreasePlayerHealth(value, player);
  }
  EXPECT_EQ(car->PlayerHealth, c.health_after);
  EXPECT_EQ(car->IsCrashed, c.crashed);
  EXPECT_EQ(UIcontrol::Obj->TotalTrafficKilledCount, c.kills);
  // The bar's width is a share of 100, not of the case's starting health: 20 left gives 0.2.
  EXPECT_NEAR(car->PlayerHealthRef->PlayerHealthBar->transform().localScale().x,
              c.health_after / 100.0, 1e-12);
}

// Health stops at 0, so 19 less 20 ends there. Credit follows the hit that finishes the vehicle:
// after a ram of 50 and two shots 10 is left, and the last shot alone decides whether a kill is
// counted. Fractions are cut per hit, so beams of 1, 1.9 and 0.5 take 1 + 1 + 0 = 2 and leave 98.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageTest,
    ::testing::Values(
        DamageCase{"19 then a shot", 19, {{0, true}}, 0, true, 1},
        DamageCase{"five shots",
                   100,
                   {{0, false}, {0, false}, {0, false}, {0, false}, {0, true}},
                   0,
                   true,
                   1},
        DamageCase{"four shots", 100, {{0, true}, {0, true}, {0, true}, {0, true}}, 20, false, 0},
        DamageCase{"ram then shots, last the player's",
                   100,
                   {{50, false}, {0, false}, {0, false}, {0, true}},
                   0,
                   true,
                   1},
        DamageCase{"ram then shots, last not",
                   100,
                   {{50, false}, {0, true}, {0, true}, {0, false}},
                   0,
                   true,
                   0},
        DamageCase{"beam", 100, {{7, true}}, 93, false, 0},
        DamageCase{
            "beams count whole points", 100, {{1, true}, {1.9f, true}, {0.5f, true}}, 98, false, 0},
        DamageCase{"hits after the crash", 20, {{0, true}, {0, true}, {30, true}}, 0, true, 1}),
    [](const auto& info) {
      // GoogleTest names may hold letters, digits and underscores, so spaces, commas and
      // apostrophes are replaced. The cast matters because isalnum is undefined for negative char
      // values.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Counted from the crash, the shared blast effect must come on between about 0.25 and 0.35 s, and
// the return to the pool must fall between about 4.85 and 5.05 s.
TEST_F(VehicleTest, CrashTimelineAndOneReturnToThePool) {
  MovingAICar* car = Vehicle(1, {0, 0, 50});
  Step();
  GameManager* gm = GameManager::Instance.Get();
  ASSERT_TRUE(gm);
  car->DecreasePlayerHealth(100, false);
  ASSERT_TRUE(car->IsCrashed);
  GameObject* fx = gm->CarBlastEffect[0].Get();
  EXPECT_EQ(gm->CarBlastIndex, 0);
  EXPECT_TRUE(fx->activeSelf());
  EXPECT_TRUE(fx->transform().IsChildOf(car->Bodyobj->transform()));
  Seconds(0.25);
  EXPECT_FALSE(gm->Blasteffect->activeSelf());
  Seconds(0.1);
  EXPECT_TRUE(gm->Blasteffect->activeSelf());
  // Further damage while crashed neither counts nor restarts anything.
  car->DecreasePlayerHealth(true);
  // The finishing hit was not the player's, and the player's later hit must not claim the kill.
  EXPECT_EQ(UIcontrol::Obj->TotalTrafficKilledCount, 0);
  EXPECT_EQ(gm->CarBlastIndex, 0);
  Seconds(4.5);
  EXPECT_TRUE(car->gameObject().activeSelf());
  EXPECT_TRUE(ai_->Poolvehicles.empty());
  Seconds(0.2);
  EXPECT_FALSE(car->gameObject().activeSelf());
  ASSERT_EQ(ai_->Poolvehicles.size(), 1u);
  EXPECT_EQ(ai_->Poolvehicles[0].Get(), &car->gameObject());
  EXPECT_EQ(car->PlayerHealth, 100);
  EXPECT_FALSE(car->IsCrashed);
  EXPECT_FALSE(fx->activeSelf());
  // The effect belongs to the game manager's list, so it has to be detached from the body before
  // the vehicle is used again.
  EXPECT_FALSE(fx->transform().IsChildOf(car->Bodyobj->transform()));
  // Three more seconds would expose a second, late return of the same vehicle.
  Seconds(3);
  EXPECT_EQ(ai_->Poolvehicles.size(), 1u);
}

// Moving the bike to z = 400 leaves the crashed vehicle far behind, so the distance check pools it
// before its crash has run out. A crash ending still pending after that would switch off the
// reused vehicle.
TEST_F(VehicleTest, LeftBehindDuringItsCrashItIsPooledOnceAndStaysOnWhenReused) {
  MovingAICar* car = Vehicle(1, {0, 0, 50});
  Step();
  car->DecreasePlayerHealth(100, false);
  Gamecontrol::Obj->transform().SetPosition({0, 0, 400});
  Seconds(1.5);  // the next distance check finds it 50 behind
  EXPECT_FALSE(car->gameObject().activeSelf());
  ASSERT_EQ(ai_->Poolvehicles.size(), 1u);
  EXPECT_EQ(car->PlayerHealth, 100);
  // Reuse is imitated by hand. At 600 the vehicle is ahead of the bike, so the distance check has
  // no cause to pool it again.
  car->transform().SetPosition({0, 0, 600});
  car->gameObject().SetActive(true);
  ai_->Poolvehicles.clear();
  Seconds(5);  // past the moment the crash would have ended
  EXPECT_TRUE(car->gameObject().activeSelf());
  EXPECT_TRUE(ai_->Poolvehicles.empty());
}

struct ContactCase {
  const char* tag;
  bool enemy;  // the other object carries an enemy rider
  int health_after;
  bool crashed;
};

class ContactTest : public VehicleTest, public ::testing::WithParamInterface<ContactCase> {};

// The collision is built by hand and passed straight to the handler, so the case tests the
// vehicle's rules and not the physics engine's contact detection.
TEST_P(ContactTest, OwnContactRules) {
  const ContactCase& c = GetParam();
  MovingAICar* car = Vehicle(1, {0, 0, 50});
  Step();
  GameObject* other = Obstacle(c.tag, {-2, 1, 60}, {1, 1, 1});
  Rigidbody* barrel = nullptr;
  if (std::string(c.tag) == "barrel") {
    barrel = other->AddComponent<Rigidbody>();
    barrel->SetUseGravity(false);
    barrel->SetMass(30);
  }
  // The tag alone costs 20 health; the same tag with an enemy rider on the object is fatal.
  if (c.enemy) other->AddComponent<AIcontrol>();
  Collision hit;
  hit.collider = other->GetComponent<Collider>();
  hit.rigidbody = barrel;
  ContactPoint p;
  p.point = {-1.5, 1, 59.5};
  hit.contacts.push_back(p);
  car->OnCollisionEnter(hit);
  EXPECT_EQ(car->PlayerHealth, c.health_after);
  EXPECT_EQ(car->IsCrashed, c.crashed);
  if (barrel) {
    EXPECT_TRUE(barrel->useGravity());
    Step();
    // Thrown up and away from the centre line (the contact was left of it).
    EXPECT_GT(barrel->velocity().y, 0);
    EXPECT_LT(barrel->velocity().x, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, ContactTest,
                         ::testing::Values(ContactCase{"AI", false, 80, false},
                                           ContactCase{"AI", true, 0, true},
                                           ContactCase{"barricade", false, 0, true},
                                           ContactCase{"barrel", false, 80, false},
                                           ContactCase{"Base", false, 100, false}),
                         [](const auto& info) {
                           // "AI" appears twice in the table, and test names must be unique, hence
                           // the suffix.
                           return std::string(info.param.tag) + (info.param.enemy ? "_enemy" : "");
                         });

TEST_F(VehicleTest, WheelsSpinOnlyNearThePlayer) {
  MovingAICar* near = Vehicle(1, {2, 0, -180});  // 20 ahead of the bike
  MovingAICar* far = Vehicle(1, {-2, 0, -100});  // 100 ahead
  Step(2);
  const Quat n0 = near->FrontwheelL->transform().localRotation();
  const Quat f0 = far->FrontwheelL->transform().localRotation();
  Step(3);
  // Three steps turn the wheel 30 degrees, 10 a step. The measured angle cannot exceed 180, so a
  // much longer run would no longer show the full turn.
  EXPECT_NEAR(AngleBetween(n0, near->FrontwheelL->transform().localRotation()), 30, 1e-6);
  EXPECT_NEAR(AngleBetween(f0, far->FrontwheelL->transform().localRotation()), 0, 1e-9);
  EXPECT_FALSE(near->FrontLeftWheel->enabled());
  EXPECT_EQ(near->FrontLeftWheel->gameObject().layer(), 14);
}

TEST_F(VehicleTest, MutingPausesEveryVehicleIncludingThePooled) {
  ai_->CreatePlayernow();
  ai_->CreatePlayernow();
  Step();
  auto* pooled =
      ai_->Allvehilces[1]->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
  pooled->gameObject().SetActive(false);
  ai_->AddToPool(pooled->gameObject());
  ai_->MuteallvehiclesSound();
  // A pooled vehicle is inactive, so its sound passes if it is either paused or unable to play.
  for (auto& root : ai_->Allvehilces) {
    auto* car = root->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
    EXPECT_TRUE(car->Thisaudio->isPaused() || !car->Thisaudio->isActiveAndEnabled());
  }
  auto* driving =
      ai_->Allvehilces[0]->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
  // The loop above would also accept a driving vehicle whose sound was merely disabled, so this
  // one is checked strictly.
  EXPECT_TRUE(driving->Thisaudio->isPaused());
  EXPECT_FALSE(driving->Thisaudio->isPlaying());
}

TEST_F(VehicleTest, TheResultsPageMutesTraffic) {
  ai_->CreatePlayernow();
  Step();
  auto* car =
      ai_->Allvehilces[0]->transform().GetChild(0)->gameObject().GetComponent<MovingAICar>();
  // Without this check, silence after the results page would prove nothing.
  ASSERT_TRUE(car->Thisaudio->isPlaying());
  UIcontrol::Obj->Showresultspage();
  EXPECT_FALSE(car->Thisaudio->isPlaying());
}

}  // namespace
}  // namespace ts::testing
