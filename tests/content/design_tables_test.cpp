// SPDX-License-Identifier: MIT
// The designer tables in data/, through the one registry that reads them: every shipped table
// loads, every file in data/ is a registered table with its section in data/README.md, and a
// broken one is reported by file, entry and field instead of being half used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "content/game_scenes.h"
#include "content/tables.h"
#include "engine/log_capture.h"
#include "engine/testing/test_context.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"

namespace ts::content {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// Most of these tests copy the shipped tables to a scratch folder, damage the copy, load it with
// LoadTables and compare the error text with the part they expect. BrokenCopy makes the copy and
// hands it to a change function, which uses Edit for a change to the JSON values and Slurp for one
// to the raw text. The loading tests fill a local GameTables. The last two go through SetDataDir
// and UseTables instead, which set the tables in use for the whole process, so they end by putting
// the shipped ones back.
const fs::path kShipped = TS_DATA_DIR;

// Returns the bytes untouched, so a test can make text that a json value cannot hold, such as an
// object with the same key twice. A file that does not open gives an empty string.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// json::parse throws on malformed text, so this and Edit need a file that is still well formed.
json Read(const fs::path& p) {
  std::ifstream in(p);
  return json::parse(in);
}

// Every .json file under `dir`, by its path inside it.
std::set<std::string> JsonFiles(const fs::path& dir) {
  std::set<std::string> files;
  // Paths are taken relative to `dir` and written with forward slashes, so a table in a subfolder
  // comes out as "publisher/<name>.json", the form that can be compared with the registry's names.
  for (const auto& f : fs::recursive_directory_iterator(dir))
    if (f.path().extension() == ".json")
      files.insert(f.path().lexically_relative(dir).generic_string());
  return files;
}

// A copy of the shipped tables in a scratch directory, with one change made to it.
fs::path BrokenCopy(const std::string& name, const std::function<void(const fs::path&)>& change) {
  // The process id keeps test programs running at the same time out of each other's copies. Within
  // one process the same name gives the same folder again.
  const fs::path dir =
      fs::temp_directory_path() / ("ts-tables-" + std::to_string(::getpid())) / name;
  // A folder left by an earlier call with this name still holds that call's damage, perhaps a
  // directory where a file belongs, which copy_file could not replace.
  fs::remove_all(dir);
  // copy_file makes no folders, so the subfolder must exist before the loop. A shipped table in
  // any other subfolder would need its folder made here too.
  fs::create_directories(dir / "publisher");
  for (const std::string& f : JsonFiles(kShipped)) fs::copy_file(kShipped / f, dir / f);
  change(dir);
  return dir;
}

void Edit(const fs::path& file, const std::function<void(json&)>& change) {
  json j = Read(file);
  change(j);
  // Read has closed the file before this opens and empties it. The stream is a temporary, so the
  // text is flushed and the file closed by the end of the statement, before a loader opens it.
  std::ofstream(file) << j.dump(2);
}

TEST(DesignTables, EveryShippedTableLoads) {
  GameTables all;
  std::vector<std::string> errors;
  ASSERT_TRUE(LoadTables(kShipped, all, errors)) << ::testing::PrintToString(errors);
  EXPECT_TRUE(errors.empty());
  const DesignTables& t = all.design;
  // These sizes are asserted, not just expected, because the lines below index into the rows.
  ASSERT_EQ(t.bikes.size(), static_cast<std::size_t>(kBikeCount));
  ASSERT_EQ(t.vehicles.size(), static_cast<std::size_t>(kVehicleModelCount));
  ASSERT_EQ(t.obstacleGroups.size(), static_cast<std::size_t>(kObstacleGroupCount));
  // Bike 1 keeps the class default top speed; every later garage bike is faster.
  EXPECT_EQ(t.bikes[0].Maxspeed, 50);
  // Each bike is compared with the one before it, so two neighbours with equal top speeds fail as
  // well.
  for (std::size_t i = 1; i < t.bikes.size(); ++i)
    EXPECT_GT(t.bikes[i].Maxspeed, t.bikes[i - 1].Maxspeed) << t.bikes[i].name;
  for (const VehicleRow& v : t.vehicles) EXPECT_FALSE(v.paints.empty()) << v.name;
  for (const ObstacleGroupRow& g : t.obstacleGroups) EXPECT_FALSE(g.pieces.empty());
}

// No table lies in data/ that the registry does not read, each registered file is read by one
// entry, and each entry has its section in data/README.md listing its fields.
TEST(DesignTables, TheRegistryReadsEveryFileInDataAndTheReadmeDescribesEach) {
  // Collects the file names over all entries. insert() reports false for a name already there,
  // which is how a file claimed twice is caught.
  std::set<std::string> registered;
  const std::string readme = Slurp(kShipped / "README.md");
  for (const RegisteredTable& table : TableRegistry()) {
    EXPECT_FALSE(table.files.empty()) << table.section;
    for (std::string_view f : table.files)
      EXPECT_TRUE(registered.insert(std::string(f)).second) << f << " registered twice";
    // The leading newline ties the match to the start of a line, so a deeper heading such as "###
    // " or a mention within a sentence does not count.
    EXPECT_NE(readme.find("\n## " + std::string(table.section)), std::string::npos)
        << "data/README.md has no section \"## " << table.section << "\"";
  }
  // Set equality checks both directions: an unregistered file is extra on the left, a registered
  // file that is not shipped is extra on the right.
  EXPECT_EQ(JsonFiles(kShipped), registered);
}

TEST(DesignTables, TheGameFindsTheSourceTreesTables) {
  // Tests run from the build directory: the source tree's data/ is found without --data.
  std::error_code ec;
  // Compares the folders themselves, not their spelling, so a relative path or a link to the same
  // place passes. With `ec`, a path that does not exist gives false instead of an exception.
  EXPECT_TRUE(fs::equivalent(FindDataDir(), kShipped, ec)) << FindDataDir();
}

TEST(DesignTables, ABrokenTableNamesFileEntryAndField) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
    const char* expected;
  };
  // Each change must cause exactly one error. Indexes in the edits count from 0 while the messages
  // count rows from 1, so bikes[2] is reported as bike 3. `expected` is a part of the message and
  // leaves out text that depends on the folder or on shipped values not under test.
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
         // The row is counted from 1 but an index inside a field name from 0: vehicles[0],
         // paints[1] is reported as vehicle 1, "paints[1]".
         Edit(d / "traffic_vehicles.json", [](json& j) { j["vehicles"][0]["paints"][1] = "red"; });
       },
       "traffic_vehicles.json: vehicle 1 (\"Hatchback\"): field \"paints[1]\": must be a colour"},
      {"out of range",
       [](const fs::path& d) {
         // Just past the upper limit of 1.99, so this also pins where the range ends.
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
         // The value itself is reasonable; it is refused because a mission of this kind does not
         // read it. The survival case at the end of the list is the reverse, a kind that cannot do
         // without it.
         Edit(d / "missions.json", [](json& j) { j["Allmissions"][0]["Missiontime"] = 30; });
       },
       "missions.json: mission 1: field \"Missiontime\": is not read by a mission of this "
       "Currentmissintype"},
      {"a runaway value is quoted as a short prefix",
       [](const fs::path& d) {
         // The message must quote only the start of the 100000 characters; the length check in the
         // loop below holds it to that.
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
         // The second key has to be put in as text, since a json object keeps one value per key.
         std::string text = Slurp(d / "bikes.json");
         const auto at = text.find("\"Speed\": 0.4,");
         // Ends only this lambda, so the case then loads an unchanged copy. It fails here when
         // bikes.json no longer holds this exact text, spacing included.
         ASSERT_NE(at, std::string::npos);
         text.insert(at, "\"Speed\": 0.9, ");
         std::ofstream(d / "bikes.json") << text;
       },
       "bikes.json: key \"Speed\" given twice in one object (byte "},
      {"a clip louder than full scale",
       [](const fs::path& d) {
         Edit(d / "sounds.json", [](json& j) { j["clips"][0]["peak"] = 2; });
       },
       "sounds.json: clip 1 (\"engine_bike_idle\"): field \"peak\": must be from 0.01 to 1, not 2"},
      {"an unknown recipe",
       [](const fs::path& d) {
         Edit(d / "sounds.json", [](json& j) { j["clips"][3]["recipe"] = "Kazoo"; });
       },
       "sounds.json: clip 4 (\"engine_car\"): field \"recipe\": must be \"Engine\" or"},
      {"a clip listed twice",
       [](const fs::path& d) {
         Edit(d / "sounds.json", [](json& j) { j["clips"][1]["name"] = "engine_bike_idle"; });
       },
       "field \"name\": \"engine_bike_idle\" is listed twice"},
      {"a music clip naming no score",
       [](const fs::path& d) {
         // The clip is found by name, so the order of sounds.json may change; the expected text
         // leaves out the clip number for the same reason.
         Edit(d / "sounds.json", [](json& j) {
           for (json& c : j["clips"])
             if (c["name"] == "music_race") c["text"] = "rock";
         });
       },
       "(\"music_race\"): field \"text\": music.json has no score \"rock\""},
      {"a score shorter than its clip",
       [](const fs::path& d) {
         // Removes the eighth bar. At four beats a bar and 130 beats a minute, 7 bars last 7 * 4 *
         // 60 / 130 = 12.92308 s, while the clip's 14.76923 s are 8 bars.
         Edit(d / "music.json", [](json& j) { j["scores"][0]["bars"].erase(7); });
       },
       "(\"music_race\"): field \"seconds\": 7 bars of score \"race\" at 130 beats a minute "
       "last 12.92308 s, not 14.76923"},
      {"an unknown instrument",
       [](const fs::path& d) {
         Edit(d / "music.json", [](json& j) { j["scores"][1]["parts"][0]["instrument"] = "tuba"; });
       },
       "music.json: score 2 (\"results\"), part 1: field \"instrument\": must be \"pad\" or"},
      {"notes for a drum",
       [](const fs::path& d) {
         Edit(d / "music.json", [](json& j) { j["scores"][0]["parts"][1]["notes"] = {0, 12}; });
       },
       "music.json: score 1 (\"race\"), part 2: field \"notes\": this instrument plays no notes"},
      {"a range the wrong way round",
       [](const fs::path& d) {
         Edit(d / "effects.json", [](json& j) { j["effects"][0]["speed"] = {2, 1.2}; });
       },
       "effects.json: effect 1 (\"Dust\"): field \"speed\": needs 2 numbers, the least first"},
      {"a colour of five numbers",
       [](const fs::path& d) {
         Edit(d / "effects.json", [](json& j) {
           j["effects"][1]["start_color"] = {1, 1, 1, 1, 1};
         });
       },
       "effects.json: effect 2 (\"Nitro\"): field \"start_color\": needs 3 or 4 fractions"},
      {"an effect no builder makes",
       [](const fs::path& d) {
         // The copy keeps every field of a good effect, so the new name is the one thing wrong. It
         // lands in eighth place, which ties the expected "effect 8" to the seven effects shipped.
         Edit(d / "effects.json", [](json& j) {
           json extra = j["effects"][0];
           extra["name"] = "Smoke";
           j["effects"].push_back(extra);
         });
       },
       "effects.json: effect 8 (\"Smoke\"): field \"name\": no builder asks for the effect "
       "\"Smoke\""},
      {"a camera without its slight shake",
       [](const fs::path& d) {
         Edit(d / "camera.json", [](json& j) { j["camera"][0]["shakes"].erase(1); });
       },
       "camera.json: camera 1: field \"shakes\": needs the shake \"Shakeslight\""},
      {"a misspelt voice line",
       [](const fs::path& d) {
         Edit(d / "bike_parts.json",
              [](json& j) { j["parts"][0]["voice_clips"][2] = "voice_woah"; });
       },
       "bike_parts.json: parts 1: field \"voice_clips[2]\": no such clip \"voice_woah\""},
      {"two end colours for one look",
       [](const fs::path& d) {
         // Relies on the first look already having an "end_shade"; the added "end_color" then
         // makes the pair that is refused.
         Edit(d / "shot_looks.json", [](json& j) { j["looks"][0]["end_color"] = {1, 1, 1}; });
       },
       "shot_looks.json: look 1 (\"impact\"): field \"end_color\": give \"end_color\" or "
       "\"end_shade\", not both"},
      {"a fog that ends before it starts",
       [](const fs::path& d) {
         // Relies on the night look's fog_start being 20 or more; with a lower one this would be a
         // valid fog.
         Edit(d / "race_looks.json", [](json& j) { j["looks"][1]["fog_end"] = 20; });
       },
       "race_looks.json: look 2 (\"night\"): field \"fog_end\": must be beyond fog_start"},
      {"half a barrel",
       [](const fs::path& d) {
         Edit(d / "turret.json", [](json& j) { j["turret"][0]["barrels"] = 2.5; });
       },
       "turret.json: turret 1: field \"barrels\": must be a whole number"},
      {"a survival mission without its time",
       [](const fs::path& d) {
         Edit(d / "missions.json", [](json& j) { j["Allmissions"][2].erase("Missiontime"); });
       },
       "missions.json: mission 3: field \"Missiontime\": missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameTables t;
    // A marker row that stands for tables loaded earlier. It shows whether a failed load has
    // overwritten or cleared what the caller held.
    t.design.bikes.push_back(
        BikeRow{.name = "kept", .Maxspeed = 1, .paint = {}, .trim = {}, .wheelbase = 1});
    std::vector<std::string> errors;
    EXPECT_FALSE(LoadTables(BrokenCopy(c.name, c.change), t, errors));
    // Exactly one: a single mistake must not set off further errors in tables that refer to the
    // damaged one. The assert also guards errors[0] below, and when it fails the remaining cases
    // do not run.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0].substr(0, 400);
    // The limit covers the whole line, the scratch folder's path included.
    EXPECT_LT(errors[0].size(), 400u) << errors[0].substr(0, 400);
    // Nothing of a broken set is taken: the tables held before stay as they were.
    ASSERT_EQ(t.design.bikes.size(), 1u);
    EXPECT_EQ(t.design.bikes[0].name, "kept");
    // sounds.json is undamaged in most cases, yet its clips must not appear either: the load is
    // all or nothing across files.
    EXPECT_TRUE(t.clips.empty());
  }
}

