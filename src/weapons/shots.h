// SPDX-License-Identifier: MIT
// The shot objects a gun takes from the pool: projectiles, beams, lightning, shotgun pellets
// and the flame. Each flies or traces by itself, decides what it hit, deals the damage through
// the receiver it finds on the hit object and returns itself to the pool.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "platform/fxtimer.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "weapons/shotdamage.h"
#include "weapons/shotpool.h"
#include "weapons/weaponkind.h"

namespace ts {

// A projectile (Vulcan, SoloGun, Seeker, PlasmaGun, LaserImpulse): a masked ray a few frame
// steps long ahead of it every frame; one hit of the receiver's fixed size.
class ShotProjectile : public Component, public PoolNotified {
 public:
  // Scene settings, set by the builder.
  WeaponKind fxType = WeaponKind::Vulcan;
  LayerMask layerMask = 0;   // overwritten by the pool for player and enemy shots
  bool fromPlayer = false;   // the player's gun fired it: its hits and kills are the player's
  float lifeTime = 1;        // seconds of flight before an unhit projectile returns
  float despawnDelay = 0;    // seconds of lingering after a hit, with DelayDespawn
  float velocity = 100;      // world units per second
  float RaycastAdvance = 2;  // the ray is this many frame steps long
  bool DelayDespawn = false;
  std::vector<ParticleSystem*> delayedParticles;

  // Run-time state.
  std::vector<ParticleSystem*> particles;
  RaycastHit hitPoint;
  bool isHit = false;
  bool isFXSpawned = false;
  float timer = 0;
  Handle<GameObject> HitObject;

  void Awake() override;
  void OnSpawned() override;
  void Update() override;

 private:
  void LingeringStop();
};

// A beam: Sniper and RailGun trace once per shot (OneShot), the held plasma beams every frame.
class ShotBeam : public Component, public PoolNotified {
 public:
  // Scene settings, set by the builder.
  LayerMask layerMask = 0;
  bool fromPlayer = false;  // set with the mask by the pool
  WeaponKind fxType = WeaponKind::Sniper;
  bool OneShot = false;
  std::vector<TexturePtr> BeamFrames;
  float FrameStep = 0.05f;  // seconds per frame
  float beamScale = 1;      // texture repeats per 10 units of length
  float MaxBeamLength = 100;
  bool AnimateUV = false;
  float UVTime = 1;  // texture scroll, repeats per second
  Handle<GameObject> rayImpact;
  Handle<GameObject> rayMuzzle;
  Handle<LineRenderer> lineRenderer;

  // Run-time state.
  RaycastHit hitPoint;
  int frameNo = 0;
  int FrameTimerID = FxTimer::kNone;
  float beamLength = 0;
  float initialBeamOffset = 0;
  Handle<GameObject> HitObject;
  Handle<AudioSource> loopSource;  // the held beams' hum
  ShotDamage::Owed owed;           // a held beam's fractions of traffic damage

  void Awake() override;
  void OnSpawned() override;
  void OnDespawned() override;
  void Update() override;
  // One trace; a held beam's deals `share` of its amounts (ShotDamage::HeldShare).
  void Trace(float share = 1);

 private:
  void ShowFrame(int i);
};

// Lightning: a continuous beam drawn as a jagged line; it pushes what it hits, and spares the
// helicopter.
class ShotLightning : public Component, public PoolNotified {
 public:
  // Scene settings, set by the builder.
  LayerMask layerMask = 0;
  bool fromPlayer = false;  // set with the mask by the pool
  std::vector<TexturePtr> BeamFrames;
  float FrameStep = 0.05f;
  bool RandomizeFrames = false;
  int Points = 4;  // jag points per 10 units of length
  float MaxBeamLength = 60;
  float beamScale = 1;
  bool AnimateUV = false;
  float UVTime = 1;
  bool Oscillate = true;
  float Amplitude = 0.3f;       // world units of sideways jag
  float OscillateTime = 0.05f;  // seconds between re-jags
  Handle<GameObject> rayImpact;
  Handle<GameObject> rayMuzzle;
  Handle<LineRenderer> lineRenderer;

  // Run-time state.
  RaycastHit hitPoint;
  int frameNo = 0;
  int FrameTimerID = FxTimer::kNone;
  int OscillateTimerID = FxTimer::kNone;
  float beamLength = 0;
  float initialBeamOffset = 0;
  Handle<GameObject> HitObject;
  Handle<AudioSource> loopSource;
  ShotDamage::Owed owed;

  void Awake() override;
  void OnSpawned() override;
  void OnDespawned() override;
  void Update() override;

  void FrameTick();
  void Rejag();
};

// The shotgun's pellets: particles that collide; each hit pushes a body and plays a hit sound,
// and hurts nobody.
class ShotPellets : public Component, public PoolNotified, public ParticleCollisionHandler {
 public:
  std::vector<ParticleCollisionEvent> collisionEvents;  // grown only when a hit reports more

  void OnSpawned() override;
  void OnParticleCollision(GameObject& other) override;
};

// The flame: burns until the pointer is released, then dies down and returns a second later.
// It pushes and hurts nobody.
class ShotFlameThrower : public Component, public PoolNotified {
 public:
  // Scene settings, set by the builder.
  Handle<Light> pLight;
  Handle<ParticleSystem> heat;  // may be absent

  // Run-time state.
  int lightState = 0;  // 1 rising, 0 steady, -1 falling
  bool despawn = false;
  Handle<ParticleSystem> ps;
  int ReturnTimerID = FxTimer::kNone;
  Handle<AudioSource> loopSource;

  void Start() override;
  void OnSpawned() override;
  void OnDespawned() override;
  void Update() override;
};

// Self-despawn, carried on effect templates: returns the copy a set delay after its latest
// spawn, or, when it ends on release (or its own sound source loops), when the primary pointer
// is released. "OnDespawned" stops whatever return is pending.
class FxDespawn : public Component, public PoolNotified {
 public:
  float delay = 0;  // seconds after the spawn; 0 with neither rule: stays until returned
  bool despawnOnRelease = false;

  void OnSpawned() override;
  void OnDespawned() override;
  void Update() override;

 private:
  int timerID = FxTimer::kNone;
  bool onRelease = false;
};

}  // namespace ts
