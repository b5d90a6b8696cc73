// SPDX-License-Identifier: MIT
// The unhurt aid (sim --unhurt) belongs to the race that asked for it: its bike keeps the shield
// and takes no enemy shots, and the next race in the same process, built without the aid, has a
// bike that shots hurt again.
#include <gtest/gtest.h>

#include "common/built_game.h"
#include "common/logged_test.h"
#include "content/game_scenes.h"
#include "menu/upgradepage.h"
#include "platform/physics.h"
#include "platform/scenes.h"
#include "platform/store.h"
#include "race/gamecontrol.h"
#include "weapons/shotdamage.h"

namespace ts::testing {
namespace {

class Unhurt : public LoggedTest {};

// Rides a race of a game built with `unhurt`, past the countdown, and returns the health the bike
// lost to three enemy projectiles.
float HealthLostToThreeShots(bool unhurt) {
  game::GameOptions o;
  o.unhurt = unhurt;
  engine::TestContext ctx = BuiltGame(1, 0.02, o);
  content::SetRaceTraffic(false);
  content::SetRaceEnemies(false);
  Upgradepage::Initializedata();
  PlayerPrefs::SetInt("IsHelpShown", 1);
  SceneManager::LoadScene(content::kRaceSceneName);
  ctx.StepSeconds(5.2);
  Gamecontrol* gc = Gamecontrol::Obj.Get();
  EXPECT_NE(gc, nullptr);
  if (!gc || !gc->ColliderObj) return -1;
  EXPECT_FALSE(Gamecontrol::Intronow);
  EXPECT_EQ(gc->Dontcrashnow, unhurt) << "the aid keeps the shield up";
  const float before = gc->PlayerHealth;
  for (int i = 0; i < 3; ++i) ShotDamage::Projectile(&gc->ColliderObj->gameObject(), false);
  return before - gc->PlayerHealth;
}

TEST_F(Unhurt, SparesOnlyTheBikeOfItsOwnRace) {
  struct Race {
    bool unhurt;
    bool hurt;
  };
  // An unhurt race between two ordinary ones: the aid starts with its race and ends with it.
  for (const Race& race : {Race{false, true}, Race{true, false}, Race{false, true}}) {
    SCOPED_TRACE(race.unhurt ? "unhurt race" : "ordinary race");
    const float lost = HealthLostToThreeShots(race.unhurt);
    if (race.hurt)
      EXPECT_GT(lost, 0);
    else
      EXPECT_EQ(lost, 0);
  }
}

}  // namespace
}  // namespace ts::testing
