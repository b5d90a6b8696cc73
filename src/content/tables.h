// SPDX-License-Identifier: MIT
// The registry of designer tables: every JSON table in data/, read and checked in one place,
// all or nothing. Each entry names its files, its section of data/README.md (which lists its
// fields, units and ranges) and its reader (the fields' types and ranges in code). Builders
// and the game read the loaded set through the accessors of each table's header
// (BikeRowFor, Weapons(), Enemies(), ...), which all read the set loaded here.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/builder_tables.h"
#include "content/design_tables.h"
#include "content/enemy_tables.h"
#include "content/publisher_tables.h"
#include "content/service_tables.h"
#include "content/weapon_tables.h"
#include "platform/sound_recipe.h"

namespace ts::content {

struct GameTables {
  std::vector<SoundClipRow> clips;  // sounds.json, music clips with their music.json score
  std::vector<MusicScore> scores;   // music.json
  DesignTables design;              // bikes, traffic vehicles, obstacle groups, missions
  WeaponTables weapons;
  EnemySettings enemies;          // enemies.json and enemy_generation.json
  CoordinatorDefaults publisher;  // publisher/coordinator.json
  PublisherSettings services;     // publisher/ notifications, push, social, play games
  BuilderTables builders;         // the builders' effects, camera, bike and turret numbers
};

struct RegisteredTable {
  std::vector<std::string_view> files;  // relative to the data directory
  std::string_view section;             // the heading of its data/README.md section
  // Reads its files in `dir` into `into`. False with one line per problem, each naming the
  // file, the entry and the field.
  bool (*read)(const std::filesystem::path& dir, GameTables& into,
               std::vector<std::string>& errors);
};

// Every table, in the order they are read.
std::span<const RegisteredTable> TableRegistry();

// Reads every table in `dir`, then the rules that join tables (a vehicle's engine clip is in
// the sound table, the missions agree with the enemy schedules, ...). On any problem returns
// false with every problem's line; `out` is then left as it was.
bool LoadTables(const std::filesystem::path& dir, GameTables& out,
                std::vector<std::string>& errors);

// The data directory: the one given (`--data DIR`), else the one installed beside the binary,
// else, in a developer build, the source tree's data/ (the build tree's binary and tests). Empty
// when none exists; `searched` then lists the places looked at.
void SetDataDir(std::filesystem::path dir);
std::filesystem::path FindDataDir(std::vector<std::string>* searched = nullptr);

// Loads every table from the data directory for the rest of the run and hands the sound table
// to the audio library. The game calls this before it builds anything and refuses to start
// when it fails (the lines say why); on a failure no table is in use.
bool UseTables(std::vector<std::string>& errors);

// The tables in use. A run that never called UseTables loads them on first use (problems
// logged once); nullptr when they cannot be loaded. Valid until the next UseTables.
const GameTables* LoadedTables();

}  // namespace ts::content
