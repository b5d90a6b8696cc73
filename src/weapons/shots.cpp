// SPDX-License-Identifier: MIT
#include "weapons/shots.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/time.h"
#include "weapons/firecontroller.h"
#include "weapons/shotdamage.h"
#include "weapons/shotsounds.h"

namespace ts {

namespace {

// A scroll offset in [0, 5) of the copy's own, so beams side by side do not flicker in step.
// It comes from the copy's id rather than the game's random source: the pool makes hundreds of
// copies at the start of a race, and drawing for each would shift every later draw of the race.
float OwnOffset(const GameObject& o) {
  std::uint64_t h = o.id() * 0x9E3779B97F4A7C15ull;
  // Folds the high bits into the low ones, which the remainder below depends on most.
  h ^= h >> 29;
  // A remainder of 2500 gives 0.25 of the range, an offset of 1.25.
  return static_cast<float>(static_cast<double>(h % 10000) / 10000.0 * 5.0);
}

// Returns a shot's loop sound with the shot, if the shot still holds it: a sound hanging on a
// switched-off shot would never hear the pointer's release and would stay taken for good. One
// taken since by another shot hangs elsewhere and is left alone.
void EndLoop(Handle<AudioSource>& loop, const Transform* holder) {
  AudioSource* s = loop.Get();
  // Cleared before the early return, so the shot forgets the sound even when it no longer holds
  // it.
  loop.Reset();
  if (!s || !s->gameObject().activeSelf() || s->transform().parent() != holder) return;
  if (ShotPool* pool = ShotPool::instance.Get()) pool->Despawn(&s->gameObject());
}

int LoopPriority(bool fromPlayer) {
  return fromPlayer ? AudioSource::kPriorityHigh : AudioSource::kPriorityDefault;
}

// Without a pool the object is just switched off, and its OnDespawned does not run.
void ReturnToPool(GameObject& o) {
  if (ShotPool* pool = ShotPool::instance.Get())
    pool->Despawn(&o);
  else
    o.SetActive(false);
}

// Shots meet bodies only: coins, score triggers and road markers are not targets.
bool Trace(const Vec3& from, const Vec3& dir, double length, RaycastHit& hit, LayerMask mask) {
  // A paused frame gives a projectile a step of length 0; that counts as a miss without casting a
  // ray.
  return length > 0 &&
         Physics::Raycast(from, dir, length, hit, mask, QueryTriggerInteraction::Ignore);
}

void SetTiling(LineRenderer* line, double length, double beamScale) {
  // A beam 50 long with a beamScale of 2 repeats its texture 10 times.
  if (line) line->material().mainTextureScale = {length * beamScale / 10, 1};
}

void Scroll(LineRenderer* line, double uv_time, double offset) {
  // The offset comes from the running time rather than a sum kept per beam, so two beams with the
  // same speed keep their distance in phase.
  if (line) line->material().mainTextureOffset = {Time::time() * uv_time + offset, 0};
}

void Place(const Handle<GameObject>& h, const Vec3& at) {
  if (GameObject* o = h.Get()) o->transform().SetPosition(at);
}

// What a beam draws besides its line.
struct BeamLook {
  LineRenderer* line;
  const Handle<GameObject>* impact;  // placed at the end, half a unit short of a hit
  const Handle<GameObject>* muzzle;  // placed a tenth of a unit out
  float beamScale;                   // texture repeats per 10 units
};

// One trace from `t` along its forward axis, `max_length` long: the reach (to the hit, or the
// full length), the line's end when `set_end`, the end and muzzle markers and the texture's
// tiling, so it keeps its size on a beam of any length. True on a hit.
bool TraceBeam(const Transform& t, float max_length, LayerMask mask, bool set_end,
               const BeamLook& look, RaycastHit& hit, float& length) {
  const Vec3 from = t.position();
  const Vec3 fwd = t.forward();
  const bool met = Trace(from, fwd, max_length, hit, mask);
  length = met ? static_cast<float>(Distance(from, hit.point)) : max_length;
  // The end is given in the beam's own space, along z, while the markers below are placed in world
  // space.
  if (set_end && look.line) look.line->SetPosition(1, {0, 0, length});
  // On a miss the end marker goes to the full length with no setback.
  Place(*look.impact, met ? hit.point - fwd * 0.5 : from + fwd * length);
  Place(*look.muzzle, from + fwd * 0.1);
  SetTiling(look.line, length, look.beamScale);
  return met;
}

}  // namespace

// ShotProjectile ----------------------------------------------------------------------------

void ShotProjectile::Awake() {
  particles = gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

// Copies are reused, so everything the last flight left behind is cleared here. A stale isHit
// would send the shot back to the pool without flying.
void ShotProjectile::OnSpawned() {
  isHit = false;
  isFXSpawned = false;
  timer = 0;
  hitPoint = RaycastHit{};
  HitObject.Reset();
  for (ParticleSystem* ps : particles) ps->Play();
}

// Runs in two phases. In flight it traces ahead, then moves; a hit deals its damage in that same
// frame. From the next frame on it places the hit effect once and then returns to the pool, at
// once or after despawnDelay.
void ShotProjectile::Update() {
  const double dt = Time::deltaTime();
  if (isHit) {
    // With DelayDespawn this branch runs for many frames; the flag keeps the effect to one. It is
    // set even when there is no player gun to place the effect.
    if (!isFXSpawned) {
      if (PlayerFireController* fire = PlayerFireController::instance.Get()) {
        switch (fxType) {
          case WeaponKind::Vulcan:
          case WeaponKind::SoloGun:
          case WeaponKind::PlasmaGun:
          case WeaponKind::LaserImpulse:
            // Lifted off the surface along its normal by 0.2 units; the seeker's effect stands a
            // full unit off.
            fire->Impact(fxType, hitPoint.point + hitPoint.normal * 0.2);
            break;
          case WeaponKind::Seeker:
            fire->Impact(fxType, hitPoint.point + hitPoint.normal * 1.0);
            break;
          default:
            break;
        }
      }
      isFXSpawned = true;
    }
    if (!DelayDespawn || timer >= despawnDelay) {
      ReturnToPool(gameObject());
      return;
    }
  } else {
    const Vec3 fwd = transform().forward();
    const Vec3 step = fwd * (dt * velocity);
    // The ray starts at the position before this frame's move. At a velocity of 300 and 1/60
    // second the step is 5, and a RaycastAdvance of 2 makes the ray 10 long. A RaycastAdvance
    // below 1 would leave part of the step untested, and a thin body there could be skipped.
    if (Trace(transform().position(), fwd, step.Length() * RaycastAdvance, hitPoint, layerMask)) {
      HitObject = hitPoint.gameObject();
      isHit = true;
      ShotDamage::Projectile(HitObject.Get(), fromPlayer);
      if (DelayDespawn) {
        // The timer has counted flight time until now; from here it measures despawnDelay from the
        // hit.
        timer = 0;
        LingeringStop();
      }
    } else if (timer >= lifeTime) {
      ReturnToPool(gameObject());
      return;
    }
    transform().Translate(step);
  }
  timer += static_cast<float>(dt);
}

// Systems listed in delayedParticles get Stop(false) and the rest Stop(true). If either list is
// empty, no system is stopped at all.
void ShotProjectile::LingeringStop() {
  if (particles.empty() || delayedParticles.empty()) return;
  for (ParticleSystem* ps : particles) {
    const bool fades =
        std::find(delayedParticles.begin(), delayedParticles.end(), ps) != delayedParticles.end();
    ps->Stop(!fades);
  }
}

// ShotBeam ------------------------------------------------------------------------------------

void ShotBeam::Awake() {
  // Overwrites whatever length was set before Awake.
  MaxBeamLength = 100;
  if (!lineRenderer) lineRenderer = gameObject().GetComponent<LineRenderer>();
  // Beams that scroll their texture keep the one their material already has.
  if (!AnimateUV && !BeamFrames.empty()) ShowFrame(0);
  initialBeamOffset = OwnOffset(gameObject());
}

// An index outside BeamFrames is ignored, so the texture stays as it is.
void ShotBeam::ShowFrame(int i) {
  if (LineRenderer* line = lineRenderer.Get())
    if (i >= 0 && i < static_cast<int>(BeamFrames.size()))
      line->material().SetMainTexture(BeamFrames[static_cast<std::size_t>(i)]);
}

void ShotBeam::OnSpawned() {
  // Dropped so that a fraction left from the copy's last use is not charged to the next target.
  owed = {};
  // A one-shot beam traces here and nowhere else, so its mask and owner must be in place before
  // this call.
  if (OneShot) Trace();
  const int frames = static_cast<int>(BeamFrames.size());
  if (frames > 1) {
    frameNo = 0;
    ShowFrame(0);
    // Frame 0 is already showing, so one tick fewer than there are frames completes the run. With
    // 4 frames the ticks show 1, 2 and 3, and frameNo wraps to 0.
    FrameTimerID = FxTimer::Start(
        *this, FrameStep,
        [this] {
          ShowFrame(frameNo);
          if (++frameNo >= static_cast<int>(BeamFrames.size())) frameNo = 0;
        },
        frames - 1);
    frameNo = 1;
  }
  if (fxType == WeaponKind::PlasmaBeamHeavy || fxType == WeaponKind::PlasmaBeam)
    if (ShotSounds* s = ShotSounds::instance.Get())
      loopSource = s->LoopSound(fxType, transform().position(), transform().parent(),
                                LoopPriority(fromPlayer));
}

void ShotBeam::Update() {
  if (AnimateUV) Scroll(lineRenderer.Get(), UVTime, initialBeamOffset);
  if (!OneShot) Trace(ShotDamage::HeldShare());
}

void ShotBeam::Trace(float share) {
  // Cleared on each trace, whereas HitObject keeps the last object met when the beam misses.
  hitPoint = RaycastHit{};
  if (TraceBeam(transform(), MaxBeamLength, layerMask, true,
                {lineRenderer.Get(), &rayImpact, &rayMuzzle, beamScale}, hitPoint, beamLength)) {
    HitObject = hitPoint.gameObject();
    ShotDamage::Beam(HitObject.Get(), fromPlayer, share, &owed);
  }
}

void ShotBeam::OnDespawned() {
  EndLoop(loopSource, transform().parent());
  frameNo = 0;
  // The tick captures this copy; left running, it would go on changing frames after the copy is
  // returned.
  FxTimer::Stop(FrameTimerID);
  FrameTimerID = FxTimer::kNone;
  if (fxType == WeaponKind::PlasmaBeamHeavy || fxType == WeaponKind::PlasmaBeam)
    if (ShotSounds* s = ShotSounds::instance.Get()) s->CloseSound(fxType, transform().position());
}

// ShotLightning -------------------------------------------------------------------------------

void ShotLightning::Awake() {
  if (!lineRenderer) lineRenderer = gameObject().GetComponent<LineRenderer>();
  if (!AnimateUV && !BeamFrames.empty())
    if (LineRenderer* line = lineRenderer.Get()) line->material().SetMainTexture(BeamFrames[0]);
  initialBeamOffset = OwnOffset(gameObject());
}

void ShotLightning::OnSpawned() {
  owed = {};
  if (BeamFrames.size() > 1) {
    frameNo = 0;
    // No tick count is given, unlike the beam's timer: the bolt cycles its frames until
    // OnDespawned stops it.
    FrameTimerID = FxTimer::Start(*this, FrameStep, [this] { FrameTick(); });
  }
  if (Oscillate && Points > 0)
    OscillateTimerID = FxTimer::Start(*this, OscillateTime, [this] { Rejag(); });
  // Here the sound hangs on the bolt itself, so EndLoop is given this transform rather than the
  // parent.
  if (ShotSounds* s = ShotSounds::instance.Get())
    loopSource = s->LoopSound(WeaponKind::LightningGun, transform().position(), &transform(),
                              LoopPriority(fromPlayer));
}

void ShotLightning::FrameTick() {
  const int frames = static_cast<int>(BeamFrames.size());
  if (frames == 0) return;
  // A random pick replaces the running index, so the step below matters only when the frames play
  // in order.
  if (RandomizeFrames) frameNo = Random::Range(0, frames);
  if (LineRenderer* line = lineRenderer.Get())
    line->material().SetMainTexture(BeamFrames[static_cast<std::size_t>(frameNo)]);
  if (++frameNo >= frames) frameNo = 0;
}

// Redraws the line along the length found by the latest trace, so the shape changes at the timer's
// pace while the length follows Update.
void ShotLightning::Rejag() {
  LineRenderer* line = lineRenderer.Get();
  if (!line) return;
  // A length of 25 with 4 Points per 10 units gives 10 points; a length of 4 gives 1.6, floored to
  // 1, and is drawn straight.
  const int n = static_cast<int>(std::floor(beamLength / 10.0 * Points));
  if (n < 2) {
    line->SetPositionCount(2);
    line->SetPosition(0, Vec3::Zero());
    line->SetPosition(1, {0, 0, beamLength});
    return;
  }
  line->SetPositionCount(n);
  line->SetPosition(0, Vec3::Zero());
  // Only the inner points are jittered, so both ends stay on the axis. With 5 points over a length
  // of 20 they lie at 5, 10 and 15.
  for (int i = 1; i < n - 1; ++i)
    line->SetPosition(i, {Random::Range(-Amplitude, Amplitude),
                          Random::Range(-Amplitude, Amplitude), beamLength / (n - 1) * i});
  line->SetPosition(n - 1, {0, 0, beamLength});
}

void ShotLightning::Update() {
  if (AnimateUV) Scroll(lineRenderer.Get(), UVTime, initialBeamOffset);
  hitPoint = RaycastHit{};
  // A jagged line draws its own points; a straight one ends where the bolt does.
  if (TraceBeam(transform(), MaxBeamLength, layerMask, !Oscillate,
                {lineRenderer.Get(), &rayImpact, &rayMuzzle, beamScale}, hitPoint, beamLength)) {
    HitObject = hitPoint.gameObject();
    ShotDamage::Lightning(HitObject.Get(), fromPlayer, ShotDamage::HeldShare(), &owed);
    // The push goes to whatever body was met, whether or not it took damage. As a velocity change
    // it does not depend on the body's mass.
    if (Rigidbody* rb = hitPoint.rigidbody())
      rb->AddForceAtPosition(transform().forward() * 0.1, hitPoint.point,
                             ForceMode::VelocityChange);
  }
}

void ShotLightning::OnDespawned() {
  // Runs before the bolt is switched off, while the sound still hangs on it.
  EndLoop(loopSource, &transform());
  frameNo = 0;
  FxTimer::Stop(FrameTimerID);
  FxTimer::Stop(OscillateTimerID);
  FrameTimerID = OscillateTimerID = FxTimer::kNone;
  if (ShotSounds* s = ShotSounds::instance.Get())
    s->CloseSound(WeaponKind::LightningGun, transform().position());
}

// ShotPellets ---------------------------------------------------------------------------------

void ShotPellets::OnSpawned() {
  if (auto* ps = gameObject().GetComponent<ParticleSystem>()) {
    // Removes pellets still in the air from the copy's last use before the new burst starts.
    ps->Clear();
    ps->Play();
  }
}

// Each contact point gets its own hit sound and push, so several pellets striking one object in a
// frame add up. Objects without a rigid body get the sound alone.
void ShotPellets::OnParticleCollision(GameObject& other) {
  auto* ps = gameObject().GetComponent<ParticleSystem>();
  if (!ps) return;
  const int n = ps->GetCollisionEvents(other, collisionEvents);
  Rigidbody* rb = other.GetComponentInParent<Rigidbody>();
  for (int i = 0; i < n; ++i) {
    const ParticleCollisionEvent& e = collisionEvents[static_cast<std::size_t>(i)];
    if (ShotSounds* s = ShotSounds::instance.Get())
      s->HitSound(WeaponKind::ShotGun, e.intersection);
    // Only the direction of the pellet's velocity is used; the force is 50 however fast it flew.
    if (rb) rb->AddForceAtPosition(e.velocity.Normalized() * 50, e.intersection);
  }
}

// ShotFlameThrower ----------------------------------------------------------------------------

void ShotFlameThrower::Start() {
  if (!ps) ps = gameObject().GetComponent<ParticleSystem>();
}

void ShotFlameThrower::OnSpawned() {
  // The pool notifies straight after switching the copy on, so this cannot count on Start having
  // run.
  if (!ps) ps = gameObject().GetComponent<ParticleSystem>();
  despawn = false;
  if (ShotSounds* s = ShotSounds::instance.Get())
    loopSource = s->LoopSound(WeaponKind::FlameRed, transform().position(), &transform());
  // 1 brightens the light, -1 fades it and 0 leaves it alone.
  lightState = 1;
  if (Light* l = pLight.Get()) l->intensity = 0;
  if (ParticleSystem* p = ps.Get()) p->Play();
  if (ParticleSystem* h = heat.Get()) h->Play();
}

void ShotFlameThrower::Update() {
  const double dt = Time::deltaTime();
  Light* light = pLight.Get();
  // The flag lets just the first release through; a second one during the wait would start another
  // timer and play the closing sound again.
  if (Input::GetPointerUp() && !despawn) {
    despawn = true;
    // The copy stays active, and so taken, for one more second after its particle systems are told
    // to stop.
    ReturnTimerID = FxTimer::Start(
        *this, 1.0,
        [this] {
          // Forgotten before returning, because OnDespawned stops whatever timer is still recorded
          // and this one is already running its last tick.
          ReturnTimerID = FxTimer::kNone;
          ReturnToPool(gameObject());
        },
        1);
    if (ParticleSystem* p = ps.Get()) p->Stop();
    if (ParticleSystem* h = heat.Get()) h->Stop();
    if (ShotSounds* s = ShotSounds::instance.Get())
      s->CloseSound(WeaponKind::FlameRed, transform().position());
    if (light) light->intensity = 0.6;
    lightState = -1;
  }
  if (!light) return;
  if (lightState == -1) {
    // The target lies below zero because easing towards 0 itself would approach it without
    // reaching the test below. From 0.6, a frame of 1/60 second moves a sixth of the way to -0.1,
    // to about 0.48. The clamp keeps a long frame from overshooting.
    light->intensity = LerpScalar(light->intensity, -0.1, Clamp01(dt * 10));
    if (light->intensity <= 0) lightState = 0;
  } else if (lightState == 1) {
    // Aims at 0.7 but settles at the first value of 0.5 or more, so the final brightness varies a
    // little with the frame rate.
    light->intensity = LerpScalar(light->intensity, 0.7, Clamp01(dt * 10));
    if (light->intensity >= 0.5) lightState = 0;
  }
}

void ShotFlameThrower::OnDespawned() {
  EndLoop(loopSource, &transform());
  // The copy can come back early, for instance through ReturnHeld. A timer left pending would then
  // switch off its next use.
  FxTimer::Stop(ReturnTimerID);
  ReturnTimerID = FxTimer::kNone;
}

// FxDespawn -----------------------------------------------------------------------------------

void FxDespawn::OnSpawned() {
  FxTimer::Stop(timerID);
  timerID = FxTimer::kNone;
  const AudioSource* src = gameObject().GetComponent<AudioSource>();
  // A looping source has no end of its own, so it waits for the pointer's release even when
  // despawnOnRelease is not set.
  onRelease = despawnOnRelease || (src && src->loop());
  // With no release to wait for and a delay of 0 or less, nothing here returns the copy; that is
  // left to other code.
  if (!onRelease && delay > 0)
    timerID = FxTimer::Start(
        *this, delay,
        [this] {
          timerID = FxTimer::kNone;
          ReturnToPool(gameObject());
        },
        1);
}

void FxDespawn::OnDespawned() {
  FxTimer::Stop(timerID);
  timerID = FxTimer::kNone;
  // Cleared so that the release test in Update stays off until OnSpawned decides again.
  onRelease = false;
}

void FxDespawn::Update() {
  if (onRelease && Input::GetPointerUp()) ReturnToPool(gameObject());
}

}  // namespace ts
