// SPDX-License-Identifier: MIT
#include "content/game_scenes.h"

#include "content/bikemodel_scene.h"
#include "content/bikes.h"
#include "content/checkpoint.h"
#include "content/enemy_prefabs.h"
#include "content/menu_scene.h"
#include "content/publisher_services.h"
#include "content/race_scene.h"
#include "content/race_statics.h"
#include "content/showroom.h"
#include "content/traffic_prefabs.h"
#include "content/weapons_content.h"
#include "platform/state_hash.h"

#include "platform/object.h"
#include "platform/scenes.h"

namespace ts::content {

namespace {
// This starts on, so a program that never calls SetRaceTraffic gets traffic in its races.
bool race_traffic = true;
bool race_enemies = true;
}  // namespace

void SetRaceTraffic(bool on) {
  race_traffic = on;
}
bool RaceTraffic() {
  return race_traffic;
}
void SetRaceEnemies(bool on) {
  race_enemies = on;
}

// This hands out the flag itself and not a copy, so a write through the reference has the same
// effect as SetRaceEnemies.
bool& RaceEnemiesSwitch() {
  return race_enemies;
}

bool& RaceTrafficSwitch() {
  return race_traffic;
}

// Scenes are handed over as functions that build them, under the numbers and names other code
// loads by.
void RegisterAll() {
  RegisterStaticsHash(&HashRaceStatics);
  SceneManager::Register(kLoaderScene, kLoaderSceneName, [] { BuildLoaderScene(); });
  SceneManager::Register(kMenuScene, kMenuSceneName, [] { BuildMenuScene(); });
  RegisterBikes();
  RegisterTrafficResources();
  RegisterWeaponResources();
  RegisterEnemyPrefabs();
  RegisterCheckpoint();
  // The race gets a function that reads the traffic flag, not the flag's value at this moment, so
  // a SetRaceTraffic call made after RegisterAll still counts whenever that function is next run.
  SceneManager::RegisterSteps(kRaceScene, kRaceSceneName,
                              RaceSceneSteps([] { return race_traffic; }));
  SceneManager::Register(kShowroomScene, kShowroomSceneName, [] { BuildShowroom(kShowroomRoadZ); });
  SceneManager::Register(kAdsCheckScene, kAdsCheckSceneName, [] { BuildAdsCheckScene(); });
  RegisterBikemodel();
}

}  // namespace ts::content
