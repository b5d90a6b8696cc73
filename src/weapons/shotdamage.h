// SPDX-License-Identifier: MIT
// What a shot's ray met and the damage it deals there, found by component type: a traffic
// vehicle, enemy rider or helicopter through its DamageReceiver, the player through Gamecontrol.
#pragma once

#include "platform/object.h"

namespace ts {

class DamageReceiver;
class Gamecontrol;

namespace ShotDamage {

// A test and benchmark aid (sim --unhurt): shots leave the player's health alone.
inline bool SparePlayer = false;

struct Target {
  DamageReceiver* receiver = nullptr;  // tag "AI" with a receiver
  Gamecontrol* player = nullptr;       // tag "Player" with the bike controller
};
Target Find(GameObject* hit);

// `IsFromPlayerBullet` is the shot's owner: only the player's shots credit kills and count in
// the hit tallies of traffic, riders and the helicopter (a hit on the bike is always an
// enemy's and counts as such).
// One projectile hit: each receiver's fixed size; the player's one-point form.
void Projectile(GameObject* hit, bool IsFromPlayerBullet);
// One beam trace: 1 to traffic, 0.03 to riders, 0.02 to the helicopter, 0.025 to the player.
void Beam(GameObject* hit, bool IsFromPlayerBullet);
// One lightning trace: as the beam but the helicopter is spared and the player takes one point.
void Lightning(GameObject* hit, bool IsFromPlayerBullet);

}  // namespace ShotDamage
}  // namespace ts
