// SPDX-License-Identifier: MIT
#include "content/enemy_tables.h"

#include <algorithm>
#include <array>
#include <string>

#include <fmt/format.h>

#include "content/design_tables.h"
#include "content/table_reader.h"
#include "content/tables.h"
#include "platform/log.h"

namespace ts::content {

namespace {

namespace fs = std::filesystem;

// Enemy guns fire only the kinds whose shots end by themselves: held beams and the flame end
// only on the player's release.
constexpr std::array<std::string_view, 7> kEnemyKinds{
    "Vulcan", "SoloGun", "Sniper", "Seeker", "RailGun", "PlasmaGun", "LaserImpulse"};
// The enemy templates that are not garage bikes (content/enemy_prefabs.cpp builds them).
constexpr std::array<std::string_view, 3> kEnemyCars{"PoliceCar", "PetrolTanker",
                                                     "PoliceHelicopter"};

// Fills `s` in place. What only this game's rules can reject, such as a wrong template or gun,
// goes to `errors`; the entry itself records faults of form, so the caller has to look at both.
void ReadSpawner(TableEntry& e, EnemySettings& s, std::vector<std::string>& errors,
                 const std::string& where) {
  auto riders = [&](const char* field) {
    std::vector<std::string> names = e.Texts(field);
    // Checks every name without stopping at the first bad one. The index in the message counts
    // from 0, as in the JSON list.
    for (std::size_t i = 0; i < names.size(); ++i)
      if (!IsRiderResource(names[i]))
        errors.push_back(fmt::format("{}: field \"{}[{}]\": {} is not a rider template", where,
                                     field, i, ShownText("NewCars/" + names[i])));
    return names;
  };
  s.EnemyBasicNames = riders("EnemyBasicNames");
  s.EnemyMainNames = riders("EnemyMainNames");
  const std::vector<std::string> kinds = e.Texts("BasicEnemyBulletTypes");
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    bool fits = false;
    for (std::string_view k : kEnemyKinds) fits = fits || k == kinds[i];
    // The parse result is used without a test, so each name in kEnemyKinds must be one
    // ParseWeaponKind knows. The message below spells the list out and has to change with it.
    if (fits)
      s.BasicEnemyBulletTypes.push_back(*ParseWeaponKind(kinds[i]));
    else
      errors.push_back(fmt::format(
          "{}: field \"BasicEnemyBulletTypes[{}]\": {} is not a kind enemies fire (Vulcan, "
          "SoloGun, Sniper, Seeker, RailGun, PlasmaGun, LaserImpulse)",
          where, i, ShownText(kinds[i])));
  }
  // The only spawner field with a fallback: 12 when it is left out.
  s.AIListLength = static_cast<int>(e.Number("AIListLength", 1, 200, 12));
  e.RejectUnknownFields();
}

EnemyGenerationHandler ReadMission(TableEntry& e, std::vector<std::string>& errors,
                                   const std::string& where) {
  EnemyGenerationHandler m;
  m.TotalEnemies = static_cast<int>(e.Number("TotalEnemies", 0, 1000));
  for (double d : e.Numbers("DelayTimeToCreate", 0, 36000))
    m.DelayTimeToCreate.push_back(static_cast<float>(d));
  m.EnemyNames = e.Texts("EnemyNames");
  // The values come as doubles, and the cast cuts fractions off: 0.5 would become 0.
  for (double p : e.Numbers("EnemyCreatePos", 0, 1))
    m.EnemyCreatePos.push_back(static_cast<int>(p));
  m.EnemyIndexForUI = static_cast<int>(e.Number("EnemyIndexForUI", 0, 100));
  e.RejectUnknownFields();
  // The three lists run in parallel, one entry per enemy, so each needs at least TotalEnemies
  // entries. Longer is allowed: with TotalEnemies 3, five delays pass and two are an error.
  auto short_list = [&](const char* field, std::size_t n) {
    if (static_cast<std::size_t>(m.TotalEnemies) > n)
      errors.push_back(fmt::format("{}: field \"{}\": holds {} entries, fewer than TotalEnemies {}",
                                   where, field, n, m.TotalEnemies));
  };
  short_list("DelayTimeToCreate", m.DelayTimeToCreate.size());
  short_list("EnemyNames", m.EnemyNames.size());
  short_list("EnemyCreatePos", m.EnemyCreatePos.size());
  // Covers the whole list, including names beyond TotalEnemies.
  for (std::size_t i = 0; i < m.EnemyNames.size(); ++i)
    if (!IsEnemyResource(m.EnemyNames[i]))
      errors.push_back(fmt::format("{}: field \"EnemyNames[{}]\": no enemy template {}", where, i,
                                   ShownText("NewCars/" + m.EnemyNames[i])));
  return m;
}

}  // namespace

bool IsRiderResource(std::string_view name) {
  // Compares the whole name with NewCar1 to NewCar15, so "NewCar16" and "NewCar01" both fail. The
  // range follows kBikeCount, so a longer garage needs no change here.
  for (int n = 1; n <= kBikeCount; ++n)
    if (name == fmt::format("NewCar{}", n)) return true;
  return false;
}

bool IsEnemyResource(std::string_view name) {
  if (IsRiderResource(name)) return true;
  for (std::string_view c : kEnemyCars)
    if (c == name) return true;
  return false;
}

