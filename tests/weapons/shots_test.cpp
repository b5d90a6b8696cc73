// SPDX-License-Identifier: MIT
// Shot objects: the look-ahead ray, lifetime, hit effect offsets, damage per family and per
// trace, lightning sparing the helicopter, pellets and flame hurting nobody, the flame's single
// return, beam tiling, and shots hurting a shielded player.
#include "weapons_fixture.h"

namespace ts::testing {
namespace {

// Takes single shots straight from the pool, past the guns' firing timers, and reads what they did
// from the receivers, the pool's counters and the shot components. Each test calls Turret first,
// because Take passes the controllers it sets as the shooter, then usually puts targets on the
// line of fire, which runs along +z from {0, 1, 0} by default, and steps frames. The pool keeps
// its copies: Despawn hands one back and a later Take may return the same object, so a kept
// pointer can come to mean a new use.
class ShotsTest : public WeaponsTest {
 protected:
  explicit ShotsTest(double dt = 1.0 / 60.0) : WeaponsTest(dt) { Pool(); }
  GameObject* Take(const std::string& tmpl, WeaponKind k, const Vec3& at = {0, 1, 0},
                   bool enemy = false) {
    // The two guns are different derived types, so the conditional needs their common base. Before
    // Turret has run both pointers are null and the shot would have no shooter.
    const FireController* shooter = enemy ? static_cast<const FireController*>(ai_fire_)
                                          : static_cast<const FireController*>(fire_);
    return enemy ? pool_->SpawnAI("Weapons/" + tmpl, at, Quat::Identity(), nullptr, k, shooter)
                 : pool_->SpawnPlayer("Weapons/" + tmpl, at, Quat::Identity(), nullptr, k, shooter);
  }
  // Finds an effect by its template name without the "Weapons/" prefix. An inactive copy of that
  // name does not count, so null means the effect has not appeared yet.
  static GameObject* ActiveImpact(const ShotPool& pool, const std::string& tmpl) {
    (void)pool;
    for (GameObject* o : FindObjectsWithTag("Untagged"))
      if (o->name() == tmpl && o->activeSelf()) return o;
    return nullptr;
  }
};

class FiftyFpsShotsTest : public ShotsTest {
 protected:
  FiftyFpsShotsTest() : ShotsTest(0.02) {}
};

TEST_F(FiftyFpsShotsTest, AProjectileLooksTwoStepsAheadAndHitsATargetThreeUnitsAway) {
  Turret(WeaponKind::Vulcan);
  CountingReceiver* car = Target(3, Receiverkind::Traffic, {3, 3, 0.2});
  Step(2);
  GameObject* p = Take("plasmagunProjectile", WeaponKind::PlasmaGun);
  auto* shot = p->GetComponent<ShotProjectile>();
  // At 0.02 s a frame the shot moves 100 * 0.02 = 2 units, and its ray reaches two such steps, 4
  // units. The box spans z = 2.9 to 3.1, so the positions 0, 2 and 4 step right over it and only
  // the ray can find it.
  shot->velocity = 100;
  shot->RaycastAdvance = 2;
  Step();
  EXPECT_EQ(car->fixedHits, 1) << "a 4-unit look-ahead meets the box 3 ahead on the first frame";
  EXPECT_TRUE(car->lastFromPlayer);
  EXPECT_NEAR(p->transform().position().z, 2, 1e-9) << "it still moves its last step";
  Step(3);
  EXPECT_EQ(car->fixedHits, 1) << "one hit per projectile";
  EXPECT_FALSE(p->activeSelf());
}

TEST_F(ShotsTest, AProjectileThatHitsNothingReturnsAtTheEndOfItsLife) {
  Turret(WeaponKind::Vulcan);
  GameObject* p = Take("soloGunProjectile", WeaponKind::SoloGun);
  const double life = p->GetComponent<ShotProjectile>()->lifeTime;
  // Stops 0.05 s short of the end of its life; the six frames after that are 0.1 s and pass the
  // end by as much. No target stands in the way, so only the lifetime can return the shot.
  ctx_.StepSeconds(life - 0.05);
  EXPECT_TRUE(p->activeSelf());
  Step(6);
  EXPECT_FALSE(p->activeSelf());
}

TEST_F(ShotsTest, HitEffectsSitOffTheSurfaceSeekerOneUnitTheOthersAFifth) {
  Turret(WeaponKind::Vulcan);
  Target(10, Receiverkind::Traffic, {3, 3, 1});  // its face at z = 9.5
  Step(2);
  struct Case {
    const char* shot;
    const char* impact;
    WeaponKind kind;
    double off;
  };
  for (const Case& c :
       {Case{"vulcanProjectile", "vulcanImpact", WeaponKind::Vulcan, 0.2},
        Case{"seekerProjectile", "seekerImpact", WeaponKind::Seeker, 1.0},
        Case{"laserImpulseProjectile", "laserImpulseImpact", WeaponKind::LaserImpulse, 0.2}}) {
    Take(c.shot, c.kind);
    GameObject* fx = nullptr;
    // Waits up to half a second and stops at the first frame that shows the effect, so its place
    // is read fresh. The impact names differ, so one still showing from an earlier case is not
    // mistaken for this one.
    for (int f = 0; f < 30 && !fx; ++f) {
      Step();
      fx = ActiveImpact(*pool_, c.impact);
    }
    ASSERT_TRUE(fx) << c.impact;
    // Off the face at 9.5 this gives z = 8.5 for the seeker and 9.3 for the other two.
    EXPECT_NEAR(fx->transform().position().z, 9.5 - c.off, 1e-6) << c.impact;
  }
}

TEST_F(ShotsTest, EachFamilyDealsItsOwnAmountsToEachReceiver) {
  Turret(WeaponKind::Vulcan);
  CountingReceiver* car = Target(20, Receiverkind::Traffic, {1, 1, 1}, -6);
  CountingReceiver* rider = Target(20, Receiverkind::Rider, {1, 1, 1}, 0);
  CountingReceiver* heli = Target(20, Receiverkind::Helicopter, {1, 1, 1}, 6);
  Step(2);
  // The boxes are one unit wide and six apart, so the beam fired at each x can meet only its own
  // receiver.
  for (double x : {-6.0, 0.0, 6.0}) {
    GameObject* b = Take("sniperBeam", WeaponKind::Sniper, {x, 1, 0});
    // The beam is gone again before a frame runs, so a one-shot beam must deal its damage while it
    // is being taken.
    pool_->Despawn(b);
  }
  ASSERT_EQ(car->values.size(), 1u);
  ASSERT_EQ(rider->values.size(), 1u);
  ASSERT_EQ(heli->values.size(), 1u);
  EXPECT_FLOAT_EQ(car->values[0], 1);
  EXPECT_FLOAT_EQ(rider->values[0], 0.03f);
  EXPECT_FLOAT_EQ(heli->values[0], 0.02f);
  for (double x : {-6.0, 0.0, 6.0}) Take("lightningGunBeam", WeaponKind::LightningGun, {x, 1, 0});
  // Ten frames add ten values to the sniper's one, hence 11. The helicopter keeps only the
  // sniper's.
  Step(10);
  EXPECT_EQ(car->values.size(), 11u);
  EXPECT_FLOAT_EQ(car->values.back(), 1);
  EXPECT_EQ(rider->values.size(), 11u);
  EXPECT_FLOAT_EQ(rider->values.back(), 0.03f);
  EXPECT_EQ(heli->values.size(), 1u) << "lightning passes the helicopter by";
  // Beams use the damage form that carries a value; the form without one, counted in fixedHits,
  // must stay untouched.
  EXPECT_EQ(car->fixedHits + rider->fixedHits + heli->fixedHits, 0);
}

TEST_F(ShotsTest, AOneShotBeamDamagesOnceAndAHeldBeamEveryFrame) {
  Turret(WeaponKind::Vulcan);
  CountingReceiver* rider = Target(25, Receiverkind::Rider);
  Step(2);
  Take("railgunBeam", WeaponKind::RailGun);
  Step(10);
  EXPECT_EQ(rider->values.size(), 1u);
  // Clearing leaves only what comes after the rail gun's beam. The exact 60 below then also shows
  // that beam adding nothing later.
  rider->values.clear();
  Take("plasmaBeam", WeaponKind::PlasmaBeam);
  Step(60);
  EXPECT_EQ(rider->values.size(), 60u);
  for (float v : rider->values) EXPECT_FLOAT_EQ(v, 0.03f);
}

TEST_F(ShotsTest, HeldBeamsDealTheirSixtyFramesASecondDamagePerGameSecondAtAnyFrameRate) {
  Turret(WeaponKind::Vulcan);
  CountingReceiver* car = Target(20, Receiverkind::Traffic, {1, 1, 1}, -6);
  CountingReceiver* rider = Target(20, Receiverkind::Rider, {1, 1, 1}, 0);
  Step(2);
  // Adds up in double, so rounding over as many as 240 small floats stays well inside the
  // tolerances.
  auto sum = [](const std::vector<float>& v) {
    double s = 0;
    for (float x : v) s += x;
    return s;
  };
  struct Case {
    const char* beam;
    WeaponKind kind;
  };
  for (const Case& c : {Case{"plasmaBeam", WeaponKind::PlasmaBeam},
                        Case{"lightningGunBeam", WeaponKind::LightningGun}}) {
    for (double fps : {30.0, 60.0, 120.0, 144.0, 240.0}) {
      ctx_.SetFrameDt(1.0 / fps);
      car->values.clear();
      rider->values.clear();
      GameObject* on_car = Take(c.beam, c.kind, {-6, 1, 0});
      GameObject* on_rider = Take(c.beam, c.kind, {0, 1, 0});
      ctx_.StepSeconds(1.0);
      // Both beams must go before the next rate, or they would keep hitting the same receivers and
      // swell its sums.
      pool_->Despawn(on_car);
      pool_->Despawn(on_rider);
      // At 60 frames a second: a point a frame to traffic, 0.03 a frame to a rider.
      EXPECT_NEAR(sum(car->values), 60, 1) << c.beam << " at " << fps << " fps";
      // The same second must come to 60 * 0.03 = 1.8 at each rate, so a frame is worth 0.06 at 30
      // fps and 0.0075 at 240. Damage counted per frame would give 0.9 and 7.2 instead.
      EXPECT_NEAR(sum(rider->values), 1.8, 0.01) << c.beam << " at " << fps << " fps";
    }
  }
  // Paused, a held beam hurts nobody however many frames are drawn.
  ctx_.SetFrameDt(1.0 / 60.0);
  car->values.clear();
  rider->values.clear();
  Time::SetTimeScale(0);
  Take("plasmaBeam", WeaponKind::PlasmaBeam, {0, 1, 0});
  Step(30);
  EXPECT_NEAR(sum(rider->values), 0, 1e-9);
  Time::SetTimeScale(1);
}

TEST_F(ShotsTest, ThePlayersHeldBeamsKeepTheirVoicesFirstInACrowd) {
  Turret(WeaponKind::Vulcan);
  Step(2);
  for (const char* beam : {"plasmaBeam", "lightningGunBeam"}) {
    const WeaponKind k =
        std::string(beam) == "plasmaBeam" ? WeaponKind::PlasmaBeam : WeaponKind::LightningGun;
    GameObject* mine = Take(beam, k);
    GameObject* theirs = Take(beam, k, {0, 1, 0}, /*enemy=*/true);
    // The two kinds keep their loop source in different components, so the lookup goes by kind.
    auto hum = [k](GameObject* o) -> AudioSource* {
      if (k == WeaponKind::PlasmaBeam) return o->GetComponent<ShotBeam>()->loopSource.Get();
      return o->GetComponent<ShotLightning>()->loopSource.Get();
    };
    ASSERT_TRUE(hum(mine) && hum(theirs)) << beam;
    EXPECT_EQ(hum(mine)->priority(), AudioSource::kPriorityHigh) << beam;
    EXPECT_EQ(hum(theirs)->priority(), AudioSource::kPriorityDefault) << beam;
    pool_->Despawn(mine);
    pool_->Despawn(theirs);
  }
}

TEST_F(ShotsTest, ABeamsTextureKeepsItsSizeOnABeamOfAnyLength) {
  Turret(WeaponKind::Vulcan);
  Target(25.5, Receiverkind::Traffic, {3, 3, 1});  // face at 25
  Step(2);
  GameObject* b = Take("plasmaBeam", WeaponKind::PlasmaBeam);
  auto* beam = b->GetComponent<ShotBeam>();
  // Set on a copy already taken, so it is the next step that has to work the tiling out anew. With
  // this scale, 25 units of beam take 5 repeats, one for each 5 units.
  beam->beamScale = 2;
  Step();
  EXPECT_NEAR(beam->beamLength, 25, 1e-6);
  EXPECT_NEAR(beam->lineRenderer->material().mainTextureScale.x, 5, 1e-6);
  EXPECT_NEAR(beam->lineRenderer->GetPosition(1).z, 25, 1e-6);
  // The impact effect sits half a unit in front of the face, while the line itself runs right up
  // to it.
  EXPECT_NEAR(beam->rayImpact->transform().position().z, 24.5, 1e-6);
}

TEST_F(ShotsTest, ShotsSkipTriggerVolumes) {
  Turret(WeaponKind::Vulcan);
  // Tag and layer match a real target's, so the trigger flag is the only thing that can let the
  // beam through. Were the coin hit, the length would be 9.5, not the 29.5 to the car's face.
  GameObject* coin = CreateObject("Coin");
  coin->SetTag(Tags::AI);
  coin->SetLayer(Layers::Vehiclebody);
  coin->transform().SetPosition({0, 1, 10});
  auto* box = coin->AddComponent<BoxCollider>();
  box->SetSize({3, 3, 1});
  box->SetIsTrigger(true);
  CountingReceiver* car = Target(30);
  Step(2);
  GameObject* b = Take("sniperBeam", WeaponKind::Sniper);
  EXPECT_EQ(car->values.size(), 1u);
  EXPECT_NEAR(b->GetComponent<ShotBeam>()->beamLength, 29.5, 1e-6);
}

TEST_F(ShotsTest, EnemyShotsHurtAShieldedPlayerAndTheHarnessCanSpareHim) {
  Turret(WeaponKind::Vulcan);
  Gamecontrol* gc = PlayerBike(20);
  gc->Dontcrashnow = true;  // a completed mission's shield stands against contacts only
  Step(2);
  // This held beam stays out for the rest of the test, and the later counts rely on it: five
  // frames take PlayerHealth from 100 to 95, and it goes on striking while Unhurt is set.
  Take("lightningGunBeam", WeaponKind::LightningGun, {0, 1, 0}, true);
  Step(5);
  EXPECT_FLOAT_EQ(gc->PlayerHealth, 95) << "lightning takes a point a frame";
  EXPECT_EQ(ShotPool::stats.hits_player, 5);
  gc->Unhurt = true;
  Step(5);
  EXPECT_FLOAT_EQ(gc->PlayerHealth, 95);
  // The player's own shots pass through his layer.
  gc->Unhurt = false;
  Take("plasmaBeam", WeaponKind::PlasmaBeam, {0, 1, 0}, false);
  // Two frames of lightning add 2; if the player's plasma beam counted as well, the rise would be
  // 4.
  const int before = ShotPool::stats.hits_player;
  Step(2);
  EXPECT_EQ(ShotPool::stats.hits_player, before + 2);  // the lightning's only
}

TEST_F(ShotsTest, PelletsPushButNeverHurt) {
  Turret(WeaponKind::Vulcan);
  CountingReceiver* rider = Target(8, Receiverkind::Rider, {4, 4, 1});
  // The push needs a body to act on. Gravity is off so that the box stays in the pellets' path.
  auto* rb = rider->gameObject().AddComponent<Rigidbody>();
  rb->SetUseGravity(false);
  Step(2);
  Take("shotGunProjectile", WeaponKind::ShotGun);
  Step(20);
  EXPECT_GT(rb->velocity().z, 0) << "the pellets pushed it";
  EXPECT_EQ(rider->fixedHits, 0);
  EXPECT_TRUE(rider->values.empty());
}

TEST_F(ShotsTest, AFlameReleasedTwiceReturnsOnceAndItsReturnDiesWithTheCopy) {
  Turret(WeaponKind::Vulcan);
  GameObject* f = Take("flameRed", WeaponKind::FlameRed);
  auto* flame = f->GetComponent<ShotFlameThrower>();
  Step(5);
  // Set again before the second release below, as each release is scripted for the step that
  // follows it.
  ctx_.engine().input().pointer_up = true;
  Step();
  const int first = flame->ReturnTimerID;
  ASSERT_NE(first, FxTimer::kNone);
  Step(20);
  ctx_.engine().input().pointer_up = true;
  Step();
  EXPECT_EQ(flame->ReturnTimerID, first) << "a second release arms nothing";
  // Returned early and taken again: the first use's pending return must not end the new one.
  pool_->Despawn(f);
  // Getting the same copy back is what gives the check its force: a return left over from the
  // first use would hit this very object. No release is scripted for the new use.
  GameObject* again = Take("flameRed", WeaponKind::FlameRed);
  EXPECT_EQ(again, f);
  Step(70);
  EXPECT_TRUE(f->activeSelf());
}

TEST_F(ShotsTest, SelfDespawnCountsFromTheLatestSpawn) {
  Turret(WeaponKind::Vulcan);
  GameObject* m =
      pool_->Spawn("Weapons/sniperMuzzle", {}, Quat::Identity(), nullptr, WeaponKind::Sniper);
  const double delay = m->GetComponent<FxDespawn>()->delay;  // 0.08 s: five frames
  Step(3);
  pool_->Despawn(m);
  EXPECT_EQ(pool_->Spawn("Weapons/sniperMuzzle", {}, Quat::Identity(), nullptr, WeaponKind::Sniper),
            m);
  // Six frames have now passed since the first spawn, more than its five, but only three since the
  // second. A timer left from the first would already have put the muzzle away.
  Step(3);
  EXPECT_TRUE(m->activeSelf()) << "the first spawn's return stopped with its despawn";
  ctx_.StepSeconds(delay);
  EXPECT_FALSE(m->activeSelf());
}

}  // namespace
}  // namespace ts::testing
