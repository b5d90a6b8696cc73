// SPDX-License-Identifier: MIT
// Particle effects: continuous emission and bursts of camera-facing billboards with gravity,
// fading colour and size, and an optional collision that bounces particles off surfaces and
// tells the effect's behaviours which objects were hit (shotgun pellets push what they hit).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/color.h"
#include "platform/handle.h"
#include "platform/material.h"
#include "platform/object.h"

namespace ts {

// A start value drawn uniformly between two numbers for every new particle.
struct ParticleRange {
  double min = 0, max = 0;
  constexpr ParticleRange() = default;
  constexpr ParticleRange(double v) : min(v), max(v) {}
  constexpr ParticleRange(double lo, double hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
  double time = 0;  // seconds after Play (within each loop)
  int count = 0;
};

enum class ParticleShape {
  Cone,    // along the object's forward axis, opening by shapeAngle, from a disc of shapeRadius
  Sphere,  // every direction, from inside a ball of shapeRadius
};

struct Particle {
  Vec3 position;  // world space, or the object's own space when not simulated in world space
  Vec3 velocity;  // world units per second
  double age = 0, lifetime = 1;
  double size = 1;
  Color color = Color::White();
};

// A particle meeting a surface.
struct ParticleCollisionEvent {
  Vec3 intersection;
  Vec3 normal;
  Vec3 velocity;  // the particle's velocity as it hit
  Handle<GameObject> other;
};

// What a surface query reports; `object` is null for the built-in ground plane.
struct ParticleRayHit {
  Vec3 point;
  Vec3 normal;
  GameObject* object = nullptr;
};
// Casts a segment from `from` to `to` against layers in `layer_mask`; true with the nearest hit.
using ParticleRayQuery = std::function<bool(const Vec3& from, const Vec3& to,
                                            std::uint32_t layer_mask, ParticleRayHit& hit)>;

// Behaviours on the effect's object that want its collisions implement this; it is called
// once per hit object per frame, and GetCollisionEvents() then gives the details.
class ParticleCollisionHandler {
 public:
  virtual ~ParticleCollisionHandler() = default;
  virtual void OnParticleCollision(GameObject& other) = 0;
};

class ParticleSystem : public Component {
 public:
  ParticleSystem();

  // Main -------------------------------------------------------------------------------
  double duration = 5;  // seconds of one cycle
  bool loop = true;
  bool playOnAwake = true;
  ParticleRange startLifetime{5};
  ParticleRange startSpeed{5};
  ParticleRange startSize{1};
  Color startColor = Color::White();
  // Colour and size at the end of a particle's life, reached linearly from the start.
  Color endColor = Color::White();
  double endSizeFactor = 1;
  double gravityModifier = 0;  // times 9.81 units/s^2 downwards
  int maxParticles = 1000;
  bool simulateInWorldSpace = true;
  // Seeds this effect's own random draws (changing it restarts them); 0 takes the running
  // game's next automatic seed, in creation order.
  std::uint64_t randomSeed = 0;

  // Emission ---------------------------------------------------------------------------
  bool emissionEnabled = true;
  double rateOverTime = 10;  // particles per second while playing
  std::vector<ParticleBurst> bursts;

  // Shape ------------------------------------------------------------------------------
  ParticleShape shape = ParticleShape::Cone;
  double shapeAngle = 25;  // degrees
  double shapeRadius = 1;

  // Collision --------------------------------------------------------------------------
  bool collisionEnabled = false;
  std::uint32_t collidesWith = 0xffffffffu;  // layer mask
  double bounce = 0.5;                       // share of the speed into the surface kept, reflected
  double lifetimeLoss = 0;  // share of a particle's lifetime lost per hit; 1 kills it
  bool sendCollisionMessages = false;
  // Also collide with the plane y = groundHeight (useful before physics is there).
  bool collideWithGround = false;
  double groundHeight = 0;

  // Drawing ----------------------------------------------------------------------------
  // Null draws soft additive dots.
  MaterialPtr material;

  // Playing ----------------------------------------------------------------------------
  void Play();
  // Stops emitting; live particles fade out unless `clear`.
  void Stop(bool clear = false);
  void Clear();
  // Emits `count` particles now, playing or not.
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emissionEnabled; }
  // Playing, or particles still alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Seconds into the current cycle.
  double time() const { return time_; }

  // Collisions of the last update with `other`; returns how many were written to `out`.
  int GetCollisionEvents(const GameObject& other, std::vector<ParticleCollisionEvent>& out) const;
  // Called like ParticleCollisionHandler::OnParticleCollision.
  void AddCollisionListener(std::function<void(GameObject& other)> fn);

  // Whoever has surface queries (physics) installs one for the running game; empty removes it.
  static void SetRayQuery(ParticleRayQuery query);

  // Advances the effect by `dt` seconds (the frame update does this with the frame time).
  void Simulate(double dt);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void HashState(StateHasher& h) const override;

 private:
  void EmitOne();
  double Draw(const ParticleRange& r);
  std::uint64_t NextRandom();
  std::uint64_t AutoSeed();
  void DispatchCollisions();

  std::vector<Particle> particles_;
  std::vector<ParticleCollisionEvent> events_;
  std::vector<std::function<void(GameObject&)>> listeners_;
  bool playing_ = false;
  double time_ = 0;
  double emit_carry_ = 0;
  std::uint64_t rng_[2] = {0, 0};
  std::uint64_t seed_in_use_ = 0, auto_seed_ = 0;
  bool seeded_ = false;
};

}  // namespace ts