bool LoadSpawnerTable(const fs::path& dir, EnemySettings& out, std::vector<std::string>& errors) {
  EnemySettings read;
  TableFile file(dir, "enemies.json", "spawner", 1, "spawner");
  // Errors found by the checks here are kept apart from the file's own. Both lists must be empty
  // for success, and both are passed on before that is decided.
  std::vector<std::string> own;
  for (TableEntry& e : file.entries())
    ReadSpawner(e, read, own, (dir / "enemies.json").string() + ": spawner 1");
  errors.insert(errors.end(), file.errors().begin(), file.errors().end());
  errors.insert(errors.end(), own.begin(), own.end());
  if (!file.errors().empty() || !own.empty()) return false;
  // This file holds no generation list, so the one already in `out` is carried over; without this
  // line the assignment below would wipe it.
  read.EnemyGenerateList = std::move(out.EnemyGenerateList);
  out = std::move(read);
  return true;
}

bool LoadEnemyGeneration(const fs::path& dir, std::vector<EnemyGenerationHandler>& out,
                         std::vector<std::string>& errors) {
  // Takes any number of entries, because the right number depends on missions.json;
  // CheckMissionTables compares the two.
  TableFile file(dir, "enemy_generation.json", "missions", TableFile::kAnyCount, "mission");
  std::vector<std::string> own;
  std::vector<EnemyGenerationHandler> read;
  std::size_t i = 0;
  for (TableEntry& e : file.entries())
    read.push_back(ReadMission(
        e, own, fmt::format("{}: mission {}", (dir / "enemy_generation.json").string(), ++i)));
  errors.insert(errors.end(), file.errors().begin(), file.errors().end());
  errors.insert(errors.end(), own.begin(), own.end());
  if (!file.errors().empty() || !own.empty()) return false;
  out = std::move(read);
  return true;
}

bool LoadEnemyTables(const fs::path& dir, EnemySettings& out, std::vector<std::string>& errors) {
  EnemySettings read;
  bool ok = LoadSpawnerTable(dir, read, errors);
  // Called before `&& ok` is tested, so both files report their errors in one run. `out` changes
  // only when both are good.
  ok = LoadEnemyGeneration(dir, read.EnemyGenerateList, errors) && ok;
  if (ok) out = std::move(read);
  return ok;
}

std::string_view MainTargetTemplate(int EnemyIndexForUI) {
  switch (EnemyIndexForUI) {
    case 8:
      return "PoliceCar";
    case 9:
      return "PetrolTanker";
    case 10:
      return "PoliceHelicopter";
    default:
      // An empty name means the target is a rider, with no single template to match;
      // CheckMissionTables relies on this.
      return {};
  }
}

// Compares tables that are each valid alone: entry i of the generation list belongs to mission i.
// It only adds errors and changes neither table.
bool CheckMissionTables(const std::vector<Missiondata>& missions, const EnemySettings& enemies,
                        std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  const auto& lists = enemies.EnemyGenerateList;
  if (lists.size() != missions.size())
    errors.push_back(fmt::format(
        "enemy_generation.json: \"missions\" holds {} entries, missions.json's \"Allmissions\" {}",
        lists.size(), missions.size()));
  // Stops at the shorter list, so after a count mismatch the missions present in both are still
  // checked.
  for (std::size_t i = 0; i < std::min(lists.size(), missions.size()); ++i) {
    const Missiondata& m = missions[i];
    // The other mission types store 0 as their main target, so there is nothing to compare.
    if (m.Currentmissintype != Missiontype::DestoryMain) continue;
    const EnemyGenerationHandler& g = lists[i];
    const std::string_view kind = MainTargetTemplate(g.EnemyIndexForUI);
    int of_kind = 0;
    // Names past TotalEnemies don't count towards the target, and a list shorter than TotalEnemies
    // is not read past its end.
    for (int k = 0; k < g.TotalEnemies && static_cast<std::size_t>(k) < g.EnemyNames.size(); ++k) {
      const std::string& name = g.EnemyNames[static_cast<std::size_t>(k)];
      // With index 8 the target is "PoliceCar": the names PoliceCar, PoliceCar, NewCar3 give a
      // count of 2 and an error for entry 2.
      if (kind.empty() ? IsRiderResource(name) : name == kind) {
        ++of_kind;
      } else {
        errors.push_back(fmt::format(
            "enemy_generation.json: mission {}: field \"EnemyNames[{}]\": {} is not the "
            "target EnemyIndexForUI {} names ({}), and every main kill counts",
            i + 1, k, ShownText(name), g.EnemyIndexForUI, kind.empty() ? "a rider" : kind));
      }
    }
    // A mission asking for 3 main kills with only 2 matching enemies could not be finished, so it
    // is refused here.
    if (of_kind < m.EnemyMainTargetValue)
      errors.push_back(fmt::format(
          "enemy_generation.json: mission {}: field \"EnemyNames\": holds {} targets, fewer than "
          "missions.json's EnemyMainTargetValue {}",
          i + 1, of_kind, m.EnemyMainTargetValue));
  }
  // Judged by growth, since `errors` may arrive with lines from earlier checks.
  return errors.size() == before;
}

const EnemySettings* Enemies() {
  const GameTables* t = LoadedTables();
  return t ? &t->enemies : nullptr;
}

}  // namespace ts::content
