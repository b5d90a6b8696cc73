// SPDX-License-Identifier: MIT
// The designer tables in data/: every shipped table loads, and a broken one is reported by file,
// entry and field instead of being half used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "content/design_tables.h"
#include "content/scenes.h"
#include "engine/headless/test_context.h"
#include "engine/log_capture.h"
#include "platform/object.h"

namespace ts::content {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kShipped = TS_DATA_DIR;

json Read(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// A copy of the shipped tables in a scratch directory, with one change made to it.
fs::path BrokenCopy(const std::string& name, const std::function<void(const fs::path&)>& change) {
  const fs::path dir =
      fs::temp_directory_path() / ("ts-tables-" + std::to_string(::getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const auto& f : fs::directory_iterator(kShipped))
    if (f.path().extension() == ".json") fs::copy_file(f.path(), dir / f.path().filename());
  change(dir);
  return dir;
}

void Edit(const fs::path& file, const std::function<void(json&)>& change) {
  json j = Read(file);
  change(j);
  std::ofstream(file) << j.dump(2);
}

TEST(DesignTables, EveryShippedTableLoads) {
  DesignTables t;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadDesignTables(kShipped, t, errors)) << ::testing::PrintToString(errors);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(t.bikes.size(), static_cast<std::size_t>(kBikeCount));
  ASSERT_EQ(t.vehicles.size(), static_cast<std::size_t>(kVehicleModelCount));
  ASSERT_EQ(t.obstacleGroups.size(), static_cast<std::size_t>(kObstacleGroupCount));
  // Bike 1 keeps the class default top speed; every later garage bike is faster.
  EXPECT_EQ(t.bikes[0].Maxspeed, 50);
  for (std::size_t i = 1; i < t.bikes.size(); ++i)
    EXPECT_GT(t.bikes[i].Maxspeed, t.bikes[i - 1].Maxspeed) << t.bikes[i].name;
  for (const VehicleRow& v : t.vehicles) EXPECT_FALSE(v.paints.empty()) << v.name;
  for (const ObstacleGroupRow& g : t.obstacleGroups) EXPECT_FALSE(g.pieces.empty());
  // No table lies in data/ that nothing reads.
  std::set<std::string> files;
  for (const auto& f : fs::directory_iterator(kShipped))
    if (f.path().extension() == ".json") files.insert(f.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"bikes.json", "traffic_vehicles.json",
                                          "obstacle_groups.json", "weapons.json", "enemies.json",
                                          "enemy_generation.json", "missions.json"}));
}

TEST(DesignTables, TheGameFindsTheSourceTreesTables) {
  // Tests run from the build directory: the source tree's data/ is found without --data.
  std::error_code ec;
  EXPECT_TRUE(fs::equivalent(FindDataDir(), kShipped, ec)) << FindDataDir();
}

