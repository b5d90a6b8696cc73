// SPDX-License-Identifier: MIT
// The enemy rider: holds station around the player by its own speed, runs straight along the
// road, swerves around what it sees ahead, fires its gun in bursts near the player, takes the
// player's shots, and when shot down explodes in slow motion and leaves the race for good.
#pragma once

#include "core/damagereceiver.h"
#include "core/turrettarget.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace ts {

class AIFireController;
class AIvehilcecontrol;
class AudioSource;
class Light;
class PlayerHealthHandler;
enum class Controltype;

class AIcontrol : public Component, public DamageReceiver, public TurretTarget {
 public:
  // Shared by every rider together (one set for all, not one per rider).
  static bool Leftlean;
  static bool Rightlean;
  static bool Accel;
  static bool Deaccel;
  static bool Boosterclicked;
  static bool Intronow;  // riders (and the helicopter) are held; any rider's start sets it
  static int Collectedcoins;
  static float Travelleddistance;  // (own z - Initialpos) x 0.25 of the rider that moved last

  // Scene settings, set by the bike's builder ------------------------------------------------
  Handle<AudioSource> Bikesound;
  Handle<GameObject> Nitroeffect;
  Handle<GameObject> Chasisobj;
  Handle<Light> Sportlightobj;  // shown only in night races, at intensity 0.1
  Handle<GameObject> PlayerHealthObj;
  Handle<GameObject> TargetAimObj;      // where the player's turret aims
  Handle<GameObject> EnemyIdentifyObj;  // marker over main enemies
  Handle<AIFireController> AIFireControlRef;
  bool IsBasicEnemy = false;
  bool IsInAir = false;

  // Run-time state --------------------------------------------------------------------------
  float PlayerHealth = 100;
  Handle<PlayerHealthHandler> PlayerHealthRef;
  float speed = 50;       // world units per second along +z
  float Maxspeed = 50;    // upper clamp of speed
  int DefaultSpeed = 50;  // cruising speed
  float Steerinput = 0;
  float Initialpos = 0;
  float distanceToPlayer = 0;  // own z - player z
  float TimeToSpawn = 2;       // seconds since the firing state last changed
  float FireTime = 2;          // seconds of a burst
  float waitTimeToFire = 3;    // seconds between bursts
  float maxDistanceToShoot = 40;
  bool isFiring = false;
  bool IsCrashed = false;
  int Crashdirection = -1;
  int CarBlastEffectIndex = -1;
  Handle<AIvehilcecontrol> _AIvehicleref;
  Vec3 pos, MainPlayerPos, thisPlayerPos, CurrentPos;
  bool CheckLeftandRight = false, TakeLeftlean = false, TakeRightlean = false,
       CheckedDirection = false, Reachedboundaries = false;
  int checkRandomDirection = 0;
  bool IsHitWithOther = false;
  Handle<GameObject> HittedObj;
  RaycastHit hit;
  Vec3 RayRightHitDirection{1, 0, 50};
  Vec3 RayLeftHitDirection{-1, 0, 50};
  Vec3 RayRightHitDirection2{1, 0, 0};
  Vec3 RayLeftHitDirection2{-1, 0, 0};

  AIcontrol();

  void OnEnable() override;
  void Start() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider& other) override;
  void HashState(StateHasher& h) const override;

  GameObject* AimMarker() const override { return TargetAimObj.Get(); }
  bool IsHelicopter() const override { return false; }

  void SetEnemyMark();
  void Startnow();
  // Damage: a projectile costs 10 (basic) or 2 (main); a valued hit 10 or 2 times its value.
  Receiverkind Kind() const override { return Receiverkind::Rider; }
  void DecreasePlayerHealth(bool IsFromPlayerBullet) override;
  void DecreasePlayerHealth(float value, bool IsFromPlayerBullet) override;
  void SetPlayerHealth();
  void CrashVehicle();
  Routine foreceapply(float Direction, float Dirnew);
  void SetDefalutTime();
  void Makecrashfalse();
  void Downforce();

  // Riders created so far that have crashed, for reports (reset with the race's statics).
  static int Crashedcount;

 private:
  void Freeze();  // no vertical movement, no rotation
  bool Held() const;
  void Firing(float dt);
  void Hurt(float loss, bool IsFromPlayerBullet);
  void Avoidance(float dt);
  bool IsHitAI();
  Transform& BlastHolder();

  Handle<Rigidbody> body_;
};

}  // namespace ts
