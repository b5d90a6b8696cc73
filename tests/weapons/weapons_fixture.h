// SPDX-License-Identifier: MIT
// A headless scene for weapon tests: physics, 60 frames per second, the registry with its target
// masks, the weapon content from data/weapons.json (pool and sound player), a turret with the
// player's and the enemy's gun, and targets with receivers that count what they are dealt.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/built_game.h"
#include "content/weapon_tables.h"
#include "content/weapons_content.h"
#include "core/damagereceiver.h"
#include "core/gamemanager.h"
#include "core/tags.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "race/gamecontrol.h"
#include "weapons/firecontroller.h"
#include "weapons/shotdamage.h"
#include "weapons/shotpool.h"
#include "weapons/shots.h"
#include "weapons/shotsounds.h"
#include "weapons/turrets.h"

namespace ts::testing {

// A target that records every call of both damage forms.
class CountingReceiver : public Component, public DamageReceiver {
 public:
  Receiverkind kind = Receiverkind::Traffic;
  int fixedHits = 0;
  std::vector<float> values;
  bool lastFromPlayer = false;
  Receiverkind Kind() const override { return kind; }
  void DecreasePlayerHealth(bool IsFromPlayerBullet) override {
    ++fixedHits;
    lastFromPlayer = IsFromPlayerBullet;
  }
  void DecreasePlayerHealth(float value, bool IsFromPlayerBullet) override {
    values.push_back(value);
    lastFromPlayer = IsFromPlayerBullet;
  }
};

class WeaponsTest : public ::testing::Test {
 protected:
  explicit WeaponsTest(double frame_dt = 1.0 / 60.0) : ctx_(testing::BuiltGame(1, frame_dt)) {
    Time::SetTimeScale(1);
    GameObject* reg = CreateObject("GameManager");
    gm_ = reg->AddComponent<GameManager>();
    gm_->PlayerLayerMask = Layers::Mask(Layers::Playerbody);
    gm_->AILayerMask = Layers::Mask(Layers::Vehiclebody);
  }
  ~WeaponsTest() override {
    Time::SetTimeScale(1);
  }

  // The race's pool and sound player, made at once.
  void Pool() {
    content::BuildShotPool();
    Step();
    pool_ = ShotPool::instance.Get();
    sounds_ = ShotSounds::instance.Get();
    ASSERT_TRUE(pool_);
  }
  // A turret at `at` facing +z, its player gun the scene's instance.
  void Turret(WeaponKind kind, const Vec3& at = {0, 1, 0}) {
    GameObject* mount = CreateObject("Mount");
    turret_ = content::BuildTurret(&mount->transform(), at, kind);
    fire_ = turret_->GetComponent<PlayerFireController>();
    ai_fire_ = turret_->GetComponent<AIFireController>();
    aim_ = turret_->GetComponent<PlayerTurretController>();
    PlayerFireController::instance = fire_;
    // The turret's own aiming stays out of the way unless a test wants it.
    aim_->SetEnabled(false);
    turret_->GetComponent<AITurretController>()->SetEnabled(false);
  }
  // A box with a receiver, `ahead` units in front of the origin, on the enemies' layer.
  CountingReceiver* Target(double ahead, Receiverkind kind = Receiverkind::Traffic,
                           Vec3 size = {3, 3, 1}, double x = 0, double y = 1) {
    GameObject* o = CreateObject("Target");
    o->SetTag(Tags::AI);
    o->SetLayer(Layers::Vehiclebody);
    o->transform().SetPosition({x, y, ahead});
    o->AddComponent<BoxCollider>()->SetSize(size);
    auto* r = o->AddComponent<CountingReceiver>();
    r->kind = kind;
    return r;
  }
  // The player's bike: a hit box tagged "Player" on its own layer, with a bike controller.
  Gamecontrol* PlayerBike(double z) {
    GameObject* bike = CreateObject("Player");
    bike->transform().SetPosition({0, 0, z});
    auto* gc = bike->AddComponent<Gamecontrol>();
    gc->SetEnabled(false);
    GameObject* hit = CreateObject("PlayerCollider", &bike->transform());
    hit->SetTag(Tags::Player);
    hit->SetLayer(Layers::Playerbody);
    hit->transform().SetLocalPosition({0, 1, 0});
    auto* box = hit->AddComponent<BoxCollider>();
    box->SetSize({2, 2, 2});
    gc->ColliderObj = box;
    Gamecontrol::Obj = gc;
    return gc;
  }

  void Step(int n = 1) { ctx_.StepFrames(n); }
  int Shots(WeaponKind k) const { return ShotPool::stats.shots[static_cast<std::size_t>(k)]; }
  static const content::WeaponTables& Tables() { return *content::Weapons(); }
  static const WeaponRow& Row(WeaponKind k) { return Tables().kinds[static_cast<std::size_t>(k)]; }

  engine::TestContext ctx_;
  GameManager* gm_ = nullptr;
  ShotPool* pool_ = nullptr;
  ShotSounds* sounds_ = nullptr;
  GameObject* turret_ = nullptr;
  PlayerFireController* fire_ = nullptr;
  AIFireController* ai_fire_ = nullptr;
  PlayerTurretController* aim_ = nullptr;
};

}  // namespace ts::testing