TEST(DesignTables, ABrokenTableNamesFileEntryAndField) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
    const char* expected;
  };
  const Case cases[] = {
      {"missing file", [](const fs::path& d) { fs::remove(d / "traffic_vehicles.json"); },
       "traffic_vehicles.json: cannot be read"},
      {"not json", [](const fs::path& d) { std::ofstream(d / "bikes.json") << "{\"bikes\": [,]}"; },
       "bikes.json: not valid JSON"},
      {"wrong count",
       [](const fs::path& d) { Edit(d / "bikes.json", [](json& j) { j["bikes"].erase(14); }); },
       "bikes.json: \"bikes\" needs 15 entries, not 14"},
      {"text for a number",
       [](const fs::path& d) {
         Edit(d / "bikes.json", [](json& j) { j["bikes"][2]["Maxspeed"] = "fast"; });
       },
       "bikes.json: bike 3 (\"Lime Dart\"): field \"Maxspeed\": must be a number"},
      {"missing field",
       [](const fs::path& d) {
         Edit(d / "bikes.json", [](json& j) { j["bikes"][0].erase("paint"); });
       },
       "bikes.json: bike 1 (\"Street Fifty\"): field \"paint\": missing"},
      {"bad colour",
       [](const fs::path& d) {
         Edit(d / "traffic_vehicles.json", [](json& j) { j["vehicles"][0]["paints"][1] = "red"; });
       },
       "traffic_vehicles.json: vehicle 1 (\"Hatchback\"): field \"paints[1]\": must be a colour"},
      {"out of range",
       [](const fs::path& d) {
         Edit(d / "traffic_vehicles.json", [](json& j) { j["vehicles"][1]["width"] = 2.0; });
       },
       "traffic_vehicles.json: vehicle 2 (\"Sedan\"): field \"width\": must be from 1 to 1.99"},
      {"misspelt field",
       [](const fs::path& d) {
         Edit(d / "traffic_vehicles.json", [](json& j) { j["vehicles"][4]["sirne"] = true; });
       },
       "vehicle 5 (\"Police car\"): field \"sirne\": unknown field"},
      {"unknown piece",
       [](const fs::path& d) {
         Edit(d / "obstacle_groups.json",
              [](json& j) { j["groups"][4]["pieces"][1]["kind"] = "cone"; });
       },
       "obstacle_groups.json: group 5, piece 2: field \"kind\": must be \"barricade\" or "
       "\"barrel\", not \"cone\""},
      {"piece off the road",
       [](const fs::path& d) {
         Edit(d / "obstacle_groups.json", [](json& j) { j["groups"][0]["pieces"][0]["x"] = -9; });
       },
       "obstacle_groups.json: group 1, piece 1: field \"x\": must be from -5 to 5, not -9"},
      {"fourteen missions",
       [](const fs::path& d) {
         Edit(d / "missions.json", [](json& j) { j["Allmissions"].erase(14); });
       },
       "missions.json: \"Allmissions\" needs 15 entries, not 14"},
      {"unknown mission kind",
       [](const fs::path& d) {
         Edit(d / "missions.json",
              [](json& j) { j["Allmissions"][0]["Currentmissintype"] = "Race"; });
       },
       "missions.json: mission 1: field \"Currentmissintype\": must be \"DestroyBasic\" or "
       "\"DestoryMain\" or \"Survive\" or \"BasicInTime\", not \"Race\""},
      {"a time on a kill mission",
       [](const fs::path& d) {
         Edit(d / "missions.json", [](json& j) { j["Allmissions"][0]["Missiontime"] = 30; });
       },
       "missions.json: mission 1: field \"Missiontime\": is not read by a mission of this "
       "Currentmissintype"},
      {"a survival mission without its time",
       [](const fs::path& d) {
         Edit(d / "missions.json", [](json& j) { j["Allmissions"][2].erase("Missiontime"); });
       },
       "missions.json: mission 3: field \"Missiontime\": missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DesignTables t;
    t.bikes.push_back(
        BikeRow{.name = "kept", .Maxspeed = 1, .paint = {}, .trim = {}, .wheelbase = 1});
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadDesignTables(BrokenCopy(c.name, c.change), t, errors));
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
    // Nothing of a broken set is taken: the tables held before stay as they were.
    ASSERT_EQ(t.bikes.size(), 1u);
    EXPECT_EQ(t.bikes[0].name, "kept");
  }
}

TEST(DesignTables, WithoutTablesTheBuildersBuildNothingAndSaySo) {
  engine::TestContext ctx;
  RegisterAll();
  engine::LogCapture log;
  SetDataDir(BrokenCopy("no bikes", [](const fs::path& d) { fs::remove(d / "bikes.json"); }));
  std::vector<std::string> errors;
  EXPECT_FALSE(UseDesignTables(errors));
  EXPECT_EQ(BikeRowFor(1), nullptr);
  EXPECT_EQ(VehicleRowFor(1), nullptr);
  EXPECT_EQ(Instantiate("NewCars/NewCar1"), nullptr);
  EXPECT_EQ(Instantiate("ObstacleType5"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NewCars/NewCar1"));
  // Good tables again for whatever runs next in this process.
  SetDataDir(kShipped);
  errors.clear();
  ASSERT_TRUE(UseDesignTables(errors));
  ASSERT_TRUE(BikeRowFor(15));
  EXPECT_EQ(BikeRowFor(16), nullptr);
  EXPECT_TRUE(Instantiate("NewCars/NewCar1"));
}

}  // namespace
}  // namespace ts::content
