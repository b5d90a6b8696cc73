// SPDX-License-Identifier: MIT
// Particle simulation. It runs in the frame update in every kind of run, headless included,
// because particle collisions feed game behaviour (pellets push what they hit). Each effect
// draws from its own seeded generator so effects never shift the game's random sequence.
#include <algorithm>
#include <cmath>

#include "engine/gfx/gfx_scene.h"
#include "platform/particles.h"
#include "platform/state_hash.h"
#include "platform/time.h"

namespace ts {

namespace {
// Emits, moves and collides the particles of one effect, one step per frame. Simulate drops the
// last step's events, advances the cycle clock, emits what fell due, then moves the particles and
// removes dead ones in a single pass. Only after that pass are recorded hits passed to listeners
// and handler components, so callbacks see a finished particle list. The events stay readable
// until the next Simulate or Clear. Random values come from rng_, so the order of the draws is
// part of a seeded effect's result.
constexpr double kGravity = 9.81;

// Advances x through the reference, so successive calls on one seed give different, well-mixed
// words.
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

ParticleSystem::ParticleSystem() = default;

void ParticleSystem::SetRayQuery(ParticleRayQuery query) {
  engine::GfxScene::Get().particle_rays = std::move(query);
}

std::uint64_t ParticleSystem::AutoSeed() {
  // Zero means no automatic seed yet; the first call takes the next number from the scene's
  // counter, and later calls keep it.
  if (auto_seed_ == 0) auto_seed_ = engine::GfxScene::Get().next_particle_seed++;
  return auto_seed_;
}

std::uint64_t ParticleSystem::NextRandom() {
  // A seed set after the effect was made (a builder sets fields after adding it) still counts.
  const std::uint64_t want = randomSeed != 0 ? randomSeed : AutoSeed();
  // Reseeds only when the wanted seed changes, so stopping and playing again continues the
  // sequence rather than repeating it.
  if (!seeded_ || want != seed_in_use_) {
    std::uint64_t s = want;
    rng_[0] = SplitMix(s);
    // The set low bit keeps the state from being all zero, which xorshift could never leave.
    rng_[1] = SplitMix(s) | 1;
    seed_in_use_ = want;
    seeded_ = true;
  }
  // xorshift128+
  std::uint64_t a = rng_[0];
  const std::uint64_t b = rng_[1];
  rng_[0] = b;
  a ^= a << 23;
  rng_[1] = a ^ b ^ (a >> 17) ^ (b >> 26);
  return rng_[1] + b;
}

double ParticleSystem::Draw(const ParticleRange& r) {
  // Keeps the top 53 bits and scales them by 2^-53, so u lies in [0, 1). A range with equal ends
  // still uses up one number.
  const double u = static_cast<double>(NextRandom() >> 11) * (1.0 / 9007199254740992.0);
  return r.min + (r.max - r.min) * u;
}

void ParticleSystem::Awake() {
  AutoSeed();  // automatic seeds go in creation order
}

void ParticleSystem::OnEnable() {
  engine::GfxScene::Enlist(engine::GfxScene::Get().particles, this, true);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  engine::GfxScene::Enlist(engine::GfxScene::Get().particles, this, false);
  // A hidden effect shows nothing when it comes back, as pooled effects expect.
  Stop(true);
}

void ParticleSystem::Update() {
  Simulate(Time::deltaTime());
}

void ParticleSystem::Play() {
  // Playing an effect that already plays does not restart its clock.
  if (playing_) return;
  playing_ = true;
  time_ = 0;
  emit_carry_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  // Only emission ends here: without `clear`, live particles go on moving in Simulate until they
  // expire.
  playing_ = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() {
  particles_.clear();
  events_.clear();
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the cap the particle is dropped before any random number is drawn.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  const double two_pi = 2 * kPi;
  Vec3 dir, origin;
  if (shape == ParticleShape::Cone) {
    const double cos_max = std::cos(std::clamp(shapeAngle, 0.0, 90.0) * kDeg2Rad);
    // An even spread of the cosine gives an even spread over the cone's cap. At 0 degrees each
    // direction is +Z; at 90 the cosine ranges over the whole half sphere.
    const double cos_t = 1 - Draw({0, 1}) * (1 - cos_max);
    const double sin_t = std::sqrt(std::max(0.0, 1 - cos_t * cos_t));
    const double phi = Draw({0, two_pi});
    dir = {sin_t * std::cos(phi), sin_t * std::sin(phi), cos_t};
    // The square root spreads origins evenly over the disc's area; without it they would crowd the
    // centre.
    const double r = shapeRadius * std::sqrt(Draw({0, 1}));
    const double a = Draw({0, two_pi});
    origin = {r * std::cos(a), r * std::sin(a), 0};
  } else {
    const double z = Draw({-1, 1});
    const double phi = Draw({0, two_pi});
    const double s = std::sqrt(std::max(0.0, 1 - z * z));
    dir = {s * std::cos(phi), s * std::sin(phi), z};
    // The origin lies along the direction, so particles fly straight outward; the cube root fills
    // the ball's volume evenly.
    origin = dir * (shapeRadius * std::cbrt(Draw({0, 1})));
  }
  Particle p;
  const double speed = Draw(startSpeed);
  p.lifetime = std::max(1e-3, Draw(startLifetime));
  p.size = std::max(0.0, Draw(startSize));
  p.color = startColor;
  // World-space particles take the emitter's pose once, at birth, and stay behind when it moves;
  // the others are kept in its local frame and follow it.
  if (simulateInWorldSpace) {
    const Transform& t = transform();
    const Quat q = t.rotation();
    p.position = t.position() + q * origin;
    p.velocity = q * dir * speed;
  } else {
    p.position = origin;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Simulate(double dt) {
  events_.clear();
  // Written this way round so that NaN is refused as well. Events are already cleared, so a step
  // of no length reports none.
  if (!(dt > 0)) return;
  if (playing_) {
    double prev = time_;
    double now = time_ + dt;
    // Bursts fall due when the cycle clock passes them; a looping effect wraps its clock.
    for (int guard = 0; guard < 1000; ++guard) {
      // The window is half open, so a burst on a step boundary fires once, and one at exactly
      // `duration` does not fire. With a duration of 1, a clock at 0.9 and a dt of 0.3, a looping
      // effect checks 0.9 to 1, then 0 to 0.2.
      const double end = std::min(now, duration);
      for (const ParticleBurst& b : bursts)
        if (b.time >= prev && b.time < end) Emit(b.count);
      if (now < duration || duration <= 0) break;
      if (!loop) {
        playing_ = false;
        break;
      }
      now -= duration;
      prev = 0;
    }
    time_ = playing_ ? now : duration;
    if (emissionEnabled && rateOverTime > 0) {
      // The fraction carries over: at 10 per second and a dt of 0.016 each step adds 0.16, so the
      // seventh reaches 1.12, emits one and keeps 0.12.
      emit_carry_ += rateOverTime * dt;
      const double n = std::floor(emit_carry_);
      emit_carry_ -= n;
      Emit(static_cast<int>(std::min(n, 1e6)));
    }
  }
  if (particles_.empty()) return;  // an idle effect (most pooled flashes): nothing moves

  const Transform& t = transform();
  const Quat q = t.rotation();
  const Vec3 origin = t.position();
  const Vec3 gravity_world{0, -kGravity * gravityModifier, 0};
  // Local particles move in the emitter's frame, so world gravity is turned into it; otherwise a
  // tilted emitter would tilt the fall.
  const Vec3 gravity = simulateInWorldSpace ? gravity_world : q.Inverse() * gravity_world;
  const auto& rays = engine::GfxScene::Get().particle_rays;
  const bool any_surface = collisionEnabled && (collideWithGround || rays);

  // Survivors slide down to index w, which never passes r, so the list is compacted in place and
  // keeps its order.
  std::size_t w = 0;
  for (std::size_t r = 0; r < particles_.size(); ++r) {
    Particle p = particles_[r];
    p.age += dt;
    if (p.age >= p.lifetime) continue;
    p.velocity += gravity * dt;
    Vec3 next = p.position + p.velocity * dt;
    if (any_surface) {
      const Vec3 from_w = simulateInWorldSpace ? p.position : origin + q * p.position;
      const Vec3 to_w = simulateInWorldSpace ? next : origin + q * next;
      ParticleRayHit hit;
      bool got = false;
      if (rays && rays(from_w, to_w, collidesWith, hit)) got = true;
      // Only a downward crossing counts. From y = 2 to y = -1 over ground at 0, f is 2/3 of the
      // way.
      if (collideWithGround && from_w.y >= groundHeight && to_w.y < groundHeight) {
        const double f = (from_w.y - groundHeight) / (from_w.y - to_w.y);
        const Vec3 gp = from_w + (to_w - from_w) * f;
        // The nearer surface wins. A ground hit carries no object, so it bounces the particle but
        // records no event.
        if (!got || Distance(from_w, gp) < Distance(from_w, hit.point))
          hit = {gp, Vec3::Up(), nullptr}, got = true;
      }
      if (got) {
        const Vec3 v_world = simulateInWorldSpace ? p.velocity : q * p.velocity;
        const Vec3 n = hit.normal.Normalized();
        const Vec3 vn = n * Dot(v_world, n);
        // Removes the part along the normal and returns it reversed and scaled: (3, -4, 0) on a
        // floor with bounce 0.5 leaves as (3, 2, 0).
        const Vec3 v_after = (v_world - vn) - vn * std::clamp(bounce, 0.0, 1.0);
        // The small lift starts the next step's ray off the surface rather than on it.
        const Vec3 rest_w = hit.point + n * 1e-4;
        next = simulateInWorldSpace ? rest_w : q.Inverse() * (rest_w - origin);
        p.velocity = simulateInWorldSpace ? v_after : q.Inverse() * v_after;
        // The loss is a share of the whole lifetime, not of what remains: 0.25 of 2 s ages the
        // particle by 0.5 s, and 1 kills it at the second age check. The event is recorded either
        // way, with the velocity before the bounce.
        p.age += std::clamp(lifetimeLoss, 0.0, 1.0) * p.lifetime;
        if (sendCollisionMessages && hit.object)
          events_.push_back({hit.point, n, v_world, Handle<GameObject>(hit.object)});
      }
    }
    p.position = next;
    if (p.age >= p.lifetime) continue;
    particles_[w++] = p;
  }
  particles_.resize(w);
  if (!events_.empty()) DispatchCollisions();
}

void ParticleSystem::DispatchCollisions() {
  std::vector<Handle<GameObject>> hit;
  // An object hit by many particles is reported once per step; GetCollisionEvents gives the
  // separate hits. The list is a copy, so a callback may clear events_.
  for (const auto& e : events_)
    if (e.other && std::find(hit.begin(), hit.end(), e.other) == hit.end()) hit.push_back(e.other);
  // Tested before each callback, since an earlier one may have destroyed this system, after which
  // its members must not be touched.
  Handle<Component> self(this);
  // Handlers may add or remove components; work from a snapshot.
  std::vector<Handle<Component>> handlers;
  for (auto& c : gameObject().components())
    if (dynamic_cast<ParticleCollisionHandler*>(c.get())) handlers.emplace_back(c.get());
  for (const auto& h : hit) {
    // The size is read again each time, so a listener added by a callback also runs for this
    // object.
    for (std::size_t i = 0; i < listeners_.size(); ++i) {
      if (!self || !h) return;
      auto fn = listeners_[i];  // a listener may add listeners
      fn(*h.Get());
    }
    for (const auto& hc : handlers) {
      if (!self || !h) return;
      if (Component* c = hc.Get(); c && c->isActiveAndEnabled())
        dynamic_cast<ParticleCollisionHandler*>(c)->OnParticleCollision(*h.Get());
    }
  }
}

int ParticleSystem::GetCollisionEvents(const GameObject& other,
                                       std::vector<ParticleCollisionEvent>& out) const {
  out.clear();
  for (const auto& e : events_)
    if (e.other.Get() == &other) out.push_back(e);
  return static_cast<int>(out.size());
}

void ParticleSystem::AddCollisionListener(std::function<void(GameObject&)> fn) {
  // An empty function is refused here because calling one would throw during dispatch.
  if (fn) listeners_.push_back(std::move(fn));
}

void ParticleSystem::HashState(StateHasher& h) const {
  h.Add(playing_);
  h.Add(time_);
  // The count goes in ahead of the particles, so lists of different length differ from the start.
  h.Add(static_cast<std::uint64_t>(particles_.size()));
  for (const Particle& p : particles_) {
    h.Add(p.position);
    h.Add(p.age);
  }
}

}  // namespace ts
