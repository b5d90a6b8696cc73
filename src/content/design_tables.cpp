// SPDX-License-Identifier: MIT
#include "content/design_tables.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "content/table_reader.h"
#include "content/tables.h"
#include "platform/log.h"

namespace ts::content {

namespace {

namespace fs = std::filesystem;

// A bike's gun: any kind but the two that never hurt (ShotGun, FlameRed).
WeaponKind Gun(TableEntry& e, std::string_view field) {
  static constexpr std::array kGuns = {"Vulcan",     "SoloGun",         "Sniper",
                                       "Seeker",     "RailGun",         "PlasmaGun",
                                       "PlasmaBeam", "PlasmaBeamHeavy", "LightningGun",
                                       "LaserImpulse"};
  // The names are passed one by one, so a gun added to kGuns must be added here too or the table
  // cannot name it. Both lists need the same order, because the returned index is looked up in
  // kGuns: 3 is "Seeker".
  const std::size_t k = e.Choice(field, {kGuns[0], kGuns[1], kGuns[2], kGuns[3], kGuns[4],
                                         kGuns[5], kGuns[6], kGuns[7], kGuns[8], kGuns[9]});
  return ParseWeaponKind(kGuns[k]).value_or(WeaponKind::Vulcan);
}

// Every entry of one table file through `parse` (a TableEntry& gives a row), unknown fields
// rejected; the file's error lines join `errors`.
template <class Parse>
auto ReadTable(const fs::path& dir, std::string_view file, std::string_view key, int count,
               std::string_view item, std::vector<std::string>& errors, Parse parse) {
  TableFile table(dir, file, key, static_cast<std::size_t>(count), item);
  // The row type comes from what `parse` returns. decltype never runs its operand, so front() does
  // no harm when the table has no entries.
  std::vector<decltype(parse(table.entries().front()))> rows;
  for (TableEntry& e : table.entries()) {
    rows.push_back(parse(e));
    // Has to follow parse: a field counts as known once the row's reader has asked for it.
    e.RejectUnknownFields();
  }
  // Copied after the loop because parsing can still add errors. The rows go back even when some
  // are bad; Take decides whether they are used.
  errors.insert(errors.end(), table.errors().begin(), table.errors().end());
  return rows;
}

// The values in the braces are read in the order written, so a row's errors come in that order
// too. The cast on the price drops any fraction.
BikeRow ReadBike(TableEntry& e) {
  return {
      .name = e.Text("name"),
      .Maxspeed = e.Number("Maxspeed", 1, 200),
      .paint = e.Colour("paint"),
      .trim = e.Colour("trim"),
      .wheelbase = e.Number("wheelbase", 0.8, 3),
      .gun = Gun(e, "gun"),
      .enemy_gun = Gun(e, "enemy_gun"),
      .price = static_cast<int>(e.Number("price", 0, 10'000'000)),
      .Speed = e.Number("Speed", 0, 1),
      .Suspension = e.Number("Suspension", 0, 1),
      .Powerr = e.Number("Powerr", 0, 1),
  };
}

// The three flags and the engine pass a fallback and may be left out of the table; the other
// fields pass none.
VehicleRow ReadVehicle(TableEntry& e) {
  VehicleRow v{
      .name = e.Text("name"),
      .length = e.Number("length", 2, 20),
      // Lanes lie two apart: a vehicle 2 wide would touch its neighbours.
      .width = e.Number("width", 1, 1.99),
      .height = e.Number("height", 1, 5),
      .mass = e.Number("mass", 100, 100000),
      .paints = e.Colours("paints"),
      .siren = e.Flag("siren", false),
      .ramp = e.Flag("ramp", false),
      .heavy = e.Flag("heavy", false),
      .engine = e.Text("engine", "engine_car"),
  };
  // The engine clip is checked against the sound table with the other tables' clips
  // (content/tables.cpp): a misspelt one would otherwise fail only in the race.
  return v;
}

ObstacleGroupRow ReadObstacleGroup(TableEntry& e) {
  ObstacleGroupRow group;
  for (TableEntry& p : e.Items("pieces", "piece")) {
    group.pieces.push_back({
        .kind = p.Choice("kind", {"barricade", "barrel"}) == 1 ? PieceKind::Barrel
                                                               : PieceKind::Barricade,
        .x = p.Number("x", -5, 5),
        .z = p.Number("z", 0, 100),
    });
    // Each piece is its own entry, so it needs its own check; the one in ReadTable covers only the
    // group's fields.
    p.RejectUnknownFields();
  }
  return group;
}

// The fields a mission of each kind reads, beside its reward. A field its kind never reads is
// refused: a designer who wrote a time on a kill mission expects it to count.
struct MissionFields {
  // FieldsOf fills these by position, so their order matters: {true, true, false} means a time and
  // a basic target but no main target.
  bool time, basic, main;
};

constexpr MissionFields FieldsOf(Missiontype t) {
  switch (t) {
    case Missiontype::DestroyBasic:
      return {false, true, false};
    case Missiontype::DestoryMain:
      return {false, false, true};
    case Missiontype::Survive:
      return {true, false, false};
    case Missiontype::BasicInTime:
      return {true, true, false};
  }
  // A type outside the four cases reads none of the three fields, so writing one of them is then
  // an error.
  return {false, false, false};
}

Missiondata ReadMission(TableEntry& e) {
  Missiondata m;
  // The type is read first because it decides which fields below are allowed. The cast needs the
  // names in the order and numbering of Missiontype: "Survive" is index 2.
  m.Currentmissintype = static_cast<Missiontype>(
      e.Choice("Currentmissintype", {"DestroyBasic", "DestoryMain", "Survive", "BasicInTime"}));
  m.Missionrewardvalue = static_cast<int>(e.Number("Missionrewardvalue", 0, 100000));
  const MissionFields f = FieldsOf(m.Currentmissintype);
  // Absent fields read as -1, outside every range, so "absent" and "written" can be told apart.
  auto field = [&](const char* name, bool read, double min, double max) {
    // A field the mission reads is held to its own range and has no fallback. An unread one takes
    // almost any number, so that the refusal below reports it and not a range error: a basic
    // target of 5 on a Survive mission ends there.
    const double v = read ? e.Number(name, min, max) : e.Number(name, -1e300, 1e300, -1);
    if (!read && v != -1)
      e.Fail(name, "is not read by a mission of this Currentmissintype; leave it out");
    // Unread fields are stored as 0, so the -1 marker never reaches the game.
    return read ? v : 0;
  };
  m.Missiontime = static_cast<float>(field("Missiontime", f.time, 1, 3600));
  m.EnemyBasicTargetValue = static_cast<int>(field("EnemyBasicTargetValue", f.basic, 0, 1000));
  m.EnemyMainTargetValue = static_cast<int>(field("EnemyMainTargetValue", f.main, 0, 1000));
  return m;
}

}  // namespace

// Hands the rows over only if reading them added no error. `errors` may already hold lines from
// earlier tables, so the count is compared with `before` and not with zero: 2 lines before and 2
// after is a success, 3 after leaves `out` alone.
template <class Row>
bool Take(std::vector<Row> rows, std::vector<Row>& out, std::size_t before,
          const std::vector<std::string>& errors) {
  if (errors.size() != before) return false;
  out = std::move(rows);
  return true;
}

bool LoadBikes(const fs::path& dir, std::vector<BikeRow>& out, std::vector<std::string>& errors) {
  // Taken in a statement of its own: within Take's argument list the size could be read after
  // ReadTable had already added its errors.
  const std::size_t before = errors.size();
  return Take(ReadTable(dir, "bikes.json", "bikes", kBikeCount, "bike", errors, ReadBike), out,
              before, errors);
}

bool LoadVehicles(const fs::path& dir, std::vector<VehicleRow>& out,
                  std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  return Take(ReadTable(dir, "traffic_vehicles.json", "vehicles", kVehicleModelCount, "vehicle",
                        errors, ReadVehicle),
              out, before, errors);
}

bool LoadObstacleGroups(const fs::path& dir, std::vector<ObstacleGroupRow>& out,
                        std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  return Take(ReadTable(dir, "obstacle_groups.json", "groups", kObstacleGroupCount, "group", errors,
                        ReadObstacleGroup),
              out, before, errors);
}

bool LoadMissions(const fs::path& dir, std::vector<Missiondata>& out,
                  std::vector<std::string>& errors) {
  const std::size_t before = errors.size();
  return Take(
      ReadTable(dir, "missions.json", "Allmissions", kMissionCount, "mission", errors, ReadMission),
      out, before, errors);
}

bool LoadDesignTables(const fs::path& dir, DesignTables& out, std::vector<std::string>& errors) {
  DesignTables read;
  bool ok = LoadBikes(dir, read.bikes, errors);
  // The call stands left of `&& ok` so that it runs even after a failure; one run then reports the
  // problems of all four tables.
  ok = LoadVehicles(dir, read.vehicles, errors) && ok;
  ok = LoadObstacleGroups(dir, read.obstacleGroups, errors) && ok;
  ok = LoadMissions(dir, read.missions, errors) && ok;
  // Either all four tables are replaced or none, so bikes from a new set never mix with missions
  // from an old one.
  if (ok) out = std::move(read);
  return ok;
}

namespace {

// Points into the loaded tables without copying, so the row pointers handed out below depend on
// those tables staying in place.
const DesignTables* Tables() {
  const GameTables* t = LoadedTables();
  return t ? &t->design : nullptr;
}

template <class Row>
const Row* RowAt(const std::vector<Row>& rows, int number) {
  // Numbers below 1 are refused before the cast, which would turn a negative into a huge unsigned
  // value. With 15 rows, 15 gives rows[14] and 16 gives nullptr.
  if (number < 1 || static_cast<std::size_t>(number) > rows.size()) return nullptr;
  return &rows[static_cast<std::size_t>(number - 1)];
}

}  // namespace

const BikeRow* BikeRowFor(int number) {
  const DesignTables* t = Tables();
  return t ? RowAt(t->bikes, number) : nullptr;
}

const VehicleRow* VehicleRowFor(int number) {
  const DesignTables* t = Tables();
  return t ? RowAt(t->vehicles, number) : nullptr;
}

const ObstacleGroupRow* ObstacleGroupRowFor(int number) {
  const DesignTables* t = Tables();
  return t ? RowAt(t->obstacleGroups, number) : nullptr;
}

const std::vector<Missiondata>& Allmissions() {
  // The function returns a reference, so the empty list has to outlive the call.
  static const std::vector<Missiondata> none;
  const DesignTables* t = Tables();
  return t ? t->missions : none;
}

}  // namespace ts::content
