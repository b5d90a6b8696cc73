// SPDX-License-Identifier: MIT
// Every bike's own gun can finish a kill mission: the first mission (destroy 3 basic riders),
// ridden unhurt by the autopilot firing the bike's own gun, is completed within five minutes.
// A gun too weak for it (the one-shot beams cost a basic rider 0.3 a hit, the slow seeker falls
// short of riders ahead) belongs to no bike; every kind stays reachable by cycling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/cli.h"
#include "content/design_tables.h"
#include "weapons/weaponkind.h"

namespace ts {
namespace {

namespace fs = std::filesystem;

class BikeGuns : public ::testing::TestWithParam<int> {};

TEST_P(BikeGuns, TheBikesOwnGunFinishesTheFirstKillMission) {
  const int bike = GetParam();
  const fs::path dir = fs::temp_directory_path() / ("ts-bike-guns-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "help-seen.txt", report = dir / "report.json";
  std::ofstream(script) << "store IsHelpShown int 1\n";
  ASSERT_EQ(app::RunSim({"--mode", "mission", "--mission", "0", "--bike", std::to_string(bike),
                         "--autopilot", "--unhurt", "--seconds", "300", "--input",
                         script.string(), "--quiet", "--report", report.string()}),
            0);
  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in);
  const content::BikeRow* row = content::BikeRowFor(bike);
  ASSERT_TRUE(row);
  EXPECT_EQ(r["weapons"]["kind"], WeaponKindName(row->gun)) << "the ride changed the gun";
  EXPECT_EQ(r["mission_state"]["completed"], true)
      << row->name << " with its " << WeaponKindName(row->gun) << ": "
      << r["mission_state"]["kills"] << " of " << r["mission_state"]["target"]
      << " riders in five minutes";
}

INSTANTIATE_TEST_SUITE_P(EveryBike, BikeGuns, ::testing::Range(1, content::kBikeCount + 1));

}  // namespace
}  // namespace ts
