// SPDX-License-Identifier: MIT
// One traffic vehicle (car, truck, bus, police car): holds its lane at a constant speed, brakes
// behind what its probe sees, slides away from road obstacles, takes damage, explodes and hands
// itself back to the spawner's pool when it falls behind the player or its crash is over.
#pragma once

#include <array>
#include <vector>

#include "core/damagereceiver.h"
#include "platform/handle.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace ts {

class AIvehilcecontrol;
class AudioClip;
class AudioSource;
class Light;
class MeshRenderer;
class PlayerHealthHandler;

class MovingAICar : public Component, public DamageReceiver {
 public:
  // Scene settings, set by the vehicle's builder ---------------------------------------------
  Handle<WheelCollider> FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel;
  Handle<GameObject> FrontwheelL, FrontwheelR, RearwheelL, RearwheelR;  // visible wheel meshes
  float vehicleCenterOfMass = 0.5f;  // height of the centre of mass, world units
  Handle<MeshRenderer> CarBody;
  std::vector<MaterialPtr> CarBodyMaterial;  // paint jobs, one drawn on every activation
  std::shared_ptr<const AudioClip> Vehiclesound, Sirensoundclip;
  Handle<AudioSource> Thisaudio, Siresound;
  bool IsRedSignal = false;
  Handle<GameObject> Raycastobj;  // the forward probe
  bool IsShowLogs = false;
  std::array<Handle<Light>, 2> Brakelights;
  Handle<GameObject> Scoretriggerobj;
  Handle<GameObject> Bodyobj;
  Handle<GameObject> Nightmodeobj;
  Handle<GameObject> Rampobj;
  bool Checkwheelrotationnow = true;
  int Modelnumber = 0;  // n of its resource "Prefabs/Vehicle" + n; a far-ahead sleeper is rebuilt

  // Run-time state --------------------------------------------------------------------------
  Handle<Rigidbody> Myrigidbody;
  bool Ismoving = false;
  bool IsCrashed = false;
  bool Istwoway = false;  // drives against the player's direction
  Handle<AIvehilcecontrol> _AIvehicleref;
  LayerMask _Layermaskval = kAllLayers;
  int PlayerHealth = 100;
  Handle<PlayerHealthHandler> PlayerHealthRef;
  float defaultPosY = 0;
  int CarBlastEffectIndex = 0;
  int Crashdirection = -1;
  bool Isslowdown = false;
  bool Isgrounded = false;
  float Steerinput = 0;
  Vec3 RayRightHitDirection{2, 0, 50};
  Vec3 RayLeftHitDirection{-2, 0, 50};
  Vec3 RayCenterHitDirection{0, 2, 0};
  Vec3 RayRightHitDirection2{1, 0, 0};
  Vec3 RayLeftHitDirection2{-1, 0, 0};
  RaycastHit hit;
  Vec3 pos;

  MovingAICar();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;
  void HashState(StateHasher& h) const override;

  void CheckRedSignal();
  void LateUpdateMe();
  void checkPlayerDistance();
  void Setwheelstatus(bool Enablestatus);
  void Muteallsounds();
  // Damage: a projectile costs 20; a valued hit costs its whole points (a ram by the bike 50).
  Receiverkind Kind() const override { return Receiverkind::Traffic; }
  void DecreasePlayerHealth(bool IsFromPlayerBullet) override;
  void DecreasePlayerHealth(float value, bool IsFromPlayerBullet) override;
  void SetPlayerHealth();
  void CrashVehicle();
  Routine foreceapply(float Direction, float Dirnew);
  void Makecrashfalse();

  // Far-ahead sleep (see traffic/trafficsleep.h): set as the vehicle gives up its objects, and
  // while a sleeper's new copy is built (its activation steps are then left to the spawner).
  bool Issleeping = false;
  // Sets up and plays the engine and siren loops, as every activation does.
  void StartSounds();

 private:
  void Paint();
  void NavigateTowardsWaypoint();
  bool IsHitObstacle();
  void Checkwheelrotation();
  void BackToPool();
  Transform& BlastHolder();  // what a borrowed blast effect hangs under during the crash

  bool rebuilt_ = false;  // a sleeper's new copy: Start keeps the paint, lights and sounds it got
};

}  // namespace ts