// Every registered file, whatever reads it, reports damage to the file itself in the same form:
// "<path>: ...", one short line naming the file, never a crash and never a half-used set.
TEST(DesignTables, EveryTableGivesTheSameErrorFormForADamagedFile) {
  const std::string runaway(100000, 'k');
  // Byte positions in the expected texts count from 1. In {"x": [1,} the closing brace, where a
  // value should stand, is byte 10.
  const struct {
    const char* what;
    std::function<void(const fs::path&)> damage;
    std::string expected;
  } damages[] = {
      {"damaged", [](const fs::path& f) { std::ofstream(f) << "{\"x\": [1,}"; },
       ": not valid JSON (byte 10)"},
      {"repeated key",
       [](const fs::path& f) {
         // Read before the next line opens the file for writing, which empties it.
         const std::string text = Slurp(f);
         // substr(1) drops the table's own opening brace, so its contents follow the two added
         // keys in one object. The second "dup" opens at byte 12, and the good remainder shows
         // that the repeat alone is enough to refuse the file.
         std::ofstream(f) << "{\"dup\": 1, \"dup\": 2, " + text.substr(1);
       },
       ": key \"dup\" given twice in one object (byte 12)"},
      {"runaway key",
       [&](const fs::path& f) {
         const std::string text = Slurp(f);
         std::ofstream(f) << "{\"" + runaway + "\": 1, " + text.substr(1);
       },
       ": unknown key \"kkkk"},
      {"missing", [](const fs::path& f) { fs::remove(f); },
       ": cannot be read: there is no such file"},
      {"a directory in its place",
       [](const fs::path& f) {
         // The file has to go first, since a directory cannot be made under a name that is taken.
         // The folder inside it keeps the directory from being empty.
         fs::remove(f);
         fs::create_directories(f / "inside");
       },
       ": is a directory, not a file"},
      {"200 KB of garbage",
       [](const fs::path& f) {
         std::string junk(200 * 1024, '\0');
         // The bytes come from the index alone, so every run writes the same junk. The first is 0,
         // which cannot begin a JSON text, hence the error at byte 1.
         for (std::size_t i = 0; i < junk.size(); ++i)
           junk[i] = static_cast<char>((i * 2654435761u) >> 13);
         std::ofstream(f, std::ios::binary) << junk;
       },
       ": not valid JSON (byte 1)"},
      {"a list where the object of lists goes",
       [](const fs::path& f) { std::ofstream(f) << "[1, 2, 3]"; },
       ": must hold an object of lists, not a list (byte 1)"},
      {"a number for every list",
       [](const fs::path& f) {
         json j = Read(f);
         // `value` refers into `j`, so the assignment changes the document. The keys stay, so the
         // complaint is about what they hold and not about unknown keys.
         for (auto& [key, value] : j.items()) value = 5;
         std::ofstream(f) << j.dump(2);
       },
       ": must hold a list \""},
  };
  for (const RegisteredTable& table : TableRegistry()) {
    for (std::string_view file : table.files) {
      for (const auto& d : damages) {
        SCOPED_TRACE(std::string(file) + ", " + d.what);
        // The folder is named after the damage alone and is made afresh for the next file, so one
        // file at a time is damaged.
        const fs::path dir = BrokenCopy(std::string("form-") + d.what,
                                        [&](const fs::path& at) { d.damage(at / file); });
        GameTables t;
        std::vector<std::string> errors;
        EXPECT_FALSE(LoadTables(dir, t, errors));
        EXPECT_TRUE(t.clips.empty() && t.design.bikes.empty());
        const std::string path = (dir / file).string();
        // Other lines may come with the wanted one, as tables that refer to the damaged file can
        // complain too, so their number is not checked. One line must begin with the full path and
        // the expected text; all must be short.
        bool found = false;
        for (const std::string& line : errors) {
          EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
          found = found || line.find(path + d.expected) == 0;
        }
        EXPECT_TRUE(found) << ::testing::PrintToString(errors).substr(0, 2000);
      }
    }
  }
}

