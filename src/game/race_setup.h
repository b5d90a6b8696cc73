// SPDX-License-Identifier: MIT
// The race a run asks for, and how it is set up from that: what the menus would have chosen,
// the bodies placed on the road, the gun chosen before the start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ts::game {

struct RaceOptions {
  std::string mode = "endless";  // endless | mission | versus | bikemodel (the test track)
  int mission = 0;
  int bike = 1;  // 1-based bike number
  bool night = false;
  bool two_way = false;
  bool traffic = true;  // false: an empty road (no traffic, pickups or obstacles)
  bool enemies = true;  // false: no enemy spawner
  std::uint64_t seed = 1;
  double seconds = 60;
  double frame_dt = 1.0 / 60.0;
  // Tagged bodies placed on the road before the race starts ("barricade" at x, z), so whole-race
  // runs can meet obstacles and pickups before the spawners place them.
  struct Placed {
    std::string tag;
    double x = 0, z = 0;
  };
  std::vector<Placed> place;
  int weapon = -1;  // the player's gun (a WeaponKind), or -1 for the bike's own
  // The test track's bike model: its control mode ("simple" or "touch") and gearbox.
  std::string control = "simple";
  bool automatic_gear = true;
};

// Puts the placed bodies into the loaded race scene: pickups and overtakes as trigger volumes,
// everything else as solid boxes (barrels get a body).
void PlaceBodies(const RaceOptions& opt);

// Sets what the menus would have chosen before the race scene loads.
void PrepareRace(const RaceOptions& opt);
// What the bike model's test track gives its bike (PrepareRace does it too).
void ChooseBikemodel(const RaceOptions& opt);
// After the scene has loaded: what the player chose in the race before its start (the gun).
void ChooseBeforeStart(const RaceOptions& opt);

}  // namespace ts::game
