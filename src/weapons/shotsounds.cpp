// SPDX-License-Identifier: MIT
#include "weapons/shotsounds.h"

#include "platform/random.h"
#include "platform/time.h"
#include "weapons/shotpool.h"
#include "weapons/shots.h"

namespace ts {

// Throttles gun sounds and plays them on sources borrowed from the shot pool. Shot and hit calls
// first pass a clock check, each against its own last time, while loop and close sounds go
// straight to Play. Play draws pitch and volume, starts the source and re-arms the FxDespawn on
// it, which decides when the source goes back.
Handle<ShotSounds> ShotSounds::instance;

namespace {
// The same allowance the engine's clock uses, so a 0.05 s interval at 60 frames per second lets
// every third frame's sound through, as the 0.05 s fire timer shoots.
constexpr double kEpsilon = 1e-9;
}  // namespace

void ShotSounds::Awake() {
  instance = this;
}

AudioSource* ShotSounds::Play(const AudioClipPtr& clip, const Vec3& pos, Transform* attach,
                              double vol_min, bool loop, int priority) {
  ShotPool* pool = ShotPool::instance.Get();
  if (!clip || !pool) return nullptr;
  AudioSource* src = pool->SpawnAudio(clip.get(), pos, attach);
  if (!src) {
    ++ShotPool::stats.sounds_skipped;
    return nullptr;
  }
  const double pitch = loop ? Random::Range(0.8, 1.0) : Random::Range(0.95, 1.0);
  src->SetPitch(pitch);
  src->SetVolume(Random::Range(vol_min, 1.0));
  src->SetMaxDistance(range);
  src->SetLoop(loop);
  src->SetPriority(priority);
  src->Play();
  if (auto* d = src->gameObject().GetComponent<FxDespawn>()) {
    d->despawnOnRelease = loop;
    // A lower pitch stretches the clip: 1 s at pitch 0.95 lasts about 1.05 s, so the delay becomes
    // about 1.10 s. A loop gets 0 and relies on the release rule.
    d->delay = loop ? 0.0f : static_cast<float>(clip->length() / pitch + 0.05);
    d->OnSpawned();  // re-arm with this sound's own length or loop
  }
  ++ShotPool::stats.sounds_played;
  return src;
}

void ShotSounds::ShotSound(WeaponKind k, const Vec3& pos, int priority) {
  const double now = Time::time();
  // With an interval of 0.05 s, a shot 0.03 s after another gun's is skipped. Skipped calls leave
  // the clock alone, so they do not push the next sound back.
  if (now - lastShot_ + kEpsilon < interval[At(k)]) {
    ++ShotPool::stats.sounds_skipped;
    return;
  }
  lastShot_ = now;
  Play(shotClips[At(k)], pos, nullptr, 0.8, false, priority);
}

void ShotSounds::HitSound(WeaponKind k, const Vec3& pos) {
  const double now = Time::time();
  if (now - lastHit_ + kEpsilon < interval[At(k)]) {
    ++ShotPool::stats.sounds_skipped;
    return;
  }
  lastHit_ = now;
  Play(hitClips[At(k)], pos, nullptr, 0.6, false, AudioSource::kPriorityHigh);
}

AudioSource* ShotSounds::LoopSound(WeaponKind k, const Vec3& pos, Transform* attach, int priority) {
  return Play(loopClips[At(k)], pos, attach, 0.8, true, priority);
}

void ShotSounds::CloseSound(WeaponKind k, const Vec3& pos) {
  Play(closeClips[At(k)], pos, nullptr, 0.8, false);
}

}  // namespace ts
