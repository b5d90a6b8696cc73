// SPDX-License-Identifier: MIT
// Weapon scenarios: ten player guns holding the Vulcan's fire at boxes on the vehicles' layer
// (shots, hits, flashes, casings, sounds), and twenty held beams and lightning bolts tracing
// every frame. Headless, 60 frames per second.
#include <chrono>

#include "bench/bench.h"
#include "content/weapon_tables.h"
#include "content/weapons_content.h"
#include "core/damagereceiver.h"
#include "core/gamemanager.h"
#include "core/tags.h"
#include "engine/testing/test_context.h"
#include "platform/physics.h"
#include "weapons/firecontroller.h"
#include "weapons/shotpool.h"
#include "weapons/turrets.h"

namespace ts::bench {

namespace {

using Clock = std::chrono::steady_clock;

// A box that takes every hit and never crashes.
class Anvil : public Component, public DamageReceiver {
 public:
  Receiverkind Kind() const override { return Receiverkind::Rider; }
  void DecreasePlayerHealth(bool) override {}
  void DecreasePlayerHealth(float, bool) override {}
};

struct Range {
  engine::TestContext ctx = BuiltGame({});  // its resources hold the weapons' templates
  std::vector<FireController*> guns;

  Range() {
    auto* gm = CreateObject("GameManager")->AddComponent<GameManager>();
    gm->AILayerMask = Layers::Mask(Layers::Vehiclebody);
    gm->PlayerLayerMask = Layers::Mask(Layers::Playerbody);
    // Ten guns fire ten times the player's share: the race's counts, tripled.
    GameObject* pool = content::BuildShotPool();
    for (int& n : pool->GetComponent<ShotPool>()->poolLength) n *= 3;
  }
  // `n` guns of `kind` side by side, each with a box 30 ahead of it.
  void Guns(int n, WeaponKind kind, double x0) {
    for (int i = 0; i < n; ++i) {
      const double x = x0 + i * 4.0;
      GameObject* mount = CreateObject("Mount");
      GameObject* t = content::BuildTurret(&mount->transform(), {x, 1, 0}, kind);
      t->GetComponent<PlayerTurretController>()->SetEnabled(false);
      t->GetComponent<AITurretController>()->SetEnabled(false);
      auto* fire = t->GetComponent<PlayerFireController>();
      if (!PlayerFireController::instance) PlayerFireController::instance = fire;
      guns.push_back(fire);
      GameObject* box = CreateObject("Box");
      box->SetTag(Tags::AI);
      box->SetLayer(Layers::Vehiclebody);
      box->transform().SetPosition({x, 1.2, 30});
      box->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
      box->AddComponent<Anvil>();
    }
  }
  Result Run(int frames) {
    ctx.StepFrames(2);  // the pool is made and the boxes are in the physics world
    for (FireController* g : guns) g->Fire();
    Result r;
    for (int i = 0; i < frames; ++i) {
      auto t0 = Clock::now();
      ctx.engine().Frame(1.0 / 60.0);
      r.samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const WeaponStats& s = ShotPool::stats;
    int shots = 0;
    for (int n : s.shots) shots += n;
    r.extra["shots"] = shots;
    r.extra["hits"] = s.hits_enemy;
    r.extra["pool_misses"] = s.pool_misses;
    r.extra["sounds_played"] = s.sounds_played;
    r.extra["sounds_skipped"] = s.sounds_skipped;
    return r;
  }
};

Result WeaponsFire() {
  Range range;
  range.Guns(10, WeaponKind::Vulcan, -18);
  constexpr int kFrames = 60 * 60;
  Result r = range.Run(kFrames);
  const double seconds = kFrames / 60.0;
  r.extra["shots_per_s"] = r.extra["shots"].get<int>() / seconds / 10;
  return r;
}

Result WeaponsBeams() {
  Range range;
  range.Guns(10, WeaponKind::PlasmaBeam, -38);
  range.Guns(10, WeaponKind::LightningGun, 2);
  return range.Run(60 * 30);
}

}  // namespace

void RegisterWeaponScenarios() {
  Register({"weapons-fire", "ms",
            "one 60 fps frame of ten guns holding the Vulcan's fire at boxes for 60 s: shots, "
            "hits, flashes, casings and sounds (adds shots_per_s per gun)",
            WeaponsFire});
  Register({"weapons-beams", "ms",
            "one 60 fps frame of ten held plasma beams and ten lightning guns tracing every frame",
            WeaponsBeams});
}

}  // namespace ts::bench
