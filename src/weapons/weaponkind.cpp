// SPDX-License-Identifier: MIT
#include "weapons/weaponkind.h"

#include <charconv>

namespace ts {

namespace {
// Maps weapon kinds to text and back, and sorts them by how they travel and fire. Both name tables
// are indexed by the enumeration's value, so their order must match it. The first table also
// serves parsing, so changing a spelling there changes what input is accepted.
constexpr std::array<std::string_view, kWeaponKindCount> kNames = {
    "Vulcan",    "SoloGun",    "Sniper",          "ShotGun",      "Seeker",   "RailGun",
    "PlasmaGun", "PlasmaBeam", "PlasmaBeamHeavy", "LightningGun", "FlameRed", "LaserImpulse"};
constexpr std::array<std::string_view, kWeaponKindCount> kDisplayNames = {
    "Vulcan",       "Sologun",    "Sniper",      "Shotgun",           "Seeker",
    "Railgun",      "Plasmagun",  "Plasma beam", "Heavy plasma beam", "Lightning gun",
    "Flamethrower", "Pulse laser"};
}  // namespace

std::string_view WeaponDisplayName(WeaponKind k) {
  const int i = static_cast<int>(k);
  // A value cast from outside the enumeration yields an empty name instead of reading past the
  // table.
  return i >= 0 && i < kWeaponKindCount ? kDisplayNames[static_cast<std::size_t>(i)] : "";
}

std::string_view WeaponKindName(WeaponKind k) {
  const int i = static_cast<int>(k);
  return i >= 0 && i < kWeaponKindCount ? kNames[static_cast<std::size_t>(i)] : "";
}

std::optional<WeaponKind> ParseWeaponKind(std::string_view text) {
  for (int i = 0; i < kWeaponKindCount; ++i)
    if (kNames[static_cast<std::size_t>(i)] == text) return static_cast<WeaponKind>(i);
  int n = -1;
  const char* end = text.data() + text.size();
  // The whole text must be a number in range: "7" gives PlasmaBeam, while "7x" stops before the
  // end and "12" is too large, so both give nothing.
  if (auto [p, ec] = std::from_chars(text.data(), end, n);
      ec == std::errc() && p == end && n >= 0 && n < kWeaponKindCount)
    return static_cast<WeaponKind>(n);
  return std::nullopt;
}

ShotFamily FamilyOf(WeaponKind k) {
  switch (k) {
    case WeaponKind::Sniper:
    case WeaponKind::RailGun:
    case WeaponKind::PlasmaBeam:
    case WeaponKind::PlasmaBeamHeavy:
      return ShotFamily::Beam;
    case WeaponKind::LightningGun:
      return ShotFamily::Lightning;
    case WeaponKind::ShotGun:
      return ShotFamily::Pellets;
    case WeaponKind::FlameRed:
      return ShotFamily::Flame;
    // A kind added to the enumeration without a case here becomes a projectile.
    default:
      return ShotFamily::Projectile;
  }
}

bool IsTimedKind(WeaponKind k) {
  // Sniper and RailGun belong to the beam family yet are timed, so the family alone cannot answer
  // this.
  return k != WeaponKind::PlasmaBeam && k != WeaponKind::PlasmaBeamHeavy &&
         k != WeaponKind::LightningGun && k != WeaponKind::FlameRed;
}

}  // namespace ts
