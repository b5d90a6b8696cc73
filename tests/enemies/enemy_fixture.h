// SPDX-License-Identifier: MIT
// A headless race with the enemy spawner on an empty road: the spawner's own schedules, or
// riders placed by hand around the player.
#pragma once

#include <string>
#include <vector>

#include "content/game_scenes.h"
#include "enemies/aicontrol.h"
#include "enemies/createaiplayer.h"
#include "enemies/helicoptercontroller.h"
#include "race_fixture.h"
#include "weapons/firecontroller.h"
#include "weapons/turrets.h"

namespace ts::testing {

class EnemyTest : public RaceTest {
 protected:
  EnemyTest() { content::SetRaceEnemies(true); }

  CreateAIplayer& spawner() { return *CreateAIplayer::Instance.Get(); }
  std::vector<Handle<GameObject>>& live() { return GameManager::Instance->AIList; }
  AIcontrol* LastRider() {
    if (live().empty() || !live().back()) return nullptr;
    return live().back()->GetComponent<AIcontrol>();
  }
  // A rider made by the spawner's own set-up, `ahead` of the bike at lane x.
  AIcontrol& Rider(bool basic, double ahead, double x = 0, const char* name = "NewCar1") {
    spawner().AIPos = {x, 0, BikePos().z + ahead};
    GameObject* o = spawner().Spawn(name, nullptr, basic);
    return *o->GetComponent<AIcontrol>();
  }
};

}  // namespace ts::testing
