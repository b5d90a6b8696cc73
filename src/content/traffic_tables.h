// The designer's tables for traffic content: the ten vehicle models, their paint jobs, and the
// layouts of the eight obstacle groups across the lanes.
#pragma once

#include <array>
#include <vector>

#include "platform/color.h"

namespace ts::content {

struct VehicleModel {
  const char* name;
  double length, width, height;  // world units; widths stay under 2 so lanes 2 apart never touch
  double mass;
  std::vector<Color> paints;  // one paint job per colour, drawn on every activation
  bool siren = false;         // police: siren loop and a light bar
  bool ramp = false;          // carries a ramp the bike can ride up
  bool heavy = false;         // trucks and the bus ("Heavy" in the score trigger's name)
  const char* engine = "engine_car";
};

enum class PieceKind { Barricade, Barrel };

struct ObstaclePiece {
  PieceKind kind;
  double x, z;  // from the group's origin on the road's centre line
};

// Vehicle models 1 to 10 ("Prefabs/Vehicle1" ...).
const std::array<VehicleModel, 10>& VehicleModels();
// Obstacle groups 1 to 8 ("ObstacleType1" ...).
const std::array<std::vector<ObstaclePiece>, 8>& ObstacleLayouts();

// How many coins a coin row holds.
inline constexpr int kCoinsPerRow = 5;
inline constexpr double kCoinSpacing = 4;

}  // namespace ts::content