// The builders build from the tables in use, not from numbers of their own.
TEST(DesignTables, TheBuildersTakeTheirNumbersFromTheTables) {
  engine::TestContext ctx;
  RegisterAll();
  // SetDataDir chooses the folder and UseTables loads from it, so both calls are needed before
  // anything is instantiated.
  SetDataDir(BrokenCopy("tuned", [](const fs::path& d) {
    Edit(d / "bike_parts.json", [](json& j) {
      j["parts"][0]["mass"] = 210;
      j["parts"][0]["lamp_range"] = 45;
    });
    Edit(d / "turret.json", [](json& j) { j["turret"][0]["barrels"] = 2; });
    Edit(d / "effects.json", [](json& j) { j["effects"][0]["rate"] = 55; });
    Edit(d / "shot_looks.json", [](json& j) { j["looks"][0]["max_particles"] = 5; });
  }));
  std::vector<std::string> errors;
  ASSERT_TRUE(UseTables(errors)) << ::testing::PrintToString(errors);
  GameObject* bike = Instantiate("NewCars/NewCar1");
  ASSERT_NE(bike, nullptr);
  EXPECT_EQ(bike->GetComponent<Rigidbody>()->mass(), 210);
  // The argument true takes in inactive children, so the lamp is found whether or not it is
  // switched on.
  const auto lights = bike->GetComponentsInChildren<Light>(true);
  ASSERT_EQ(lights.size(), 1u);
  EXPECT_EQ(lights[0]->range, 45);
  int sockets = 0, dust = 0;
  // A std::function because the lambda calls itself, which it can do only through a named variable
  // it captures by reference.
  std::function<void(Transform*)> walk = [&](Transform* t) {
    sockets += t->gameObject().name() == "Socket";
    if (t->gameObject().name() == "Dust") {
      ++dust;
      EXPECT_EQ(t->gameObject().GetComponent<ParticleSystem>()->rateOverTime, 55);
    }
    for (int i = 0; i < t->childCount(); ++i) walk(t->GetChild(i));
  };
  walk(&bike->transform());
  // One socket for each barrel: the edited turret has 2.
  EXPECT_EQ(sockets, 2);
  // Also proves that the rate check inside `walk` ran; with no "Dust" object found it would have
  // passed without testing anything.
  EXPECT_EQ(dust, 2);
  // A projectile's hit: the template's particles (10 for the Vulcan's) times the look's share.
  GameObject* impact = Instantiate("Weapons/vulcanImpact");
  ASSERT_NE(impact, nullptr);
  // 10 particles times the edited max_particles of 5.
  EXPECT_EQ(impact->GetComponent<ParticleSystem>()->maxParticles, 50);
  // The shipped tables again for whatever runs next in this process.
  SetDataDir(kShipped);
  errors.clear();
  ASSERT_TRUE(UseTables(errors));
}

