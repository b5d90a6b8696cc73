// SPDX-License-Identifier: MIT
// The twelve weapon kinds every gun fires, and the settings row of each kind (data/weapons.json):
// rates of fire, sounds and the templates of its shot, muzzle flash and hit effect.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ts {

enum class WeaponKind : std::int32_t {
  Vulcan = 0,
  SoloGun = 1,
  Sniper = 2,
  ShotGun = 3,
  Seeker = 4,
  RailGun = 5,
  PlasmaGun = 6,
  PlasmaBeam = 7,
  PlasmaBeamHeavy = 8,
  LightningGun = 9,
  FlameRed = 10,
  LaserImpulse = 11,
};

// The number of kinds, from the enumeration's last member.
inline constexpr int kWeaponKindCount = static_cast<int>(WeaponKind::LaserImpulse) + 1;

// The members' own names ("Vulcan", "PlasmaBeamHeavy"), as the sim flag and the table spell them.
std::string_view WeaponKindName(WeaponKind k);
// The name a player reads ("Sologun", "Heavy plasma beam"), in the race and the garage.
std::string_view WeaponDisplayName(WeaponKind k);
// A member name, or a number 0..11.
std::optional<WeaponKind> ParseWeaponKind(std::string_view text);

// How a kind's shots travel and hurt.
enum class ShotFamily { Projectile, Beam, Lightning, Pellets, Flame };
ShotFamily FamilyOf(WeaponKind k);
// Kinds fired by a repeating timer, one shot per tick; the others start held beams.
bool IsTimedKind(WeaponKind k);

// One kind's settings, read from data/weapons.json.
struct WeaponRow {
  double period = 0.2;                // seconds between the player's shots (timed kinds)
  double enemyPeriod = 0.2;           // seconds between enemy and garage shots
  double soundInterval = 0;           // seconds: a shot or hit sound closer than this is skipped
  std::string shotSound, hitSound;    // clip names; empty for the held kinds
  std::string loopSound, closeSound;  // clip names of the held kinds
  std::string shot, muzzle, impact;   // template names; muzzle and impact empty when unused
};

using WeaponTable = std::array<WeaponRow, kWeaponKindCount>;

}  // namespace ts
