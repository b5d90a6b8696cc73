// The enemy tables: data/enemies.json (name lists, basic riders' weapon kinds, live-enemy cap)
// and data/enemy_generation.json (one scripted list per mission). data/README.md lists the
// fields.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/enemygeneration.h"

namespace ts::content {

// Names (after "NewCars/") of the templates that carry an enemy rider, and of every enemy
// template a mission list may name (riders, the police car, the tanker, the helicopter).
bool IsRiderResource(std::string_view name);
bool IsEnemyResource(std::string_view name);

// Reads both files in `dir`; false with one line per problem naming file, entry and field.
bool LoadEnemyTables(const std::filesystem::path& dir, EnemySettings& out,
                     std::vector<std::string>& errors);
bool UseEnemyTables(std::vector<std::string>& errors);
// The loaded settings, loading on first use; nullptr when they cannot be loaded (logged once).
const EnemySettings* Enemies();

}  // namespace ts::content