TEST(DesignTables, WithoutTablesTheBuildersBuildNothingAndSaySo) {
  engine::TestContext ctx;
  RegisterAll();
  // Made before the failing calls below, so that the error they log is captured.
  engine::LogCapture log;
  SetDataDir(BrokenCopy("no bikes", [](const fs::path& d) { fs::remove(d / "bikes.json"); }));
  std::vector<std::string> errors;
  EXPECT_FALSE(UseTables(errors));
  EXPECT_EQ(BikeRowFor(1), nullptr);
  // traffic_vehicles.json is intact in this copy, but the missing bikes.json keeps the whole set
  // from use, so vehicles and obstacles are refused along with the bikes.
  EXPECT_EQ(VehicleRowFor(1), nullptr);
  EXPECT_EQ(Instantiate("NewCars/NewCar1"), nullptr);
  EXPECT_EQ(Instantiate("ObstacleType5"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "NewCars/NewCar1"));
  // Good tables again for whatever runs next in this process.
  SetDataDir(kShipped);
  errors.clear();
  ASSERT_TRUE(UseTables(errors));
  // Rows are asked for by number from 1, so 15 is the last bike and 16 is past the end, answered
  // with null.
  ASSERT_TRUE(BikeRowFor(15));
  EXPECT_EQ(BikeRowFor(16), nullptr);
  EXPECT_TRUE(Instantiate("NewCars/NewCar1"));
}

}  // namespace
}  // namespace ts::content
