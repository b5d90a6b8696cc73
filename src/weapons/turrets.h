// SPDX-License-Identifier: MIT
// Turret aiming: a hub that turns about the bike's up axis and a barrel that pitches about the
// hub's right axis. The player's turret picks the nearest live enemy along the road and swings
// onto it; an enemy's turret always tracks the player's bike; the garage's keeps its pose.
#pragma once

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class TurretAim {
 public:
  static Vec3 ProjectVectorOnPlane(const Vec3& planeNormal, const Vec3& vector);
  // Unsigned angle between the two (0..180 degrees) with the sign of
  // (normal x referenceVector) . otherVector; exactly 0 counts as positive.
  static float SignedVectorAngle(const Vec3& referenceVector, const Vec3& otherVector,
                                 const Vec3& normal);
};

class PlayerTurretController : public Component, public TurretAim {
 public:
  // Scene settings, set by the builder.
  Handle<GameObject> hub;
  Handle<GameObject> barrel;

  // Run-time state.
  bool isFiring = false;
  float barrelAngle = 0;  // degrees; positive when the aim point is below the hub's forward
  Handle<GameObject> TargetObj;
  float Distance = 0;
  float PrevDistance = 0;
  Quat newHubRotation;
  Quat newBarrelRotation;
  Vec3 targetAimPosition;
  Vec3 targetObj_BodyPos;

  void Update() override { TargetAim(); }
  void HashState(StateHasher& h) const override;

  void FireDown();
  void FireUp();
  void TargetAim();

 private:
  void Choose();
  void AimHubAndBarrel(double blend, bool limit);
};

class AITurretController : public Component, public TurretAim {
 public:
  Handle<GameObject> hub;
  Handle<GameObject> barrel;
  Vec3 targetObj_BodyPos;

  void Update() override { Track(); }
  void Track();
};

// The garage bike's turret: its pose stays the template's; the buttons drive the player's gun.
class UpgradeTurretController : public Component, public TurretAim {
 public:
  Handle<GameObject> hub;
  Handle<GameObject> barrel;
  bool isFiring = false;

  void FireDown();
  void FireUp();
};

}  // namespace ts
