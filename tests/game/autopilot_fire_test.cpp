// SPDX-License-Identifier: MIT
// The autopilot holds the fire button, through the interface's FireDown and FireUp, while a live
// enemy is in the turret's window, and lets go (lifting the pointer) when none is.
#include <gtest/gtest.h>

#include "common/built_game.h"
#include "content/game_scenes.h"
#include "game/autopilot.h"
#include "core/gamemanager.h"
#include "engine/testing/test_context.h"
#include "menu/upgradepage.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "race/gamecontrol.h"
#include "weapons/shotpool.h"
#include "weapons/turrets.h"

namespace ts {
namespace {

TEST(AutopilotFire, HoldsFireWhileAnEnemyIsInTheTurretsWindow) {
  engine::TestContext ctx = testing::BuiltGame(1, 1.0 / 60.0);
  content::SetRaceTraffic(false);
  Upgradepage::Bikeindexvalue = 0;
  Upgradepage::Initializedata();
  PlayerPrefs::SetInt("IsHelpShown", 1);
  SceneManager::LoadScene(content::kRaceSceneName);
  game::Autopilot pilot;
  auto ride = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      pilot.Drive(ctx.engine().input());
      ctx.StepFrames(1);
    }
  };
  ride(320);
  ASSERT_FALSE(Gamecontrol::Intronow);
  PlayerTurretController* turret = Gamecontrol::Obj->PlayerTurretControllerRef.Get();
  ASSERT_TRUE(turret);
  EXPECT_FALSE(turret->isFiring) << "nothing to shoot at";
  GameObject* enemy = CreateObject("Enemy");
  enemy->transform().SetPosition(Gamecontrol::Obj->transform().position() + Vec3{0, 0, 30});
  GameManager::Instance->AIList.emplace_back(enemy);
  ride(6);
  EXPECT_TRUE(turret->isFiring);
  EXPECT_GT(ShotPool::stats.shots[0], 0);
  GameManager::Instance->AIList.clear();
  ride(6);
  EXPECT_FALSE(turret->isFiring);
  content::SetRaceTraffic(true);
}

}  // namespace
}  // namespace ts
