// SPDX-License-Identifier: MIT
// The police helicopter: waits where a mission placed it until the player comes near, then hovers
// beside, above and ahead of the bike and fires its gun in bursts; shot down it blows up in slow
// motion, spins, falls and leaves the race for good.
#pragma once

#include "core/damagereceiver.h"
#include "core/turrettarget.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

namespace ts {

class AIFireController;
class AIvehilcecontrol;
class Animator;
class PlayerHealthHandler;
class Rigidbody;

class HelicopterController : public Component, public DamageReceiver, public TurretTarget {
 public:
  // Scene settings, set by the helicopter's builder ------------------------------------------
  float xOffSet = 10;                         // absolute x it hovers at, world units
  float yOffSet = 10;                         // height above the bike
  float zOffSet = 10;                         // distance ahead of the bike
  Handle<AIFireController> AIFireControlRef;  // without a gun it does nothing
  Handle<Rigidbody> HeliRigidBody;            // its object carries the rotor's animator
  Handle<GameObject> PlayerHealthObj;
  Handle<GameObject> TargetAimObj;
  float FireTime = 2;
  float maxDistanceToShoot = 40;
  float waitTimeToFire = 3;
  float distanceToPlayer = 0;  // never updated: the range test always passes

  // Run-time state --------------------------------------------------------------------------
  Handle<GameObject> myPlayer;  // the player's bike, taken 1 s after start
  float PlayerHealth = 100;
  Handle<PlayerHealthHandler> PlayerHealthRef;
  bool IsCrashed = false;
  bool IsBasicEnemy = false;
  int CarBlastEffectIndex = -1;
  int Crashdirection = -1;
  bool isFiring = false;
  float TimeToSpawn = 2;
  Handle<AIvehilcecontrol> _AIvehicleref;
  bool firstTime = true;
  Vec3 newPos;

  HelicopterController();
  ~HelicopterController() override;
  // The helicopter GetComponentInChildren finds under `root`, without walking the hierarchy
  // when no helicopter is there (the threat marker asks of every rider, every frame).
  static const HelicopterController* InChildren(const GameObject& root);
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void HashState(StateHasher& h) const override;

  GameObject* AimMarker() const override { return TargetAimObj.Get(); }
  bool IsHelicopter() const override { return true; }

  void SetPlayer();
  void SetPosition() { firstTime = false; }
  // Damage: a projectile costs 10 (basic) or 1 (main); a valued hit 10 or 2 times its value.
  Receiverkind Kind() const override { return Receiverkind::Helicopter; }
  void DecreasePlayerHealth(bool IsFromPlayerBullet) override;
  void DecreasePlayerHealth(float value, bool IsFromPlayerBullet) override;
  void SetPlayerHealth();
  void CrashVehicle();
  void foreceapply(float Direction, float Dirnew);
  void SetDefalutTime();
  void Makecrashfalse();

 private:
  void Hurt(float loss, bool IsFromPlayerBullet);
};

}  // namespace ts
