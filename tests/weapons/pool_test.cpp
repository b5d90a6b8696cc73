// SPDX-License-Identifier: MIT
// The shot pool: lowest-free reuse, exhaustion, both notifications and the masks by kind.
#include "platform/resources.h"
#include "weapons_fixture.h"

namespace ts::testing {
namespace {

class Listener : public Component, public PoolNotified {
 public:
  int spawned = 0, despawned = 0;
  void OnSpawned() override { ++spawned; }
  void OnDespawned() override { ++despawned; }
};

class SmallPoolTest : public WeaponsTest {
 protected:
  SmallPoolTest() {
    Resources::Register("Test/Spark", [] {
      GameObject* o = CreateObject("Spark");
      CreateObject("Child", &o->transform())->AddComponent<Listener>();
      return o;
    });
    GameObject* o = CreateObject("Pool");
    pool_ = o->AddComponent<ShotPool>();
    pool_->poolItems = {"Test/Spark"};
    pool_->poolLength = {3};
    Step();
  }
  GameObject* Take() {
    return pool_->Spawn("Test/Spark", {1, 2, 3}, Quat::Identity(), nullptr, WeaponKind::Vulcan);
  }
  static Listener* Of(GameObject* o) { return o->GetComponentInChildren<Listener>(true); }
};

TEST_F(SmallPoolTest, ThreeCopiesThenNoneAndTheLowestFreeCopyComesBackFirst) {
  GameObject* a = Take();
  GameObject* b = Take();
  GameObject* c = Take();
  ASSERT_TRUE(a && b && c);
  EXPECT_TRUE(a != b && b != c && a != c);
  EXPECT_EQ(Take(), nullptr);
  EXPECT_EQ(ShotPool::stats.pool_misses, 1);
  pool_->Despawn(b);
  EXPECT_EQ(Take(), b);
  EXPECT_EQ(b->transform().position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(pool_->Spawn("Test/Unlisted", {}, Quat::Identity(), nullptr, WeaponKind::Vulcan),
            nullptr);
}

TEST_F(SmallPoolTest, TakingAndReturningNotifyTheCopyAndItsChildrenEvenWhenAlreadyFree) {
  GameObject* a = Take();
  EXPECT_EQ(Of(a)->spawned, 1);
  pool_->Despawn(a);
  EXPECT_EQ(Of(a)->despawned, 1);
  EXPECT_FALSE(a->activeSelf());
  pool_->Despawn(a);  // already free: notified again
  EXPECT_EQ(Of(a)->despawned, 2);
}

TEST_F(SmallPoolTest, AnEmptySoundListLeavesEverySoundRequestUnanswered) {
  auto clip = AudioClips::Get("shot_rifle");
  EXPECT_EQ(pool_->SpawnAudio(clip.get(), {}, nullptr), nullptr);
}

// Masks by kind, on the race's own templates.
class PoolMaskTest : public WeaponsTest {
 protected:
  PoolMaskTest() { Pool(); }
  GameObject* Player(const std::string& t, WeaponKind k, const FireController* shooter) {
    return pool_->SpawnPlayer("Weapons/" + t, {0, 1, -50}, Quat::Identity(), nullptr, k, shooter);
  }
  GameObject* Enemy(const std::string& t, WeaponKind k, const FireController* shooter) {
    return pool_->SpawnAI("Weapons/" + t, {0, 1, -50}, Quat::Identity(), nullptr, k, shooter);
  }
};

// Every damaging family takes its gun's mask and owner, the rail gun's beam as much as the
// sniper's; the same copy taken by the other side ends with that side's.
TEST_F(PoolMaskTest, ShotsTakeTheShootersMaskAndOwnerByKind) {
  Turret(WeaponKind::Vulcan);
  const LayerMask ai = gm_->AILayerMask, player = gm_->PlayerLayerMask;
  struct Case {
    const char* tmpl;
    WeaponKind kind;
  };
  struct Shot {
    LayerMask mask;
    bool fromPlayer;
  };
  auto shot_of = [](GameObject* o) -> Shot {
    if (auto* p = o->GetComponent<ShotProjectile>()) return {p->layerMask, p->fromPlayer};
    if (auto* b = o->GetComponent<ShotBeam>()) return {b->layerMask, b->fromPlayer};
    if (auto* l = o->GetComponent<ShotLightning>()) return {l->layerMask, l->fromPlayer};
    ADD_FAILURE() << "no shot component on " << o->name();
    return {};
  };
  for (const Case& c : {Case{"vulcanProjectile", WeaponKind::Vulcan},
                        Case{"laserImpulseProjectile", WeaponKind::LaserImpulse},
                        Case{"sniperBeam", WeaponKind::Sniper},
                        Case{"railgunBeam", WeaponKind::RailGun},
                        Case{"plasmaBeam", WeaponKind::PlasmaBeam},
                        Case{"lightningGunBeam", WeaponKind::LightningGun}}) {
    GameObject* p = Enemy(c.tmpl, c.kind, ai_fire_);
    ASSERT_TRUE(p) << c.tmpl;
    EXPECT_EQ(shot_of(p).mask, player) << c.tmpl;
    EXPECT_FALSE(shot_of(p).fromPlayer) << c.tmpl;
    pool_->Despawn(p);
    GameObject* q = Player(c.tmpl, c.kind, fire_);
    EXPECT_EQ(q, p);
    EXPECT_EQ(shot_of(q).mask, ai) << c.tmpl;
    EXPECT_TRUE(shot_of(q).fromPlayer) << c.tmpl;
    pool_->Despawn(q);
  }
}

TEST_F(PoolMaskTest, NoShooterPelletsAndFlameSetNoMask) {
  Turret(WeaponKind::Vulcan);
  // A muzzle flash or hit effect comes with no shooter: a projectile taken so keeps its mask.
  GameObject* p = Enemy("vulcanProjectile", WeaponKind::Vulcan, nullptr);
  EXPECT_EQ(p->GetComponent<ShotProjectile>()->layerMask, Layers::Mask(Layers::Vehiclebody));
  // Pellets and flame have no mask to set; they are spawned and nothing else changes.
  EXPECT_TRUE(Player("shotGunProjectile", WeaponKind::ShotGun, fire_));
  EXPECT_TRUE(Player("flameRed", WeaponKind::FlameRed, fire_));
}

// A one-shot beam traces inside its spawn notification, so the mask must already be its
// shooter's: a player's Sniper shot on a copy an enemy used before still hits the enemy, and an
// enemy's Sniper shot on a copy the player used never hits traffic.
TEST_F(PoolMaskTest, AOneShotBeamTracesWithItsOwnShootersMaskInBothDirections) {
  Turret(WeaponKind::Sniper);
  CountingReceiver* car = Target(20);
  Step(2);
  const Vec3 at{0, 1, 0};
  GameObject* first = pool_->SpawnAI("Weapons/sniperBeam", at, Quat::Identity(), nullptr,
                                     WeaponKind::Sniper, ai_fire_);
  ASSERT_TRUE(first);
  EXPECT_TRUE(car->values.empty()) << "an enemy's beam hurt traffic";
  pool_->Despawn(first);
  GameObject* again = pool_->SpawnPlayer("Weapons/sniperBeam", at, Quat::Identity(), nullptr,
                                         WeaponKind::Sniper, fire_);
  EXPECT_EQ(again, first);
  ASSERT_EQ(car->values.size(), 1u) << "the player's beam missed the car it points at";
  EXPECT_FLOAT_EQ(car->values[0], 1.0f);
  pool_->Despawn(again);
  GameObject* enemy_again = pool_->SpawnAI("Weapons/sniperBeam", at, Quat::Identity(), nullptr,
                                           WeaponKind::Sniper, ai_fire_);
  EXPECT_EQ(enemy_again, first);
  EXPECT_EQ(car->values.size(), 1u) << "an enemy's beam on the player's old copy hurt traffic";
}

}  // namespace
}  // namespace ts::testing
