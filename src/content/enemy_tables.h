// SPDX-License-Identifier: MIT
// The enemy tables: data/enemies.json (name lists, basic riders' weapon kinds, live-enemy cap)
// and data/enemy_generation.json (one scripted list per mission). data/README.md lists the
// fields.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/enemygeneration.h"
#include "hud/missiondata.h"

namespace ts::content {

// Names (after "NewCars/") of the templates that carry an enemy rider, and of every enemy
// template a mission list may name (riders, the police car, the tanker, the helicopter).
bool IsRiderResource(std::string_view name);
bool IsEnemyResource(std::string_view name);

// The table readers (content/tables.h reads them all), false with one line per problem naming
// file, entry and field: enemies.json into everything but the generation list,
// enemy_generation.json into that list, and both at once.
bool LoadSpawnerTable(const std::filesystem::path& dir, EnemySettings& out,
                      std::vector<std::string>& errors);
bool LoadEnemyGeneration(const std::filesystem::path& dir, std::vector<EnemyGenerationHandler>& out,
                         std::vector<std::string>& errors);
bool LoadEnemyTables(const std::filesystem::path& dir, EnemySettings& out,
                     std::vector<std::string>& errors);
// The settings in use (content/tables.h: loaded on first use); nullptr when the tables cannot
// be loaded (logged once).
const EnemySettings* Enemies();

// The template name of the main target EnemyIndexForUI pictures ("PoliceCar", "PetrolTanker",
// "PoliceHelicopter"); empty for a rider (any other index).
std::string_view MainTargetTemplate(int EnemyIndexForUI);

// The mission list (data/missions.json) and the generation list agree: one generation entry per
// mission, and the scripted enemies of a DestoryMain mission are all of the kind its
// EnemyIndexForUI names (the counter counts every main kill, so another kind would count
// towards "Destory 2 Police Cars"), at least its target of them. False with one line per
// disagreement, naming the file, the mission and the field.
bool CheckMissionTables(const std::vector<Missiondata>& missions, const EnemySettings& enemies,
                        std::vector<std::string>& errors);

}  // namespace ts::content
