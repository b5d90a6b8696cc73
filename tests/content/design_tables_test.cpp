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
#include "content/enemy_tables.h"
#include "content/game_scenes.h"
#include "content/publisher_tables.h"
#include "content/service_tables.h"
#include "content/weapon_tables.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/object.h"

namespace ts::content {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

const fs::path kShipped = TS_DATA_DIR;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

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
  fs::create_directories(dir / "publisher");
  for (const auto& f : fs::directory_iterator(kShipped / "publisher"))
    if (f.path().extension() == ".json")
      fs::copy_file(f.path(), dir / "publisher" / f.path().filename());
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
      {"a runaway value is quoted as a short prefix",
       [](const fs::path& d) {
         Edit(d / "bikes.json", [](json& j) { j["bikes"][0]["gun"] = std::string(100000, 'x'); });
       },
       "bikes.json: bike 1 (\"Street Fifty\"): field \"gun\": must be \"Vulcan\" or"},
      {"a misspelt engine clip",
       [](const fs::path& d) {
         Edit(d / "traffic_vehicles.json",
              [](json& j) { j["vehicles"][0]["engine"] = "engine_cra"; });
       },
       "traffic_vehicles.json: vehicle 1 (\"Hatchback\"): field \"engine\": no such clip "
       "\"engine_cra\""},
      {"a key given twice",
       [](const fs::path& d) {
         std::string text = Slurp(d / "bikes.json");
         const auto at = text.find("\"Speed\": 0.4,");
         ASSERT_NE(at, std::string::npos);
         text.insert(at, "\"Speed\": 0.9, ");
         std::ofstream(d / "bikes.json") << text;
       },
       "bikes.json: key \"Speed\" given twice in one object (byte "},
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
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0].substr(0, 400);
    EXPECT_LT(errors[0].size(), 400u) << errors[0].substr(0, 400);
    // Nothing of a broken set is taken: the tables held before stay as they were.
    ASSERT_EQ(t.bikes.size(), 1u);
    EXPECT_EQ(t.bikes[0].name, "kept");
  }
}

// Every table file, whatever reads it, reports a damaged text, a repeated key and a runaway
// unknown key in the same form: "<path>: ... (byte N)", one short line each.
TEST(DesignTables, EveryTableGivesTheSameErrorFormWithTheBytePosition) {
  using Loader = std::function<bool(const fs::path&, std::vector<std::string>&)>;
  const Loader design = [](const fs::path& d, std::vector<std::string>& e) {
    DesignTables t;
    return LoadDesignTables(d, t, e);
  };
  const Loader weapons = [](const fs::path& d, std::vector<std::string>& e) {
    WeaponTables t;
    return LoadWeaponTables(d, t, e);
  };
  const Loader enemies = [](const fs::path& d, std::vector<std::string>& e) {
    EnemySettings t;
    return LoadEnemyTables(d, t, e);
  };
  const Loader coordinator = [](const fs::path& d, std::vector<std::string>& e) {
    CoordinatorDefaults t;
    return LoadPublisherTable(d, t, e);
  };
  const Loader services = [](const fs::path& d, std::vector<std::string>& e) {
    PublisherSettings t;
    return LoadServiceTables(d, t, e);
  };
  const std::pair<const char*, Loader> files[] = {
      {"bikes.json", design},
      {"traffic_vehicles.json", design},
      {"obstacle_groups.json", design},
      {"missions.json", design},
      {"weapons.json", weapons},
      {"enemies.json", enemies},
      {"enemy_generation.json", enemies},
      {"publisher/coordinator.json", coordinator},
      {"publisher/notifications.json", services},
      {"publisher/push.json", services},
      {"publisher/social.json", services},
      {"publisher/playgames.json", services},
  };
  const std::string runaway(100000, 'k');
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> change;
    std::string expected;
  } damages[] = {
      {"damaged", [](const std::string&) { return std::string("{\"x\": [1,}"); },
       ": not valid JSON (byte 10)"},
      {"repeated key",
       [](const std::string& text) { return "{\"dup\": 1, \"dup\": 2, " + text.substr(1); },
       ": key \"dup\" given twice in one object (byte 12)"},
      {"runaway key",
       [&](const std::string& text) { return "{\"" + runaway + "\": 1, " + text.substr(1); },
       ": unknown key \"kkkk"},
  };
  for (const auto& [file, load] : files) {
    for (const auto& d : damages) {
      SCOPED_TRACE(std::string(file) + ", " + d.what);
      const fs::path dir = BrokenCopy(std::string("form-") + d.what, [&](const fs::path& at) {
        const std::string changed = d.change(Slurp(at / file));
        std::ofstream(at / file) << changed;
      });
      std::vector<std::string> errors;
      EXPECT_FALSE(load(dir, errors));
      const std::string path = (dir / file).string();
      bool found = false;
      for (const std::string& line : errors) {
        EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
        found = found || line.find(path + d.expected) == 0;
      }
      EXPECT_TRUE(found) << ::testing::PrintToString(errors).substr(0, 2000);
    }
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
