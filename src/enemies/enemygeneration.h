// SPDX-License-Identifier: MIT
// The enemy spawner's settings, loaded from data/enemies.json and data/enemy_generation.json by
// the content loader: the name lists riders are drawn from, the weapon kinds basic riders draw,
// the live-enemy cap, and each mission's scripted enemies.
#pragma once

#include <string>
#include <vector>

#include "weapons/weaponkind.h"

namespace ts {

// One mission's scripted enemies, indexed by the mission number.
struct EnemyGenerationHandler {
  int TotalEnemies = 0;                  // scripted enemies in the mission
  std::vector<float> DelayTimeToCreate;  // seconds from the start of the schedules, per enemy
  std::vector<std::string> EnemyNames;   // resource "NewCars/" + name, per enemy
  std::vector<int> EnemyCreatePos;       // 0: 10 behind the player; otherwise 300 ahead
  int EnemyIndexForUI = 0;               // target picture: 8 police car, 9 tanker, 10 helicopter
};

struct EnemySettings {
  std::vector<std::string> EnemyBasicNames;  // riders drawn every basic tick
  std::vector<std::string> EnemyMainNames;   // riders drawn every main tick (not in missions)
  std::vector<WeaponKind> BasicEnemyBulletTypes;
  // Most enemies alive at once. Basic and random main riders at the cap are not created;
  // scripted mission enemies always are.
  int AIListLength = 12;
  std::vector<EnemyGenerationHandler> EnemyGenerateList;
};

}  // namespace ts
