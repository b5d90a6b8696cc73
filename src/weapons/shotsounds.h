// SPDX-License-Identifier: MIT
// The shot and hit sound player: one clock for every gun's shot sounds and one for the hits,
// each kind with its own minimum interval, sources taken from the pool, pitch and volume drawn
// from the game's seeded random source.
#pragma once

#include <array>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "weapons/weaponkind.h"

namespace ts {

class ShotSounds : public Component {
 public:
  static Handle<ShotSounds> instance;

  // Scene settings, set by the builder: clips by kind (null where a kind has none) and the
  // minimum interval between sounds, seconds.
  std::array<AudioClipPtr, kWeaponKindCount> shotClips, hitClips, loopClips, closeClips;
  std::array<double, kWeaponKindCount> interval{};
  double range = 120;  // world units a shot is heard over

  void Awake() override;

  // Each plays at `pos` if it can. A shot or hit sound closer to the last one of its clock than
  // the kind's interval is skipped. Hits, and the shots of a gun given AudioSource::kPriorityHigh
  // (the player's), keep their voices in a crowded fight.
  virtual void ShotSound(WeaponKind k, const Vec3& pos,
                         int priority = AudioSource::kPriorityDefault);
  virtual void HitSound(WeaponKind k, const Vec3& pos);
  // A loop that follows `attach` and ends when the pointer is released; nullptr when it cannot.
  // The player's own beams keep their voice in a crowd, as the player's shots do.
  AudioSource* LoopSound(WeaponKind k, const Vec3& pos, Transform* attach,
                         int priority = AudioSource::kPriorityDefault);
  void CloseSound(WeaponKind k, const Vec3& pos);

 private:
  AudioSource* Play(const AudioClipPtr& clip, const Vec3& pos, Transform* attach, double vol_min,
                    bool loop, int priority = AudioSource::kPriorityDefault);
  static std::size_t At(WeaponKind k) { return static_cast<std::size_t>(k); }

  double lastShot_ = -1e9, lastHit_ = -1e9;  // game clock of the last sound on each clock
};

}  // namespace ts
