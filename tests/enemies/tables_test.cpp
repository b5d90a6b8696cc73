// SPDX-License-Identifier: MIT
// The enemy tables load, and a mission list shorter than its TotalEnemies, or a name without an
// enemy template, is refused naming the file and the entry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "content/enemy_tables.h"

namespace ts::content {
namespace {

namespace fs = std::filesystem;

// Builds a data folder from the shipped enemies.json and the given mission list, so a refused load
// can only come from that list. The process id in the path keeps parallel runs apart.
fs::path Copy(const std::string& name, const std::string& generation) {
  const fs::path dir =
      fs::temp_directory_path() / ("ts-enemies-" + std::to_string(::getpid())) / name;
  // A folder left under the same name must go first: copy_file throws when its target already
  // exists.
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(fs::path(TS_DATA_DIR) / "enemies.json", dir / "enemies.json");
  // The unnamed stream closes at the end of this statement, so the text is on disk before the
  // loader reads it.
  std::ofstream(dir / "enemy_generation.json") << generation;
  return dir;
}

TEST(EnemyTables, TheShippedTablesLoad) {
  EnemySettings s;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadEnemyTables(TS_DATA_DIR, s, errors)) << errors.front();
  EXPECT_EQ(s.AIListLength, 12);
  EXPECT_FALSE(s.EnemyBasicNames.empty());
  ASSERT_GE(s.EnemyGenerateList.size(), 1u);
  // The spawner tests time mission 1 by these delays.
  EXPECT_EQ(s.EnemyGenerateList[0].DelayTimeToCreate, (std::vector<float>{5, 5, 40}));
  for (WeaponKind k : s.BasicEnemyBulletTypes) EXPECT_TRUE(IsTimedKind(k));
}

struct BadCase {
  const char* name;
  const char* generation;
  const char* line;  // part of the one error line
};

TEST(EnemyTables, ABrokenMissionListIsRefusedNamingFileAndEntry) {
  for (BadCase c : {
           // Three enemies with three names and positions but two delays, hence "holds 2".
           // Messages count missions from 1 but list entries from 0.
           BadCase{"short", R"({"missions": [{"TotalEnemies": 3, "DelayTimeToCreate": [5, 5],
               "EnemyNames": ["NewCar1", "NewCar2", "NewCar3"], "EnemyCreatePos": [1, 1, 1],
               "EnemyIndexForUI": 4}]})",
                   "enemy_generation.json: mission 1: field \"DelayTimeToCreate\": holds 2"},
           BadCase{"unknown", R"({"missions": [{"TotalEnemies": 1, "DelayTimeToCreate": [5],
               "EnemyNames": ["NewCar99"], "EnemyCreatePos": [1], "EnemyIndexForUI": 4}]})",
                   "enemy_generation.json: mission 1: field \"EnemyNames[0]\": no enemy template"},
       }) {
    SCOPED_TRACE(c.name);
    EnemySettings s;
    // Differs from the shipped 12, so a refused load that had already stored the valid
    // enemies.json values would show.
    s.AIListLength = 7;
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadEnemyTables(Copy(c.name, c.generation), s, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    EXPECT_EQ(s.AIListLength, 7);  // left as it was
  }
}

}  // namespace
}  // namespace ts::content
