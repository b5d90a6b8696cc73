// SPDX-License-Identifier: MIT
// Weapon content: the pooled shot, flash and hit templates ("Weapons/<name>" from
// data/weapons.json), the race's pool and sound player, and the turret every bike carries.
#pragma once

#include <optional>

#include "platform/object.h"
#include "weapons/weaponkind.h"

namespace ts::content {

void RegisterWeaponResources();
// The scene's ShotPool and ShotSounds under one object.
GameObject* BuildShotPool(Transform* parent = nullptr);
// Who rides the turret: a race bike (the player's and the enemy's turret and fire
// controllers, whichever the bike becomes) or the garage (a demonstration gun only).
enum class TurretFor { Race, Garage };
// A turret on `mount`: hub, barrel, three muzzle sockets with a casing emitter each, and the
// fire controllers of `rider`, their gun set to `gun` (the enemy's to `enemy_gun`, when given).
GameObject* BuildTurret(Transform* mount, const Vec3& at, WeaponKind gun,
                        TurretFor rider = TurretFor::Race,
                        std::optional<WeaponKind> enemy_gun = std::nullopt);
// The aim marker the player's turret shows on its target.
GameObject* BuildAimMarker(Transform* parent = nullptr);

}  // namespace ts::content
