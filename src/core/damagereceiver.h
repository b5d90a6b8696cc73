// SPDX-License-Identifier: MIT
// What a shot or a ram can hurt: traffic vehicles, enemy riders and the helicopter take their
// damage and decide the kill credit through this, found from the hit collider's object with
// GetComponentInParent<DamageReceiver>(). The player's bike keeps its own two forms (Gamecontrol),
// which credit no one.
#pragma once

namespace ts {

// What a hit met; a shot deals each kind its own beam amount, and a ram hurts only traffic.
enum class Receiverkind { Traffic, Rider, Helicopter };

class DamageReceiver {
 public:
  virtual Receiverkind Kind() const = 0;
  // One hit of the receiver's own fixed size (a projectile). A kill it causes is credited to the
  // player only when IsFromPlayerBullet.
  virtual void DecreasePlayerHealth(bool IsFromPlayerBullet) = 0;
  // A hit of `value`, which each receiver turns into health loss its own way (traffic loses the
  // whole points of it; riders and the helicopter scale it by their rank).
  virtual void DecreasePlayerHealth(float value, bool IsFromPlayerBullet) = 0;

 protected:
  ~DamageReceiver() = default;
};

}  // namespace ts
