// SPDX-License-Identifier: MIT
// The shipped mission list and the enemy generation list agree with each other, and a pairing
// that would leave a mission unwinnable or its counter counting the wrong kind is refused,
// naming the file, the mission and the field.
#include <gtest/gtest.h>

#include <set>

#include "content/design_tables.h"
#include "content/enemy_tables.h"

namespace ts::content {
namespace {

struct Shipped {
  DesignTables tables;
  EnemySettings enemies;
  Shipped() {
    std::vector<std::string> errors;
    EXPECT_TRUE(LoadDesignTables(TS_DATA_DIR, tables, errors));
    EXPECT_TRUE(LoadEnemyTables(TS_DATA_DIR, enemies, errors));
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
  }
};

TEST(MissionTables, TheShippedListsAgree) {
  Shipped s;
  const auto& missions = s.tables.missions;
  ASSERT_EQ(missions.size(), static_cast<std::size_t>(kMissionCount));
  std::vector<std::string> errors;
  EXPECT_TRUE(CheckMissionTables(missions, s.enemies, errors)) << ::testing::PrintToString(errors);
  std::set<Missiontype> kinds;
  for (std::size_t i = 0; i < missions.size(); ++i) {
    SCOPED_TRACE(i);
    const Missiondata& m = missions[i];
    kinds.insert(m.Currentmissintype);
    EXPECT_GT(m.Missionrewardvalue, 0);
    // Later missions pay at least as much as earlier ones: they are harder.
    if (i > 0) {
      EXPECT_GE(m.Missionrewardvalue, missions[i - 1].Missionrewardvalue);
    }
    switch (m.Currentmissintype) {
      case Missiontype::DestroyBasic:
        EXPECT_GE(m.EnemyBasicTargetValue, 1);
        break;
      case Missiontype::DestoryMain:
        EXPECT_GE(m.EnemyMainTargetValue, 1);
        break;
      case Missiontype::Survive:
        EXPECT_GE(m.Missiontime, 30);
        break;
      case Missiontype::BasicInTime:
        EXPECT_GE(m.EnemyBasicTargetValue, 1);
        // Basic riders come every 10 s from 15 s after the countdown, and the timer's first
        // tick comes 2 s after it: the n-th can come no sooner than 13 + 10 (n - 1) s into the
        // clock, and the clock must leave time to shoot it down.
        EXPECT_GE(m.Missiontime, 13 + 10 * (m.EnemyBasicTargetValue - 1) + 20);
        break;
    }
  }
  EXPECT_EQ(kinds.size(), 4u);  // every kind is played
}

struct BadPairing {
  const char* name;
  int mission;        // from 0
  const char* names;  // the scripted enemies of that mission, joined by ','
  int index;          // its EnemyIndexForUI
  const char* line;   // part of the first error line
};

std::vector<std::string> Split(const std::string& s) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::size_t at; (at = s.find(',', from)) != std::string::npos; from = at + 1)
    out.push_back(s.substr(from, at - from));
  out.push_back(s.substr(from));
  return out;
}

TEST(MissionTables, AMainTargetListThatCannotMeetItsTargetOrCountsAnotherKindIsRefused) {
  Shipped s;
  // Mission 8 (number 7) asks for 2 petrol tankers.
  ASSERT_EQ(s.tables.missions[7].Currentmissintype, Missiontype::DestoryMain);
  ASSERT_EQ(s.tables.missions[7].EnemyMainTargetValue, 2);
  for (const BadPairing& c : {
           BadPairing{"too few", 7, "PetrolTanker", 9,
                      "enemy_generation.json: mission 8: field \"EnemyNames\": holds 1 targets, "
                      "fewer than missions.json's EnemyMainTargetValue 2"},
           BadPairing{"another kind", 7, "PetrolTanker,PoliceCar,PetrolTanker", 9,
                      "enemy_generation.json: mission 8: field \"EnemyNames[1]\": \"PoliceCar\" is "
                      "not the target EnemyIndexForUI 9 names (PetrolTanker)"},
           BadPairing{"a car among riders", 7, "NewCar3,PoliceCar", 4,
                      "mission 8: field \"EnemyNames[1]\": \"PoliceCar\" is not the target "
                      "EnemyIndexForUI 4 names (a rider)"},
       }) {
    SCOPED_TRACE(c.name);
    EnemySettings e = s.enemies;
    EnemyGenerationHandler& g = e.EnemyGenerateList[static_cast<std::size_t>(c.mission)];
    g.EnemyNames = Split(c.names);
    g.TotalEnemies = static_cast<int>(g.EnemyNames.size());
    g.DelayTimeToCreate.assign(g.EnemyNames.size(), 5);
    g.EnemyCreatePos.assign(g.EnemyNames.size(), 1);
    g.EnemyIndexForUI = c.index;
    std::vector<std::string> errors;
    EXPECT_FALSE(CheckMissionTables(s.tables.missions, e, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
  }
  // A list short of the mission list leaves a mission without its enemies.
  EnemySettings e = s.enemies;
  e.EnemyGenerateList.pop_back();
  std::vector<std::string> errors;
  EXPECT_FALSE(CheckMissionTables(s.tables.missions, e, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"missions\" holds 14 entries, missions.json's \"Allmissions\" 15"),
            std::string::npos)
      << errors[0];
}

}  // namespace
}  // namespace ts::content
