// SPDX-License-Identifier: MIT
// Turret aiming: the player's target choice and its window, the pitch limits, the rest pose,
// the helicopter's lead, the fire latch, and the enemy turret tracking the bike.
#include <cmath>

#include "core/turrettarget.h"
#include "weapons_fixture.h"

namespace ts::testing {
namespace {

// Places enemies around a bike standing at z = 100 and checks where the turret's hub, barrel and
// marker end up. The TurretTest constructor builds the scene, and AddEnemy puts each enemy on the
// game manager's AIList, from which the player's turret chooses; the Enemy component supplies the
// aim marker and the helicopter flag. The choice is checked after a single frame, but the parts
// swing over time, so angles are measured only after hundreds of frames.
class Enemy : public Component, public TurretTarget {
 public:
  Handle<GameObject> marker;
  bool helicopter = false;
  GameObject* AimMarker() const override { return marker.Get(); }
  bool IsHelicopter() const override { return helicopter; }
};

class TurretTest : public WeaponsTest {
 protected:
  explicit TurretTest(double dt = 1.0 / 60.0) : WeaponsTest(dt) {
    Pool();
    bike_ = PlayerBike(100);
    Turret(WeaponKind::Vulcan, {0, 1, 100});
    // Turret() switches aiming off, so this has to follow it. No frame runs before the marker
    // object is set.
    aim_->SetEnabled(true);
    gm_->TargetAimObj = CreateObject("Marker");
  }
  // Offsets count from the bike along the road. The body's box sits 1 above the enemy's origin and
  // the aim marker 2 above, so dz = 20 gives {0, 1, 120} and {0, 2, 120}.
  GameObject* AddEnemy(double dz, double x = 0, double y = 0, bool heli = false) {
    GameObject* e = CreateObject("Enemy");
    e->transform().SetPosition({x, y, 100 + dz});
    GameObject* body = CreateObject("Body", &e->transform());
    body->transform().SetLocalPosition({0, 1, 0});
    body->AddComponent<BoxCollider>();
    auto* c = e->AddComponent<Enemy>();
    c->helicopter = heli;
    c->marker = CreateObject("Aim", &e->transform());
    c->marker->transform().SetLocalPosition({0, 2, 0});
    gm_->AIList.emplace_back(e);
    return e;
  }
  Gamecontrol* bike_ = nullptr;
};

TEST_F(TurretTest, TheNearestAlongTheRoadWithinFiftyAheadOrFiveBehindIsChosen) {
  struct Case {
    std::vector<double> dz;
    int chosen;  // index, -1 none
  };
  // The far edge is open: 50 is out, 49.9 is in. Of two equal offsets the first listed wins, and
  // an enemy exactly level with the bike, at 0, is passed over for one at 20.
  for (const Case& c : {Case{{30, 10}, 1}, Case{{20, -4}, 1}, Case{{-6}, -1}, Case{{50}, -1},
                        Case{{49.9}, 0}, Case{{12, 12}, 0}, Case{{0, 20}, 1}}) {
    gm_->AIList.clear();
    std::vector<GameObject*> es;
    for (double dz : c.dz) es.push_back(AddEnemy(dz));
    Step();
    GameObject* want = c.chosen < 0 ? nullptr : es[static_cast<std::size_t>(c.chosen)];
    EXPECT_EQ(aim_->TargetObj.Get(), want) << "first offset " << c.dz[0];
    EXPECT_EQ(gm_->TargetAimObj->activeSelf(), want != nullptr);
    for (GameObject* e : es) Destroy(e);
  }
}

TEST_F(TurretTest, TheHubAndBarrelSwingOntoTheTargetsBodyAndTheMarkerOnItsAimPoint) {
  AddEnemy(20, 4);
  Step(240);
  const Vec3 body{4, 1, 120};
  const Vec3 fwd = aim_->barrel->transform().forward();
  EXPECT_LT(Angle(fwd, body - aim_->barrel->transform().position()), 0.5);
  EXPECT_LT(Distance(gm_->TargetAimObj->transform().position(), {4, 2, 120}), 1e-9);
}

TEST_F(TurretTest, AHelicopterIsLedThreeUnitsAheadOfItsAimPoint) {
  AddEnemy(20, 0, 10, true);
  Step(240);
  // The marker shows the aim point itself, at 10 + 2 = 12 up; only the point the gun follows is
  // moved on, from z = 120 to 123.
  EXPECT_LT(Distance(aim_->targetObj_BodyPos, {0, 12, 123}), 1e-9);
  EXPECT_LT(Distance(gm_->TargetAimObj->transform().position(), {0, 12, 120}), 1e-9);
}

TEST_F(TurretTest, TheBarrelStopsThirtyDegreesUpAndFifteenDown) {
  struct Case {
    double degrees_up;
    double expect_pitch;  // positive x tips down
  };
  for (const Case& c : {Case{40, -30}, Case{-20, 15}, Case{10, -10}}) {
    // Earlier enemies stay in the scene; taking them off the list is enough to stop the turret
    // choosing them.
    gm_->AIList.clear();
    const Vec3 barrel = aim_->barrel->transform().position();
    // The final -1 cancels the body's own height of 1, so the box centre lands on the wanted
    // angle: 40 degrees up is 20 * tan(40) = 16.8 above the barrel.
    const double rad = c.degrees_up * M_PI / 180;
    // A body whose box centre sits degrees_up above the barrel, 20 ahead.
    AddEnemy(20, 0, barrel.y + 20 * std::tan(rad) - 1);
    Step(400);
    const Vec3 f = aim_->barrel->transform().forward();
    const double pitch = -std::asin(f.y) * 180 / M_PI;
    EXPECT_NEAR(pitch, c.expect_pitch, 0.3) << c.degrees_up;
  }
}

TEST_F(TurretTest, WithoutATargetTheTurretRestsFacingTheRoadWithTheBarrelDippedHalfADegree) {
  aim_->hub->transform().SetRotation(Quat::Euler(0, 40, 0));
  Step(400);
  EXPECT_LT(Angle(aim_->hub->transform().rotation(), Quat::Identity()), 0.05);
  EXPECT_LT(Angle(aim_->barrel->transform().rotation(), Quat::Euler(0.5, 0, 0)), 0.05);
  EXPECT_FALSE(gm_->TargetAimObj->activeSelf());
}

TEST_F(TurretTest, PressingTwiceFiresOnceAndAReleaseWithoutAPressDoesNothing) {
  aim_->FireUp();
  EXPECT_FALSE(aim_->isFiring);
  aim_->FireDown();
  aim_->FireDown();
  // No frame has run, so the shot came from the first press itself and the second was swallowed by
  // the latch.
  EXPECT_EQ(Shots(WeaponKind::Vulcan), 1);
  aim_->FireUp();
  EXPECT_EQ(fire_->timerID, FxTimer::kNone);
}

TEST_F(TurretTest, AnEnemyTurretTracksThePlayersBikeAtAnyPitch) {
  GameObject* mount = CreateObject("EnemyMount");
  // From here the bike's box lies about 19 down and 10 back, some 62 degrees below level, far past
  // the 15 at which the player's barrel stops.
  GameObject* t = content::BuildTurret(&mount->transform(), {0, 20, 110}, WeaponKind::Vulcan);
  auto* track = t->GetComponent<AITurretController>();
  // A built turret carries both aiming controllers, so the player's is switched off to leave the
  // enemy's alone in charge.
  t->GetComponent<PlayerTurretController>()->SetEnabled(false);
  Step(400);
  const Vec3 to_bike =
      bike_->ColliderObj->transform().position() - track->barrel->transform().position();
  EXPECT_LT(Angle(track->barrel->transform().forward(), to_bike), 1.0);
}

TEST(TurretMath, SignedAngleIsPositiveBelowTheForwardAxisAndZeroCountsPositive) {
  const Vec3 fwd{0, 0, 1}, right{1, 0, 0};
  EXPECT_NEAR(TurretAim::SignedVectorAngle(fwd, {0, -1, 1}, right), 45, 1e-4);
  EXPECT_NEAR(TurretAim::SignedVectorAngle(fwd, {0, 1, 1}, right), -45, 1e-4);
  EXPECT_GE(TurretAim::SignedVectorAngle(fwd, fwd, right), 0);
  // The plane's normal comes first: projecting onto the ground drops the height, 2, and keeps the
  // rest.
  EXPECT_EQ(TurretAim::ProjectVectorOnPlane({0, 1, 0}, {1, 2, 3}), (Vec3{1, 0, 3}));
}

}  // namespace
}  // namespace ts::testing
