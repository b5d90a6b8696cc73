/*
 * Holds the vehicle models and obstacle layouts as constant tables. Each accessor builds its table
 * on the first call and then returns a reference to the same one, so callers may keep the
 * reference but cannot change the rows. Position is the identity: index 0 is number 1, so
 * reordering rows renumbers them.
 */
#include "content/traffic_tables.h"

namespace ts::content {

namespace {
constexpr Color C(int r, int g, int b) {
  return Color::Bytes(r, g, b);
}
}  // namespace

// Fields are given by position, and those left out at the end keep their defaults. That is why the
// box truck spells out false, false, true: no siren and no ramp have to be written to reach heavy
// and the engine sound.
const std::array<VehicleModel, 10>& VehicleModels() {
  static const std::array<VehicleModel, 10> models{{
      {"Hatchback", 3.8, 1.75, 1.4, 1100, {C(200, 40, 40), C(240, 240, 235), C(40, 90, 200)}},
      {"Sedan", 4.6, 1.8, 1.45, 1400, {C(30, 30, 34), C(150, 155, 160), C(120, 20, 30)}},
      {"SUV", 4.8, 1.9, 1.8, 1900, {C(60, 80, 60), C(230, 230, 225), C(20, 40, 80)}},
      {"Pickup", 5.3, 1.9, 1.8, 2100, {C(190, 120, 30), C(90, 30, 20), C(200, 200, 200)}},
      {"Police car", 4.8, 1.85, 1.5, 1600, {C(245, 245, 245), C(20, 25, 60)}, true},
      {"Box truck",
       7.5,
       1.95,
       3.0,
       7000,
       {C(235, 235, 230), C(230, 190, 40)},
       false,
       false,
       true,
       "engine_truck"},
      {"Bus",
       11.0,
       1.95,
       3.2,
       12000,
       {C(230, 170, 20), C(40, 120, 190)},
       false,
       false,
       true,
       "engine_truck"},
      {"Police SUV", 4.9, 1.9, 1.85, 2000, {C(25, 25, 30), C(245, 245, 245)}, true},
      {"Car carrier",
       12.0,
       1.95,
       2.2,
       9000,
       {C(180, 30, 30), C(60, 60, 70)},
       false,
       true,
       true,
       "engine_truck"},
      {"Flatbed",
       8.0,
       1.95,
       1.6,
       5000,
       {C(40, 110, 60), C(210, 210, 200)},
       false,
       true,
       true,
       "engine_truck"},
  }};
  return models;
}

// Barricades 25 apart in the fifth group block x -4 and -2 first, then 2 and 4, so x 0 stays clear
// all the way.
const std::array<std::vector<ObstaclePiece>, 8>& ObstacleLayouts() {
  using K = PieceKind;
  // Every group leaves at least one lane open.
  static const std::array<std::vector<ObstaclePiece>, 8> layouts{{
      {{K::Barricade, -4, 0}, {K::Barricade, -2, 0}},
      {{K::Barricade, 2, 0}, {K::Barricade, 4, 0}},
      {{K::Barrel, -1, 0}, {K::Barrel, 1, 0}, {K::Barrel, 0, 4}},
      {{K::Barricade, 0, 0}, {K::Barrel, -4, 0}, {K::Barrel, 4, 0}},
      {{K::Barricade, -4, 0}, {K::Barricade, -2, 0}, {K::Barricade, 2, 25}, {K::Barricade, 4, 25}},
      {{K::Barrel, -3, 0}, {K::Barrel, -1, 6}, {K::Barrel, 1, 12}, {K::Barrel, 3, 18}},
      {{K::Barricade, -2, 0}, {K::Barricade, 2, 0}, {K::Barrel, 0, 8}},
      {{K::Barricade, -4, 0}, {K::Barricade, 4, 0}, {K::Barrel, -2, 12}, {K::Barrel, 2, 12}},
  }};
  return layouts;
}

}  // namespace ts::content
