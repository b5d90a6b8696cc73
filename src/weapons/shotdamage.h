// SPDX-License-Identifier: MIT
// What a shot's ray met and the damage it deals there, found by component type: a traffic
// vehicle, enemy rider or helicopter through its DamageReceiver, the player through Gamecontrol.
#pragma once

#include "platform/object.h"

namespace ts {

class DamageReceiver;
class Gamecontrol;

namespace ShotDamage {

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
// A held beam or lightning traces every frame, and its amounts were tuned at 60 frames a second.
// A held trace deals them times HeldShare(), the part of a 60th of a game second this frame
// took (1 at 60 frames a second, 0.5 at 120, 0 while paused), so the damage per game second is
// the same at any frame rate or cap.
inline constexpr double kTunedFrameRate = 60;
float HeldShare();
// What one held beam still owes traffic, whose health is whole points: the fractions of its
// traces add up instead of being dropped.
struct Owed {
  float traffic = 0;
};

// One beam trace (times `share`): 1 to traffic, 0.03 to riders, 0.02 to the helicopter, 0.025
// to the player.
void Beam(GameObject* hit, bool IsFromPlayerBullet, float share = 1, Owed* owed = nullptr);
// One lightning trace: as the beam but the helicopter is spared and the player takes one point.
void Lightning(GameObject* hit, bool IsFromPlayerBullet, float share = 1, Owed* owed = nullptr);

}  // namespace ShotDamage
}  // namespace ts
