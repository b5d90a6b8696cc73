// SPDX-License-Identifier: MIT
// The tags and layers the race's objects meet each other by: builders set them, contacts,
// triggers and rays test them. One name for each, so a builder and a reader cannot drift apart.
#pragma once

#include "platform/physics.h"

namespace ts {

namespace Tags {
inline constexpr const char* AI = "AI";          // collision bodies of traffic and enemies
inline constexpr const char* Player = "Player";  // the player bike's hit box
inline constexpr const char* Base = "Base";      // the road's ground
inline constexpr const char* barricade = "barricade";
inline constexpr const char* barrel = "barrel";
inline constexpr const char* ObstacleHint = "ObstacleHint";  // road obstacles traffic swerves from
inline constexpr const char* Scoretrigger = "Scoretrigger";  // a traffic vehicle's overtake zone
inline constexpr const char* Coin = "Coin";
inline constexpr const char* Dummycoin = "Dummycoin";
inline constexpr const char* Booster = "Booster";
inline constexpr const char* Magnet = "Magnet";
// The head-to-head finish line.
inline constexpr const char* Multiplayercheckpoint = "Multiplayercheckpoint";
// A road piece's marker: the chase camera's ray meeting it lays the next piece.
inline constexpr const char* Attachtrack = "Attachtrack";
}  // namespace Tags

namespace Layers {
inline constexpr int Default = 0;     // the road, obstacles, triggers and all not placed elsewhere
inline constexpr int Playerbody = 9;  // the player bike's hit box ("PlayerCollider") only
inline constexpr int Vehiclebody = 12;   // collision bodies of traffic and enemies
inline constexpr int Vehiclewheel = 14;  // traffic wheels

inline constexpr LayerMask Mask(int layer) {
  return LayerMask{1} << layer;
}
// Every layer but the traffic wheels: what a vehicle's forward probe looks at.
inline constexpr LayerMask kAllButWheels = kAllLayers & ~Mask(Vehiclewheel);
}  // namespace Layers

}  // namespace ts
