// SPDX-License-Identifier: MIT
// The numbers a designer tunes, loaded from the JSON tables in data/ (data/README.md lists
// every field with its unit): the garage's bikes, the traffic vehicle models, the road
// obstacle groups and the missions. Builders read a row through a `const Row*`; game logic never
// opens a file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "hud/missiondata.h"
#include "platform/color.h"
#include "weapons/weaponkind.h"

namespace ts::content {

// How many rows each table holds: the resource names and the game's draws are numbered so
// ("NewCars/NewCar1..15", "Prefabs/Vehicle1..10", "ObstacleType1..8").
inline constexpr int kBikeCount = 15;
inline constexpr int kVehicleModelCount = 10;
inline constexpr int kObstacleGroupCount = 8;
// The mission list page offers this many; the enemy generation list holds one entry for each.
inline constexpr int kMissionCount = 15;

// One garage bike, template "NewCars/NewCar<number>" (data/bikes.json).
struct BikeRow {
  std::string name;
  double Maxspeed = 50;    // base of the booster speed, world units per second
  Color paint;             // tank and frame
  Color trim;              // fairing and wheel rims
  double wheelbase = 1.4;  // world units
  // The bike's own gun. Never ShotGun or FlameRed: they push but never hurt, so a bike carrying
  // one could not finish a kill mission (both stay reachable by cycling). The shipped table also
  // leaves out the kinds too weak for one (data/README.md; a test rides every bike's gun).
  WeaponKind gun = WeaponKind::Vulcan;
  // What the bike's enemy riders fire (a basic rider draws its own from the spawner's list
  // instead): a row of its own, so tuning the player's gun leaves the riders as they were.
  WeaponKind enemy_gun = WeaponKind::Vulcan;
  int price = 0;  // coins, in the garage (bike 1 is free: it is unlocked at the first start)
  // The garage's ratings, fractions from 0 to 1.
  double Speed = 0, Suspension = 0, Powerr = 0;
};

// One traffic vehicle model, "Prefabs/Vehicle<number>" (data/traffic_vehicles.json).
struct VehicleRow {
  std::string name;
  double length = 4, width = 1.8, height = 1.5;  // world units; widths stay under 2 so lanes
                                                 // two apart never touch
  double mass = 1000;                            // mass units (the bike weighs 180)
  std::vector<Color> paints;          // one paint job per colour, drawn on every activation
  bool siren = false;                 // police: siren loop and a light bar
  bool ramp = false;                  // carries a ramp the bike can ride up
  bool heavy = false;                 // trucks and buses ("Heavy" in the score trigger's name)
  std::string engine = "engine_car";  // engine loop clip
};

enum class PieceKind { Barricade, Barrel };

struct ObstaclePiece {
  PieceKind kind = PieceKind::Barricade;
  double x = 0, z = 0;  // world units from the group's origin on the road's centre line
};

// One road obstacle group, "ObstacleType<number>" (data/obstacle_groups.json).
struct ObstacleGroupRow {
  std::vector<ObstaclePiece> pieces;
};

struct DesignTables {
  std::vector<BikeRow> bikes;  // in garage order, bike 1 first
  std::vector<VehicleRow> vehicles;
  std::vector<ObstacleGroupRow> obstacleGroups;
  std::vector<Missiondata> missions;  // Allmissions, by mission number from 0 (data/missions.json)
};

// The table readers (content/tables.h reads them all): each reads its file in `dir`, false
// with one line per problem naming the file, the entry and the field; `out` is then left as it
// was.
bool LoadBikes(const std::filesystem::path& dir, std::vector<BikeRow>& out,
               std::vector<std::string>& errors);
bool LoadVehicles(const std::filesystem::path& dir, std::vector<VehicleRow>& out,
                  std::vector<std::string>& errors);
bool LoadObstacleGroups(const std::filesystem::path& dir, std::vector<ObstacleGroupRow>& out,
                        std::vector<std::string>& errors);
bool LoadMissions(const std::filesystem::path& dir, std::vector<Missiondata>& out,
                  std::vector<std::string>& errors);
// The four at once.
bool LoadDesignTables(const std::filesystem::path& dir, DesignTables& out,
                      std::vector<std::string>& errors);

// Rows by their resource number, from 1, of the tables in use (content/tables.h: loaded on first
// use); when they cannot be loaded (logged once) or the number is out of range these are
// nullptr and the builder builds nothing. Rows stay valid until the tables are loaded again.
const BikeRow* BikeRowFor(int number);
const VehicleRow* VehicleRowFor(int number);
const ObstacleGroupRow* ObstacleGroupRowFor(int number);
// The whole mission list, empty when the tables cannot be loaded.
const std::vector<Missiondata>& Allmissions();

}  // namespace ts::content
