// SPDX-License-Identifier: MIT
// What the player's turret aims at on a live enemy: enemy riders and the helicopter implement
// this, found with GetComponent<TurretTarget>() on an entry of GameManager's AIList.
#pragma once

namespace ts {

class GameObject;

class TurretTarget {
 public:
  // The point on the enemy where the aim marker goes.
  virtual GameObject* AimMarker() const = 0;
  // The helicopter: the turret leads it by 3 units instead of aiming at its body.
  virtual bool IsHelicopter() const = 0;

 protected:
  ~TurretTarget() = default;
};

}  // namespace ts
