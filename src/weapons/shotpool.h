// SPDX-License-Identifier: MIT
// The scene's one pool of weapon visuals: shots, muzzle flashes, hit effects and the sound
// sources the shot and hit sounds play on. Every copy is made when the pool starts; firing
// only switches copies on and off, so shooting creates nothing.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "weapons/weaponkind.h"

namespace ts {

class FireController;

// Behaviours on a pooled copy (or its children) that reset on "OnSpawned" and stop their
// timers and sounds on "OnDespawned".
class PoolNotified {
 public:
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}

 protected:
  ~PoolNotified() = default;
};

// What the race's guns did, for the sim report; reset when a pool starts.
struct WeaponStats {
  std::array<int, kWeaponKindCount> shots{};  // shot copies taken, by kind
  int pool_misses = 0;                        // requests that found every copy in use
  int hits_traffic = 0, hits_enemy = 0, hits_helicopter = 0, hits_player = 0;
  int sounds_played = 0, sounds_skipped = 0;
};

class ShotPool : public Component {
 public:
  static Handle<ShotPool> instance;
  static WeaponStats stats;

  // Scene settings, set by the builder.
  std::vector<std::string> poolItems;  // template resource names
  std::vector<int> poolLength;         // copies of each
  std::string audioSourcePrefab;       // resource name of one sound source
  std::vector<AudioClipPtr> audioPoolItems;
  std::vector<int> audioPoolLength;

  // Makes every copy, before the pool's first frame.
  void Start() override;

  // Takes the lowest free copy of `obj`, attached to `parent`, at `pos` and `rot` (world).
  // nullptr when every copy is in use or `obj` was never listed.
  GameObject* Spawn(std::string_view obj, const Vec3& pos, const Quat& rot, Transform* parent,
                    WeaponKind effectType);
  // As Spawn; with a shooter the copy's shot gets the player's (enemy's) target mask and owner,
  // written before "OnSpawned", so a shot that traces at once already traces with them.
  GameObject* SpawnPlayer(std::string_view obj, const Vec3& pos, const Quat& rot, Transform* parent,
                          WeaponKind effectType, const FireController* PlayerFireRef);
  GameObject* SpawnAI(std::string_view obj, const Vec3& pos, const Quat& rot, Transform* parent,
                      WeaponKind effectType, const FireController* AIFireRef);
  AudioSource* SpawnAudio(const AudioClip* clip, const Vec3& pos, Transform* parent);
  // Sends "OnDespawned" to the copy and its children and switches it off.
  void Despawn(GameObject* obj);
  // Takes back every copy attached under `holder`, in use or not (a spent muzzle flash stays on
  // its socket until taken again), before the holder is destroyed: those in use are returned,
  // and all go back under the pool. Called through FreeObject.
  void ReturnHeld(GameObject& holder);

  // Copies of `obj` in use, for tests and the report.
  int InUse(std::string_view obj) const;
  // Copies of `obj`, or sound sources of `clip`, the pool still has (free or in use), for tests.
  int Copies(std::string_view obj) const;
  int Copies(const AudioClip* clip) const;

 private:
  // A copy destroyed with a parent it was attached to (an object freed without FreeObject) is
  // gone for good; the handle lets the scan step over it.
  struct Copy {
    Handle<GameObject> obj;
  };
  GameObject* Take(std::string_view obj, const Vec3& pos, const Quat& rot, Transform* parent,
                   WeaponKind kind, std::uint32_t mask, bool configure, bool player);
  Copy* Free(std::vector<Copy>& copies);
  Copy MakeCopy(GameObject* o);

  std::map<std::string, std::vector<Copy>, std::less<>> pool;
  std::map<const AudioClip*, std::vector<Copy>> audioPool;
};

}  // namespace ts
